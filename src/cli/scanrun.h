// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/console.h"
#include "cli/options.h"

#include <QByteArray>
#include <QList>

namespace trawlix::cli {

// The tool's exit statuses.
enum ExitStatus : int {
    kExitAllRead = 0,
    kExitSomeUnread = 1,  // some file could not be read; the rest was harvested
    kExitUsage = 2,       // the command line was wrong; nothing was read
    kExitWriteFailed = 3, // the list or an overflow file could not be written
};

// Reads the queue, merges each file's batch into the list in queue order as a scan of the
// desktop program does (additions, the capacity rule, then removals), and writes the list.
int runScan(const ScanOptions &options, const Console &console);

// The whole tool: `arguments` without the program name.
int runTool(const QList<QByteArray> &arguments, const Console &console);

} // namespace trawlix::cli
