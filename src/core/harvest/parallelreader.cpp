// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harvest/parallelreader.h"

#include "harvest/charset.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace trawlix {

namespace {

// Standard input as an opened file for the read step: a regular file has its size.
OpenedFile standardInputFile(int fd)
{
    // Any descriptor can be wrapped this way; only a regular file gets a size, while a pipe or a
    // terminal keeps the size OpenedFile starts with.
    OpenedFile file;
    file.fd = fd;
    file.path = "-";
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        file.size = qint64(status.st_size);
    return file;
}

} // namespace

namespace {

// How far past the middle a separator is looked for; a longer run of address characters
// is so rare that such a file is simply read whole.
constexpr qsizetype kSearchWindow = 64 * 1024;

} // namespace

qint64 splitPoint(const OpenedFile &file, qint64 size, bool numbersSwitch, qint64 threshold)
{
    // Below the threshold, or below 2 bytes, the file is not split; with size 2 the middle is 1.
    if (size < std::max<qint64>(threshold, 2))
        return -1;
    QByteArray window(kSearchWindow, Qt::Uninitialized);
    const qint64 middle = size / 2;
    ssize_t got;
    do {
        // Retried only when a signal interrupted it; any other failure leaves `got` negative, so
        // the loop below does not run and -1 is returned.
        got = ::pread(file.fd, window.data(), std::size_t(window.size()), off_t(middle));
    } while (got < 0 && errno == EINTR);
    const CharsetBitmap &set = addressCharset(numbersSwitch);
    // With size 20 MiB the middle is 10 MiB; if the byte at middle + 3 is a space, the second part
    // starts at middle + 4. A separator in the last byte gives -1, since the second part would be
    // empty.
    for (ssize_t i = 0; i < got; ++i) {
        if (!isMember(set, std::uint8_t(window.at(i))))
            return middle + i + 1 < size ? middle + i + 1 : -1;
    }
    return -1;
}

ParallelReader::ParallelReader(QList<ReadJob> jobs, const QLocale &locale, ReaderOptions options)
    : m_jobs(std::move(jobs))
    , m_options(std::move(options))
    , m_window(std::max(1, m_options.window))
{
    // A job yields at most two tasks, so more than twice the job count of threads could never all
    // be busy: one job and 4 workers gives 2 threads.
    const int workers = m_options.workers > 0 ? m_options.workers : defaultWorkers();
    m_threadCount
        = int(std::clamp<qsizetype>(workers, 1, std::max<qsizetype>(1, m_jobs.size() * 2)));
    m_state = std::make_unique<JobState[]>(std::size_t(m_jobs.size()));
    qsizetype standardInputs = 0;
    // Each job records how many "-" jobs come before it: for the jobs "-", "a", "-" the ordinals
    // are 0, 1 and 1, so the second "-" waits until one standard input job is done.
    for (const ReadJob &job : m_jobs) {
        m_standardInputOrdinal.push_back(standardInputs);
        if (job.kind == ReadJob::Kind::StandardInput)
            ++standardInputs;
    }
    // The orders are all in place before any thread starts, since work() reaches them through
    // newBatch().
    for (int i = 0; i < m_threadCount; ++i)
        m_orders.push_back(std::make_unique<AddressOrder>(locale));
    for (int i = 0; i < m_threadCount; ++i)
        m_threads.emplace_back([this, i] { work(i); });
}

ParallelReader::~ParallelReader()
{
    stop();
    for (std::thread &thread : m_threads)
        thread.join();
    // A split whose other part never ran still holds its descriptor.
    for (auto &[job, split] : m_splits)
        ::close(split.file.fd);
}

void ParallelReader::stop()
{
    // The flag is set before the lock so readers that poll observer.cancelled stop soon;
    // m_stopping is set under the mutex so no waiter can miss it between its check and its wait.
    m_cancelled.store(true);
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_workAvailable.notify_all();
    m_resultReady.notify_all();
    m_standardInputTurn.notify_all();
}

int ParallelReader::defaultWorkers()
{
    // hardware_concurrency() may give 0, which the clamp turns into 1.
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
}

