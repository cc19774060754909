// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/tabbedtext.h"

#include <QFontMetrics>
#include <QString>

namespace {

int advance(const QFontMetrics &metrics, QStringView piece)
{
    // Empty pieces cost nothing and skip the font query.
    if (piece.isEmpty())
        return 0;
    // fromRawData wraps the view's characters without copying them.
    return metrics.horizontalAdvance(QString::fromRawData(piece.data(), piece.size()));
}

int nextStop(int x, const TabStops &stops, qsizetype &nextIndex)
{
    // A list of stops is used in turn only when it holds two or more. `nextIndex` is shared by all
    // tabs of one entry, so passed stops are never tried again: with stops {40, 80} and x = 50, 40
    // is skipped and 80 returned.
    if (stops.pixels.size() > 1) {
        while (nextIndex < stops.pixels.size()) {
            const int stop = stops.pixels.at(nextIndex++);
            if (stop > x)
                return stop;
        }
    }
    int spacing = stops.spacing;
    if (stops.pixels.size() == 1 && stops.pixels.first() > 0)
        spacing = stops.pixels.first();
    spacing = qMax(1, spacing);
    // The next multiple of the spacing strictly past x: x = 48 with spacing 48 gives 96. A
    // negative x counts as 0, and a spacing below 1 is raised to 1.
    return (qMax(0, x) / spacing + 1) * spacing;
}

} // namespace

QList<TabbedRun> layoutTabbedText(const QFontMetrics &metrics, QStringView text,
                                  const TabStops &stops)
{
    QList<TabbedRun> runs;
    int x = 0;
    qsizetype nextIndex = 0;
    qsizetype start = 0;
    while (true) {
        qsizetype tab = text.indexOf(QLatin1Char('\t'), start);
        const qsizetype end = tab < 0 ? text.size() : tab;
        // Adjacent tabs leave an empty piece, which gets no run.
        if (end > start) {
            const QStringView piece = text.sliced(start, end - start);
            runs.append({x, start, piece.size()});
            x += advance(metrics, piece);
        }
        if (tab < 0)
            break;
        x = nextStop(x, stops, nextIndex);
        start = tab + 1;
    }
    // A text ending in a tab, or an empty text, gets an empty run at the final x so the width
    // still counts the tab's room: "a\t" with spacing 48 ends with run {48, 2, 0}. This also means
    // the list is never empty.
    if (runs.isEmpty() || runs.last().start + runs.last().length < text.size())
        runs.append({x, text.size(), 0}); // trailing tabs still take their room
    return runs;
}

int tabbedTextWidth(const QFontMetrics &metrics, QStringView text, const TabStops &stops)
{
    if (!text.contains(QLatin1Char('\t')))
        return advance(metrics, text);
    const QList<TabbedRun> runs = layoutTabbedText(metrics, text, stops);
    const TabbedRun &last = runs.last();
    // The width is the last run's offset plus that run's own advance.
    return last.x + advance(metrics, text.sliced(last.start, last.length));
}
