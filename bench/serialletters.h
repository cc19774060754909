// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The generators' serial numbers written in letters, so that addresses built from them stay
// apart and hold only address characters.

#include <cstddef>
#include <string>

namespace bench {

inline std::string letters(std::size_t n)
{
    std::string s;
    do {
        s += char('a' + n % 26);
        n /= 26;
    } while (n);
    return s;
}

} // namespace bench
