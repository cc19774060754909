// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/options.h"
#include "export/formats.h"

namespace trawlix::cli {

// How the tool writes its list: by default one entry per line, each ending in LF as other
// command-line tools expect; with --delimited or --web exactly the bytes of the desktop
// program's exports of the same list.
ExportFormat outputFormat(const ScanOptions &options);

} // namespace trawlix::cli
