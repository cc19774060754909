// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

namespace trawlix {

class Recogniser;
class WorkingList;

// Cancelled: the reading was stopped by its cancel flag (ReadObserver::cancelled); what the
// file yielded so far does not count, and the caller drops it.
enum class ReadOutcome {
    Completed,
    AccessDenied,
    Cancelled
};

// The desktop scan opens its files for reading and writing, as the original program did,
// so a file the user may not write ends as AccessDenied; it never writes. The command-line
// tool reads with ReadOnly.
enum class OpenAccess {
    ReadWrite,
    ReadOnly
};

// Bytes per read. Reading 4 KiB at a time spends most of the time in system calls; 64 KiB
// blocks reach the speed of `cat` (see bench/README.md) and still keep memory small.
inline constexpr qsizetype kReadBlockSize = 64 * 1024;

// Told how reading a file goes, for a progress gauge. Either may be left empty. Both
// are called once per block at most, so they may be as cheap or dear as a gauge needs.
struct ReadObserver
{
    // The file is open: its size in bytes, or -1 when it has none (a pipe, a terminal).
    // Comes before the first block is read.
    std::function<void(qint64 size)> started;
    // After each block: the bytes read so far.
    std::function<void(qint64 bytesDone)> advanced;
    // When set, looked at before each block: once true, the reading stops and gives
    // Cancelled. Left null, nothing can stop it.
    const std::atomic<bool> *cancelled = nullptr;
};

// A queued file opened for reading, before anything of it is read.
struct OpenedFile
{
    int fd = -1;
    qint64 size = -1; // when opened: the size of a regular file, -1 for anything else
    QByteArray path;  // the native path it was opened by
};

// Opens a queued file read-only by its native path (bytes as the file system has them:
// QFile::encodeName of a window's path, or a command line's argument as it came). Never
// waits for a writer of a named pipe when `regularOnly`; then anything but a regular file
// is refused (a pipe or a device could block or never end). A directory is always refused.
// False when refused or when the open fails; `file` is then left closed.
bool openQueuedFile(const QByteArray &path, bool regularOnly, OpenedFile *file);

// Reads bytes `begin` up to `end` (-1: to the end of the file, however long it has become)
// of an opened regular file through the recogniser into `batch`, through the one descriptor,
// so that parts of one file read at once on several threads all come from the same file,
// and ends the pending token at the end of the range. A range of kMapFrom bytes or more is
// mapped (mappedread.h), what the file has grown by since it was sized is read by pread. A
// file that shrank ends early and counts as completed, mapped or not. Call recogniser.getnumbers()
// first. The observer's sizes count from `begin`. The descriptor stays open.
ReadOutcome readFileRange(const OpenedFile &file, qint64 begin, qint64 end, Recogniser &recogniser,
                          WorkingList &batch, const ReadObserver &observer = {},
                          qsizetype blockSize = kReadBlockSize);

// The plain reading of an opened file from its start: a regular file by readFileRange,
// anything else (a pipe, standard input) by plain reads to its end. Tells the observer's
// started() the size first. The descriptor stays open.
ReadOutcome readOpenedFile(const OpenedFile &file, Recogniser &recogniser, WorkingList &batch,
                           const ReadObserver &observer = {}, qsizetype blockSize = kReadBlockSize);

// Reads one queued file through the recogniser into `batch` (the adding or the removing
// batch, by the file's mode). Call recogniser.getnumbers() first. The file is read block
// by block, never whole, and the pending token is ended after the last block.
//
// With ReadWrite only a regular file is read; a directory, a missing file, a file the
// user may not write, a device or a pipe gives AccessDenied. Any failure while opening,
// sizing, reading or closing gives AccessDenied with the pending token discarded;
// addresses found before the failure stay in the batch.
ReadOutcome readQueuedFile(const QString &path, OpenAccess access, Recogniser &recogniser,
                           WorkingList &batch, const ReadObserver &observer = {},
                           qsizetype blockSize = kReadBlockSize);

// The same for a file already open, such as standard input, read from its current
// position to its end. The size given to started() is that of a regular file and -1 for
// anything else. The descriptor stays open: it belongs to the caller.
ReadOutcome readOpenFile(int fd, Recogniser &recogniser, WorkingList &batch,
                         const ReadObserver &observer = {}, qsizetype blockSize = kReadBlockSize);

} // namespace trawlix
