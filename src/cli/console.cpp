// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console.h"

#include "common/filesave.h"

#include <QByteArray>

#include <cerrno>

namespace trawlix::cli {

// Maps the shared writer's result onto the three outcomes and passes the errno out only when asked
// for it.
WriteResult writeAll(int fd, QByteArrayView bytes, int *error)
{
    // Zero means every byte went out; a nonzero result is taken as the errno of the failure.
    const int failure = trawlix::writeAll(fd, bytes);
    if (failure == 0)
        return WriteResult::Done;
    if (error)
        *error = failure;
    // Only EPIPE counts as a broken pipe; every other errno is Failed.
    return failure == EPIPE ? WriteResult::BrokenPipe : WriteResult::Failed;
}

void Console::errorLine(const QString &text) const
{
    // Text and newline go out in one UTF-8 buffer through a single writeAll call.
    writeAll(err, QString(text + u'\n').toUtf8());
}

} // namespace trawlix::cli
