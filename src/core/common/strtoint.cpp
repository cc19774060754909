// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/strtoint.h"

#include "common/trawlixerror.h"

#include <limits>

namespace trawlix {

bool tryStrToInt(const QString &text, int *value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only spaces are skipped: a tab, or any trailing space, fails the digit test below.
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // An empty text or a lone sign is not a number.
    if (i == n)
        return false;
    qint64 magnitude = 0;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        magnitude = magnitude * 10 + (c.unicode() - '0');
        // Capped at INT_MAX + 1 so that "-2147483648" still fits, and a long run of digits stops
        // before qint64 could overflow.
        if (magnitude > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    const qint64 result = negative ? -magnitude : magnitude;
    // "2147483648" passes the cap but is refused here, while "-2147483648" is accepted.
    if (result > std::numeric_limits<int>::max())
        return false;
    // A null `value` allows a test with no result wanted.
    if (value)
        *value = int(result);
    return true;
}

int strToInt(const QString &text)
{
    int value = 0;
    if (!tryStrToInt(text, &value))
        throw TrawlixError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

int usableNumber(const QString &text, int minimum, int maximum, int fallback)
{
    int value = 0;
    // An out-of-range number gives the fallback just as unreadable text does.
    if (!tryStrToInt(text, &value) || value < minimum || value > maximum)
        return fallback;
    return value;
}

} // namespace trawlix
