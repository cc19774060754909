#pragma once

#include "cli/scanjobs.h"
#include "harvest/addressorder.h"
#include "harvest/queuedfile.h"
#include "harvest/recogniser.h"
#include "harvest/workinglist.h"

#include <QList>
#include <QLocale>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace trawlix::cli {

// What one queued file yielded: its batch, already sorted, and how its reading ended.
struct FileResult
{
    ReadOutcome outcome = ReadOutcome::Completed;
    std::unique_ptr<WorkingList> batch;
};

// Reads the files of a queue on worker threads and hands the results back strictly in
// queue order, so that merging them one by one gives exactly the list of a sequential scan:
// a file's batch depends on nothing but the file. A large regular file is read as two
// halves at once (see filesplit.h) and its batch joined from theirs, first half first.
//
// Each worker has its own Recogniser and its own AddressOrder, and sorts its batch before
// handing it over, so no collator or recogniser is ever used by two threads (QCollator sets
// itself up lazily on first use). A handed-over batch is only read: the receiving thread
// merges its sorted entries under its own list's order.
//
// At most `window` files are read or held ahead of the one the caller waits for, so memory
// stays bounded however long the queue. The results must be dropped before the reader.
class ParallelReader
{
public:
    // Files from this size on are read in two halves when there are two workers.
    static constexpr qint64 kSplitThreshold = 16 * 1024 * 1024;

    // `standardInput` is the descriptor that "-" reads.
    ParallelReader(const QList<ScanJob> &jobs, bool numbersSwitch, const QLocale &locale,
                   int standardInput = 0, int workers = defaultWorkers(), int window = 4,
                   qint64 splitThreshold = kSplitThreshold);
    ~ParallelReader();
    ParallelReader(const ParallelReader &) = delete;
    ParallelReader &operator=(const ParallelReader &) = delete;

    // The result of the next file in queue order, once it is read; nothing if `wait`
    // passed first. Call it exactly once per job.
    std::optional<FileResult> takeNext(std::chrono::milliseconds wait);
    // The same, waiting as long as it takes.
    FileResult takeNext();

    // Bytes read so far over all files, for a progress line.
    qint64 bytesRead() const { return m_bytesRead.load(std::memory_order_relaxed); }

    // Two on the two-core machines this is made for; more would only compete for the disk.
    static int defaultWorkers();

private:
    // A piece of work: a whole job, or one half of a large file.
    struct Task
    {
        qsizetype job;
        int half;     // -1 for the whole job, else 0 or 1
        qint64 begin; // the halves' byte ranges; end -1 is the end of the file
        qint64 end;
    };

    void work(int worker);
    FileResult read(const Task &task, Recogniser &recogniser, int worker);
    FileResult joinHalves(std::array<FileResult, 2> halves, int worker);
    ReadObserver countingObserver(qint64 *counted);
    // False when the reader is stopping instead.
    bool waitForStandardInputTurn(qsizetype job);
    void finishStandardInputTurn();

    const QList<ScanJob> m_jobs;
    const bool m_numbersSwitch;
    const int m_standardInput;
    const int m_window;
    std::vector<Task> m_tasks;
    std::vector<qsizetype> m_standardInputOrdinal; // per job: how many "-" come before it
    // One order per worker; they must outlive every batch handed out.
    std::vector<std::unique_ptr<AddressOrder>> m_orders;

    std::mutex m_mutex;
    std::condition_variable m_workAvailable; // a task may be started, or stopping
    std::condition_variable m_resultReady;
    std::condition_variable m_standardInputTurn;
    std::size_t m_nextTask = 0;   // the next task a worker takes
    qsizetype m_nextResult = 0;   // the next job the caller takes
    std::map<qsizetype, FileResult> m_finished;
    std::map<qsizetype, std::array<std::optional<FileResult>, 2>> m_halves;
    qsizetype m_standardInputJobsDone = 0;
    bool m_stopping = false;

    std::atomic<qint64> m_bytesRead{0};
    std::vector<std::thread> m_threads;
};

} // namespace trawlix::cli
