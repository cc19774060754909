/*
 * Finds where a large regular file can be cut in two, and reads one byte range of a file through a
 * Recogniser, for the two-thread read described in the header. splitPoint checks the path by name,
 * opens it, reads up to kSearchWindow bytes from the middle and returns the offset just after the
 * first byte outside the address character set. readFileRange opens the file again, reads its
 * range block by block, feeds each block to the recogniser and ends the pending token at the
 * range's end. Both go through ReadOnlyFile, which closes the descriptor on scope exit, and
 * readAt, which retries interrupted reads.
 */
#include "cli/filesplit.h"

#include "harvest/charset.h"
#include "harvest/recogniser.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace trawlix::cli {

namespace {

// How far past the middle a separator is looked for; a longer run of address characters
// is so rare that such a file is simply read whole.
constexpr qsizetype kSearchWindow = 64 * 1024;

class ReadOnlyFile
{
public:
    // O_NONBLOCK keeps the open from waiting on a named pipe, O_NOCTTY keeps a terminal from
    // becoming the controlling one, and O_CLOEXEC keeps the descriptor out of child processes. A
    // failed open leaves m_fd at -1, which the other members check.
    explicit ReadOnlyFile(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK))
    {
    }
    ~ReadOnlyFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    int fd() const { return m_fd; }
    // fstat on the open descriptor, so the check applies to the file actually opened even if the
    // path was replaced after an earlier stat by name.
    bool isRegular(qint64 *size = nullptr) const
    {
        struct stat status;
        if (m_fd < 0 || ::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode))
            return false;
        if (size)
            *size = status.st_size;
        return true;
    }
    // Closes the file; false when closing fails.
    bool close()
    {
        // The member is cleared before closing, so the destructor never closes the descriptor a
        // second time, even when this close fails.
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// pread() through interruptions: the bytes read, 0 at the end of the file, -1 on failure.
ssize_t readAt(int fd, char *buffer, std::size_t size, qint64 offset)
{
    // Only EINTR is retried; any other failure and every successful count, zero included, go
    // straight back to the caller.
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, size, off_t(offset));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

} // namespace

qint64 splitPoint(const QString &path, bool numbersSwitch, qint64 threshold)
{
    // Looked at by name first: opening a named pipe could wait for a writer.
    struct stat status;
    // The size floor of 2 keeps the middle at offset 1 or more, so the first half is never empty.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_size < std::max<qint64>(threshold, 2))
        return -1;
    ReadOnlyFile file(path);
    qint64 size = 0;
    // Checked again on the descriptor, since the file may have changed between stat and open.
    if (!file.isRegular(&size))
        return -1;
    QByteArray window(kSearchWindow, Qt::Uninitialized);
    // Example: size 10000000 gives middle 5000000; if the byte at i = 3 is the first outside the
    // set, the split is at 5000004.
    const qint64 middle = size / 2;
    const ssize_t got = readAt(file.fd(), window.data(), std::size_t(window.size()), middle);
    const CharsetBitmap &set = addressCharset(numbersSwitch);
    // A failed read returns -1 and skips the loop, so the function answers -1 as for no separator.
    for (ssize_t i = 0; i < got; ++i) {
        // A separator that is the file's last byte would leave the second half empty, so -1 is
        // returned instead.
        if (!isMember(set, std::uint8_t(window.at(i))))
            return middle + i + 1 < size ? middle + i + 1 : -1;
    }
    return -1;
}

ReadOutcome readFileRange(const QString &path, qint64 begin, qint64 end, Recogniser &recogniser,
                          WorkingList &batch, const ReadObserver &observer, qsizetype blockSize)
{
    // Opened again by path and checked by fstat; the sequential-access hint after it covers the
    // range, a length of 0 meaning to the end of the file.
    ReadOnlyFile file(path);
    qint64 size = 0;
    if (!file.isRegular(&size)) {
        recogniser.discardPending();
        return ReadOutcome::AccessDenied;
    }
    ::posix_fadvise(file.fd(), off_t(begin), end < 0 ? 0 : off_t(end - begin), POSIX_FADV_SEQUENTIAL);
    // The reported length is clamped to the file's size, so a range ending past the end reports
    // only what exists.
    if (observer.started)
        observer.started((end < 0 ? size : std::min(end, size)) - begin);

    const std::unique_ptr<char[]> buffer(new char[std::size_t(blockSize)]);
    qint64 offset = begin;
    bool ok = true;
    // With end = -1 only a zero-byte read stops the loop; a file that shrinks below `end` also
    // ends early and counts as completed.
    while (end < 0 || offset < end) {
        const qint64 wanted = end < 0 ? blockSize : std::min<qint64>(blockSize, end - offset);
        const ssize_t got = readAt(file.fd(), buffer.get(), std::size_t(wanted), offset);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        recogniser.feed(QByteArrayView(buffer.get(), qsizetype(got)), batch);
        offset += got;
        if (observer.advanced)
            observer.advanced(offset - begin);
    }
    // endOfFile runs at the range's end even mid-file, which is how the first half finishes the
    // token that stops at the split byte.
    if (ok)
        recogniser.endOfFile(batch);
    if (!file.close())
        ok = false;
    // A close failure also fails the read, after endOfFile already ran; discardPending then clears
    // whatever the recogniser still holds.
    if (!ok) {
        recogniser.discardPending();
        return ReadOutcome::AccessDenied;
    }
    return ReadOutcome::Completed;
}

} // namespace trawlix::cli
