// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Times a scan through the real main window (offscreen; the tests' scripted desktop answers
// the open dialog) against a baseline in the same run:
//
//   --corpus FILE     the window scanning FILE, against the core alone reading the same
//                     file (readQueuedFile + recogniser into a batch, settled), as
//                     bench_recogniser does. Listmax is set high so nothing is cut.
//   --versus-cli FILE the window scanning FILE against trawlix-scan on the same file
//                     (`trawlix-scan FILE > /dev/null`, a child process), with Listmax set
//                     high; also the longest time the GUI thread went without handling
//                     events during each window scan, by a precise 2 ms timer.
//   --addresses FILE  the window scanning a file of distinct addresses (gen_addresses) with
//                     Listmax 5000 and autosave on, so the list is cut into overflow files,
//                     against `sort -f -u FILE > OUT` in the same locale.
//
// Each window time covers the Scan command and the event processing that follows it (the
// refilled list laid out). Runs alternate with the baseline; medians are compared, by wall
// clock and by processor time (user + system; for sort, of the child processes), the
// steadier figure on a busy machine. Also prints the peak resident memory (VmHWM) over the
// baseline, and per distinct address.
//
//   QT_QPA_PLATFORM=offscreen bench_scan [--corpus FILE] [--versus-cli FILE] [--addresses FILE]
//   [--runs N]
#include "benchutil.h"
#include "windowapplication.h"

#include "app/mainwindow.h"
#include "harvest/addressorder.h"
#include "harvest/queuedfile.h"
#include "harvest/recogniser.h"
#include "harvest/workinglist.h"
#include "list/addresslistmodel.h"
#include "settings/settingsstore.h"
#include "support/mainwindowprobe.h"
#include "support/scripteddesktop.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <sys/resource.h>

using trawlix::MainWindowProbe;

namespace {

// Wall-clock and processor time of one piece of work; the processor time is the steadier
// figure on a busy machine.
struct Times
{
    std::vector<double> wall;
    std::vector<double> processor;

    void measure(int who, const std::function<void()> &work)
    {
        const double before = bench::cpuSeconds(who);
        wall.push_back(bench::seconds(work));
        processor.push_back(bench::cpuSeconds(who) - before);
    }
};

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

// The longest time the GUI thread went without handling events while it was watched: the
// longest interval between two ticks of a precise 2 ms timer (ticks are delivered only
// when events are handled), including the stretch up to stop().
class EventGaps
{
public:
    EventGaps()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_longest = 0;
        m_longestBeforeMark = -1;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // From here on the gaps count as the end phase (the longest so far is kept apart).
    void mark()
    {
        tick();
        m_longestBeforeMark = m_longest;
        m_longest = 0;
    }
    // Milliseconds: the longest gap before the mark (all of them if there was none).
    double beforeMark() const
    {
        return double(m_longestBeforeMark < 0 ? m_longest : m_longestBeforeMark) / 1e6;
    }
    // Milliseconds: the longest gap after the mark, up to stop().
    double stop()
    {
        tick();
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_longestBeforeMark = -1;
};

// The longest stretches without events of one window scan: while the files are read and
// applied (up to the last file's result suffix), and while the list is refilled at the end
// (from there until the scan's events are handled).
struct Gaps
{
    std::vector<double> reading;
    std::vector<double> refilling;
};

// The main window started on its own settings, shown offscreen.
struct Window
{
    QTemporaryDir settings;
    QTemporaryDir saveto;
    trawlix::ScriptedDesktop desktop;
    std::unique_ptr<MainWindow> form;

    Window(const QString &listmax, bool autosave)
    {
        SettingsStore stored;
        stored.setRoot(settings.path());
        stored.vendor = QStringLiteral("Norvane Software");
        stored.programName = QStringLiteral("Trawlix");
        stored.saveTo = saveto.path();
        stored.listMax = listmax;
        stored.autosave = autosave ? QStringLiteral("Yes") : QString();
        stored.save();
        form = std::make_unique<MainWindow>(desktop, settings.path());
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            fail(QStringLiteral("the window was not shown"));
        QApplication::processEvents();
    }

