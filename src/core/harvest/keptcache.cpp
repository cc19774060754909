// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harvest/keptcache.h"

namespace trawlix {

namespace {

constexpr std::size_t kFirstSlots = 4096;
constexpr std::size_t kMostTokens = 128 * 1024;

} // namespace

void KeptCache::insert(const char *token, std::size_t length, std::uint32_t hash)
{
    if (length == 0 || length > kLongest)
        return;
    if (m_count >= kMostTokens)
        clear();
    if ((m_count + 1) * 2 > m_slots.size())
        grow();
    const std::size_t i = find(token, length, hash);
    if (m_slots[i] != 0)
        return;
    m_slots[i] = (std::uint64_t(hash) << 32) | (m_tokens.size() + 1);
    m_tokens += char(length);
    m_tokens.append(token, length);
    ++m_count;
}

void KeptCache::grow()
{
    std::vector<std::uint64_t> old = std::move(m_slots);
    m_slots.assign(old.size() * 2, 0);
    m_mask = m_slots.size() - 1;
    for (std::uint64_t slot : old) {
        if (slot == 0)
            continue;
        std::size_t i = std::uint32_t(slot >> 32) & m_mask;
        while (m_slots[i] != 0)
            i = (i + 1) & m_mask;
        m_slots[i] = slot;
    }
}

void KeptCache::clear()
{
    // A fresh table rather than the old one emptied, so that a cache grown by one large
    // file does not keep its memory for the rest of the scan.
    std::vector<std::uint64_t>(kFirstSlots, 0).swap(m_slots);
    m_mask = kFirstSlots - 1;
    m_tokens.clear();
    m_count = 0;
}

} // namespace trawlix
