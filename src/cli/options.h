// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "harvest/recogniser.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace trawlix::cli {

// Paths are kept as the bytes the system gave (a name need not be valid UTF-8, and only
// these bytes open it again); messages show them through displayName().

// One command-line operand: a file, a folder, or "-" for standard input, in the mode of
// the option that introduced it (-r/--remove queues a removing one).
struct Operand
{
    QByteArray path;
    FileMode mode = FileMode::Adding;
    bool standardInput = false;
};

enum class OutputFormat {
    Lines,
    Delimited,
    Web
};

struct ScanOptions
{
    QList<Operand> operands;    // in command-line order: the queue
    bool numbers = false;       // the numbers switch: digits are address characters
    bool decode = false;        // --decode: look inside compressed files and documents
    std::optional<int> listmax; // --max: the capacity; none means unbounded
    QByteArray overflowDir = ".";
    QByteArray outputFile; // -o; empty means standard output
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
    enum class Action {
        Run,
        Help,
        Version,
        UsageError
    };
    Action action = Action::Run;
    ScanOptions options;
    QString error;
};

// `arguments` without the program name, as main() got them.
ParsedCommandLine parseCommandLine(const QList<QByteArray> &arguments);

QString helpText();
QString versionText();

} // namespace trawlix::cli
