// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Times every Edit command of the real main window (shown offscreen, 3 columns) on
// address lists of 10,000 and of 100,000 entries in one run, and reports each
// 100k/10k ratio: a linear command gives about 10; the target is at most 15, and under a
// second at 100k. A scripted desktop answers the input boxes and the question. Each time
// includes the event processing and the repaint of the window that follow the command.
//
// The list alternates entries ending "x@..." and "y@...", so that Find "x@" selects every
// other entry: the most scattered selection, the hardest case for selection work.
//
//   QT_QPA_PLATFORM=offscreen bench_editing [--runs N]
#include "benchutil.h"
#include "windowapplication.h"

#include "app/mainwindow.h"
#include "list/addresslistmodel.h"
#include "list/tabbedlistview.h"
#include "settings/settingsstore.h"
#include "support/mainwindowprobe.h"
#include "support/scripteddesktop.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <string>
#include <vector>

using trawlix::MainWindowProbe;

namespace {

QStringList addresses(int count)
{
    QStringList result;
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        result.append(QStringLiteral("user%1.%2@host%3.example.com")
                          .arg(i, 7, 10, QLatin1Char('0'))
                          .arg(QLatin1Char(i % 2 ? 'y' : 'x'))
                          .arg(i % 97));
    }
    return result;
}

struct Step
{
    std::string name;
    MainWindow::Handler command;
    int displayedAfter; // to check that the command really ran
    int selectedAfter;
};

using Times = std::map<std::string, double>;

[[noreturn]] void fail(const std::string &step, const char *what, int got, int wanted)
{
    std::fprintf(stderr, "%s: %s is %d, expected %d\n", step.c_str(), what, got, wanted);
    std::exit(1);
}

Times runOnce(int count, const QStringList &entries, std::vector<std::string> *order)
{
    QTemporaryDir settings;
    trawlix::ScriptedDesktop desktop;
    MainWindow form(desktop, settings.path());
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the window was not shown\n");
        std::exit(1);
    }
    MainWindowProbe(form).addresses()->setEntries(entries);
    form.updateStatus();
    QApplication::processEvents();

    const int half = count / 2;
    const std::vector<Step> steps = {
        {"Select All", &MainWindow::selectAll, count, count},
        {"Select None", &MainWindow::selectNone, count, 0},
        {"Find (every other)", &MainWindow::find, count, half},
        {"Copy (every other)", &MainWindow::copySelection, count, half},
        {"Invert (every other)", &MainWindow::invertSelection, count, half},
        {"Select All (from scattered)", &MainWindow::selectAll, count, count},
        {"Invert (all to none)", &MainWindow::invertSelection, count, 0},
        {"Find again", &MainWindow::find, count, half},
        {"Select None (scattered)", &MainWindow::selectNone, count, 0},
        {"Find once more", &MainWindow::find, count, half},
        {"Delete (every other)", &MainWindow::deleteSelection, half, 0},
        {"Add Address", &MainWindow::addAddress, half + 1, 0},
    };
    desktop.answerInput(QStringLiteral("x@"));
    desktop.answerInput(QStringLiteral("x@"));
    desktop.answerInput(QStringLiteral("x@"));
    desktop.answerConfirm(true);
    desktop.answerInput(QStringLiteral("added.by.hand@example.com"));

    Times times;
    for (const Step &step : steps) {
        times[step.name] = bench::seconds([&] {
            form.runCommand(step.command);
            QApplication::processEvents();
            form.repaint();
        });
        if (order && order->size() < steps.size())
            order->push_back(step.name);
        if (!desktop.errors().isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", step.name.c_str(),
                         qPrintable(desktop.errors().join(", ")));
            std::exit(1);
        }
        if (MainWindowProbe(form).displayedCount() != step.displayedAfter)
            fail(step.name, "displayed count", MainWindowProbe(form).displayedCount(),
                 step.displayedAfter);
        if (MainWindowProbe(form).selectedCount() != step.selectedAfter)
            fail(step.name, "selected count", MainWindowProbe(form).selectedCount(),
                 step.selectedAfter);
    }
    if (!desktop.allAnswersUsed()) {
        std::fprintf(stderr, "not every scripted answer was used\n");
        std::exit(1);
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    bench::WindowApplication app(argc, argv);
    const int runs = bench::Arguments(argc, argv, {"--runs"}).count("--runs", 3);
    const int sizes[2] = {10000, 100000};
    std::map<int, std::map<std::string, std::vector<double>>> samples;
    std::vector<std::string> order;
    for (int size : sizes) {
        const QStringList entries = addresses(size);
        runOnce(size, entries, &order); // warm-up
        for (int run = 0; run < runs; ++run) {
            for (const auto &[name, time] : runOnce(size, entries, nullptr))
                samples[size][name].push_back(time);
        }
    }
    std::printf("platform %s, %d runs, median\n", qPrintable(QGuiApplication::platformName()),
                runs);
    std::printf("%-28s %10s %10s %8s\n", "command", "10k ms", "100k ms", "ratio");
    bool allMet = true;
    for (const std::string &name : order) {
        const double a = bench::median(samples[10000][name]) * 1000;
        const double b = bench::median(samples[100000][name]) * 1000;
        // Below half a millisecond the ratio is noise.
        const bool over = b > 1000 || (a > 0.5 && b / a > 15);
        allMet = allMet && !over;
        std::printf("%-28s %10.2f %10.2f %8.1f%s\n", name.c_str(), a, b, b / std::max(a, 1e-6),
                    over ? "  <-- over target" : "");
    }
    std::printf("%s\n", allMet ? "every command within target" : "some command over target");
    return allMet ? 0 : 1;
}
