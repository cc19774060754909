// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harvest/tokenbuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace trawlix {

namespace {

// Up to this size the buffer doubles on the heap; past it, it is mapped and grows by a
// step, so that it never holds more than a step beyond its bytes.
constexpr std::size_t kLargest = std::size_t(1) << 20;
constexpr std::size_t kStep = std::size_t(8) << 20;

std::size_t roundUp(std::size_t n, std::size_t step)
{
    return (n + step - 1) / step * step;
}

} // namespace

TokenBuffer::~TokenBuffer()
{
    clear();
    std::free(m_data);
}

void TokenBuffer::clear()
{
    m_size = 0;
    if (m_mapped) {
        ::munmap(m_data, m_capacity);
        m_data = nullptr;
        m_capacity = 0;
        m_mapped = false;
    }
}

void TokenBuffer::append(const char *bytes, std::size_t length)
{
    if (length == 0)
        return;
    reserve(m_size + length);
    std::memcpy(m_data + m_size, bytes, length);
    m_size += length;
}

void TokenBuffer::reserve(std::size_t bytes)
{
    if (bytes <= m_capacity)
        return;
    if (bytes <= kLargest) {
        const std::size_t capacity
            = std::min(kLargest, std::max({bytes, 2 * m_capacity, std::size_t(256)}));
        char *grown = static_cast<char *>(std::realloc(m_data, capacity));
        if (!grown)
            throw std::bad_alloc();
        m_data = grown;
        m_capacity = capacity;
        return;
    }
    const std::size_t capacity = roundUp(bytes, kStep);
    if (m_mapped) {
        // Page tables move, the bytes do not: growing costs no copy, in place or not.
        void *grown = ::mremap(m_data, m_capacity, capacity, 0);
        if (grown == MAP_FAILED)
            grown = ::mremap(m_data, m_capacity, capacity, MREMAP_MAYMOVE);
        if (grown == MAP_FAILED)
            throw std::bad_alloc();
        m_data = static_cast<char *>(grown);
        m_capacity = capacity;
        return;
    }
    void *mapped
        = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    std::memcpy(mapped, m_data, m_size);
    std::free(m_data);
    m_data = static_cast<char *>(mapped);
    m_capacity = capacity;
    m_mapped = true;
}

} // namespace trawlix
