// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Times File > Add Folder on the real main window (offscreen; the tests' scripted desktop
// answers the folder dialog) on a folder of N files spread over 100 sub-folders, against
// the walk alone (filesToQueue) in the same run. The window time covers the command and
// the event processing that follows it (the file scan list laid out and painted), by wall
// clock and by processor time. Target: 50,000 files queued in under a second (by either
// figure: a busy machine stretches the wall clock); the exit status is 1 when it is missed.
//
//   QT_QPA_PLATFORM=offscreen bench_addfolder [--files N] [--runs N]
#include "benchutil.h"

#include "app/mainwindow.h"
#include "harvest/filestoqueue.h"
#include "settings/settingsstore.h"
#include "support/mainwindowprobe.h"
#include "support/scripteddesktop.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

using trawlix::MainWindowProbe;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bench::Arguments arguments(argc, argv, {"--files", "--runs"});
    const int files = arguments.count("--files", 50000);
    const int runs = arguments.count("--runs", 5);

    QTemporaryDir root;
    const QString top = root.filePath(QStringLiteral("mail"));
    for (int i = 0; i < files; ++i) {
        const QString folder = top + QStringLiteral("/f%1").arg(i % 100, 3, 10, QLatin1Char('0'));
        if (i < 100)
            QDir().mkpath(folder);
        bench::plainWrite(folder + QStringLiteral("/message%1.eml").arg(i, 6, 10, QLatin1Char('0')),
                          "x", false);
    }

    trawlix::ScriptedDesktop desktop;
    MainWindow form(desktop, root.filePath(QStringLiteral("settings")));
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "window not exposed\n");
        return 2;
    }

    std::vector<double> window;
    std::vector<double> windowCpu;
    std::vector<double> walk;
    for (int run = 0; run <= runs; ++run) { // run 0 warms up
        MainWindowProbe(form).action("clearQueue")->trigger();
        QCoreApplication::processEvents();
        desktop.answerOpenFolder(top);
        const bench::Timing timing = bench::timed(RUSAGE_SELF, [&] {
            MainWindowProbe(form).action("addFolder")->trigger();
            QCoreApplication::processEvents();
        });
        const double walkSeconds
            = bench::seconds([&] { trawlix::filesToQueue({QFile::encodeName(top)}); });
        if (MainWindowProbe(form).fileQueue()->rowCount() != files) {
            std::fprintf(stderr, "queued %d of %d files\n",
                         MainWindowProbe(form).fileQueue()->rowCount(), files);
            return 2;
        }
        if (run > 0) {
            window.push_back(timing.wall);
            windowCpu.push_back(timing.cpu);
            walk.push_back(walkSeconds);
        }
    }
    const double windowMedian = bench::median(window);
    const double walkMedian = bench::median(walk);
    std::printf("Add Folder, %d files in 100 folders, median of %d runs:\n", files, runs);
    const double cpuMedian = bench::median(windowCpu);
    std::printf(
        "  window (command + layout) %.3f s, processor %.3f s\n  walk alone                %.3f s\n"
        "  ratio %.1f\n",
        windowMedian, cpuMedian, walkMedian, windowMedian / walkMedian);
    // On a busy machine the processor time is the steadier figure.
    const bool met = files < 50000 || std::min(windowMedian, cpuMedian) < 1.0;
    std::printf("target (50,000 files under 1 s): %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
