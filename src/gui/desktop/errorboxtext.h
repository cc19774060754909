// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace trawlix {

// The text of the error box: the error's own text, with a full stop added when its last
// character sorts above "." (so "Cannot open clipboard" ends in one, "Disk full!" does not).
inline QString errorBoxText(const QString &errorText)
{
    if (!errorText.isEmpty() && errorText.back() > QLatin1Char('.'))
        return errorText + QLatin1Char('.');
    return errorText;
}

} // namespace trawlix
