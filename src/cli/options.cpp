// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options.h"

#include "common/displayname.h"
#include "common/strtoint.h"
#include "common/version.h"
#include "export/codes.h"

namespace trawlix::cli {

namespace {

// convertdelimiter and converttextid hand back their second argument for a code they do
// not know; this text is no delimiter or specifier, so getting it back means "unknown".
const QString kUnknownCode = QStringLiteral("unknown code");

// Validity is decided by the same conversion the delimited export uses, so any code it maps is
// accepted here.
bool isDelimiterCode(const QString &code)
{
    return convertdelimiter(code, kUnknownCode) != kUnknownCode;
}

bool isQuoteCode(const QString &code)
{
    return converttextid(code, kUnknownCode) != kUnknownCode;
}

// Walks the arguments one by one, as getopt would: an option's value is either attached
// ("--max=5", "-ofile") or the next argument.
class Parser
{
public:
    // Parser keeps only a reference to the arguments, so it must not outlive them;
    // parseCommandLine builds and uses it within one expression.
    explicit Parser(const QList<QByteArray> &arguments)
        : m_arguments(arguments)
    {}

    // Consumes the arguments front to back and returns at the first option error, at --help or at
    // --version. Only once every argument is read do the checks that involve several options run,
    // in validated().
    ParsedCommandLine parse();

private:
    // Uses the attached value if there is one, else consumes the next argument verbatim, even one
    // that starts with '-' or is "--": "--max -q" makes "-q" the max text. When arguments run out
    // it stores the message in m_error and returns false, leaving *value untouched.
    bool takeValue(const QByteArray &name, const std::optional<QByteArray> &attached,
                   QByteArray *value);
    // The result carries only the action and the reason; its options stay at their defaults.
    ParsedCommandLine usageError(const QString &reason) const;
    // Takes the options by value so it can fill listmax and move them into the result.
    ParsedCommandLine validated(ScanOptions options) const;

