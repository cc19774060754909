// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harvest/queueentry.h"

namespace trawlix {

const QString &modeMarker(FileMode mode)
{
    return mode == FileMode::Removing ? kRemovingMarker : kAddingMarker;
}

QString queueEntry(const QString &path, FileMode mode)
{
    return path + modeMarker(mode);
}

FileMode entryMode(QStringView entry)
{
    // An entry shorter than 8 characters comes back whole from right(), so it cannot equal the
    // 8-character marker and reads as Adding.
    return entry.right(kMarkerLength) == kRemovingMarker ? FileMode::Removing : FileMode::Adding;
}

QString entryPath(QStringView entry)
{
    // Clamped at 0 so that an entry shorter than the marker gives an empty path. For example,
    // "a.txt - Minus" (13 characters) keeps its first 5, "a.txt".
    return entry.left(std::max<qsizetype>(0, entry.size() - kMarkerLength)).toString();
}

bool isScannedEntry(QStringView entry)
{
    return entry.contains(kScanCompleted) || entry.contains(kAccessDenied);
}

const QString &resultSuffix(ReadOutcome outcome)
{
    return outcome == ReadOutcome::Completed ? kScanCompleted : kAccessDenied;
}

} // namespace trawlix
