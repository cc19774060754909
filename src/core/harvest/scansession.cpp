// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harvest/scansession.h"

namespace trawlix {

QString overflowFileName(int number)
{
    // The number is written as plain digits, so 3 gives "File3.txt".
    return QStringLiteral("File%1.txt").arg(number);
}

// Jobs keep the queue's order, so that job i is file i, which lets takeNext() find a result's mode
// with m_files.at(index).
QList<ReadJob> ScanSession::readJobs(const QList<QueuedFile> &files)
{
    QList<ReadJob> jobs;
    jobs.reserve(files.size());
    for (const QueuedFile &file : files)
        jobs.append(ReadJob{file.path, file.kind});
    return jobs;
}

// m_reader is declared last, so it is built, and its reading started, only after the other members
// are set.
ScanSession::ScanSession(WorkingList &master, const QList<QueuedFile> &files, const QLocale &locale,
                         int limit, SavePage savePage, ReaderOptions options)
    : m_master(master)
    , m_files(files)
    , m_limit(limit < 1 ? kDefaultListmax : limit)
    , m_savePage(std::move(savePage))
    , m_reader(readJobs(files), locale, std::move(options))
{}

ScanSession::~ScanSession() = default;

std::optional<FileRead> ScanSession::takeNext(std::chrono::milliseconds wait)
{
    // Read before the take, since taking a file moves taken() on by one; read afterwards it would
    // name the following file.
    const qsizetype index = taken();
    std::optional<FileResult> result = m_reader.takeNext(wait);
    if (!result)
        return std::nullopt;
    FileRead read;
    read.index = index;
    read.mode = m_files.at(index).mode;
    read.outcome = result->outcome;
    read.opened = result->opened;
    read.size = result->size;
    read.bytesRead = result->bytesRead;
    read.batch = std::move(result->batch);
    return read;
}

void ScanSession::apply(FileRead &read)
{
    // The file's batch goes to its mode's side; the other side stays empty.
    WorkingList none(m_master.order());
    // The empty list stands on the side the file does not feed: a Removing file passes it as
    // adding and its batch as removing.
    WorkingList &adding = batchFor(read.mode, *read.batch, none);
    WorkingList &removing = batchFor(read.mode, none, *read.batch);
    // The predicate turns false once cancel() is called, so that no further overflow page is cut.
    applyBatches(m_master, adding, removing, m_limit, m_savePage,
                 [this] { return !isCancelled(); });
}

void ScanSession::cancel()
{
    m_reader.cancel();
}

} // namespace trawlix
