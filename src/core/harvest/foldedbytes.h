// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace trawlix {

// Printable ASCII compared eight bytes at a time, capitals folded onto small letters: the
// order of the C locale, where an address's weights are its bytes (see AddressOrder).
namespace folded {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Up to eight bytes from `p` as one word, the first byte lowest; missing bytes are 0.
inline std::uint64_t load(const char *p, std::size_t n)
{
    std::uint64_t word = 0;
    std::memcpy(&word, p, n < 8 ? n : 8);
    return word;
}

// The bytes of `text` (`length` long) from `i` on, up to eight, as load() gives them; the
// last bytes of a text of eight or more come from one load that ends at its end.
inline std::uint64_t loadAt(const char *text, std::size_t length, std::size_t i)
{
    const std::size_t n = length - i;
    if (n >= 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, 8);
        return word;
    }
    if (n == 0)
        return 0;
    if (length >= 8) {
        std::uint64_t word;
        std::memcpy(&word, text + length - 8, 8);
        return word >> (8 * (8 - n));
    }
    return load(text + i, n);
}

// The first `n` bytes of `word` (n from 1 to 8) are all printable ASCII, " " to "~".
inline bool printable(std::uint64_t word, std::size_t n)
{
    const std::uint64_t used = n >= 8 ? ~0ull : (std::uint64_t(1) << (8 * n)) - 1;
    const std::uint64_t highs = kHighs & used;
    if (word & highs)
        return false;
    const std::uint64_t below = (word - 0x20 * kOnes) & ~word & highs;         // a byte under " "
    const std::uint64_t del = ((word + (0x7F - 0x7E) * kOnes) | word) & highs; // over "~"
    return (below | del) == 0;
}

// `word` of ASCII bytes with "A"-"Z" turned into "a"-"z".
inline std::uint64_t fold(std::uint64_t word)
{
    const std::uint64_t fromA = word + (0x80 - 'A') * kOnes;
    const std::uint64_t pastZ = word + (0x80 - 'Z' - 1) * kOnes;
    return word | (((fromA & ~pastZ) & kHighs) >> 2);
}

inline char foldChar(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// < 0, 0 or > 0 for two texts of printable ASCII, by folded bytes; a shorter text that is
// the start of the other comes first.
inline int compare(const char *a, std::size_t na, const char *b, std::size_t nb)
{
    const std::size_t common = na < nb ? na : nb;
    for (std::size_t i = 0; i < common; i += 8) {
        // Bytes past the common part count as 0 here, and only the length decides then.
        const std::size_t n = common - i;
        const std::uint64_t keep = n >= 8 ? ~0ull : (std::uint64_t(1) << (8 * n)) - 1;
        const std::uint64_t wa = fold(loadAt(a, na, i)) & keep;
        const std::uint64_t wb = fold(loadAt(b, nb, i)) & keep;
        if (wa != wb) {
            const std::uint64_t ka = __builtin_bswap64(wa);
            const std::uint64_t kb = __builtin_bswap64(wb);
            return ka < kb ? -1 : 1;
        }
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

} // namespace folded

} // namespace trawlix
