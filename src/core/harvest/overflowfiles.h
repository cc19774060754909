// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace trawlix {

// The n-th overflow file of a run in `folder`: File1.txt, File2.txt, ...
QByteArray overflowFilePath(const QByteArray &folder, int n);

// An overflow file that would replace a file the run still needs.
struct OverflowClash
{
    QByteArray page;     // the overflow file
    QByteArray victim;   // the file it would replace, as it was given
    bool output = false; // the victim is the -o file, else a queued file not yet read
};

// Whether any overflow file in `folder` (File1.txt, File2.txt, ... however many a run
// writes) would replace one of `inputs` or the `output` file (empty for none). A file
// that exists is compared by device and inode, so another name or a link for it counts;
// one that does not, by its folder's identity and its name.
std::optional<OverflowClash> findOverflowClash(const QByteArray &folder,
                                               const QList<QByteArray> &inputs,
                                               const QByteArray &output);

} // namespace trawlix
