// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Times the File menu exports of the real main window (shown offscreen) on a list of
// 100,000 entries, from the command to the file on disk, and in the same run writes the same
// bytes with one plain write(2); reports the ratio (target: at most 3 for the whole-list
// commands). The export replaces its file safely (temporary file synced to disk, then
// renamed), so the plain write is also timed followed by fsync(2), for reference. Each export
// time includes the event processing that follows the command. The selection commands run
// with every entry selected, for information.
//
//   QT_QPA_PLATFORM=offscreen bench_export_window [FOLDER] [--runs N] [--entries N]
#include "benchutil.h"
#include "windowapplication.h"

#include "app/mainwindow.h"
#include "list/addresslistmodel.h"
#include "list/tabbedlistview.h"
#include "settings/settingsstore.h"
#include "support/mainwindowprobe.h"
#include "support/scripteddesktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using trawlix::MainWindowProbe;

namespace {

// Distinct addresses of realistic length, already in list order.
QStringList addresses(int count)
{
    return bench::numberedAddresses(count, "user%1.name@host%2.example.com");
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read the exported file");
    return file.readAll();
}

struct Export
{
    const char *name;
    MainWindow::Handler command;
    bool selectAll;
};

} // namespace

int main(int argc, char **argv)
{
    bench::WindowApplication app(argc, argv);

    const bench::Arguments arguments(argc, argv, {"--runs", "--entries"});
    const QString folder = arguments.rest().isEmpty() ? QString() : arguments.rest().last();
    const int runs = arguments.count("--runs", 7);
    const int count = arguments.count("--entries", 100000);
    QTemporaryDir files((folder.isEmpty() ? QDir::tempPath() : folder)
                        + QStringLiteral("/bench_export_window-XXXXXX"));
    QTemporaryDir settings;
    if (!files.isValid() || !settings.isValid())
        fail("cannot create the folders");
    const QString exported = files.filePath(QStringLiteral("export.txt"));
    const QString plain = files.filePath(QStringLiteral("plain.txt"));

    trawlix::ScriptedDesktop desktop;
    MainWindow form(desktop, settings.path());
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        fail("the window was not shown");
    MainWindowProbe(form).settings()->delimiter = QStringLiteral("3");
    MainWindowProbe(form).settings()->textId = QStringLiteral("1");
    MainWindowProbe(form).addresses()->setEntries(addresses(count));
    if (MainWindowProbe(form).addresses()->count() != count)
        fail("the list does not hold every entry");

    const Export exports[] = {
        {"delimited, whole list", &MainWindow::saveListAsText, false},
        {"web page, whole list", &MainWindow::saveListAsWebPage, false},
        {"delimited, selection", &MainWindow::saveSelectionAsText, true},
        {"web page, selection", &MainWindow::saveSelectionAsWebPage, true},
    };

    std::printf("%d entries, folder %s, %d runs after one warm-up, median times in ms\n", count,
                qPrintable(QDir::toNativeSeparators(files.path())), runs);
    std::printf("%-22s %10s %9s %9s %11s %13s %17s\n", "command", "bytes", "export", "plain",
                "plain+sync", "export/plain", "export/plain+sync");
    for (const Export &e : exports) {
        if (e.selectAll)
            MainWindowProbe(form).addressView()->selectAllEntries();
        else
            MainWindowProbe(form).addressView()->clearSelectionEntries();
        form.updateStatus();
        QApplication::processEvents();

        std::vector<double> exportTimes, plainTimes, syncedTimes;
        QByteArray bytes;
        for (int run = 0; run <= runs; ++run) {
            desktop.answerSaveFile(exported);
            const double exportTime = bench::seconds([&] {
                form.runCommand(e.command);
                QApplication::processEvents();
            });
            if (!desktop.errors().isEmpty())
                fail(qPrintable(desktop.errors().join(QLatin1Char('\n'))));
            bytes = readAll(exported);
            const double plainTime
                = bench::seconds([&] { bench::plainWrite(plain, bytes, false); });
            const double syncedTime
                = bench::seconds([&] { bench::plainWrite(plain, bytes, true); });
            if (run == 0)
                continue; // warm-up
            exportTimes.push_back(exportTime);
            plainTimes.push_back(plainTime);
            syncedTimes.push_back(syncedTime);
        }
        if (bytes.count('\n') < count)
            fail("the export did not write every entry");
        const double x = bench::median(exportTimes), p = bench::median(plainTimes),
                     s = bench::median(syncedTimes);
        std::printf("%-22s %10lld %9.2f %9.2f %11.2f %13.2f %17.2f\n", e.name,
                    static_cast<long long>(bytes.size()), x * 1e3, p * 1e3, s * 1e3, x / p, x / s);
    }
    return 0;
}
