// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "harvest/addressorder.h"
#include "harvest/queuedfile.h"
#include "harvest/recogniser.h"
#include "harvest/workinglist.h"

#include <QByteArray>
#include <QList>
#include <QLocale>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace trawlix {

// One file of a queue, as the reader sees it: where to read it from, not what its
// addresses are for (the mode only decides, when merging, which batch it was).
struct ReadJob
{
    enum class Kind {
        File,          // open `path` read-only and read it; a failure is "Access Denied"
        StandardInput, // read the reader's standard input
        Unreadable,    // nothing to read: "Access Denied" (a folder that could not be listed)
        Skipped,       // nothing to read: completed, nothing found (a link loop)
    };
    QByteArray path; // native bytes, as the file system has them
    Kind kind = Kind::File;
};

// What one queued file yielded: its batch, already sorted, and how its reading ended.
struct FileResult
{
    ReadOutcome outcome = ReadOutcome::Completed;
    std::unique_ptr<WorkingList> batch;
    bool opened = false; // the file was opened (a "Scanning File" step was reached)
    qint64 size = -1;    // when opened: the size of a regular file, else -1
    qint64 bytesRead = 0;
};

// Reads one opened file into the batch itself, or gives nothing to leave it to the plain
// reading (which may split a large regular file across threads). This is where a decoding
// step slots in (an archive or a document turned into text before the recogniser): it
// sees every opened file first, reads it through file.fd (pread, so it need not mind the
// position), reports progress in the file's raw bytes through observer.advanced, and stops
// with ReadOutcome::Cancelled when *observer.cancelled turns true (the reading functions of
// queuedfile.h do that themselves). getnumbers() has been called on the recogniser. Runs on
// a reader thread, several at once. Standard input comes through it too (path "-"), to be
// read from where it stands: it may have been read from before, and may be a pipe.
using ReadStep
    = std::function<std::optional<ReadOutcome>(const OpenedFile &file, Recogniser &recogniser,
                                               WorkingList &batch, const ReadObserver &observer)>;

struct ReaderOptions
{
    // Files from this size on are read in two parts at once when there are two workers.
    static constexpr qint64 kSplitThreshold = 16 * 1024 * 1024;

    bool numbersSwitch = false; // the character set of every file of this queue
    int standardInput = 0;      // the descriptor that StandardInput jobs read
    int workers = 0;            // 0: defaultWorkers()
    int window = 4;             // files read or held ahead of the one taken next
    qint64 splitThreshold = kSplitThreshold;
    // Only regular files are read (the window: a pipe or a device could block or never
    // end); else a named pipe or a device is read to its end (the command line).
    bool regularFilesOnly = false;
    ReadStep readStep;
    // Called on a reader thread each time a file's result is ready, and on cancelling;
    // for waking a driver that does not wait in takeNext(). Must be cheap and thread-safe.
    std::function<void()> resultReady;
};

// Reads the files of a queue on worker threads and hands the results back strictly in
// queue order, so that merging them one by one gives exactly the list of a sequential scan:
// a file's batch depends on nothing but the file.
//
// Each file is opened once, by the worker that takes it. A large regular file is split
// there and then: the point is found through that descriptor, another worker reads the
// second part through the same descriptor (pread) while the first reads the first part,
// and the batch is joined from theirs, first part first; the descriptor is closed when
// both are done. So every part comes from the same file, even if the path is replaced
// meanwhile. The parts meet just after a byte that is no address character, so no token
// crosses from one into the other and the addresses are exactly those of reading it whole.
//
// Each worker has its own Recogniser and its own AddressOrder, and sorts its batch before
// handing it over, so no collator or recogniser is ever used by two threads. A handed-over
// batch is only read: the receiving thread merges its sorted entries under its own order.
//
// At most `window` files are read or held ahead of the one the caller waits for, so memory
// stays bounded however long the queue. cancel() stops every worker within one block; the
// destructor cancels too. The results must be dropped before the reader.
class ParallelReader
{
public:
    ParallelReader(QList<ReadJob> jobs, const QLocale &locale, ReaderOptions options = {});
    ~ParallelReader();
    ParallelReader(const ParallelReader &) = delete;
    ParallelReader &operator=(const ParallelReader &) = delete;

