// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harvest/charset.h"

namespace trawlix {

const CharsetBitmap &addressCharset(bool numbersSwitch)
{
    return numbersSwitch ? kAddressCharsWithDigits : kAddressCharsWithoutDigits;
}

} // namespace trawlix
