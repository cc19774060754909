// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/widestentry.h"

#include <QFontMetricsF>

#include <array>

namespace trawlix {

namespace {

constexpr char16_t Margin = u'X';

// Advances and pair kerning of printable ASCII in one font, measured when first needed.
class AsciiAdvances
{
public:
    // Every slot starts unmeasured, so each advance and pair is asked of the font at most once.
    explicit AsciiAdvances(const QFont &font)
        : m_metrics(font)
    {
        m_advance.fill(NotMeasured);
        for (auto &row : m_kerning)
            row.fill(NotMeasured);
    }

    // The width of `text` + "X" in pixels before rounding, or -1 when the text is not
    // plain (see the header).
    qreal estimate(const QString &text)
    {
        qreal width = 0;
        char16_t previous = 0;
        const auto add = [&](char16_t c) {
            width += advance(c);
            if (previous)
                width += kerning(previous, c);
            previous = c;
        };
        for (const QChar qc : text) {
            const char16_t c = qc.unicode();
            // Control and non-ASCII characters, and an "f" followed by "f", "i" or "l", end the
            // estimate, so every index reaching the tables stays below 128.
            if (c < 0x20 || c > 0x7E || (previous == u'f' && (c == u'f' || c == u'i' || c == u'l')))
                return -1;
            add(c);
        }
        // The appended "X" also adds its kerning with the last character, as the full measurement
        // of text plus "X" would.
        add(Margin);
        return width;
    }

private:
    // Marks slots not yet measured.
    static constexpr qreal NotMeasured = -1e9;

    qreal advance(char16_t c)
    {
        qreal &held = m_advance[c];
        if (held == NotMeasured)
            held = m_metrics.horizontalAdvance(QString(QChar(c)));
        return held;
    }
    qreal kerning(char16_t a, char16_t b)
    {
        qreal &held = m_kerning[a][b];
        if (held == NotMeasured) {
            const QChar pair[2] = {QChar(a), QChar(b)};
            // Pair kerning is what the pair measures beyond its two single advances: if "AV"
            // measures 13.2 while "A" and "V" measure 7.0 each, the kerning is -0.8.
            held = m_metrics.horizontalAdvance(QString(pair, 2)) - advance(a) - advance(b);
        }
        return held;
    }

    QFontMetricsF m_metrics;
    std::array<qreal, 128> m_advance{};
    std::array<std::array<qreal, 128>, 128> m_kerning{};
};

int exactWidth(const QFontMetrics &metrics, const QString &text)
{
    return metrics.horizontalAdvance(text + QChar(Margin));
}

} // namespace

int widestEntryWidth(const QFont &font, int count, const std::function<QString(int)> &entryAt,
                     int *widestRow)
{
    const QFontMetrics metrics(font);
    AsciiAdvances advances(font);
    int widest = 0;
    int widestMeasured = -1;
    // Only strictly wider entries replace the widest, so the first of equal widths wins.
    const auto measure = [&](int row, const QString &text) {
        const int width = exactWidth(metrics, text);
        if (width > widest) {
            widest = width;
            widestMeasured = row;
        }
    };
    qreal widestEstimate = -1;
    int widestEstimated = -1;
    // One pass: entries that are not plain are measured in full, plain ones only estimated,
    // remembering the widest estimate.
    for (int row = 0; row < count; ++row) {
        const QString text = entryAt(row);
        const qreal estimate = advances.estimate(text);
        if (estimate < 0)
            measure(row, text);
        else if (estimate > widestEstimate) {
            widestEstimate = estimate;
            widestEstimated = row;
        }
    }
    if (widestEstimated >= 0) {
        const QString text = entryAt(widestEstimated);
        // The widest estimate is checked against a full measurement of that entry; on agreement it
        // competes with the entries measured in full.
        if (exactWidth(metrics, text) == qRound(widestEstimate)) {
            measure(widestEstimated, text);
        } else {
            // The font shapes plain text in a way the pairs do not tell: measure everything.
            for (int row = 0; row < count; ++row)
                measure(row, entryAt(row));
        }
    }
    // Left at -1 when `count` is 0 or no entry measures wider than 0.
    if (widestRow)
        *widestRow = widestMeasured;
    return widest;
}

} // namespace trawlix
