// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/filefilter.h"

#include <QRegularExpression>

namespace trawlix {

QStringList nameFiltersFromBarFilter(const QString &filter)
{
    // For example, "Text files|*.txt;*.log|All|*.*" splits into four parts and gives "Text files
    // (*.txt *.log)" and "All (*)".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList nameFilters;
    // Parts are taken in pairs, and a trailing unpaired description is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        QStringList patterns;
        for (const QString &glob : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = glob.trimmed();
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // Strips a final "( ... )" with no nested parentheses, together with the spaces before it,
        // so "Text (*.txt)" becomes "Text".
        static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)$"));
        description.remove(trailingPatterns);
        if (description.isEmpty())
            description = patterns.join(QLatin1Char(' '));
        nameFilters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                + QLatin1Char(')');
    }
    return nameFilters;
}

} // namespace trawlix
