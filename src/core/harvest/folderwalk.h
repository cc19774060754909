// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

namespace trawlix {

// One thing a folder walk met. Paths are the bytes the system gave: a file name need not
// be valid text in any encoding, and only these bytes open the file again.
struct WalkEntry
{
    enum class Kind {
        File,       // to be read; a path that could not be looked at is one too, reading it says so
        Unreadable, // a folder that could not be listed
        LinkLoop,   // a followed link back to a folder being walked
    };
    QByteArray path;
    Kind kind = Kind::File;
};

// Everything to read under `folder`, depth-first, each folder's entries in byte order of
// their names, so a sub-folder's files come at the sub-folder's place among its siblings.
// Only regular files are taken (no pipes or devices, which could block or never end).
// Symbolic links inside are skipped unless `followLinks`. Each real folder (device and
// inode) is walked once however many links lead to it: a link back to a folder being
// walked is a LinkLoop, a link to one walked before is passed over. `folder` is taken as
// a folder whatever it is; one that cannot be listed is Unreadable.
QList<WalkEntry> walkFolder(const QByteArray &folder, bool followLinks);

} // namespace trawlix