void ParallelReader::cancel()
{
    stop();
    if (m_options.resultReady)
        m_options.resultReady();
}

ParallelReader::Progress ParallelReader::progress(qsizetype job) const
{
    Progress progress;
    if (job < 0 || job >= m_jobs.size())
        return progress;
    // The acquire pairs with the release stores in readJob; -2 means not opened yet, and an opened
    // non-regular file shows -1.
    const qint64 size = m_state[std::size_t(job)].size.load(std::memory_order_acquire);
    progress.opened = size != -2;
    progress.size = progress.opened ? size : -1;
    progress.done = m_state[std::size_t(job)].done.load(std::memory_order_relaxed);
    return progress;
}

void ParallelReader::work(int worker)
{
    Recogniser recogniser;
    for (;;) {
        Task task;
        bool whole = false;
        {
            std::unique_lock lock(m_mutex);
            const qsizetype jobs = m_jobs.size();
            // A new whole job is taken only inside the window: with a window of 4 and m_nextResult
            // at 2, jobs up to 5 may start. The last clause lets a worker quit once every job is
            // taken and no worker can still queue a second part.
            m_workAvailable.wait(lock, [&] {
                return m_stopping || !m_parts.empty()
                    || (m_nextJob < jobs && m_nextJob < m_nextResult + m_window)
                    || (m_nextJob >= jobs && m_opening == 0);
            });
            if (m_stopping)
                return;
            // Waiting second parts go before new jobs, so a split file is finished before more
            // files are opened.
            if (!m_parts.empty()) {
                task = m_parts.front();
                m_parts.pop_front();
            } else if (m_nextJob < jobs && m_nextJob < m_nextResult + m_window) {
                task.job = m_nextJob++;
                // Counted as opening until it is known whether this job will queue a part, so idle
                // workers do not quit too early.
                ++m_opening;
                whole = true;
            } else {
                return; // every job taken, and none can queue a part any more
            }
        }
        std::optional<FileResult> result;
        // A part only gives a result when it was the last of the two to finish; the job's result
        // is filed once, by whichever worker joined them.
        if (whole)
            result = readJob(task.job, recogniser, worker);
        else
            result = finishPart(task.job, task.part, readPart(task, recogniser, worker), worker);
        if (result)
            finish(task.job, std::move(*result));
    }
}

std::unique_ptr<WorkingList> ParallelReader::newBatch(int worker) const
{
    return std::make_unique<WorkingList>(*m_orders[std::size_t(worker)]);
}

ReadObserver ParallelReader::observerFor(qsizetype job)
{
    ReadObserver observer;
    auto counted = std::make_shared<qint64>(0);
    // The reading functions pass a running total; `counted` turns it into the increase since the
    // last call, e.g. 100 then 250 add 100 and 150. Each part has its own observer, so both parts
    // add into one `done`.
    observer.advanced = [this, job, counted](qint64 done) {
        const qint64 added = done - *counted;
        *counted = done;
        m_state[std::size_t(job)].done.fetch_add(added, std::memory_order_relaxed);
        m_bytesRead.fetch_add(added, std::memory_order_relaxed);
    };
    observer.cancelled = &m_cancelled;
    return observer;
}

