#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace trawlix {

class Recogniser;
class WorkingList;

enum class ReadOutcome { Completed, AccessDenied };

// The desktop scan opens its files for reading and writing, as the original program did,
// so a file the user may not write ends as AccessDenied; it never writes. The command-line
// tool reads with ReadOnly.
enum class OpenAccess { ReadWrite, ReadOnly };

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
};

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
                         const ReadObserver &observer = {},
                         qsizetype blockSize = kReadBlockSize);

} // namespace trawlix
