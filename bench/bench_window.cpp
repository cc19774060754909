// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with millions of addresses, in one run: the longest time the GUI thread
// went without handling events (a precise 10 ms timer, whose ticks are delivered only when
// events are handled) while a scan of N distinct addresses runs and its list is refilled,
// while the same scan runs again (N merged into a list holding them), while all are selected, and
// while they are saved as a web page, whole list and selection; each web page save against one
// plain write(2) of the same bytes; the resident memory per address with the list shown. Targets:
// every gap under 50 ms, each save at most 3 times the plain write, at most 100 bytes per address;
// the exit status is 1 when one is missed. The machine's load average is printed first and last:
// gaps stretch when other work shares the cores.
//
//   bench_window [--addresses N] [--runs N]     (offscreen unless QT_QPA_PLATFORM is set)
#include "benchutil.h"
#include "windowapplication.h"

#include "app/mainwindow.h"
#include "list/addresslistmodel.h"
#include "list/tabbedlistview.h"
#include "settings/settingsstore.h"
#include "support/gapmeter.h"
#include "support/mainwindowprobe.h"
#include "support/scripteddesktop.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <vector>

using trawlix::MainWindowProbe;

namespace {

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("?");
}

// `n` in letters: digits are not address characters by default.
QByteArray letters(int n)
{
    QByteArray out;
    do {
        out += char('a' + n % 26);
        n /= 26;
    } while (n > 0);
    return out;
}

long residentKiB()
{
    malloc_trim(0); // what the scan's readers freed goes back first
    return bench::statusKiB("VmRSS");
}

} // namespace

int main(int argc, char **argv)
{
    bench::WindowApplication app(argc, argv);
    const bench::Arguments arguments(argc, argv, {"--addresses", "--runs"});
    const int count = arguments.count("--addresses", 2000000);
    const int runs = arguments.count("--runs", 3);
    std::printf("load average before: %s (%d processors)\n", loadAverage().constData(),
                QThread::idealThreadCount());

    QTemporaryDir work;
    const QString addresses = work.filePath(QStringLiteral("addresses.txt"));
    {
        QByteArray text;
        for (int i = 0; i < count; ++i) {
            const int n = int((qint64(i) * 7919) % count); // not in list order
            text += "user" + letters(n) + "@host" + letters(n % 97) + ".example.com\n";
        }
        bench::plainWrite(addresses, text, false);
    }

    trawlix::ScriptedDesktop desktop;
    SettingsStore stored;
    stored.setRoot(work.filePath(QStringLiteral("settings")));
    stored.vendor = QStringLiteral("Norvane Software");
    stored.programName = QStringLiteral("Trawlix");
    stored.saveTo = work.path();
    stored.listMax = QStringLiteral("999999999");
    stored.save();
    MainWindow form(desktop, work.filePath(QStringLiteral("settings")));
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "window not exposed\n");
        return 2;
    }
    QCoreApplication::processEvents();
    const MainWindowProbe probe(form);

    std::vector<double> scanGaps, againGaps, selectGaps, saveGaps, saveTimes, plainTimes,
        selectionGaps, selectionTimes, selectionPlainTimes, bytesPerAddress;
    trawlix::GapMeter meter;
    for (int run = 0; run < runs; ++run) {
        probe.addresses()->clear();
        probe.action("clearQueue")->trigger();
        QCoreApplication::processEvents();
        const long before = residentKiB();

        desktop.answerOpenFiles({addresses});
        probe.action("addFiles")->trigger();
        meter.start();
        probe.action("scan")->trigger();
        QCoreApplication::processEvents();
        scanGaps.push_back(meter.stop());
        if (probe.addresses()->count() != count) {
            std::fprintf(stderr, "the list holds %d, not %d\n", probe.addresses()->count(), count);
            return 2;
        }
        bytesPerAddress.push_back(double(residentKiB() - before) * 1024 / count);

        // Again: every address merged into a list that holds it already.
        desktop.answerOpenFiles({addresses});
        probe.action("addFiles")->trigger();
        meter.start();
        probe.action("scan")->trigger();
        QCoreApplication::processEvents();
        againGaps.push_back(meter.stop());

        meter.start();
        probe.action("selectAll")->trigger();
        QCoreApplication::processEvents();
        selectGaps.push_back(meter.stop());

        // The whole list, then the selection (all of it): the same bytes either way.
        const struct
        {
            const char *command;
            std::vector<double> &gaps, &times, &plain;
        } saves[]
            = {{"saveListAsWebPage", saveGaps, saveTimes, plainTimes},
               {"saveSelectionAsWebPage", selectionGaps, selectionTimes, selectionPlainTimes}};
        for (const auto &save : saves) {
            const QString page = work.filePath(QStringLiteral("page%1.htm").arg(run));
            desktop.answerSaveFile(page);
            QElapsedTimer saving;
            saving.start();
            meter.start();
            probe.action(save.command)->trigger();
            save.gaps.push_back(meter.stop());
            save.times.push_back(double(saving.nsecsElapsed()) / 1e9);

            QFile written(page);
            if (!written.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "no web page written by %s\n", save.command);
                return 2;
            }
            const QByteArray bytes = written.readAll();
            written.close();
            QFile::remove(page);
            const QString plain = work.filePath(QStringLiteral("plain.htm"));
            // The program's save syncs the file to disk: so does the baseline.
            save.plain.push_back(bench::seconds([&] { bench::plainWrite(plain, bytes, true); }));
            QFile::remove(plain);
        }
    }

    const double scanGap = bench::median(scanGaps);
    const double againGap = bench::median(againGaps);
    const double selectGap = bench::median(selectGaps);
    const double saveGap = bench::median(saveGaps);
    const double ratio = bench::median(saveTimes) / bench::median(plainTimes);
    const double selectionGap = bench::median(selectionGaps);
    const double selectionRatio
        = bench::median(selectionTimes) / bench::median(selectionPlainTimes);
    const double perAddress = bench::median(bytesPerAddress);
    std::printf("%d addresses, medians of %d runs\n", count, runs);
    std::printf("longest gap between events, scan and refill:       %7.1f ms\n", scanGap);
    std::printf("longest gap between events, the same scan again:   %7.1f ms\n", againGap);
    std::printf("longest gap between events, Select All:            %7.1f ms\n", selectGap);
    std::printf("longest gap between events, Save List As Web Page: %7.1f ms\n", saveGap);
    std::printf("longest gap between events, Save Selection As Web Page: %7.1f ms\n", selectionGap);
    std::printf("web page save %.3f s, plain write + fsync of the same bytes %.3f s: %.2fx\n",
                bench::median(saveTimes), bench::median(plainTimes), ratio);
    std::printf("selection web page save %.3f s, plain write + fsync %.3f s: %.2fx\n",
                bench::median(selectionTimes), bench::median(selectionPlainTimes), selectionRatio);
    std::printf("resident memory with the list shown: %.1f bytes per address\n", perAddress);
    std::printf("load average after: %s\n", loadAverage().constData());
    const bool met = scanGap < 50 && againGap < 50 && selectGap < 50 && saveGap < 50 && ratio <= 3
        && selectionGap < 50 && selectionRatio <= 3 && perAddress <= 100;
    std::printf("%s\n", met ? "targets met" : "TARGET MISSED");
    return met ? 0 : 1;
}
