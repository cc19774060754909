/*
 * Keeps a set of short byte tokens in an open-addressing hash table with linear probing. Each
 * 64-bit slot packs a 32-bit hash with a 1-based offset into one string, where tokens lie as a
 * length byte followed by their bytes. Callers pass the hash from hashOf to every other call, so a
 * token must always come with the same hash. insert doubles the table before it would pass half
 * full and empties everything at kMostTokens, so find always meets a free slot to stop on. Tokens
 * of length 0 or over 255 are never stored.
 */
#include "harvest/keptcache.h"

#include <cstring>

namespace trawlix {

namespace {

// First table size; doubling from it keeps the size a power of two, which find and grow need to
// turn a hash into an index with a mask.
constexpr std::size_t kFirstSlots = 4096;
constexpr std::size_t kMostTokens = 128 * 1024;
// The most a single length byte can record.
constexpr std::size_t kLongest = 255;

std::uint64_t loadWord(const char *bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

// Equal bytes, for tokens too short to cost a call to memcmp: word by word, the last
// word overlapping the one before it.
bool sameBytes(const char *a, const char *b, std::size_t length)
{
    if (length < 8)
        return std::memcmp(a, b, length) == 0;
    // For length 12 this word covers bytes 4 to 11 and the loop adds bytes 0 to 7; at length 8 the
    // loop never runs.
    std::uint64_t differ = loadWord(a + length - 8) ^ loadWord(b + length - 8);
    for (std::size_t i = 0; i + 8 < length; i += 8)
        differ |= loadWord(a + i) ^ loadWord(b + i);
    return differ == 0;
}

} // namespace

std::uint32_t KeptCache::hashOf(const char *token, std::size_t length)
{
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ length;
    const auto mix = [&h](std::uint64_t word) {
        h = (h ^ word) * 0xbf58476d1ce4e5b9ull;
        h ^= h >> 31;
    };
    if (length >= 8) {
        // Whole words, the last one overlapping the one before it: no byte-wise tail, and
        // the length is in the seed, so the overlap cannot make two tokens alike.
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

std::size_t KeptCache::find(const char *token, std::size_t length, std::uint32_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = m_slots[i];
        if (slot == 0)
            return i;
        if (std::uint32_t(slot >> 32) == hash) {
            // The stored offset is one past the length byte's position, so subtracting one lands
            // on that byte.
            const char *held = m_tokens.data() + std::uint32_t(slot) - 1;
            if (std::size_t(std::uint8_t(held[0])) == length && sameBytes(held + 1, token, length))
                return i;
        }
    }
}

void KeptCache::prefetchSlot(std::uint32_t hash) const
{
    if (!m_slots.empty())
        __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
}

void KeptCache::prefetchToken(std::uint32_t hash) const
{
    if (m_slots.empty())
        return;
    // Only the home slot is read, so a token that probing placed further along is not prefetched.
    const std::uint64_t slot = m_slots[hash & (m_slots.size() - 1)];
    if (slot != 0)
        __builtin_prefetch(m_tokens.data() + std::uint32_t(slot) - 1);
}

bool KeptCache::contains(const char *token, std::size_t length, std::uint32_t hash) const
{
    if (m_slots.empty() || length > kLongest)
        return false;
    return m_slots[find(token, length, hash)] != 0;
}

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
    // The offset is taken before the append, plus one so that a token at offset 0 cannot give a
    // zero, free-looking slot.
    m_slots[i] = (std::uint64_t(hash) << 32) | (m_tokens.size() + 1);
    m_tokens += char(length);
    m_tokens.append(token, length);
    ++m_count;
}

void KeptCache::grow()
{
    std::vector<std::uint64_t> old = std::move(m_slots);
    m_slots.assign(old.empty() ? kFirstSlots : old.size() * 2, 0);
    const std::size_t mask = m_slots.size() - 1;
    for (std::uint64_t slot : old) {
        if (slot == 0)
            continue;
        // Rehashed from the stored hash alone; the tokens are not read again.
        std::size_t i = std::uint32_t(slot >> 32) & mask;
        while (m_slots[i] != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

void KeptCache::clear()
{
    m_slots.clear();
    m_tokens.clear();
    m_count = 0;
}

} // namespace trawlix
