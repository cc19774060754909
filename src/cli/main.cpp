// trawlix-scan: the command-line harvester. Everything but the process set-up is in the
// trawlix_scan library, which the tests run in-process too.
#include "cli/scanrun.h"

#include <QFile>
#include <QStringList>

#include <csignal>
#include <unistd.h>

int main(int argc, char **argv)
{
    // A reader that goes away shows up as EPIPE on the write, which ends the tool quietly.
    std::signal(SIGPIPE, SIG_IGN);

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));

    trawlix::cli::Console console;
    console.progress = ::isatty(STDERR_FILENO) == 1;
    return trawlix::cli::runTool(arguments, console);
}
