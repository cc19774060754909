// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Addresses told apart by a number, for tests that need many distinct ones.

#include <QString>
#include <QStringList>

namespace trawlix {

// "user" + `width` letters + "@example.com": letters only, so the address is whole with the
// numbers switch off, and the list's order is the order of `index` (below 26^width).
inline QString numbered(int index, int width = 3)
{
    QString tag;
    for (int i = 0, rest = index; i < width; ++i, rest /= 26)
        tag.prepend(QChar(u'a' + rest % 26));
    return QStringLiteral("user") + tag + QStringLiteral("@example.com");
}

inline QStringList numberedRange(int first, int last, int width = 3)
{
    QStringList result;
    for (int i = first; i <= last; ++i)
        result << numbered(i, width);
    return result;
}

} // namespace trawlix
