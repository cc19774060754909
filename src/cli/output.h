#pragma once

#include "cli/options.h"

#include <QByteArray>
#include <QStringList>

namespace trawlix::cli {

// The list as the bytes the tool writes: by default one entry per line, each ending in LF
// as other command-line tools expect; with --delimited or --web exactly the bytes of the
// desktop program's exports of the same list.
QByteArray listBytes(const ScanOptions &options, const QStringList &entries);

} // namespace trawlix::cli
