// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Times the address list's whole-list operations on a shown list box (3 columns) of
// 10,000 and of 100,000 entries in one run, and reports each 100k/10k ratio: a linear
// operation gives about 10, the target is at most 15 and under a second at 100k.
// Each time includes the event processing that follows (layout and paint).
//
//   bench_listops [--runs N]
#include "benchutil.h"

#include "list/addresslistmodel.h"
#include "list/tabbedlistview.h"

#include <QApplication>
#include <QTest>

#include <map>

namespace {

QStringList addresses(int count)
{
    return bench::numberedAddresses(count, "user%1@host%2.example.com");
}

// Takes the flags by value, so only the returned copy is flipped and the caller's list stays as it
// was.
QList<bool> inverted(QList<bool> flags)
{
    for (bool &flag : flags)
        flag = !flag;
    return flags;
}

using Times = std::map<std::string, double>;

// Builds a new list box and model on each call, so every run starts from an empty list. The steps
// depend on the selection that earlier steps leave behind, so their order matters.
Times runOnce(int count, const QStringList &sorted, const QStringList &shuffled)
{
    TabbedListView list;
    AddressListModel model;
    list.setModel(&model);
    list.setColumns(3);
    list.resize(560, 200);
    list.show();
    QApplication::processEvents();

    Times times;
    // Each time includes the event processing and a forced repaint, so that layout and painting
    // left until later are counted too.
    auto timed = [&](const char *name, const std::function<void()> &work) {
        times[name] = bench::seconds([&] {
            work();
            QApplication::processEvents();
            list.repaint();
        });
    };
    int selected = 0;
    // Marks the even rows: with 10,000 entries, 5,000 are selected, spread as widely as possible.
    QList<bool> every(count);
    for (int i = 0; i < count; ++i)
        every[i] = i % 2 == 0;

    // The reversed list goes in first, so the model is filled from descending input before it gets
    // the sorted list.
    timed("setEntries unsorted", [&] { model.setEntries(shuffled); });
    timed("setEntries sorted", [&] { model.setEntries(sorted); });
    timed("select all", [&] { list.selectAllEntries(); });
    timed("invert (flags)", [&] { list.setSelectionFlags(inverted(list.selectionFlags())); });
    timed("select every other", [&] { list.setSelectionFlags(every); });
    timed("invert every other", [&] { list.setSelectionFlags(inverted(list.selectionFlags())); });
    timed("selectedCount", [&] { selected = list.selectedCount(); });
    timed("plain click", [&] {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualRect(model.index(0)).center());
    });
    // Brings back the every-other selection after the click, so that the next "select all" starts
    // from a scattered selection.
    list.setSelectionFlags(every);
    QApplication::processEvents();
    timed("select all after every other", [&] { list.selectAllEntries(); });
    timed("isSelected each row", [&] {
        int n = 0;
        for (int row = 0; row < count; ++row)
            n += list.isSelected(row) ? 1 : 0;
        selected = n;
    });
    timed("addEntry", [&] { model.addEntry(QStringLiteral("new.one@example.com")); });
    timed("clear selection", [&] { list.clearSelectionEntries(); });
    timed("clear", [&] { model.clear(); });
    // Reading `selected` puts the counted results to use.
    if (selected < 0)
        std::printf("impossible\n");
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = bench::Arguments(argc, argv, {"--runs"}).count("--runs", 3);
    const int sizes[2] = {10000, 100000};
    std::map<int, std::map<std::string, std::vector<double>>> samples;
    std::vector<std::string> order;
    for (int size : sizes) {
        const QStringList sorted = addresses(size);
        QStringList shuffled = sorted;
        // Reversing the sorted copy gives the unsorted input.
        std::reverse(shuffled.begin(), shuffled.end());
        // The warm-up's times are thrown away.
        runOnce(size, sorted, shuffled); // warm-up
        for (int run = 0; run < runs; ++run) {
            for (const auto &[name, time] : runOnce(size, sorted, shuffled)) {
                samples[size][name].push_back(time);
            }
        }
    }
    std::printf("platform %s, %d runs, median\n", qPrintable(QGuiApplication::platformName()),
                runs);
    std::printf("%-22s %10s %10s %8s\n", "operation", "10k ms", "100k ms", "ratio");
    // Rows come out of a std::map, so they print in name order. A row is over target when the 100k
    // time passes 1000 ms, or when the ratio passes 15 and the 10k time is above 0.5 ms: for
    // example, 2 ms and 40 ms give 20 and are flagged.
    for (const auto &[name, small] : samples[10000]) {
        const double a = bench::median(small) * 1000;
        const double b = bench::median(samples[100000][name]) * 1000;
        std::printf("%-22s %10.2f %10.2f %8.1f%s\n", name.c_str(), a, b, b / std::max(a, 1e-6),
                    (b > 1000 || (a > 0.5 && b / a > 15)) ? "  <-- over target" : "");
    }
    return 0;
}
