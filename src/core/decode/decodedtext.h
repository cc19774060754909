// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

namespace trawlix {

// Where a decoder puts what it decoded: the bytes of each member of a file in order, and
// the end of each member. A member ends its last token as the end of a file does, so no
// address is ever joined from two members.
class DecodedText
{
public:
    virtual ~DecodedText() = default;
    // The next bytes of the member in hand.
    virtual void text(QByteArrayView bytes) = 0;
    // The member in hand is complete.
    virtual void memberEnd() = 0;
    // Everything handed over so far has passed its checks (a member's CRC, and that of the
    // compressed stream around it): it counts even if a later check fails.
    virtual void checked() {}
};

} // namespace trawlix