    const QList<QByteArray> &m_arguments;
    // Index of the next argument to read; takeValue advances it too, which is how a value given as
    // the next argument is skipped by the main loop.
    qsizetype m_next = 0;
    // Set by takeValue or by the flag check, and read by parse() when ok turns false.
    QString m_error;
    // These record what was seen so validated() can judge combinations after all arguments are
    // read, whatever their order: "--delimiter 3 --delimited" is as good as the reverse.
    bool m_delimiterGiven = false;
    bool m_quoteGiven = false;
    bool m_overflowDirGiven = false;
    // Kept as raw text until validated() converts it; a later --max replaces an earlier one.
    QByteArray m_maxText;
    bool m_maxGiven = false;
    // Set once --web and --delimited have both appeared, in either order; repeating the same one
    // does not set it.
    bool m_webAndDelimited = false;
};

ParsedCommandLine Parser::usageError(const QString &reason) const
{
    ParsedCommandLine result;
    result.action = ParsedCommandLine::Action::UsageError;
    result.error = reason;
    return result;
}

bool Parser::takeValue(const QByteArray &name, const std::optional<QByteArray> &attached,
                       QByteArray *value)
{
    if (attached) {
        *value = *attached;
    } else if (m_next < m_arguments.size()) {
        *value = m_arguments.at(m_next++);
    } else {
        m_error = QStringLiteral("option '%1' needs an argument").arg(displayName(name));
        return false;
    }
    return true;
}

ParsedCommandLine Parser::parse()
{
    ScanOptions options;
    // After "--" every argument is an operand, even "-" or one that starts with '-'.
    bool optionsEnded = false;
    while (m_next < m_arguments.size()) {
        const QByteArray argument = m_arguments.at(m_next++);
        // Operands and options may be mixed in any order, since each argument is classified on its
        // own.
        if (optionsEnded || argument == "-" || !argument.startsWith('-')) {
            Operand operand;
            operand.path = argument;
            // Only a "-" before "--" stands for standard input; after "--" it names a file called
            // "-".
            operand.standardInput = !optionsEnded && argument == "-";
            options.operands.append(operand);
            continue;
        }
        // The "--" itself is dropped, not queued.
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }

        // Split "--name=value" and "-xvalue" into the option's name and its attached value.
        QByteArray name = argument;
        std::optional<QByteArray> attached;
        // Long options split at the first '=': "--output=a=b" gives name "--output" and value
        // "a=b". Without '=' the whole argument is the name and nothing is attached.
        if (argument.startsWith("--")) {
            const qsizetype equals = argument.indexOf('=');
            if (equals >= 0) {
                name = argument.left(equals);
                attached = argument.mid(equals + 1);
            }
        } else if (argument.size() > 2) {
            name = argument.left(2);
            attached = argument.mid(2);
        }

        // For switches an attached value is an error ("--numbers=1"); otherwise the target is set
        // true. A switch never consumes the next argument.
        const auto flag = [&](bool *target) {
            if (attached) {
                m_error = QStringLiteral("option '%1' takes no argument").arg(displayName(name));
                return false;
            }
            *target = true;
            return true;
        };

        // Scratch for options whose text is converted or checked before it is stored.
        QByteArray value;
        bool ok = true;
        // Help and version end parsing at once, so later arguments are never looked at: "--help
        // --bogus" shows the help, while "--bogus --help" is a usage error.
        if (name == "--help" || name == "-h") {
            if (attached)
                return usageError(
                    QStringLiteral("option '%1' takes no argument").arg(displayName(name)));
            ParsedCommandLine result;
            result.action = ParsedCommandLine::Action::Help;
            return result;
        } else if (name == "--version") {
            if (attached)
                return usageError(
                    QStringLiteral("option '%1' takes no argument").arg(displayName(name)));
            ParsedCommandLine result;
            result.action = ParsedCommandLine::Action::Version;
            return result;
        } else if (name == "-r" || name == "--remove") {
            ok = takeValue(name, attached, &value);
            if (ok) {
                Operand operand;
                operand.path = value;
                operand.mode = FileMode::Removing;
                operand.standardInput = value == "-";
                options.operands.append(operand);
            }
        } else if (name == "-o" || name == "--output") {
            ok = takeValue(name, attached, &value);
            // An empty name, as in "--output=", is refused; standard output is chosen by leaving
            // -o out.
            if (ok && value.isEmpty()) {
                m_error = QStringLiteral("option '%1' needs a file name").arg(displayName(name));
                ok = false;
            }
            options.outputFile = value;
        } else if (name == "--max") {
            // Only the text and the fact that it was given are kept here; the number is checked in
            // validated().
            ok = takeValue(name, attached, &m_maxText);
            m_maxGiven = true;
        } else if (name == "--overflow-dir") {
            ok = takeValue(name, attached, &options.overflowDir);
            m_overflowDirGiven = true;
        } else if (name == "--delimiter") {
            ok = takeValue(name, attached, &value);
            // The code is kept as display text, the form that the lookup in validated() and its
            // error message take.
            options.delimiterCode = displayName(value);
            m_delimiterGiven = true;
        } else if (name == "--quote") {
            ok = takeValue(name, attached, &value);
            options.quoteCode = displayName(value);
            m_quoteGiven = true;
        } else if (name == "--delimited" || name == "--web") {
            // A throwaway target: the flag check is wanted only for its error, and the choice
            // itself goes into format.
            bool chosen = false;
            ok = flag(&chosen);
            const OutputFormat format
                = name == "--web" ? OutputFormat::Web : OutputFormat::Delimited;
            // A clash is noted here, not reported yet: "--web --delimited" sets m_webAndDelimited,
            // while "--web --web" does not because the format already equals the new one.
            if (options.format != OutputFormat::Lines && options.format != format)
                m_webAndDelimited = true;
            options.format = format;
        } else if (name == "--numbers") {
            ok = flag(&options.numbers);
        } else if (name == "--decode") {
            ok = flag(&options.decode);
        } else if (name == "--follow") {
            ok = flag(&options.followLinks);
        } else if (name == "--quiet" || name == "-q") {
            ok = flag(&options.quiet);
        } else {
            // The whole argument is quoted, value included, so "--colour=red" or "-xyz" appears in
            // the message as typed.
            return usageError(
                QStringLiteral("unrecognised option '%1'").arg(displayName(argument)));
        }
        // Any option whose value or flag check failed ends parsing with the message saved in
        // m_error.
        if (!ok)
            return usageError(m_error);
    }
    // Reached only when every argument parsed; now the checks across options run.
    return validated(options);
}

ParsedCommandLine Parser::validated(ScanOptions options) const
{
    // What is wrong with an option comes first: a value missing from an option takes the
    // next argument, so "--max list.txt" would otherwise end as "no files given".
    if (m_webAndDelimited)
        return usageError(QStringLiteral("--delimited and --web cannot be used together"));
    // Delimiter and quote codes only shape delimited output, so either one with line or web output
    // is refused even when the code itself is valid.
    if ((m_delimiterGiven || m_quoteGiven) && options.format != OutputFormat::Delimited)
        return usageError(QStringLiteral("--delimiter and --quote need --delimited"));
    // The codes are checked whether given or left at their defaults.
    if (!isDelimiterCode(options.delimiterCode))
        return usageError(
            QStringLiteral("'%1' is not a delimiter code (0 none, 1 ';', 2 ':', 3 ',')")
                .arg(options.delimiterCode));
    if (!isQuoteCode(options.quoteCode))
        return usageError(QStringLiteral("'%1' is not a quote code (0 none, 1 '\"', 2 \"'\")")
                              .arg(options.quoteCode));
    if (m_maxGiven) {
        int max = 0;
        // "0" and "-3" are both refused, one by the range test and the other by the parse or the
        // range test.
        if (!tryStrToInt(QString::fromLatin1(m_maxText), &max) || max < 1)
            return usageError(QStringLiteral("--max needs a positive whole number, not '%1'")
                                  .arg(displayName(m_maxText)));
        options.listmax = max;
    } else if (m_overflowDirGiven) {
        return usageError(QStringLiteral("--overflow-dir needs --max"));
    }
    // overflowDir defaults to ".", so this fires only when the option was given an empty value, as
    // in "--overflow-dir=".
    if (options.overflowDir.isEmpty())
        return usageError(QStringLiteral("option '--overflow-dir' needs a folder name"));
    // Operands come from plain arguments and from -r alike, so "-r old.txt" on its own passes this
    // check.
    if (options.operands.isEmpty())
        return usageError(QStringLiteral("no files given (use - to read standard input)"));

    // The action stays at its default, Run.
    ParsedCommandLine result;
    result.options = std::move(options);
    return result;
}

} // namespace

