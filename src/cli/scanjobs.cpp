// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/scanjobs.h"

#include "harvest/folderwalk.h"

#include <QByteArray>

#include <sys/stat.h>

namespace trawlix::cli {

namespace {

// Walk entries map one to one; File is the case that falls out of the switch.
ScanJob::Kind jobKind(WalkEntry::Kind kind)
{
    switch (kind) {
    case WalkEntry::Kind::File:
        break;
    case WalkEntry::Kind::Unreadable:
        return ScanJob::Kind::Unreadable;
    case WalkEntry::Kind::LinkLoop:
        return ScanJob::Kind::LinkLoop;
    }
    return ScanJob::Kind::File;
}

} // namespace

QList<ScanJob> queueJobs(const QList<Operand> &operands, bool followLinks)
{
    QList<ScanJob> jobs;
    for (const Operand &operand : operands) {
        // Standard input is never passed to stat; its path stays "-".
        if (operand.standardInput) {
            jobs.append(ScanJob{operand.path, operand.mode, ScanJob::Kind::StandardInput});
            continue;
        }
        struct stat status;
        // stat follows symbolic links, so an operand that links to a folder is walked like the
        // folder; when stat fails the operand is still queued as a File job.
        if (::stat(operand.path.constData(), &status) == 0 && S_ISDIR(status.st_mode)) {
            // Every entry found inherits the operand's mode, so "-r folder" removes what all its
            // files hold.
            for (const WalkEntry &entry : walkFolder(operand.path, followLinks))
                jobs.append(ScanJob{entry.path, operand.mode, jobKind(entry.kind)});
        } else {
            jobs.append(ScanJob{operand.path, operand.mode, ScanJob::Kind::File});
        }
    }
    return jobs;
}

} // namespace trawlix::cli
