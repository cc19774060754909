// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// trawlix-scan: the command-line harvester. Everything but the process set-up is in the
// trawlix_scan library, which the tests run in-process too.
#include "cli/scanrun.h"

#include <QByteArray>
#include <QList>

#include <csignal>
#include <unistd.h>

int main(int argc, char **argv)
{
    // A reader that goes away shows up as EPIPE on the write, which ends the tool quietly.
    std::signal(SIGPIPE, SIG_IGN);
    // Past a file size limit a write then fails with EFBIG, which is reported and leaves the
    // old file intact, instead of the signal killing the tool half way through.
    std::signal(SIGXFSZ, SIG_IGN);

    // As the system gave them: a file name need not be valid UTF-8.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));

    trawlix::cli::Console console;
    console.progress = ::isatty(STDERR_FILENO) == 1;
    return trawlix::cli::runTool(arguments, console);
}
