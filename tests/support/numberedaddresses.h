#pragma once

// Addresses told apart by a number, for tests that need many distinct ones.

#include <QString>
#include <QStringList>

namespace trawlix {

// "user" + three letters + "@example.com": letters only, so the address is whole with the
// numbers switch off, and the list's order is the order of `index`.
inline QString numbered(int index)
{
    QString tag;
    for (int i = 0, rest = index; i < 3; ++i, rest /= 26)
        tag.prepend(QChar(u'a' + rest % 26));
    return QStringLiteral("user") + tag + QStringLiteral("@example.com");
}

inline QStringList numberedRange(int first, int last)
{
    QStringList result;
    for (int i = first; i <= last; ++i)
        result << numbered(i);
    return result;
}

} // namespace trawlix
