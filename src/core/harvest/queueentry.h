// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "harvest/queuedfile.h"
#include "harvest/recogniser.h"

#include <QString>
#include <QStringView>

namespace trawlix {

// The text of a file scan list entry: the path, the mode marker, and after a
// scan the result suffix, with nothing between them. Both markers are 8 characters long,
// so an entry's path and mode are read back by position.
inline const QString kAddingMarker = QStringLiteral(" + Plus ");
inline const QString kRemovingMarker = QStringLiteral(" - Minus");
inline constexpr qsizetype kMarkerLength = 8;
inline const QString kScanCompleted = QStringLiteral(" - Scan Completed");
inline const QString kAccessDenied = QStringLiteral(" - Access Denied");

// The marker of a mode.
const QString &modeMarker(FileMode mode);
// A queued entry: the path followed by its mode's marker.
QString queueEntry(const QString &path, FileMode mode);
// Removing when the entry's last 8 characters are exactly " - Minus" (letter case counts);
// adding otherwise.
FileMode entryMode(QStringView entry);
// The entry without its last 8 characters.
QString entryPath(QStringView entry);
// The entry holds a result suffix anywhere, so the next scan drops it unread: also a path
// that itself contains one of the suffixes.
bool isScannedEntry(QStringView entry);
// " - Scan Completed" for a completed file, " - Access Denied" for any other outcome.
const QString &resultSuffix(ReadOutcome outcome);

} // namespace trawlix
