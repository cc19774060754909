// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/displayname.h"

#include <cstdint>

namespace trawlix {

namespace {

// The length of the valid UTF-8 sequence starting at `at`, or 0 if there is none
// (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
qsizetype utf8Length(const QByteArray &bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? std::uint8_t(bytes[i]) : 0; };
    const auto within
        = [&](qsizetype i, int low, int high) { return byte(i) >= low && byte(i) <= high; };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf)
        return within(at + 1, 0x80, 0xbf) ? 2 : 0;
    if (lead >= 0xe0 && lead <= 0xef) {
        const int low = lead == 0xe0 ? 0xa0 : 0x80;
        const int high = lead == 0xed ? 0x9f : 0xbf;
        return within(at + 1, low, high) && within(at + 2, 0x80, 0xbf) ? 3 : 0;
    }
    if (lead >= 0xf0 && lead <= 0xf4) {
        const int low = lead == 0xf0 ? 0x90 : 0x80;
        const int high = lead == 0xf4 ? 0x8f : 0xbf;
        return within(at + 1, low, high) && within(at + 2, 0x80, 0xbf) && within(at + 3, 0x80, 0xbf)
            ? 4
            : 0;
    }
    return 0;
}

} // namespace

QString displayName(const QByteArray &nativePath)
{
    QString text;
    text.reserve(nativePath.size());
    for (qsizetype at = 0; at < nativePath.size();) {
        const qsizetype length = utf8Length(nativePath, at);
        const std::uint8_t lead = std::uint8_t(nativePath[at]);
        if (length == 0 || lead < 0x20 || lead == 0x7f) {
            text += QStringLiteral("\\x")
                + QString::number(lead, 16).toUpper().rightJustified(2, u'0');
            ++at;
        } else {
            text += QString::fromUtf8(nativePath.constData() + at, length);
            at += length;
        }
    }
    return text;
}

} // namespace trawlix
