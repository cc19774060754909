#include "harvest/queuedfile.h"

#include "harvest/recogniser.h"
#include "harvest/workinglist.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace trawlix {

namespace {

bool readBlocks(int fd, Recogniser &recogniser, WorkingList &batch, const ReadObserver &observer,
                qsizetype blockSize)
{
    const std::unique_ptr<char[]> buffer(new char[std::size_t(blockSize)]);
    qint64 done = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.get(), std::size_t(blockSize));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            recogniser.discardPending();
            return false;
        }
        if (got == 0)
            break;
        recogniser.feed(QByteArrayView(buffer.get(), qsizetype(got)), batch);
        done += got;
        if (observer.advanced)
            observer.advanced(done);
    }
    recogniser.endOfFile(batch);
    return true;
}

} // namespace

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
    return readBlocks(fd, recogniser, batch, observer, blockSize) ? ReadOutcome::Completed
                                                                  : ReadOutcome::AccessDenied;
}

ReadOutcome readQueuedFile(const QString &path, OpenAccess access, Recogniser &recogniser,
                           WorkingList &batch, const ReadObserver &observer, qsizetype blockSize)
{
    // Non-blocking so that opening a pipe or a device never hangs before we can refuse it.
    const int flags = (access == OpenAccess::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY
                      | (access == OpenAccess::ReadWrite ? O_NONBLOCK : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        recogniser.discardPending();
        return ReadOutcome::AccessDenied;
    }

    bool ok = true;
    struct stat status;
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)
        || (access == OpenAccess::ReadWrite && !S_ISREG(status.st_mode))) {
        ok = false;
    } else {
        if (flags & O_NONBLOCK) {
            const int statusFlags = ::fcntl(fd, F_GETFL);
            ok = statusFlags != -1 && ::fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK) == 0;
        }
        if (ok) {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
            if (observer.started)
                observer.started(S_ISREG(status.st_mode) ? qint64(status.st_size) : -1);
            ok = readBlocks(fd, recogniser, batch, observer, blockSize);
        }
    }
    if (::close(fd) != 0)
        ok = false;
    if (!ok)
        recogniser.discardPending();
    return ok ? ReadOutcome::Completed : ReadOutcome::AccessDenied;
}

} // namespace trawlix
