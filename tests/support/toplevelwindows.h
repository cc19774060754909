// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace trawlix {

// Describes every top-level widget still alive (after pending deletions ran), for a
// cleanup() check that a test left no window behind:
//     QVERIFY2(leftoverTopLevelWindows().isEmpty(), qPrintable(leftoverTopLevelWindows().join(",
//     ")));
QStringList leftoverTopLevelWindows();

} // namespace trawlix
