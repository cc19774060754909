// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace trawlix {

// Reads a setting's decimal text as a signed 32-bit integer: leading spaces, an optional
// sign, then decimal digits only. Anything else, or a value outside the 32-bit range,
// raises TrawlixError "'<text>' is not a valid integer value".
int strToInt(const QString &text);

// The same test without raising: true and the value when the text is a valid integer.
bool tryStrToInt(const QString &text, int *value);
// A setting's number where a usable one is needed: `fallback` (its default) when the text
// is not a number or lies outside `minimum` to `maximum`.
int usableNumber(const QString &text, int minimum, int maximum, int fallback);

} // namespace trawlix
