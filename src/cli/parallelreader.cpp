/*
 * Runs the queued scan jobs on a small pool of worker threads and returns their results to a
 * single caller strictly in job order. The constructor turns jobs into tasks and then starts the
 * workers. When more than one thread runs, a large regular file becomes two byte-range tasks. Each
 * worker takes tasks in order under one mutex, reads outside it, and files the result under its
 * job number; whichever half of a split file finishes second joins both halves. Each takeNext()
 * call moves the window forward so workers may start later jobs, and standard-input jobs take
 * turns so each reads where the previous one stopped.
 */
#include "cli/parallelreader.h"

#include "cli/filesplit.h"

#include <algorithm>

namespace trawlix::cli {

ParallelReader::ParallelReader(const QList<ScanJob> &jobs, bool numbersSwitch,
                               const QLocale &locale, int standardInput, int workers, int window,
                               qint64 splitThreshold)
    : m_jobs(jobs), m_numbersSwitch(numbersSwitch), m_standardInput(standardInput),
      m_window(std::max(1, window))
{
    // At least one thread and at most two per job: 8 workers for 2 jobs give 4 threads, and no
    // jobs give 1.
    const int threads = int(std::clamp<qsizetype>(workers, 1, std::max<qsizetype>(1, m_jobs.size() * 2)));
    qsizetype standardInputs = 0;
    for (qsizetype job = 0; job < m_jobs.size(); ++job) {
        // Pushed before this job is counted, so it holds the number of earlier "-" jobs: the first
        // gets 0, the second 1.
        m_standardInputOrdinal.push_back(standardInputs);
        switch (m_jobs.at(job).kind) {
        case ScanJob::Kind::StandardInput:
            ++standardInputs;
            break;
        case ScanJob::Kind::File:
            // With a single thread a file is never split; a split point of zero or less also
            // leaves it whole.
            if (threads > 1) {
                const qint64 middle = splitPoint(m_jobs.at(job).path, m_numbersSwitch, splitThreshold);
                if (middle > 0) {
                    m_tasks.push_back({job, 0, 0, middle});
                    // An end of -1 reads to the end of the file; continue skips the whole-job task
                    // pushed below.
                    m_tasks.push_back({job, 1, middle, -1});
                    continue;
                }
            }
            break;
        case ScanJob::Kind::Unreadable:
        case ScanJob::Kind::LinkLoop:
            break;
        }
        // Tasks stay in job order, which the window test in work() relies on.
        m_tasks.push_back({job, -1, 0, -1});
    }
    // The orders exist before any thread starts, since read() indexes them by worker.
    for (int i = 0; i < threads; ++i)
        m_orders.push_back(std::make_unique<AddressOrder>(locale));
    // Threads start last, once all the state they share is set.
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this, i] { work(i); });
}

ParallelReader::~ParallelReader()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so a worker cannot miss it between testing its predicate and going
        // to sleep.
        m_stopping = true;
    }
    m_workAvailable.notify_all();
    // Both conditions are signalled so workers blocked on the window or on standard input's turn
    // wake and see m_stopping.
    m_standardInputTurn.notify_all();
    // A worker in the middle of a file finishes that file first.
    for (std::thread &thread : m_threads)
        thread.join();
}

int ParallelReader::defaultWorkers()
{
    // hardware_concurrency may report 0, which the clamp turns into 1.
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
}

void ParallelReader::work(int worker)
{
    Recogniser recogniser;
    for (;;) {
        Task task;
        {
            std::unique_lock lock(m_mutex);
            // A task may start only while its job is fewer than m_window jobs ahead of the
            // caller's: with window 4 and m_nextResult 2, jobs 2 to 5 may be read and job 6 waits
            // until job 2 is taken. Stopping or an exhausted queue also wake the worker, and both
            // end it.
            m_workAvailable.wait(lock, [this] {
                return m_stopping || m_nextTask >= m_tasks.size()
                       || m_tasks[m_nextTask].job < m_nextResult + m_window;
            });
            if (m_stopping || m_nextTask >= m_tasks.size())
                return;
            task = m_tasks[m_nextTask++];
        }
        // Read without the lock, so workers run in parallel.
        FileResult result = read(task, recogniser, worker);

        std::unique_lock lock(m_mutex);
        if (task.half >= 0) {
            auto &halves = m_halves[task.job];
            halves[std::size_t(task.half)] = std::move(result);
            // The first half to finish only parks its result; the lock is released as the loop
            // body ends.
            if (!halves[0] || !halves[1])
                continue; // the other half's worker joins them
            std::array<FileResult, 2> both{std::move(*halves[0]), std::move(*halves[1])};
            m_halves.erase(task.job);
            lock.unlock();
            // Joining merges whole batches, so it runs unlocked.
            result = joinHalves(std::move(both), worker);
            lock.lock();
        }
        // Keyed by job, so results may finish in any order while takeNext collects them in order.
        m_finished.emplace(task.job, std::move(result));
        lock.unlock();
        m_resultReady.notify_all();
    }
}