    // One Scan of `path` on an empty list, timed into `times` when given; the longest
    // stretch without events into `gaps` when given.
    void scan(const QString &path, Times *times = nullptr, Gaps *gaps = nullptr)
    {
        MainWindowProbe(*form).addresses()->clear();
        form->updateStatus();
        desktop.answerOpenFiles({path});
        MainWindowProbe(*form).action("addFiles")->trigger();
        QApplication::processEvents();
        EventGaps watch;
        QMetaObject::Connection lastFile;
        if (gaps) {
            lastFile = QObject::connect(MainWindowProbe(*form).fileQueue(),
                                        &QAbstractItemModel::dataChanged, [&] { watch.mark(); });
        }
        const auto work = [&] {
            if (gaps)
                watch.start();
            MainWindowProbe(*form).action("scan")->trigger();
            QApplication::processEvents();
            if (gaps) {
                const double end = watch.stop();
                gaps->reading.push_back(watch.beforeMark());
                gaps->refilling.push_back(end);
            }
        };
        if (times)
            times->measure(RUSAGE_SELF, work);
        else
            work();
        QObject::disconnect(lastFile);
        const QStringList queue = MainWindowProbe(*form).fileQueue()->stringList();
        if (!desktop.errors().isEmpty())
            fail(desktop.errors().join(QStringLiteral(", ")));
        if (queue.size() != 1 || !queue.first().endsWith(QLatin1String(" - Scan Completed")))
            fail(QStringLiteral("the scan did not complete: ") + queue.join(QStringLiteral(", ")));
    }
};

struct Memory
{
    long baseline = 0;
    bool reset = false;

