// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/console.h"

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

namespace trawlix::cli {

// "12/40 files, 1.5 GiB, 820.3 MiB/s"
QString progressText(qsizetype filesDone, qsizetype files, qint64 bytes, qint64 milliseconds);

// The progress line on standard error, redrawn in place at most a few times a second.
// Does nothing unless the console asks for progress.
class ProgressLine
{
public:
    ProgressLine(const Console &console, qsizetype files);

    void update(qsizetype filesDone, qint64 bytes);
    // Takes the line away, before another message or at the end.
    void clear();

private:
    const Console &m_console;
    const qsizetype m_files;
    QElapsedTimer m_started;
    qint64 m_lastDrawn = -1;
    bool m_shown = false;
};

} // namespace trawlix::cli