std::optional<FileResult> ParallelReader::readJob(qsizetype jobIndex, Recogniser &recogniser,
                                                  int worker)
{
    const ReadJob &job = m_jobs.at(jobIndex);
    JobState &state = m_state[std::size_t(jobIndex)];
    FileResult result;
    result.batch = newBatch(worker);
    bool opening = true;
    // Running it twice does nothing, so every path may call it and the one at the end catches
    // those that did not.
    const auto doneOpening = [&] {
        if (!opening)
            return;
        opening = false;
        {
            std::lock_guard lock(m_mutex);
            --m_opening;
        }
        m_workAvailable.notify_all();
    };

    switch (job.kind) {
    case ReadJob::Kind::Unreadable:
        result.outcome = ReadOutcome::AccessDenied;
        break;
    case ReadJob::Kind::Skipped:
        break;
    case ReadJob::Kind::StandardInput:
        // Standard input is never split, so it stops counting as opening before it may block
        // waiting for its turn.
        doneOpening();
        // Standard input is one stream: a second "-" reads what the first one left, as it
        // would one file after the other.
        if (waitForStandardInputTurn(jobIndex)) {
            recogniser.getnumbers(m_options.numbersSwitch);
            ReadObserver observer = observerFor(jobIndex);
            observer.started = [&](qint64 size) {
                result.opened = true;
                result.size = size;
                state.size.store(size, std::memory_order_release);
            };
            std::optional<ReadOutcome> stepped;
            // The read step gets the first chance; only when it gives nothing is the descriptor
            // read plainly.
            if (m_options.readStep)
                stepped = m_options.readStep(standardInputFile(m_options.standardInput), recogniser,
                                             *result.batch, observer);
            result.outcome = stepped
                ? *stepped
                : readOpenFile(m_options.standardInput, recogniser, *result.batch, observer);
            // Reached only after a turn was granted; when stopping, the waiters wake on m_stopping
            // instead.
            finishStandardInputTurn();
        } else {
            result.outcome = ReadOutcome::Cancelled;
        }
        break;
    case ReadJob::Kind::File: {
        OpenedFile file;
        if (!openQueuedFile(job.path, m_options.regularFilesOnly, &file)) {
            result.outcome = ReadOutcome::AccessDenied;
            break;
        }
        result.opened = true;
        result.size = file.size;
        state.size.store(file.size, std::memory_order_release);
        recogniser.getnumbers(m_options.numbersSwitch);
        const ReadObserver observer = observerFor(jobIndex);
        std::optional<ReadOutcome> decoded;
        if (m_options.readStep)
            decoded = m_options.readStep(file, recogniser, *result.batch, observer);
        if (decoded) {
            result.outcome = *decoded;
        } else {
            // Splitting needs a second thread, a known size (a regular file) and no cancel.
            const qint64 middle = m_threadCount > 1 && file.size >= 0 && !isCancelled()
                ? splitPoint(file, file.size, m_options.numbersSwitch, m_options.splitThreshold)
                : -1;
            if (middle > 0) {
                // The second part goes to the next free worker, through this descriptor.
                {
                    // The split is stored before the part is queued, so the worker that takes it
                    // always finds the descriptor; m_opening drops under the same lock, so no
                    // worker sees an empty queue in between and quits.
                    std::lock_guard lock(m_mutex);
                    m_splits[jobIndex].file = file;
                    m_parts.push_back(Task{jobIndex, 1, middle, -1});
                    --m_opening;
                    opening = false;
                }
                m_workAvailable.notify_all();
                // The first part is [0, middle); the descriptor is not closed here but by
                // whichever call of finishPart joins the parts.
                return finishPart(jobIndex, 0,
                                  readPart(Task{jobIndex, 0, 0, middle}, recogniser, worker),
                                  worker);
            }
            doneOpening();
            result.outcome = readOpenedFile(file, recogniser, *result.batch, observer);
        }
        // A close failure turns a completed reading into "Access Denied"; a worse outcome stays.
        if (::close(file.fd) != 0 && result.outcome == ReadOutcome::Completed)
            result.outcome = ReadOutcome::AccessDenied;
        break;
    }
    }
    doneOpening();
    // Sort here, on this worker's thread and with this worker's order.
    if (result.outcome != ReadOutcome::Cancelled)
        result.batch->size();
    return result;
}

FileResult ParallelReader::readPart(const Task &task, Recogniser &recogniser, int worker)
{
    OpenedFile file;
    {
        std::lock_guard lock(m_mutex);
        // Copied under the lock because other workers insert into and erase from m_splits.
        file = m_splits.at(task.job).file;
    }
    FileResult result;
    result.batch = newBatch(worker);
    recogniser.getnumbers(m_options.numbersSwitch);
    result.outcome = readFileRange(file, task.begin, task.end, recogniser, *result.batch,
                                   observerFor(task.job));
    if (result.outcome != ReadOutcome::Cancelled)
        result.batch->size();
    return result;
}

