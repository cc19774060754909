#include "common/filesave.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trawlix {

int writeAll(int fd, QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        left -= written;
    }
    return 0;
}

namespace {

// Writes into what is at `path`; `flags` add to O_WRONLY. A regular file is synced, so that
// a disk that fills up late still shows here.
int writeInto(const QByteArray &path, QByteArrayView bytes, int flags)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | flags, 0666);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, bytes);
    struct stat status;
    if (error == 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// A new file beside `target`, made with O_EXCL so that it is never one that was there.
int createTemporary(const QByteArray &target, QByteArray *temporary)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary = folder + ".trawlix-"
            + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = ::open(temporary->constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

int replaceRegular(const QByteArray &target, const struct stat *old, QByteArrayView bytes)
{
    QByteArray temporary;
    const int fd = createTemporary(target, &temporary);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM)
            return writeInto(target, bytes, O_CREAT | O_TRUNC);
        return errno;
    }
    if (old) {
        // Ownership only changes hands for root; for anyone else this fails and is not needed.
        [[maybe_unused]] const int owned = ::fchown(fd, old->st_uid, old->st_gid);
        ::fchmod(fd, old->st_mode & 07777);
    }
    int error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.constData());
    return error;
}

} // namespace

int saveFile(const QByteArray &nativePath, QByteArrayView bytes)
{
    struct stat status;
    if (::stat(nativePath.constData(), &status) != 0)
        return errno == ENOENT ? replaceRegular(nativePath, nullptr, bytes) : errno;
    if (!S_ISREG(status.st_mode))
        return writeInto(nativePath, bytes, 0);
    // Replaced where the link points, so that the link stays.
    char *resolved = ::realpath(nativePath.constData(), nullptr);
    if (!resolved)
        return errno;
    const QByteArray target(resolved);
    std::free(resolved);
    return replaceRegular(target, &status, bytes);
}

} // namespace trawlix