ReadObserver ParallelReader::countingObserver(qint64 *counted)
{
    ReadObserver observer;
    // advanced reports a running total for the current read, and only its growth is added: totals
    // 100 then 250 add 100, then 150. counted is a local of read(), and the observer lives no
    // longer than it.
    observer.advanced = [this, counted](qint64 done) {
        m_bytesRead.fetch_add(done - *counted, std::memory_order_relaxed);
        *counted = done;
    };
    return observer;
}

FileResult ParallelReader::read(const Task &task, Recogniser &recogniser, int worker)
{
    const ScanJob &job = m_jobs.at(task.job);
    FileResult result;
    // Built on this worker's order, which stays in m_orders as long as the reader lives.
    result.batch = std::make_unique<WorkingList>(*m_orders[std::size_t(worker)]);
    qint64 counted = 0;
    const ReadObserver observer = countingObserver(&counted);

    switch (job.kind) {
    case ScanJob::Kind::File:
        // Passed before every read, since one recogniser serves all of this worker's tasks.
        recogniser.getnumbers(m_numbersSwitch);
        result.outcome = task.half < 0
                             ? readQueuedFile(job.path, OpenAccess::ReadOnly, recogniser, *result.batch, observer)
                             : readFileRange(job.path, task.begin, task.end, recogniser, *result.batch, observer);
        break;
    case ScanJob::Kind::StandardInput:
        // Standard input is one stream: a second "-" reads what the first one left, as it
        // would one file after the other.
        if (waitForStandardInputTurn(task.job)) {
            recogniser.getnumbers(m_numbersSwitch);
            result.outcome = readOpenFile(m_standardInput, recogniser, *result.batch, observer);
            finishStandardInputTurn();
        } else {
            result.outcome = ReadOutcome::AccessDenied; // stopped: nobody takes this result
        }
        break;
    case ScanJob::Kind::Unreadable:
        result.outcome = ReadOutcome::AccessDenied;
        break;
    case ScanJob::Kind::LinkLoop:
        // A link loop yields an empty batch with outcome Completed.
        break;
    }
    // Sort here, on this worker's thread and with this worker's order.
    result.batch->size();
    return result;
}

FileResult ParallelReader::joinHalves(std::array<FileResult, 2> halves, int worker)
{
    // As if read in one go: the first half's addresses come first, and when it failed the
    // reading would have stopped there, so the second half does not count.
    FileResult joined;
    // The joined batch takes the joining worker's order; the halves' batches, maybe from another
    // worker, are only read.
    joined.batch = std::make_unique<WorkingList>(*m_orders[std::size_t(worker)]);
    joined.batch->addAll(*halves[0].batch);
    joined.outcome = halves[0].outcome;
    if (halves[0].outcome == ReadOutcome::Completed) {
        joined.batch->addAll(*halves[1].batch);
        joined.outcome = halves[1].outcome;
    }
    joined.batch->size();
    return joined;
}

bool ParallelReader::waitForStandardInputTurn(qsizetype job)
{
    std::unique_lock lock(m_mutex);
    m_standardInputTurn.wait(lock, [this, job] {
        // Each standard-input job waits until as many "-" jobs before it are done: the third "-"
        // (ordinal 2) runs after two have finished.
        return m_stopping || m_standardInputJobsDone == m_standardInputOrdinal[std::size_t(job)];
    });
    return !m_stopping;
}

void ParallelReader::finishStandardInputTurn()
{
    {
        std::lock_guard lock(m_mutex);
        // Counted whatever the outcome, so later "-" jobs never hang behind a failed one.
        ++m_standardInputJobsDone;
    }
    m_standardInputTurn.notify_all();
}

std::optional<FileResult> ParallelReader::takeNext(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_mutex);
    // Waits only for the job the caller is due, even when later ones are already finished.
    if (!m_resultReady.wait_for(lock, wait, [this] { return m_finished.count(m_nextResult) != 0; }))
        return std::nullopt;
    FileResult result = std::move(m_finished.extract(m_nextResult).mapped());
    ++m_nextResult;
    lock.unlock();
    // Taking a result moves the window one job on, so a worker waiting on it may start.
    m_workAvailable.notify_all();
    return result;
}

FileResult ParallelReader::takeNext()
{
    for (;;) {
        // Repeats hour-long waits, so it returns only once the result exists.
        if (std::optional<FileResult> result = takeNext(std::chrono::hours(1)))
            return std::move(*result);
    }
}

} // namespace trawlix::cli
