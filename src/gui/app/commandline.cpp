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

QStringList filesToOpen()
{
    QCommandLineParser parser;
    describe(parser);
    parser.process(*QCoreApplication::instance());
    QStringList files;
    const QDir current = QDir::current();
    for (const QString &name : parser.positionalArguments())
        files << current.absoluteFilePath(name);
    return files;
}

} // namespace trawlix