std::optional<FileResult> ParallelReader::finishPart(qsizetype job, int part, FileResult result,
                                                     int worker)
{
    std::unique_lock lock(m_mutex);
    Split &split = m_splits.at(job);
    // The first part to arrive is only stored; the second one finds both and joins them.
    split.parts[std::size_t(part)] = std::move(result);
    if (!split.parts[0] || !split.parts[1])
        return std::nullopt; // the other part's worker joins them
    FileResult first = std::move(*split.parts[0]);
    FileResult second = std::move(*split.parts[1]);
    const OpenedFile file = split.file;
    // Erased while still locked, so from here the descriptor belongs to this call alone and the
    // destructor cannot close it a second time.
    m_splits.erase(job);
    lock.unlock();

    // As if read in one go: the first part's addresses come first, and when it failed the
    // reading would have stopped there, so the second part does not count.
    FileResult joined;
    joined.opened = true;
    joined.size = file.size;
    if (first.outcome == ReadOutcome::Cancelled || second.outcome == ReadOutcome::Cancelled) {
        joined.outcome = ReadOutcome::Cancelled;
        // On cancel, the first part's batch is kept as the result's batch, unsorted.
        joined.batch = std::move(first.batch);
    } else {
        joined.batch = newBatch(worker);
        joined.batch->addAll(*first.batch);
        first.batch.reset(); // the joined batch took its entries over: now it owns them alone
        joined.outcome = first.outcome;
        // The second part counts only after a completed first part: a first part ending in "Access
        // Denied" gives that outcome and drops the second part's addresses.
        if (first.outcome == ReadOutcome::Completed) {
            joined.batch->addAll(*second.batch);
            joined.outcome = second.outcome;
        }
    }
    if (::close(file.fd) != 0 && joined.outcome == ReadOutcome::Completed)
        joined.outcome = ReadOutcome::AccessDenied;
    if (joined.outcome != ReadOutcome::Cancelled)
        joined.batch->size();
    return joined;
}

void ParallelReader::finish(qsizetype job, FileResult result)
{
    // `done` sums the bytes of both parts of a split file.
    result.bytesRead = m_state[std::size_t(job)].done.load(std::memory_order_relaxed);
    {
        std::lock_guard lock(m_mutex);
        m_finished.emplace(job, std::move(result));
    }
    m_resultReady.notify_all();
    // The callback runs after the lock is released, so it may call back into the reader.
    if (m_options.resultReady)
        m_options.resultReady();
}

bool ParallelReader::waitForStandardInputTurn(qsizetype job)
{
    std::unique_lock lock(m_mutex);
    m_standardInputTurn.wait(lock, [this, job] {
        // A "-" job's turn comes when as many standard input jobs have finished as come before it.
        return m_stopping || m_standardInputJobsDone == m_standardInputOrdinal[std::size_t(job)];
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
    const auto ready = [this] {
        return m_stopping || m_nextResult >= m_jobs.size() || m_finished.count(m_nextResult) != 0;
    };
    // wait_for returns false only when the time ran out with the predicate still false.
    if (!m_resultReady.wait_for(lock, wait, ready))
        return std::nullopt;
    if (m_stopping || m_nextResult >= m_jobs.size())
        return std::nullopt;
    // extract() takes the entry out of the map, so the held-ahead results shrink as they are
    // taken.
    FileResult result = std::move(m_finished.extract(m_nextResult).mapped());
    ++m_nextResult;
    m_taken.store(m_nextResult, std::memory_order_relaxed);
    lock.unlock();
    // Taking a result moves the window forward, so a worker may now start another job.
    m_workAvailable.notify_all();
    return result;
}

std::optional<FileResult> ParallelReader::takeNext()
{
    for (;;) {
        // Waits in one-hour slices until a result comes, the reader stops, or every result has
        // been taken.
        if (std::optional<FileResult> result = takeNext(std::chrono::hours(1)))
            return result;
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_nextResult >= m_jobs.size())
            return std::nullopt;
    }
}

} // namespace trawlix
