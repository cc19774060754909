#include "cli/console.h"

#include <QByteArray>

#include <cerrno>
#include <unistd.h>

namespace trawlix::cli {

WriteResult writeAll(int fd, QByteArrayView bytes, int *error)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (error)
                *error = errno;
            return errno == EPIPE ? WriteResult::BrokenPipe : WriteResult::Failed;
        }
        data += written;
        left -= written;
    }
    return WriteResult::Done;
}

void Console::errorLine(const QString &text) const
{
    writeAll(err, QString(text + u'\n').toUtf8());
}

} // namespace trawlix::cli
