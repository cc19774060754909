#pragma once

#include "cli/scanjobs.h"
#include "harvest/addressorder.h"
#include "harvest/queuedfile.h"
#include "harvest/recogniser.h"
#include "harvest/workinglist.h"

#include <QList>
#include <QLocale>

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
// a file's batch depends on nothing but the file.
//
// Each worker has its own Recogniser and its own AddressOrder, and sorts its batch before
// handing it over, so no collator or recogniser is ever used by two threads (QCollator sets
// itself up lazily on first use). The batch's order stays the worker's; the receiving
// thread only reads the sorted entries, and merges them under the master list's own order.
//
// At most `window` files are read or held ahead of the one the caller waits for, so memory
// stays bounded however long the queue. The results must be dropped before the reader.
class ParallelReader
{
public:
    // `standardInput` is the descriptor that "-" reads.
    ParallelReader(const QList<ScanJob> &jobs, bool numbersSwitch, const QLocale &locale,
                   int standardInput = 0, int workers = defaultWorkers(), int window = 4);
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

    // Two on the two-core machines this is made for: one thread reads while the other
    // merges; more would only compete for the disk.
    static int defaultWorkers();

private:
    void work(int worker);
    FileResult read(qsizetype index, Recogniser &recogniser, int worker);
    // False when the reader is stopping instead.
    bool waitForStandardInputTurn(qsizetype index);
    void finishStandardInputTurn();

    const QList<ScanJob> m_jobs;
    const bool m_numbersSwitch;
    const int m_standardInput;
    const int m_window;
    // One order per worker; they must outlive every batch handed out.
    std::vector<std::unique_ptr<AddressOrder>> m_orders;

    std::mutex m_mutex;
    std::condition_variable m_workAvailable; // a job may be started, or stopping
    std::condition_variable m_resultReady;
    std::condition_variable m_standardInputTurn;
    qsizetype m_nextJob = 0;           // the next job a worker takes
    qsizetype m_nextResult = 0;        // the next job the caller takes
    std::map<qsizetype, FileResult> m_finished;
    qsizetype m_standardInputJobsDone = 0;
    bool m_stopping = false;
    std::vector<qsizetype> m_standardInputOrdinal; // per job: how many "-" come before it

    std::atomic<qint64> m_bytesRead{0};
    std::vector<std::thread> m_threads;
};

} // namespace trawlix::cli
