#include "cli/parallelreader.h"

#include <algorithm>

namespace trawlix::cli {

ParallelReader::ParallelReader(const QList<ScanJob> &jobs, bool numbersSwitch,
                               const QLocale &locale, int standardInput, int workers, int window)
    : m_jobs(jobs), m_numbersSwitch(numbersSwitch), m_standardInput(standardInput),
      m_window(std::max(1, window))
{
    qsizetype standardInputs = 0;
    for (const ScanJob &job : m_jobs) {
        m_standardInputOrdinal.push_back(standardInputs);
        if (job.kind == ScanJob::Kind::StandardInput)
            ++standardInputs;
    }
    const int threads = int(std::clamp<qsizetype>(workers, 1, std::max<qsizetype>(1, m_jobs.size())));
    for (int i = 0; i < threads; ++i)
        m_orders.push_back(std::make_unique<AddressOrder>(locale));
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this, i] { work(i); });
}

ParallelReader::~ParallelReader()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_workAvailable.notify_all();
    m_standardInputTurn.notify_all();
    // A worker in the middle of a file finishes that file first.
    for (std::thread &thread : m_threads)
        thread.join();
}

int ParallelReader::defaultWorkers()
{
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
}

void ParallelReader::work(int worker)
{
    Recogniser recogniser;
    for (;;) {
        qsizetype index = 0;
        {
            std::unique_lock lock(m_mutex);
            m_workAvailable.wait(lock, [this] {
                return m_stopping || m_nextJob >= m_jobs.size() || m_nextJob < m_nextResult + m_window;
            });
            if (m_stopping || m_nextJob >= m_jobs.size())
                return;
            index = m_nextJob++;
        }
        FileResult result = read(index, recogniser, worker);
        {
            std::lock_guard lock(m_mutex);
            m_finished.emplace(index, std::move(result));
        }
        m_resultReady.notify_all();
    }
}

FileResult ParallelReader::read(qsizetype index, Recogniser &recogniser, int worker)
{
    const ScanJob &job = m_jobs.at(index);
    FileResult result;
    result.batch = std::make_unique<WorkingList>(*m_orders[std::size_t(worker)]);

    qint64 counted = 0;
    ReadObserver observer;
    observer.advanced = [this, &counted](qint64 done) {
        m_bytesRead.fetch_add(done - counted, std::memory_order_relaxed);
        counted = done;
    };

    switch (job.kind) {
    case ScanJob::Kind::File:
        recogniser.getnumbers(m_numbersSwitch);
        result.outcome = readQueuedFile(job.path, OpenAccess::ReadOnly, recogniser, *result.batch, observer);
        break;
    case ScanJob::Kind::StandardInput:
        // Standard input is one stream: a second "-" reads what the first one left, as it
        // would one file after the other.
        if (waitForStandardInputTurn(index)) {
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
        break;
    }
    // Sort here, on this worker's thread and with this worker's order.
    result.batch->size();
    return result;
}

bool ParallelReader::waitForStandardInputTurn(qsizetype index)
{
    std::unique_lock lock(m_mutex);
    m_standardInputTurn.wait(lock, [this, index] {
        return m_stopping || m_standardInputJobsDone == m_standardInputOrdinal[std::size_t(index)];
    });
    return !m_stopping;
}

void ParallelReader::finishStandardInputTurn()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_standardInputJobsDone;
    }
    m_standardInputTurn.notify_all();
}

std::optional<FileResult> ParallelReader::takeNext(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_mutex);
    if (!m_resultReady.wait_for(lock, wait, [this] { return m_finished.count(m_nextResult) != 0; }))
        return std::nullopt;
    FileResult result = std::move(m_finished.extract(m_nextResult).mapped());
    ++m_nextResult;
    lock.unlock();
    m_workAvailable.notify_all();
    return result;
}

FileResult ParallelReader::takeNext()
{
    for (;;) {
        if (std::optional<FileResult> result = takeNext(std::chrono::hours(1)))
            return std::move(*result);
    }
}

} // namespace trawlix::cli
