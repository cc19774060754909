#pragma once

#include <QString>

namespace trawlix {

// Reads a setting's decimal text as a signed 32-bit integer: leading spaces, an optional
// sign, then decimal digits only. Anything else, or a value outside the 32-bit range,
// raises TrawlixError "'<text>' is not a valid integer value".
int strToInt(const QString &text);

// The same test without raising: true and the value when the text is a valid integer.
bool tryStrToInt(const QString &text, int *value);

} // namespace trawlix
