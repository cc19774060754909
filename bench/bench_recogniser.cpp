// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads one file through the harvesting core (readQueuedFile + recogniser into a batch)
// and, in the same run, with `cat FILE > /dev/null`; reports both throughputs, their
// ratio, and the peak resident memory over the process's baseline. Throughput is given by
// wall-clock time and by processor time (user + system); on a busy machine the second
// is the steadier one.
//
//   bench_recogniser FILE [--runs N] [--blocks 4096,65536,...] [--numbers] [--read-only]
#include "benchutil.h"

#include "harvest/addressorder.h"
#include "harvest/queuedfile.h"
#include "harvest/recogniser.h"
#include "harvest/workinglist.h"

#include <QFileInfo>
#include <QStringList>

#include <sys/resource.h>

using namespace trawlix;

int main(int argc, char **argv)
{
    const bench::Arguments arguments(argc, argv, {"--runs", "--blocks"},
                                     {"--numbers", "--read-only"});
    const QString path = arguments.rest().isEmpty() ? QString() : arguments.rest().last();
    const int runs = arguments.count("--runs", 5);
    QList<qsizetype> blocks = {4096, 64 * 1024, 256 * 1024};
    if (!arguments.value("--blocks").isEmpty()) {
        blocks.clear();
        for (const QString &size : arguments.value("--blocks").split(QLatin1Char(',')))
            blocks.append(size.toLongLong());
    }
    const bool numbers = arguments.flag("--numbers");
    const OpenAccess access
        = arguments.flag("--read-only") ? OpenAccess::ReadOnly : OpenAccess::ReadWrite;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        std::fprintf(stderr,
                     "usage: %s FILE [--runs N] [--blocks 4096,65536] [--numbers] [--read-only]\n",
                     argv[0]);
        return 2;
    }
    const double mib = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    const QString cat = QStringLiteral("cat %1 > /dev/null").arg(bench::quoted(path));

    const AddressOrder order;
    Recogniser recogniser;
    std::printf("file %s, %.1f MiB; %d runs per figure, median; numbers switch %s\n",
                qPrintable(path), mib, runs, numbers ? "on" : "off");

    const auto readOnce = [&](qsizetype block) {
        WorkingList batch(order);
        recogniser.getnumbers(numbers);
        if (readQueuedFile(path, access, recogniser, batch, {}, block) != ReadOutcome::Completed) {
            std::fprintf(stderr, "reading failed\n");
            std::exit(1);
        }
        return batch.size(); // settles the batch: its sort is part of the work
    };

    bench::shell(cat); // bring the file into the page cache
    readOnce(blocks.first());
    const long baseline = bench::statusKiB("VmRSS");
    const bool peakReset = bench::resetPeakRss();
    qsizetype found = 0;
    for (qsizetype block : blocks) {
        std::vector<double> catWall, catCpu, coreWall, coreCpu;
        for (int run = 0; run < runs; ++run) {
            const bench::Timing catTime = bench::timed(RUSAGE_CHILDREN, [&] { bench::shell(cat); });
            const bench::Timing coreTime
                = bench::timed(RUSAGE_SELF, [&] { found = readOnce(block); });
            catWall.push_back(catTime.wall);
            catCpu.push_back(catTime.cpu);
            coreWall.push_back(coreTime.wall);
            coreCpu.push_back(coreTime.cpu);
        }
        const double catRate = mib / bench::median(catWall);
        const double coreRate = mib / bench::median(coreWall);
        const double catCpuRate = mib / bench::median(catCpu);
        const double coreCpuRate = mib / bench::median(coreCpu);
        std::printf("block %7lld B: wall: cat %6.0f MiB/s, core %6.0f MiB/s, core/cat %.2f | "
                    "cpu: cat %6.0f MiB/s, core %6.0f MiB/s, core/cat %.2f\n",
                    (long long)block, catRate, coreRate, coreRate / catRate, catCpuRate,
                    coreCpuRate, coreCpuRate / catCpuRate);
    }
    const long peak = bench::statusKiB("VmHWM");
    std::printf("distinct addresses found: %lld\n", (long long)found);
    std::printf(
        "resident memory: baseline %ld KiB, peak while reading %ld KiB, over baseline %ld KiB%s\n",
        baseline, peak, peak - baseline, peakReset ? "" : " (peak not reset: includes start-up)");
    return 0;
}
