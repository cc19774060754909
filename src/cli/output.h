#pragma once

#include "cli/options.h"
#include "harvest/workinglist.h"

#include <QByteArray>
#include <QStringList>

namespace trawlix::cli {

// The list as the bytes the tool writes: by default one entry per line, each ending in LF
// as other command-line tools expect; with --delimited or --web exactly the bytes of the
// desktop program's exports of the same list.
QByteArray listBytes(const ScanOptions &options, const QStringList &entries);
// The same for a working list, read a slice at a time: a list of millions of addresses
// never exists in full as QStrings beside the list itself.
QByteArray listBytes(const ScanOptions &options, const WorkingList &list);

} // namespace trawlix::cli
