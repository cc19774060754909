// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harvest/memberscan.h"

#include <QtGlobal>

namespace trawlix {

MemberScan::MemberScan(bool withDigits)
    : m_dashRangeEnd(_mm_set1_epi8(char(0x80 + (withDigits ? '9' : '.') - '-' + 1)))
{
    const CharsetBitmap &set = addressCharset(withDigits);
    for (int byte = 0; byte < 256; ++byte)
        m_member[std::size_t(byte)] = trawlix::isMember(set, std::uint8_t(byte));
#ifndef QT_NO_DEBUG
    // The vector test must agree with the bitmap on every byte value.
    char all[256];
    for (int byte = 0; byte < 256; ++byte)
        all[byte] = char(byte);
    for (int chunk = 0; chunk < 256; chunk += 16) {
        const unsigned others = nonMembers(all + chunk);
        for (int i = 0; i < 16; ++i)
            Q_ASSERT(bool(others & (1u << i)) != m_member[std::size_t(chunk + i)]);
    }
#endif
}

} // namespace trawlix