    qsizetype jobCount() const { return m_jobs.size(); }
    // The number of results taken so far: the index of the job takeNext() gives next.
    qsizetype taken() const { return m_taken.load(std::memory_order_relaxed); }

    // The result of the next file in queue order, once it is read; nothing if `wait`
    // passed first, after cancel(), or when every result has been taken.
    std::optional<FileResult> takeNext(std::chrono::milliseconds wait);
    // The same, waiting as long as it takes; nothing only after cancel() or at the end.
    std::optional<FileResult> takeNext();

    // Stops the reading: every worker stops before its next block, files not finished yield
    // nothing, and takeNext() gives nothing from now on. Any thread may call it.
    void cancel();
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

    // How far the reading of one job has come, for a gauge.
    struct Progress
    {
        bool opened = false;
        qint64 size = -1; // when opened: the size of a regular file, else -1
        qint64 done = 0;  // bytes read so far, all parts together
    };
    Progress progress(qsizetype job) const;
    // Bytes read so far over all files, for a progress line.
    qint64 bytesRead() const { return m_bytesRead.load(std::memory_order_relaxed); }

    // Two on the two-core machines this is made for; more would only compete for the disk.
    static int defaultWorkers();

private:
    // A piece of work: a whole job, or the second part of a large file that a worker split.
    struct Task
    {
        qsizetype job = 0;
        int part = -1; // -1 for the whole job, else 1
        qint64 begin = 0;
        qint64 end = -1; // end -1 is the end of the file
    };
    // A file being read in two parts; both parts' workers reach it under the mutex.
    struct Split
    {
        OpenedFile file;
        std::array<std::optional<FileResult>, 2> parts;
    };
    struct JobState
    {
        std::atomic<qint64> size{-2}; // -2 while not opened
        std::atomic<qint64> done{0};
    };

    // Marks the reader stopping and cancelled and wakes every thread that waits.
    void stop();
    void work(int worker);
    // Reads a whole job; a split file gives its first part and queues the second.
    std::optional<FileResult> readJob(qsizetype job, Recogniser &recogniser, int worker);
    FileResult readPart(const Task &task, Recogniser &recogniser, int worker);
    // Files the result of a part; gives the whole file's result when it was the last part.
    std::optional<FileResult> finishPart(qsizetype job, int part, FileResult result, int worker);
    void finish(qsizetype job, FileResult result);
    ReadObserver observerFor(qsizetype job);
    std::unique_ptr<WorkingList> newBatch(int worker) const;
    // False when the reader is stopping instead.
    bool waitForStandardInputTurn(qsizetype job);
    void finishStandardInputTurn();

    const QList<ReadJob> m_jobs;
    const ReaderOptions m_options;
    const int m_window;
    int m_threadCount = 1;
    std::vector<qsizetype> m_standardInputOrdinal; // per job: how many "-" come before it
    // One order per worker; they must outlive every batch handed out.
    std::vector<std::unique_ptr<AddressOrder>> m_orders;
    std::unique_ptr<JobState[]> m_state;

    std::mutex m_mutex;
    std::condition_variable m_workAvailable; // a task may be started, or stopping
    std::condition_variable m_resultReady;
    std::condition_variable m_standardInputTurn;
    qsizetype m_nextJob = 0;    // the next whole job a worker takes
    int m_opening = 0;          // workers that took a job and may still queue a part of it
    std::deque<Task> m_parts;   // second parts waiting for a worker
    qsizetype m_nextResult = 0; // the next job the caller takes
    std::map<qsizetype, FileResult> m_finished;
    std::map<qsizetype, Split> m_splits;
    qsizetype m_standardInputJobsDone = 0;
    bool m_stopping = false;

    std::atomic<bool> m_cancelled{false};
    std::atomic<qsizetype> m_taken{0};
    std::atomic<qint64> m_bytesRead{0};
    std::vector<std::thread> m_threads;
};

// Where the second part of an opened regular file of `size` bytes starts: just after the
// first non-address byte from the middle on (for the character set of `numbersSwitch`);
// -1 when the file is smaller than `threshold` (or than 2 bytes) or no such byte lies near
// the middle.
qint64 splitPoint(const OpenedFile &file, qint64 size, bool numbersSwitch, qint64 threshold);

} // namespace trawlix