ParsedCommandLine parseCommandLine(const QList<QByteArray> &arguments)
{
    return Parser(arguments).parse();
}

QString versionText()
{
    // Ends in a newline so the text can be written as it is.
    return QStringLiteral("trawlix-scan ") + QLatin1String(kVersion) + QLatin1Char('\n');
}

QString helpText()
{
    // Returned whole and ending in a newline, ready to write as it is.
    return QStringLiteral(
        "Usage: trawlix-scan [OPTION]... FILE...\n"
        "Harvest e-mail addresses from FILEs into one case-insensitively sorted list without\n"
        "duplicates, by the same rules as the Email Address Trawlix desktop program.\n"
        "\n"
        "The FILEs are read in the order given. Each adds the addresses it holds to the list;\n"
        "a file given with -r strikes its addresses from the list instead, at its place in\n"
        "the order. FILE - reads standard input. A folder is read with everything in it,\n"
        "sub-folders included, in name order; symbolic links inside it are skipped unless\n"
        "--follow is given.\n"
        "\n"
        "Input:\n"
        "  -r, --remove FILE     strike the addresses found in FILE from the list\n"
        "      --numbers         count digits as address characters (the numbers switch)\n"
        "      --decode          look inside compressed files (gzip, bzip2, xz, lzip, zstd,\n"
        "                        lz4, compress), archives (zip, tar, 7z, cpio), office\n"
        "                        documents, PDFs and mail (mbox files and messages: each\n"
        "                        header as it stands and decoded, text and HTML parts as a\n"
        "                        reader sees them, attachments decoded in turn); a file that\n"
        "                        decodes to nothing is read byte for byte. One that fails a\n"
        "                        CRC or checksum (nothing of the failed member counts), is\n"
        "                        cut short, encrypted, declares an xz or lzip dictionary over\n"
        "                        64 MiB, or decodes to more than 64 times its size (at least\n"
        "                        1 GiB) counts as not read. A .Z file cut short, a tar cut\n"
        "                        at a member boundary, and a zstd stream without a checksum\n"
        "                        that is damaged cannot be told from sound ones.\n"
        "      --follow          follow symbolic links inside folders; a link back to a\n"
        "                        folder being read is reported and not followed again\n"
        "\n"
        "List length:\n"
        "      --max N           keep at most N addresses: after each file, while the list is\n"
        "                        longer, its first N entries are cut and saved to File1.txt,\n"
        "                        File2.txt, ... (one address per line, CR LF line ends)\n"
        "      --overflow-dir DIR  write those files into DIR (default: the current folder)\n"
        "                        Those of an earlier run are replaced; where one would replace\n"
        "                        a FILE not read yet, or the -o file, the run stops before\n"
        "                        writing anything (exit status 3).\n"
        "                        Without --max the list has no limit.\n"
        "\n"
        "Output (standard output unless -o is given):\n"
        "  -o, --output FILE     write the list to FILE; a file is replaced only once the list\n"
        "                        is complete and on disk, or, where no file can be made beside\n"
        "                        it (a folder you may not write), rewritten in place once the\n"
        "                        list is complete; a failure then can leave it cut short.\n"
        "                        A pipe, a device or a terminal is written into as it is.\n"
        "                        By default one address per line, each ending in LF.\n"
        "      --delimited       write the desktop program's delimited text file: per line\n"
        "                        quote, address, quote, delimiter, CR LF\n"
        "      --delimiter CODE  with --delimited: 0 none (default), 1 ';', 2 ':', 3 ','\n"
        "      --quote CODE      with --delimited: 0 none (default), 1 '\"', 2 \"'\"\n"
        "      --web             write the desktop program's web page of mail links\n"
        "\n"
        "Other:\n"
        "  -q, --quiet           no progress line (shown only when standard error is a terminal)\n"
        "  -h, --help            show this help and exit\n"
        "      --version         show the version and exit\n"
        "\n"
        "A file that cannot be read is named on standard error as \"PATH - Access Denied\";\n"
        "the other files are still read. In messages, bytes of a name that are not UTF-8,\n"
        "and control characters, are shown as \\xHH.\n"
        "\n"
        "Exit status: 0 when every file was read, 1 when some could not be, 2 for a usage\n"
        "error, 3 when the list or an overflow file could not be written. A closed pipe on\n"
        "standard output ends the program quietly with the status it had reached.\n"
        "\n"
        "Examples:\n"
        "  $ trawlix-scan mail/ > addresses.txt\n"
        "  $ trawlix-scan inbox.mbox -r unsubscribed.txt --delimited --delimiter 3 --quote 1 -o list.csv\n"
        "  $ zcat archive.gz | trawlix-scan - --web -o addresses.htm\n");
}

} // namespace trawlix::cli
