// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/realdesktop.h"
#include "app/windowlook.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    trawlix::answerWithoutDisplay(argc, argv); // --help and --version end here
    QApplication app(argc, argv);
    const QList<QByteArray> files = trawlix::filesToOpen(argc, argv);
    // The application title. Not set as the display name as well: Qt would append that to
    // every window's title ("Confirm — Email Address Trawlix").
    QApplication::setApplicationName(QStringLiteral("Email Address Trawlix"));
    QApplication::setWindowIcon(trawlix::applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("invalid.norvane.trawlix"));

    trawlix::RealDesktop desktop;
    MainWindow window(desktop); // loads the settings; the progress window comes with it
    window.show();              // maximised when the settings ask for it
    if (!files.isEmpty())
        window.runCommand([&window, &files] { window.openFiles(files); });
    return QApplication::exec();
}
