// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

namespace trawlix::cli {

enum class WriteResult {
    Done,
    BrokenPipe,
    Failed
};

// Writes all of `bytes` to the descriptor, through short writes and interruptions. A reader
// that went away (EPIPE; SIGPIPE must be ignored) is told apart from other failures; on a
// failure `error` gets errno.
WriteResult writeAll(int fd, QByteArrayView bytes, int *error = nullptr);

// The tool's standard streams, as descriptors so that a test can hand it others.
struct Console
{
    int in = 0;
    int out = 1;
    int err = 2;
    bool progress = false; // show the progress line on `err`

    // A line on standard error, its end of line added. Errors here have nowhere to go.
    void errorLine(const QString &text) const;
};

} // namespace trawlix::cli
