// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harvest/filestoqueue.h"

#include "harvest/folderwalk.h"

#include <sys/stat.h>

namespace trawlix {

QList<QByteArray> filesToQueue(const QList<QByteArray> &paths)
{
    QList<QByteArray> files;
    for (const QByteArray &path : paths) {
        struct stat status;
        // stat follows links, so a link to a folder is expanded too; a path that cannot be looked
        // at, or is no folder, is queued as given and fails when read.
        if (::stat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            files << path;
            continue;
        }
        // Every entry's path is queued whatever its kind, so a folder that cannot be listed is
        // queued as itself.
        const QList<WalkEntry> entries = walkFolder(path, false);
        files.reserve(files.size() + entries.size());
        for (const WalkEntry &entry : entries)
            files << entry.path;
    }
    return files;
}

} // namespace trawlix
