// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/filesave.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trawlix {

// A write of zero bytes returns 0 without calling write().
int writeAll(int fd, QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(left));
        // An interrupted write is retried. A partial write moves `data` forward, and the loop
        // writes the rest.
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

int openInto(const QByteArray &path, int flags)
{
    // O_CLOEXEC keeps the descriptor out of child processes, and O_NOCTTY stops a terminal from
    // becoming the controlling one. The umask trims mode 0666 for a newly created file.
    return ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | flags, 0666);
}

// A new file beside `target`, made with O_EXCL so that it is never one that was there.
int createTemporary(const QByteArray &target, QByteArray *temporary)
{
    // The folder keeps its trailing slash. A bare name gives an empty folder, which puts the
    // temporary in the current directory.
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary = folder + ".trawlix-"
            + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = openInto(*temporary, O_CREAT | O_EXCL);
        // Only a name that already exists is retried. After 100 such clashes the result is -1 with
        // errno still EEXIST, which the constructor then records.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

StreamedSave::StreamedSave(const QByteArray &nativePath)
{
    struct stat status;
    const bool exists = ::stat(nativePath.constData(), &status) == 0;
    // A path that cannot be examined for any reason but absence records the error. With no
    // descriptor, write() then does nothing and finish() returns the error.
    if (!exists && errno != ENOENT) {
        m_error = errno;
        return;
    }
    if (exists && !S_ISREG(status.st_mode)) {
        // Opened without O_CREAT or O_TRUNC, as a pipe or device is written into where it is.
        m_fd = openInto(nativePath, 0);
        if (m_fd < 0)
            m_error = errno;
        return;
    }
    m_target = nativePath;
    if (exists) {
        // Replaced where the link points, so that the link stays.
        char *resolved = ::realpath(nativePath.constData(), nullptr);
        if (!resolved) {
            m_error = errno;
            return;
        }
        m_target = QByteArray(resolved);
        std::free(resolved);
    }
    m_fd = createTemporary(m_target, &m_temporary);
    if (m_fd < 0) {
        const int refused = errno;
        m_temporary.clear();
        // Only a refusal of permission falls back to writing in place. Any other failure stops the
        // save.
        if (refused != EACCES && refused != EPERM) {
            m_error = refused;
            return;
        }
        // With `m_temporary` empty, finish() renames nothing.
        m_fd = openInto(m_target, O_CREAT | O_TRUNC);
        if (m_fd < 0)
            m_error = errno;
        return;
    }
    if (exists) {
        // Ownership only changes hands for root; for anyone else this fails and is not needed.
        [[maybe_unused]] const int owned = ::fchown(m_fd, status.st_uid, status.st_gid);
        ::fchmod(m_fd, status.st_mode & 07777);
    }
}

StreamedSave::~StreamedSave()
{
    drop();
}

void StreamedSave::drop()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // Cleared after a successful rename, so this removes only an unfinished temporary, never the
    // new file.
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

bool StreamedSave::write(QByteArrayView bytes)
{
    // The first error is kept, and later writes are skipped.
    if (m_error == 0 && m_fd >= 0)
        m_error = writeAll(m_fd, bytes);
    return m_error == 0;
}

int StreamedSave::finish()
{
    // No descriptor means the constructor failed, so its error is returned.
    if (m_fd < 0) {
        drop();
        return m_error;
    }
    // A regular file is synced, so that a disk that fills up late still shows here.
    struct stat status;
    // Only a regular file is synced, since fsync on a pipe or terminal would fail.
    if (m_error == 0 && ::fstat(m_fd, &status) == 0 && S_ISREG(status.st_mode)
        && ::fsync(m_fd) != 0)
        m_error = errno;
    if (::close(m_fd) != 0 && m_error == 0)
        m_error = errno;
    m_fd = -1;
    // The rename happens only when every earlier step succeeded. Otherwise drop() deletes the
    // temporary and the old file stays as it was.
    if (m_error == 0 && !m_temporary.isEmpty()) {
        if (::rename(m_temporary.constData(), m_target.constData()) != 0)
            m_error = errno;
        else
            m_temporary.clear();
    }
    drop();
    return m_error;
}

int saveFile(const QByteArray &nativePath, QByteArrayView bytes)
{
    StreamedSave save(nativePath);
    // The result of write() is not needed, because finish() returns the first error.
    save.write(bytes);
    return save.finish();
}

} // namespace trawlix
