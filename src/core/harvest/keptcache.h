// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace trawlix {

// Remembers raw tokens the recogniser has already handed to its batch during the file, so
// that an address met again (the common case: a mail archive repeats its senders) costs a
// hash and one comparison instead of a conversion and a look-up in the batch. Slots of 8
// bytes and the tokens packed in order of first sight keep the frequent addresses within
// a few cache lines. Only a cache: it forgets everything when full, so its memory stays
// bounded (about 6 MiB) whatever the file holds.
//
// The look-up runs once per address found, millions of times per gigabyte, so it lives
// here in the header where the compiler can fold it into the recogniser's loop.
class KeptCache
{
public:
    KeptCache() { clear(); }

    static std::uint32_t hashOf(const char *token, std::size_t length)
    {
        std::uint64_t h = 0x9e3779b97f4a7c15ull ^ length;
        const auto mix = [&h](std::uint64_t word) {
            h = (h ^ word) * 0xbf58476d1ce4e5b9ull;
            h ^= h >> 31;
        };
        if (length >= 8) {
            // Whole words, the last one overlapping the one before it: no byte-wise tail,
            // and the length is in the seed, so the overlap cannot make two tokens alike.
            for (std::size_t i = 0; i + 8 < length; i += 8)
                mix(loadWord(token + i));
            mix(loadWord(token + length - 8));
        } else {
            std::uint64_t tail = 0;
            std::memcpy(&tail, token, length);
            mix(tail);
        }
        h *= 0x94d049bb133111ebull;
        return std::uint32_t(h >> 32) ^ std::uint32_t(h);
    }

    // Look-ups come in stages so that several tokens' memory can be fetched at once:
    // prefetchSlot(hash), later prefetchToken(hash), later contains().
    void prefetchSlot(std::uint32_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }
    void prefetchToken(std::uint32_t hash) const
    {
        const std::uint64_t slot = m_slots[hash & m_mask];
        if (slot != 0)
            __builtin_prefetch(m_tokens.data() + std::uint32_t(slot) - 1);
    }
    bool contains(const char *token, std::size_t length, std::uint32_t hash) const
    {
        return length <= kLongest && m_slots[find(token, length, hash)] != 0;
    }
    void insert(const char *token, std::size_t length, std::uint32_t hash);
    void clear();

private:
    static constexpr std::size_t kLongest = 255;

    static std::uint64_t loadWord(const char *bytes)
    {
        std::uint64_t word;
        std::memcpy(&word, bytes, 8);
        return word;
    }
    // Equal bytes, for tokens too short to be worth a call to memcmp: word by word, the
    // last word overlapping the one before it.
    static bool sameBytes(const char *a, const char *b, std::size_t length)
    {
        if (length < 8)
            return std::memcmp(a, b, length) == 0;
        std::uint64_t differ = loadWord(a + length - 8) ^ loadWord(b + length - 8);
        for (std::size_t i = 0; i + 8 < length; i += 8)
            differ |= loadWord(a + i) ^ loadWord(b + i);
        return differ == 0;
    }
    // The slot holding the token, or the free slot where it belongs.
    std::size_t find(const char *token, std::size_t length, std::uint32_t hash) const
    {
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const std::uint64_t slot = m_slots[i];
            if (slot == 0)
                return i;
            if (std::uint32_t(slot >> 32) == hash) {
                const char *held = m_tokens.data() + std::uint32_t(slot) - 1;
                if (std::size_t(std::uint8_t(held[0])) == length
                    && sameBytes(held + 1, token, length))
                    return i;
            }
        }
    }
    void grow();

    // Hash in the upper half, offset of the token in m_tokens + 1 in the lower; 0 if free.
    // Never empty, so that a look-up needs no test for it.
    std::vector<std::uint64_t> m_slots;
    std::size_t m_mask = 0; // m_slots.size() - 1
    // Each token as a length byte followed by its bytes.
    std::string m_tokens;
    std::size_t m_count = 0;
};

} // namespace trawlix
