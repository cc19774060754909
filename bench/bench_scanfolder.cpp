// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Times File > Add Folder followed by Scan on the real main window (offscreen; the tests'
// scripted desktop answers the folder dialog) on a folder of N one-address files spread over
// 100 sub-folders, against trawlix-scan on the same folder (`trawlix-scan FOLDER -o FILE`, a
// child process), runs alternating, medians compared by wall clock and by processor time.
// The window's list must equal trawlix-scan's. Target: the window takes at most twice
// trawlix-scan's time (by either figure); the exit status is 1 when it is missed.
//
//   QT_QPA_PLATFORM=offscreen bench_scanfolder [--files N] [--runs N]
#include "benchutil.h"
#include "serialletters.h"
#include "windowapplication.h"

#include "app/mainwindow.h"
#include "list/addresslistmodel.h"
#include "settings/settingsstore.h"
#include "support/mainwindowprobe.h"
#include "support/scripteddesktop.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <sys/resource.h>

using trawlix::MainWindowProbe;

int main(int argc, char **argv)
{
    bench::WindowApplication app(argc, argv);
    const bench::Arguments arguments(argc, argv, {"--files", "--runs"});
    const int files = arguments.count("--files", 20000);
    const int runs = arguments.count("--runs", 3);

    QTemporaryDir root;
    const QString top = root.filePath(QStringLiteral("mail"));
    for (int i = 0; i < files; ++i) {
        const QString folder = top + QStringLiteral("/f%1").arg(i % 100, 3, 10, QLatin1Char('0'));
        if (i < 100)
            QDir().mkpath(folder);
        bench::plainWrite(folder + QStringLiteral("/message%1.eml").arg(i, 6, 10, QLatin1Char('0')),
                          QByteArray("From: user.") + bench::letters(std::size_t(i)).c_str()
                              + "@example.com\n",
                          false);
    }

    {
        SettingsStore stored;
        stored.setRoot(root.filePath(QStringLiteral("settings")));
        stored.vendor = QStringLiteral("Norvane Software");
        stored.programName = QStringLiteral("Trawlix");
        stored.listMax = QString::number(files * 2); // nothing cut
        stored.save();
    }
    trawlix::ScriptedDesktop desktop;
    MainWindow form(desktop, root.filePath(QStringLiteral("settings")));
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "window not exposed\n");
        return 2;
    }
    MainWindowProbe probe(form);

    const QString listFile = root.filePath(QStringLiteral("list.txt"));
    const QString cli = QStringLiteral("%1 %2 -o %3")
                            .arg(bench::quoted(QStringLiteral(TRAWLIX_SCAN_BINARY)),
                                 bench::quoted(top), bench::quoted(listFile));
    std::vector<double> window, windowCpu, scan, scanCpu, addFolder;
    for (int run = 0; run <= runs; ++run) { // run 0 warms up
        form.clearLists();
        QCoreApplication::processEvents();
        desktop.answerOpenFolder(top);
        double adding = 0;
        const bench::Timing timing = bench::timed(RUSAGE_SELF, [&] {
            adding = bench::seconds([&] { probe.action("addFolder")->trigger(); });
            probe.action("scan")->trigger();
            QCoreApplication::processEvents();
        });
        addFolder.push_back(adding);
        const bench::Timing cliTiming = bench::timed(RUSAGE_CHILDREN, [&] { bench::shell(cli); });
        if (run == 0) {
            QFile list(listFile);
            if (!list.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "no list from trawlix-scan\n");
                return 2;
            }
            const QStringList expected
                = QString::fromUtf8(list.readAll())
                      .split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
            if (probe.addresses()->entries() != expected || expected.size() != files) {
                std::fprintf(stderr, "the lists differ: window %lld, trawlix-scan %lld entries\n",
                             qlonglong(probe.addresses()->count()), qlonglong(expected.size()));
                return 2;
            }
            continue;
        }
        window.push_back(timing.wall);
        windowCpu.push_back(timing.cpu);
        scan.push_back(cliTiming.wall);
        scanCpu.push_back(cliTiming.cpu);
    }
    const double wallRatio = bench::median(window) / bench::median(scan);
    const double cpuRatio = bench::median(windowCpu) / bench::median(scanCpu);
    std::printf("Add Folder + Scan, %d one-address files in 100 folders, median of %d runs:\n",
                files, runs);
    std::printf("  window       %.3f s, processor %.3f s (Add Folder %.3f s)\n",
                bench::median(window), bench::median(windowCpu), bench::median(addFolder));
    std::printf("  trawlix-scan %.3f s, processor %.3f s\n", bench::median(scan),
                bench::median(scanCpu));
    std::printf("  ratio %.2f (wall), %.2f (processor); lists identical\n", wallRatio, cpuRatio);
    const bool met = std::min(wallRatio, cpuRatio) <= 2.0;
    std::printf("target (at most 2x trawlix-scan): %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
