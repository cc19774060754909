#include "harvest/charset.h"

namespace trawlix {

const CharsetBitmap &addressCharset(bool numbersSwitch)
{
    return numbersSwitch ? kAddressCharsWithDigits : kAddressCharsWithoutDigits;
}

} // namespace trawlix
