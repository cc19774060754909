// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/progress.h"

namespace trawlix::cli {

namespace {

constexpr qint64 kRedrawInterval = 200; // milliseconds

// Divides by 1024 until under 1024 or at TiB: 1536 gives "1.5 KiB", and 500 gives "500 B" with no
// decimals.
QString sizeText(double bytes)
{
    static const char *const units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    while (bytes >= 1024 && unit < 4) {
        bytes /= 1024;
        ++unit;
    }
    return unit == 0
        ? QStringLiteral("%1 B").arg(qint64(bytes))
        : QStringLiteral("%1 %2").arg(bytes, 0, 'f', 1).arg(QLatin1StringView(units[unit]));
}

} // namespace

QString progressText(qsizetype filesDone, qsizetype files, qint64 bytes, qint64 milliseconds)
{
    // No elapsed time yet gives a rate of 0 instead of a division by zero.
    const double perSecond = milliseconds > 0 ? double(bytes) * 1000.0 / double(milliseconds) : 0.0;
    return QStringLiteral("%1/%2 files, %3, %4/s")
        .arg(filesDone)
        .arg(files)
        .arg(sizeText(double(bytes)), sizeText(perSecond));
}

ProgressLine::ProgressLine(const Console &console, qsizetype files)
    : m_console(console)
    , m_files(files)
{
    m_started.start();
}

void ProgressLine::update(qsizetype filesDone, qint64 bytes)
{
    if (!m_console.progress)
        return;
    const qint64 now = m_started.elapsed();
    // Draws at most every 200 ms, but the first call (m_lastDrawn -1) and a call with all files
    // done always draw, so the final count is shown.
    if (m_lastDrawn >= 0 && now - m_lastDrawn < kRedrawInterval && filesDone < m_files)
        return;
    m_lastDrawn = now;
    // Carriage return, the text, and "erase to the end of the line" for a longer old text.
    const QString line = u'\r' + QStringLiteral("trawlix-scan: ")
        + progressText(filesDone, m_files, bytes, now) + QStringLiteral("\x1b[K");
    writeAll(m_console.err, line.toUtf8());
    m_shown = true;
}

void ProgressLine::clear()
{
    if (!m_shown)
        return;
    writeAll(m_console.err, QByteArrayView("\r\x1b[K"));
    m_shown = false;
    // Reset so the next update draws at once instead of waiting out the interval.
    m_lastDrawn = -1;
}

} // namespace trawlix::cli
