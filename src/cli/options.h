#pragma once

#include "harvest/recogniser.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace trawlix::cli {

// One command-line operand: a file, a folder, or "-" for standard input, in the mode of
// the option that introduced it (-r/--remove queues a removing one).
struct Operand
{
    QString path;
    FileMode mode = FileMode::Adding;
    bool standardInput = false;
};

enum class OutputFormat { Lines, Delimited, Web };

struct ScanOptions
{
    QList<Operand> operands;     // in command-line order: the queue
    bool numbers = false;        // the numbers switch: digits are address characters
    std::optional<int> listmax;  // --max: the capacity; none means unbounded
    QString overflowDir = QStringLiteral(".");
    QString outputFile;          // -o; empty means standard output
    OutputFormat format = OutputFormat::Lines;
    QString delimiterCode = QStringLiteral("0");
    QString quoteCode = QStringLiteral("0");
    bool followLinks = false;
    bool quiet = false;
};

// What the command line asks for: a run, the help or the version, or nothing but a usage
// error (a one-line reason in `error`).
struct ParsedCommandLine
{
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    ScanOptions options;
    QString error;
};

// `arguments` without the program name.
ParsedCommandLine parseCommandLine(const QStringList &arguments);

QString helpText();
QString versionText();

} // namespace trawlix::cli
