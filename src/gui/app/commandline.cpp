// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include "common/version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace trawlix {

namespace {

void describe(QCommandLineParser &parser)
{
    QCoreApplication::setApplicationVersion(QLatin1String(kVersion));
    parser.setApplicationDescription(
        QStringLiteral("Email Address Trawlix: collect the e-mail addresses found in your own\n"
                       "files into one sorted list. Each FILE is queued as a file to add, as\n"
                       "File > Add Files queues it; a folder with every file in it, as\n"
                       "File > Add Folder queues it."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A file or folder to queue."),
                                 QStringLiteral("[FILE...]"));
}

} // namespace

void answerWithoutDisplay(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(arguments))
        return;
    if (!parser.isSet(QStringLiteral("help")) && !parser.isSet(QStringLiteral("help-all"))
        && !parser.isSet(QStringLiteral("version")))
        return;
    // A QCoreApplication needs no display; help and --version take the program's name from it.
    QCoreApplication app(argc, argv);
    parser.process(app); // prints and exits
}

QList<QByteArray> filesToOpen(int argc, char *argv[])
{
    QCommandLineParser parser;
    describe(parser);
    parser.process(*QCoreApplication::instance());
    // The parser hands back text; a name that is not valid UTF-8 would lose its bytes there,
    // so each one is taken from argv, where the parser found it.
    const QByteArray current = QFile::encodeName(QDir::currentPath());
    QList<QByteArray> files;
    int from = 1;
    for (const QString &name : parser.positionalArguments()) {
        QByteArray bytes = QFile::encodeName(name);
        for (int i = from; i < argc; ++i) {
            if (QFile::decodeName(argv[i]) == name) {
                bytes = QByteArray(argv[i]);
                from = i + 1;
                break;
            }
        }
        files << (bytes.startsWith('/') ? bytes : current + '/' + bytes);
    }
    return files;
}

} // namespace trawlix
