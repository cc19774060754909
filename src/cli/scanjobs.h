// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/options.h"
#include "harvest/recogniser.h"

#include <QByteArray>
#include <QList>

namespace trawlix::cli {

// One entry of the run's queue, in the order the files are merged.
struct ScanJob
{
    enum class Kind {
        File,          // read it; a file that cannot be read ends as "Access Denied"
        StandardInput, // read standard input
        Unreadable,    // a folder that could not be listed: "Access Denied", nothing read
        LinkLoop,      // a followed link back to a folder being read: reported, not read
    };
    QByteArray path; // as the system gave it
    FileMode mode = FileMode::Adding;
    Kind kind = Kind::File;
};

// The queue for the operands: files and "-" as they stand, folders replaced by the files
// in them as walkFolder() lists them (harvest/folderwalk.h). Symbolic links named on the
// command line are followed; those met inside a folder are skipped unless `followLinks`.
// A named operand is taken whatever it is.
QList<ScanJob> queueJobs(const QList<Operand> &operands, bool followLinks);

} // namespace trawlix::cli
