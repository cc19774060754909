// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Harvests a file of many distinct addresses (see gen_addresses) into a working list,
// merges it into an empty master list, as a scan's first file does, and reads the list
// whole, as a scan's end does; in the same run
// times `sort -f -u FILE` in the same locale; reports the ratio.
//
//   bench_workinglist FILE [--runs N]
#include "benchutil.h"

#include "harvest/addressorder.h"
#include "harvest/queuedfile.h"
#include "harvest/recogniser.h"
#include "harvest/workinglist.h"

#include <QFileInfo>
#include <QLocale>

using namespace trawlix;

int main(int argc, char **argv)
{
    const bench::Arguments arguments(argc, argv, {"--runs"});
    const QString path = arguments.rest().isEmpty() ? QString() : arguments.rest().last();
    const int runs = arguments.count("--runs", 3);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        std::fprintf(stderr, "usage: %s FILE [--runs N]\n", argv[0]);
        return 2;
    }
    const AddressOrder order;
    std::printf("file %s; locale %s (fast path %s); %d runs, median\n", qPrintable(path),
                qPrintable(QLocale().name()), order.hasPlainOrder() ? "on" : "off", runs);
    const QString sort = QStringLiteral("sort -f -u %1 > /dev/null").arg(bench::quoted(path));

    Recogniser recogniser;
    const long baseline = bench::statusKiB("VmRSS");
    bench::resetPeakRss();
    qsizetype held = 0;
    std::vector<double> sortTimes;
    std::vector<double> listTimes;
    std::vector<double> readTimes;
    for (int run = 0; run < runs; ++run) {
        sortTimes.push_back(bench::seconds([&] { bench::shell(sort); }));
        WorkingList master(order);
        WorkingList batch(order);
        listTimes.push_back(bench::seconds([&] {
            recogniser.getnumbers(false);
            readTimes.push_back(bench::seconds(
                [&] { readQueuedFile(path, OpenAccess::ReadWrite, recogniser, batch, {}); }));
            master.addAll(batch);
            // The list sorts when it is read: read it whole, as a scan's end does.
            held = master.entries().size();
        }));
    }
    const double sortTime = bench::median(sortTimes);
    const double listTime = bench::median(listTimes);
    std::printf(
        "sort -f -u %.2f s; core %.2f s (reading into the batch %.2f s) for %lld addresses; core/sort %.2f\n",
        sortTime, listTime, bench::median(readTimes), (long long)held, listTime / sortTime);
    std::printf("peak resident memory over baseline: %ld MiB\n",
                (bench::statusKiB("VmHWM") - baseline) / 1024);
    return 0;
}
