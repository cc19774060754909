// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace trawlix {

// The bytes of a token that runs on past the end of a block, kept until it ends. However
// long the token (a file may be one run of letters), it costs its own length and a constant:
// a short one lives in a small heap buffer, a long one in mapped memory that grows a step
// at a time, in place where it can, and is given back as soon as the token ends.
class TokenBuffer
{
public:
    TokenBuffer() = default;
    ~TokenBuffer();
    TokenBuffer(const TokenBuffer &) = delete;
    TokenBuffer &operator=(const TokenBuffer &) = delete;

    bool empty() const { return m_size == 0; }
    std::size_t size() const { return m_size; }
    char *data() { return m_data; }
    // Whether `p` points into the bytes held.
    bool holds(const char *p) const { return m_size > 0 && p >= m_data && p < m_data + m_size; }

    void append(const char *bytes, std::size_t length);
    void assign(const char *bytes, std::size_t length)
    {
        clear();
        append(bytes, length);
    }
    // Empties the buffer; keeps a small one for the next token, gives a mapped one back.
    void clear();

private:
    void reserve(std::size_t bytes);

    char *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    bool m_mapped = false;
};

} // namespace trawlix
