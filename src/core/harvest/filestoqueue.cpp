#include "harvest/filestoqueue.h"

#include "harvest/folderwalk.h"

#include <QFile>

#include <sys/stat.h>

namespace trawlix {

QStringList filesToQueue(const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        const QByteArray native = QFile::encodeName(path);
        struct stat status;
        if (::stat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            files << path;
            continue;
        }
        const QList<WalkEntry> entries = walkFolder(native, false);
        files.reserve(files.size() + entries.size());
        for (const WalkEntry &entry : entries)
            files << QFile::decodeName(entry.path);
    }
    return files;
}

} // namespace trawlix