    void start()
    {
        baseline = bench::statusKiB("VmRSS");
        reset = bench::resetPeakRss();
    }
    long overBaseline() const { return bench::statusKiB("VmHWM") - baseline; }
    const char *note() const { return reset ? "" : " (peak not reset: includes start-up)"; }
};

void report(const char *baseName, const Times &base, const char *name, const Times &times,
            double target, double mib)
{
    const double wall[2] = {bench::median(base.wall), bench::median(times.wall)};
    const double processor[2] = {bench::median(base.processor), bench::median(times.processor)};
    const char *names[2] = {baseName, name};
    for (int i = 0; i < 2; ++i) {
        std::printf("%-12s wall %7.3f s, processor %7.3f s", names[i], wall[i], processor[i]);
        if (mib > 0)
            std::printf(" (%.0f MiB/s by wall clock)", mib / wall[i]);
        std::printf("\n");
    }
    std::printf("ratio %s/%s: wall %.3f, processor %.3f (target <= %.1f)\n", name, baseName,
                wall[1] / wall[0], processor[1] / processor[0], target);
}

void corpusRun(const QString &path, int runs)
{
    const double mib = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    std::printf("\n== corpus: %s, %.1f MiB; %d runs, median ==\n", qPrintable(path), mib, runs);
    bench::shell(QStringLiteral("cat %1 > /dev/null").arg(bench::quoted(path))); // page cache

    const trawlix::AddressOrder order;
    trawlix::Recogniser recogniser;
    qsizetype coreFound = 0;
    const auto core = [&] {
        trawlix::WorkingList batch(order);
        recogniser.getnumbers(false);
        if (trawlix::readQueuedFile(path, trawlix::OpenAccess::ReadWrite, recogniser, batch)
            != trawlix::ReadOutcome::Completed)
            fail(QStringLiteral("the core could not read the file"));
        coreFound = batch.size(); // settles the batch
    };

    Memory memory;
    memory.start();
    Window window(QStringLiteral("100000000"), false);
    core(); // warm-up
    window.scan(path);
    Times coreTimes;
    Times windowTimes;
    for (int run = 0; run < runs; ++run) {
        coreTimes.measure(RUSAGE_SELF, core);
        window.scan(path, &windowTimes);
    }
    if (MainWindowProbe(*window.form).displayedCount() != coreFound)
        fail(QStringLiteral("the window found %1 addresses, the core %2")
                 .arg(MainWindowProbe(*window.form).displayedCount())
                 .arg(coreFound));
    std::printf("distinct addresses: %lld\n", (long long)coreFound);
    report("core alone", coreTimes, "window", windowTimes, 1.2, mib);
    std::printf("peak resident memory over baseline: %ld KiB%s\n", memory.overBaseline(),
                memory.note());
}

void versusCliRun(const QString &path, int runs)
{
    const double mib = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    std::printf("\n== window vs trawlix-scan: %s, %.1f MiB; %d runs, median ==\n", qPrintable(path),
                mib, runs);
    const QString cli
        = QStringLiteral("%1 %2 > /dev/null")
              .arg(bench::quoted(QStringLiteral(TRAWLIX_SCAN_BINARY)), bench::quoted(path));
    bench::shell(QStringLiteral("cat %1 > /dev/null").arg(bench::quoted(path))); // page cache

    Window window(QStringLiteral("100000000"), false);
    bench::shell(cli); // warm-up
    window.scan(path);
    Times cliTimes;
    Times windowTimes;
    Gaps gaps;
    for (int run = 0; run < runs; ++run) {
        cliTimes.measure(RUSAGE_CHILDREN, [&] { bench::shell(cli); });
        window.scan(path, &windowTimes, &gaps);
    }
    std::printf("distinct addresses: %d\n", MainWindowProbe(*window.form).displayedCount());
    report("trawlix-scan", cliTimes, "window", windowTimes, 1.1, mib);
    const auto worst = [](const std::vector<double> &values) {
        return *std::max_element(values.begin(), values.end());
    };
    std::printf("longest time the GUI thread went without handling events (target < 50 ms):\n"
                "  while the file was read and applied: median %.1f ms, worst %.1f ms\n"
                "  refilling the list at the end:       median %.1f ms, worst %.1f ms\n",
                bench::median(gaps.reading), worst(gaps.reading), bench::median(gaps.refilling),
                worst(gaps.refilling));
}

void addressesRun(const QString &path, int runs)
{
    std::printf("\n== addresses: %s; locale %s (LC_ALL=%s); %d runs, median ==\n", qPrintable(path),
                qPrintable(QLocale().name()), qgetenv("LC_ALL").constData(), runs);
    QTemporaryDir out;
    const QString sort
        = QStringLiteral("sort -f -u %1 > %2")
              .arg(bench::quoted(path), bench::quoted(out.filePath(QStringLiteral("sorted.txt"))));
    bench::shell(QStringLiteral("cat %1 > /dev/null").arg(bench::quoted(path)));

    Memory memory;
    memory.start();
    Window window(QStringLiteral("5000"), true);
    Times sortTimes;
    Times windowTimes;
    for (int run = 0; run < runs; ++run) {
        sortTimes.measure(RUSAGE_CHILDREN, [&] { bench::shell(sort); });
        window.scan(path, &windowTimes);
    }
    const long peak = memory.overBaseline();
    const int files = MainWindowProbe(*window.form).pagesSaved();
    const qint64 distinct = qint64(files) * 5000 + MainWindowProbe(*window.form).displayedCount();
    if (QDir(window.saveto.path()).entryList(QDir::Files).size() != files)
        fail(QStringLiteral("the overflow files are not all there"));
    std::printf("distinct addresses: %lld; overflow files: %d; list keeps %d\n",
                (long long)distinct, files, MainWindowProbe(*window.form).displayedCount());
    report("sort -f -u", sortTimes, "window", windowTimes, 2, 0);
    std::printf("peak resident memory over baseline: %ld KiB, %.0f bytes per distinct address%s\n",
                peak, double(peak) * 1024 / double(std::max<qint64>(distinct, 1)), memory.note());
}

} // namespace

int main(int argc, char **argv)
{
    bench::WindowApplication app(argc, argv);
    const bench::Arguments arguments(argc, argv,
                                     {"--runs", "--corpus", "--versus-cli", "--addresses"});
    const QString corpus = arguments.value("--corpus");
    const QString versusCli = arguments.value("--versus-cli");
    const QString addresses = arguments.value("--addresses");
    const int runs = arguments.count("--runs", 3);
    const bool usable = arguments.rest().isEmpty()
        && !(corpus.isEmpty() && addresses.isEmpty() && versusCli.isEmpty())
        && (corpus.isEmpty() || QFileInfo(corpus).isFile())
        && (versusCli.isEmpty() || QFileInfo(versusCli).isFile())
        && (addresses.isEmpty() || QFileInfo(addresses).isFile());
    if (!usable) {
        std::fprintf(
            stderr, "usage: %s [--corpus FILE] [--versus-cli FILE] [--addresses FILE] [--runs N]\n",
            argv[0]);
        return 2;
    }
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    // The smaller footprint first, so that its peak is not hidden by the other's.
    if (!corpus.isEmpty())
        corpusRun(corpus, runs);
    if (!versusCli.isEmpty())
        versusCliRun(versusCli, runs);
    if (!addresses.isEmpty())
        addressesRun(addresses, runs);
    return 0;
}
