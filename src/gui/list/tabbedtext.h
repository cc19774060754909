// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringView>

class QFontMetrics;

// Where the tab characters of a list entry jump to, in pixels from the entry's start.
struct TabStops
{
    // Two or more: used in turn, each tab going to the first stop past the text so far;
    // tabs beyond the last one fall back to `spacing`. Exactly one stop above 0: a stop
    // every that many pixels. None (or a single stop at 0 or below): a stop every
    // `spacing` pixels.
    QList<int> pixels;
    int spacing = 1;
};

// A piece of an entry between tabs and the pixel offset it is drawn at.
struct TabbedRun
{
    int x;
    qsizetype start;
    qsizetype length;
};

// Lays `text` out with its tabs expanded; measuring and drawing share this, so an entry
// is drawn exactly as wide as it was measured.
QList<TabbedRun> layoutTabbedText(const QFontMetrics &metrics, QStringView text,
                                  const TabStops &stops);

// The width of `text` laid out by layoutTabbedText.
int tabbedTextWidth(const QFontMetrics &metrics, QStringView text, const TabStops &stops);
