#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace trawlix {

// Remembers raw tokens the recogniser has already handed to its batch during the file, so
// that an address met again (the common case: a mail archive repeats its senders) costs a
// hash and one comparison instead of a conversion and a look-up in the batch. Slots of 8
// bytes and the tokens packed in order of first sight keep the frequent addresses within
// a few cache lines. Only a cache: it forgets everything when full, so its memory stays
// bounded (about 6 MiB) whatever the file holds.
class KeptCache
{
public:
    static std::uint32_t hashOf(const char *token, std::size_t length);
    // Look-ups come in stages so that several tokens' memory can be fetched at once:
    // prefetchSlot(hash), later prefetchToken(hash), later contains().
    void prefetchSlot(std::uint32_t hash) const;
    void prefetchToken(std::uint32_t hash) const;
    bool contains(const char *token, std::size_t length, std::uint32_t hash) const;
    void insert(const char *token, std::size_t length, std::uint32_t hash);
    void clear();

private:
    // The slot holding the token, or the free slot where it belongs.
    std::size_t find(const char *token, std::size_t length, std::uint32_t hash) const;
    void grow();

    // Hash in the upper half, offset of the token in m_tokens + 1 in the lower; 0 if free.
    std::vector<std::uint64_t> m_slots;
    // Each token as a length byte followed by its bytes.
    std::string m_tokens;
    std::size_t m_count = 0;
};

} // namespace trawlix
