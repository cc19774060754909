// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "harvest/capacity.h"
#include "harvest/parallelreader.h"
#include "harvest/recogniser.h"
#include "harvest/workinglist.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace trawlix {

// One file of a scan's queue.
struct QueuedFile
{
    QByteArray path; // native bytes: QFile::encodeName of a window's entry, or as given
    FileMode mode = FileMode::Adding;
    ReadJob::Kind kind = ReadJob::Kind::File;
};

// The overflow file of an automatic save: "File" + N + ".txt", N the files-saved counter
// after it was raised for this file.
QString overflowFileName(int number);

// A file of the queue once read, handed to the driver in queue order.
struct FileRead
{
    qsizetype index = 0; // in the queue
    FileMode mode = FileMode::Adding;
    ReadOutcome outcome = ReadOutcome::Completed; // Completed or AccessDenied
    bool opened = false;                          // reading began ("Scanning File" was reached)
    qint64 size = -1; // when opened: the size of a regular file, else -1
    qint64 bytesRead = 0;
    std::unique_ptr<WorkingList> batch; // what it yielded, even when denied midway
};

// A scan run, the same for the desktop program and trawlix-scan: the queue's files are
// read ahead on reader threads (ParallelReader), and the driver takes their results in
// queue order and hands each to apply(), which merges or strikes its addresses in the
// master working list and cuts overflow pages. The driver does only what shows: it sets the
// entry's suffix, moves a gauge or prints, and answers the overflow pages through its
// SavePage sink.
//
//     ScanSession session(master, files, locale, limit, savePage, options);
//     while (std::optional<FileRead> read = session.takeNext(wait)) {   // or poll
//         ... show read.index's result suffix ...
//         session.apply(*read);
//     }
//
// Cancel: cancel() stops the reading within one block. The file being read, and every later
// one, yields nothing (takeNext() gives nothing more) and gets no suffix. What earlier files
// merged, and every overflow page saved, stays. A cancel that comes while apply() waits on
// the sink (a save question) lets that page finish, cuts no further page (those entries stay
// in the list, to be cut by the next scan) and still strikes that file's removals.
class ScanSession
{
public:
    // `master` must outlive the session; `limit` is the Listmax length (below 1 counts as
    // kDefaultListmax). The reading starts at once.
    ScanSession(WorkingList &master, const QList<QueuedFile> &files, const QLocale &locale,
                int limit, SavePage savePage, ReaderOptions options = {});
    ~ScanSession();
    ScanSession(const ScanSession &) = delete;
    ScanSession &operator=(const ScanSession &) = delete;

    qsizetype fileCount() const { return m_files.size(); }
    // Files taken so far: the index of the file takeNext() gives next.
    qsizetype taken() const { return m_reader.taken(); }
    // Every file taken, or cancelled: takeNext() gives nothing more.
    bool atEnd() const { return isCancelled() || taken() >= fileCount(); }

    // The next file once it is read; nothing when `wait` passed first, after cancel() or at
    // the end.
    std::optional<FileRead> takeNext(std::chrono::milliseconds wait);

    // The per-file rule for a file just taken, in queue order: its adding batch merged into
    // the master list, overflow pages cut through the sink while the list is longer than the
    // limit, its removing batch struck byte for byte, and the batch emptied. If the sink
    // throws, the exception goes on with the additions merged, the unsaved page still in the
    // list and the removals not applied.
    void apply(FileRead &read);

    void cancel();
    bool isCancelled() const { return m_reader.isCancelled(); }

    // How far the file that takeNext() gives next has come (for a gauge).
    ParallelReader::Progress currentProgress() const { return m_reader.progress(taken()); }
    qint64 bytesRead() const { return m_reader.bytesRead(); }

private:
    static QList<ReadJob> readJobs(const QList<QueuedFile> &files);

    WorkingList &m_master;
    const QList<QueuedFile> m_files;
    const int m_limit;
    const SavePage m_savePage;
    ParallelReader m_reader;
};

} // namespace trawlix
