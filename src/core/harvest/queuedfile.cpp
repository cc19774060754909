// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harvest/queuedfile.h"

#include "harvest/mappedread.h"
#include "harvest/recogniser.h"
#include "harvest/workinglist.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace trawlix {

namespace {

bool isCancelled(const ReadObserver &observer)
{
    return observer.cancelled && observer.cancelled->load(std::memory_order_relaxed);
}

// read() or pread() through interruptions: the bytes read, 0 at the end, -1 on failure.
ssize_t readSome(int fd, char *buffer, std::size_t size, qint64 offset)
{
    for (;;) {
        const ssize_t got
            = offset < 0 ? ::read(fd, buffer, size) : ::pread(fd, buffer, size, off_t(offset));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// Reads from `begin` (-1: wherever a stream stands, by read()) up to `end` (-1: the end).
// `done` bytes of the range were read before, for the observer.
ReadOutcome readBlocks(int fd, qint64 begin, qint64 end, Recogniser &recogniser, WorkingList &batch,
                       const ReadObserver &observer, qsizetype blockSize, qint64 done = 0)
{
    const std::unique_ptr<char[]> buffer(new char[std::size_t(blockSize)]);
    const bool positioned = begin >= 0;
    qint64 offset = std::max<qint64>(begin, 0);
    while (end < 0 || offset < end) {
        if (isCancelled(observer)) {
            recogniser.discardPending();
            return ReadOutcome::Cancelled;
        }
        const qint64 wanted = end < 0 ? blockSize : std::min<qint64>(blockSize, end - offset);
        const ssize_t got
            = readSome(fd, buffer.get(), std::size_t(wanted), positioned ? offset : -1);
        if (got < 0) {
            recogniser.discardPending();
            return ReadOutcome::AccessDenied;
        }
        if (got == 0)
            break;
        recogniser.feed(QByteArrayView(buffer.get(), qsizetype(got)), batch);
        offset += got;
        done += got;
        if (observer.advanced)
            observer.advanced(done);
    }
    recogniser.endOfFile(batch);
    return ReadOutcome::Completed;
}

} // namespace

bool openQueuedFile(const QByteArray &path, bool regularOnly, OpenedFile *file)
{
    *file = OpenedFile{};
    // Non-blocking when only regular files are wanted, so that opening a named pipe never
    // waits for a writer before it can be refused.
    const int fd = ::open(path.constData(),
                          O_RDONLY | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK : 0));
    if (fd < 0)
        return false;
    struct stat status;
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)
        || (regularOnly && !S_ISREG(status.st_mode))) {
        ::close(fd);
        return false;
    }
    file->fd = fd;
    file->size = S_ISREG(status.st_mode) ? qint64(status.st_size) : -1;
    file->path = path;
    return true;
}

ReadOutcome readFileRange(const OpenedFile &file, qint64 begin, qint64 end, Recogniser &recogniser,
                          WorkingList &batch, const ReadObserver &observer, qsizetype blockSize)
{
    ::posix_fadvise(file.fd, off_t(begin), end < 0 ? 0 : off_t(end - begin), POSIX_FADV_SEQUENTIAL);
    // What the file holds now is mapped, if it is long enough; what it has grown by since,
    // or what could not be mapped, is read.
    qint64 done = 0;
    struct stat status;
    if (::fstat(file.fd, &status) == 0 && S_ISREG(status.st_mode)) {
        const qint64 stop
            = end < 0 ? qint64(status.st_size) : std::min<qint64>(end, status.st_size);
        if (stop - begin >= kMapFrom) {
            switch (
                readMapped(file.fd, begin, stop, recogniser, batch, observer, blockSize, done)) {
            case MappedRead::Cancelled:
                recogniser.discardPending();
                return ReadOutcome::Cancelled;
            case MappedRead::Shrank: // as a read meeting the new end would
                return ReadOutcome::Completed;
            case MappedRead::Failed: // as a failing read
                recogniser.discardPending();
                return ReadOutcome::AccessDenied;
            case MappedRead::Done:
            case MappedRead::NotMapped:
                break;
            }
        }
    }
    return readBlocks(file.fd, begin + done, end, recogniser, batch, observer, blockSize, done);
}

ReadOutcome readOpenedFile(const OpenedFile &file, Recogniser &recogniser, WorkingList &batch,
                           const ReadObserver &observer, qsizetype blockSize)
{
    if (observer.started)
        observer.started(file.size);
    if (file.size >= 0)
        return readFileRange(file, 0, -1, recogniser, batch, observer, blockSize);
    return readBlocks(file.fd, -1, -1, recogniser, batch, observer, blockSize);
}

ReadOutcome readOpenFile(int fd, Recogniser &recogniser, WorkingList &batch,
                         const ReadObserver &observer, qsizetype blockSize)
{
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        recogniser.discardPending();
        return ReadOutcome::AccessDenied;
    }
    if (observer.started)
        observer.started(S_ISREG(status.st_mode) ? qint64(status.st_size) : -1);
    // From where the descriptor stands: standard input may have been read from before.
    return readBlocks(fd, -1, -1, recogniser, batch, observer, blockSize);
}

ReadOutcome readQueuedFile(const QString &path, OpenAccess access, Recogniser &recogniser,
                           WorkingList &batch, const ReadObserver &observer, qsizetype blockSize)
{
    const QByteArray native = QFile::encodeName(path);
    OpenedFile file;
    bool opened = false;
    if (access == OpenAccess::ReadWrite) {
        // The original program's open: for reading and writing, regular files only. Then
        // read through a read-only descriptor as any other file.
        const int probe = ::open(native.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (probe >= 0) {
            ::close(probe);
            opened = openQueuedFile(native, true, &file);
        }
    } else {
        opened = openQueuedFile(native, false, &file);
    }
    if (!opened) {
        recogniser.discardPending();
        return ReadOutcome::AccessDenied;
    }
    ReadOutcome outcome = readOpenedFile(file, recogniser, batch, observer, blockSize);
    if (::close(file.fd) != 0 && outcome == ReadOutcome::Completed)
        outcome = ReadOutcome::AccessDenied;
    return outcome;
}

} // namespace trawlix
