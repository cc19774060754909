// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Removing a test's folder by the bytes of its names: QTemporaryDir goes through QString
// and cannot remove a file whose name is not valid UTF-8.
#include <QByteArray>

#include <ftw.h>
#include <stdio.h>

namespace trawlix::test {

inline void removeNativeTree(const QByteArray &folder)
{
    ::nftw(
        folder.constData(),
        [](const char *path, const struct stat *, int, FTW *) {
            ::remove(path);
            return 0; // go on with the rest whatever happened
        },
        16, FTW_DEPTH | FTW_PHYS);
}

} // namespace trawlix::test
