// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/nativepath.h"

#include <QFile>
#include <QList>

#include <dirent.h>

namespace trawlix {

namespace {

// The name in `folder` that Qt reads as `part`, or nothing.
QByteArray nameReadAs(const QByteArray &folder, const QString &part)
{
    // An empty folder means the first part of a relative path, so the current directory is listed.
    // For "/x", the first part is empty, the native path becomes "/", and "x" is looked up in "/".
    DIR *listing = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!listing)
        return {};
    QByteArray found;
    while (const dirent *entry = ::readdir(listing)) {
        // Each entry is decoded as Qt would decode it, and the first entry whose text matches
        // `part` wins.
        if (QFile::decodeName(entry->d_name) == part) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(listing);
    return found;
}

} // namespace

QByteArray nativePath(const QString &path)
{
    // Without a replacement character, Qt's encoding gives the exact bytes.
    if (!path.contains(QChar::ReplacementCharacter))
        return QFile::encodeName(path);
    const QStringList parts = path.split(u'/');
    QByteArray native;
    for (qsizetype at = 0; at < parts.size(); ++at) {
        if (at > 0)
            native += '/';
        const QString &part = parts.at(at);
        QByteArray name;
        if (part.contains(QChar::ReplacementCharacter))
            name = nameReadAs(native, part);
        // A part that is not found, or that needs no lookup, is encoded as it stands.
        native += name.isEmpty() ? QFile::encodeName(part) : name;
    }
    return native;
}

} // namespace trawlix
