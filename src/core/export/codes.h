// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace trawlix {

// Map a stored code to its character. The code must equal the whole text exactly, so " 1",
// "01" or "4" match nothing; a code that matches nothing returns `output` unchanged.
// Delimiter codes: "0" none, "1" ";", "2" ":", "3" ",".
QString convertdelimiter(const QString &code, const QString &output);
// Text specifier codes: "0" none, "1" a double quote, "2" an apostrophe.
QString converttextid(const QString &code, const QString &output);

} // namespace trawlix
