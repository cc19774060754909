// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where each layer of decoding reads from (the file, a compressed stream's content, an
// archive's member, a part of a message), and how a layer ends. Private to filedecoder.cpp.

#include "decode/decodedtext.h"
#include "decode/filedecoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <archive.h>
#include <archive_entry.h>
#include <lzma.h>
#include <zlib.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace trawlix::decoding {

// How a layer of decoding ended; Refused is Failed for a layer that must not be read as
// it stands instead (a dictionary too large to give the memory).
enum class Result {
    Completed,
    Failed,
    Cut, // the stream ends early: a Failed that is read as it stands if nothing came before
    Damaged,
    Refused,
};

// The bytes a layer that finds nothing may have to read again as they stand, when its
// source cannot go back to its start.
constexpr std::size_t kLargestReplay = 4 * 1024 * 1024;

// Zip and 7-Zip keep their directory at the end: libarchive reads them best by seeking,
// and 7-Zip only so. The other formats are read straight through, so that the bytes read
// are the progress made.
bool readsOutOfOrder(const QByteArray &start);

class Source;

// The failure libarchive reported: a stream that only ends early is cut short; anything
// else it finds wrong (a CRC, a checksum, bad data) is damage.
Result faultOf(archive *reader);

struct ArchiveFree
{
    void operator()(archive *reader) const { archive_read_free(reader); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveFree>;

// A reader of `source` for the archive formats (`archives`), or for the compressions that
// libarchive decodes itself; null when it cannot be opened, with the fault in `openFault`.
ArchiveReader openReader(Source &source, bool archives, Result *openFault = nullptr);

// Counts what all layers decode, and says when a file has gone past its limit.
class Budget
{
public:
    Budget(qint64 fileSize, const std::atomic<qint64> &bytesRead)
        : m_fileSize(fileSize)
        , m_bytesRead(bytesRead)
    {}
    // False once the file has decoded to more than its limit.
    bool spend(qint64 bytes)
    {
        m_decoded += bytes;
        return m_decoded <= limit();
    }
    qint64 left() const { return limit() - m_decoded; }

private:
    qint64 limit() const
    {
        const qint64 read = std::max(m_fileSize, m_bytesRead.load(std::memory_order_relaxed));
        return std::max(kLeastDecodedLimit, kDecodedPerFileByte * read);
    }

    const qint64 m_fileSize;
    const std::atomic<qint64> &m_bytesRead;
    qint64 m_decoded = 0;
};

// Where one layer of decoding reads from: the file itself, a compressed stream's content,
// a member of an archive, or a part of a message.
class Source
{
public:
    virtual ~Source() = default;

    // The next bytes: how many (0 at the end), with `data` pointing at them until the
    // next call; -1 on a fault (see fault()).
    qsizetype next(const char **data)
    {
        if (m_heldAt < m_held.size()) {
            *data = m_held.data() + m_heldAt;
            const qsizetype count = qsizetype(m_held.size() - m_heldAt);
            m_heldAt = m_held.size();
            record(*data, count);
            return count;
        }
        m_held.clear();
        m_heldAt = 0;
        if (m_stop && m_stop->load(std::memory_order_relaxed))
            return fail(Result::Failed);
        if (m_fault)
            return -1;
        const qsizetype got = readMore(data);
        if (got > 0 && m_budget && !m_budget->spend(got))
            return fail(Result::Failed);
        if (got > 0)
            record(*data, got);
        return got;
    }
    // The first bytes from where the source stands, up to `count`, without taking them;
    // false on a fault.
    bool peek(qsizetype count, QByteArrayView *start)
    {
        if (m_heldAt > 0) {
            m_held.erase(0, m_heldAt);
            m_heldAt = 0;
        }
        while (qsizetype(m_held.size()) < count && !m_fault) {
            const char *data = nullptr;
            const qsizetype got = readMore(&data);
            if (got > 0 && m_budget && !m_budget->spend(got))
                fail(Result::Failed);
            if (got <= 0)
                break;
            m_held.append(data, std::size_t(got));
        }
        // Bytes read before a fault are handed out first; the fault comes after them.
        if (m_held.empty() && m_fault)
            return false;
        *start = QByteArrayView(m_held.data(), qsizetype(m_held.size()));
        return true;
    }
    bool failed() const { return m_fault.has_value(); }
    Result fault() const { return m_fault.value_or(Result::Failed); }
    void setStop(const std::atomic<bool> *stop) { m_stop = stop; }
    void setBudget(Budget *budget) { m_budget = budget; }
    // Offered to libarchive, which reads a zip or a 7-Zip by seeking.
    virtual bool seekable() const { return false; }
    virtual qint64 seek(qint64, int) { return -1; }

    // Keeps a copy of what is handed out from here on (up to kLargestReplay), so that a
    // layer that finds nothing can read it again as it stands.
    void startRecording()
    {
        m_recorded.clear();
        m_recording = !canRewind();
        m_recordingLost = false;
    }
    // Back to where recording started, for reading it as it stands: the source itself
    // when it can go back, else what was recorded. False when neither can be had.
    bool replay(DecodedText &out)
    {
        if (failed())
            return false;
        if (canRewind())
            return rewind();
        if (!m_recording || m_recordingLost)
            return false;
        m_recording = false;
        // What was read ahead and not handed out yet follows the recording.
        std::string recorded;
        recorded.swap(m_recorded);
        if (!recorded.empty())
            out.text(QByteArrayView(recorded.data(), qsizetype(recorded.size())));
        return true;
    }

protected:
    virtual qsizetype readMore(const char **data) = 0;
    virtual bool canRewind() const { return false; }
    virtual bool rewind() { return false; }
    qsizetype fail(Result why)
    {
        if (!m_fault)
            m_fault = why;
        return -1;
    }
    // Bytes read ahead and not handed out yet.
    qint64 heldBack() const { return qint64(m_held.size() - m_heldAt); }
    void dropHeld()
    {
        m_held.clear();
        m_heldAt = 0;
    }

private:
    void record(const char *data, qsizetype count)
    {
        if (!m_recording || m_recordingLost)
            return;
        if (m_recorded.size() + std::size_t(count) > kLargestReplay) {
            m_recordingLost = true;
            m_recorded.clear();
            m_recorded.shrink_to_fit();
            return;
        }
        m_recorded.append(data, std::size_t(count));
    }

    std::string m_held; // read ahead by peek(), from m_heldAt on
    std::size_t m_heldAt = 0;
    std::optional<Result> m_fault;
    const std::atomic<bool> *m_stop = nullptr;
    Budget *m_budget = nullptr;
    std::string m_recorded;
    bool m_recording = false;
    bool m_recordingLost = false;
};

class FileSource : public Source
{
public:
    FileSource(const DecoderInput &input, std::atomic<qint64> &bytesRead)
        : m_fd(input.fd)
        , m_size(input.size)
        , m_canRewind(input.seekable)
        , m_seekable(input.seekable && readsOutOfOrder(input.start))
        , m_start(input.start)
        , m_buffer(std::size_t(input.blockSize), '\0')
        , m_bytesRead(bytesRead)
        , m_read(input.start.size())
        , m_position(input.start.size())
    {
        setStop(input.stop);
    }

    bool seekable() const override { return m_seekable; }

    qint64 seek(qint64 offset, int whence) override
    {
        qint64 target = offset;
        if (whence == SEEK_CUR)
            target += m_position - heldBack() - (m_startPending ? m_start.size() : 0);
        else if (whence == SEEK_END)
            target += m_size;
        if (target < 0 || ::lseek(m_fd, target, SEEK_SET) != target)
            return -1;
        dropHeld();
        m_startPending = false;
        m_position = target;
        return target;
    }

protected:
    qsizetype readMore(const char **data) override
    {
        if (m_startPending) {
            m_startPending = false;
            if (!m_start.isEmpty()) {
                *data = m_start.constData();
                return m_start.size();
            }
        }
        for (;;) {
            const ssize_t got = ::read(m_fd, m_buffer.data(), m_buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return fail(Result::Failed);
            m_position += got;
            // Seeking reads some parts twice; the gauge stops at the file's size.
            m_read += got;
            m_bytesRead.store(m_size >= 0 ? std::min(m_read, m_size) : m_read,
                              std::memory_order_relaxed);
            *data = m_buffer.data();
            return got;
        }
    }
    bool canRewind() const override { return m_canRewind; }
    bool rewind() override { return seek(0, SEEK_SET) == 0; }

private:
    const int m_fd;
    const qint64 m_size;
    const bool m_canRewind;
    const bool m_seekable;
    const QByteArray m_start; // the first bytes, read before the decoder was called
    bool m_startPending = true;
    std::string m_buffer;
    std::atomic<qint64> &m_bytesRead;
    qint64 m_read;     // bytes read, the start included
    qint64 m_position; // of the descriptor in the file
};

// Bytes already in memory: a part of a message.
class MemorySource : public Source
{
public:
    explicit MemorySource(QByteArrayView bytes)
        : m_bytes(bytes)
    {}

    // A 7-Zip attached to a message can be read: it is all in memory.
    bool seekable() const override { return true; }
    qint64 seek(qint64 offset, int whence) override
    {
        const qint64 base = whence == SEEK_CUR ? m_at - heldBack()
            : whence == SEEK_END               ? m_bytes.size()
                                               : 0;
        if (base + offset < 0 || base + offset > m_bytes.size())
            return -1;
        dropHeld();
        m_at = base + offset;
        return m_at;
    }

protected:
    qsizetype readMore(const char **data) override
    {
        *data = m_bytes.data() + m_at;
        const qsizetype count = std::min<qsizetype>(m_bytes.size() - m_at, 64 * 1024);
        m_at += count;
        return count;
    }
    bool canRewind() const override { return true; }
    bool rewind() override
    {
        dropHeld();
        m_at = 0;
        return true;
    }

private:
    const QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

// The data of the archive member in hand.
class MemberSource : public Source
{
public:
    MemberSource(archive *parent, qsizetype blockSize)
        : m_parent(parent)
        , m_buffer(std::size_t(blockSize), '\0')
    {}

protected:
    qsizetype readMore(const char **data) override
    {
        const la_ssize_t got = archive_read_data(m_parent, m_buffer.data(), m_buffer.size());
        if (got < 0)
            return fail(faultOf(m_parent));
        *data = m_buffer.data();
        return qsizetype(got);
    }

private:
    archive *const m_parent;
    std::string m_buffer;
};

// The content of a stream compressed by bzip2, lzip, zstd, lz4 or compress, by libarchive.
class FilteredSource : public Source
{
public:
    FilteredSource(Source &parent, qsizetype blockSize)
        : m_parent(parent)
        , m_buffer(std::size_t(blockSize), '\0')
    {}

protected:
    qsizetype readMore(const char **data) override
    {
        if (!m_opened) {
            m_opened = true;
            m_reader = openReader(m_parent, false, &m_openFault);
            archive_entry *entry = nullptr;
            if (!m_reader)
                return fail(m_parent.failed() ? m_parent.fault() : m_openFault);
            const int status = archive_read_next_header(m_reader.get(), &entry);
            if (status == ARCHIVE_EOF) {
                m_reader.reset();
                return 0;
            }
            // No compression found after all: nothing was decoded.
            if ((status != ARCHIVE_OK && status != ARCHIVE_WARN)
                || archive_filter_count(m_reader.get()) < 2)
                return fail(status == ARCHIVE_FATAL ? faultOf(m_reader.get()) : Result::Failed);
        }
        if (!m_reader)
            return 0;
        const la_ssize_t got = archive_read_data(m_reader.get(), m_buffer.data(), m_buffer.size());
        if (got < 0)
            return fail(m_parent.failed() ? m_parent.fault() : faultOf(m_reader.get()));
        *data = m_buffer.data();
        return qsizetype(got);
    }

private:
    Source &m_parent;
    ArchiveReader m_reader;
    Result m_openFault = Result::Failed;
    bool m_opened = false;
    std::string m_buffer;
};

// The content of a gzip file, inflated here rather than by libarchive, which does not
// check the members' CRC. Members follow one another; bytes after the last one that are
// no gzip member are ignored, as gzip does.
class GzipSource : public Source
{
public:
    GzipSource(Source &parent, qsizetype blockSize)
        : m_parent(parent)
        , m_buffer(std::size_t(blockSize), '\0')
    {
        m_ok = inflateInit2(&m_stream, 16 + MAX_WBITS) == Z_OK;
    }
    ~GzipSource() override
    {
        if (m_ok)
            inflateEnd(&m_stream);
    }

protected:
    qsizetype readMore(const char **data) override
    {
        if (!m_ok)
            return fail(Result::Failed);
        m_stream.next_out = reinterpret_cast<Bytef *>(m_buffer.data());
        m_stream.avail_out = uInt(m_buffer.size());
        while (m_stream.avail_out == m_buffer.size() && !m_ended) {
            if (m_stream.avail_in == 0 && !refill())
                return -1;
            if (m_stream.avail_in == 0) {
                if (m_between)
                    m_ended = true; // the end of the last member
                else
                    return fail(Result::Cut); // inside a member
                break;
            }
            if (m_between) {
                // Another member, or the end.
                if (m_stream.next_in[0] != 0x1f) {
                    m_ended = true;
                    break;
                }
                inflateReset(&m_stream);
                m_between = false;
            }
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            if (status == Z_STREAM_END)
                m_between = true;
            else if (status == Z_DATA_ERROR)
                return fail(Result::Damaged);
            else if (status != Z_OK && status != Z_BUF_ERROR)
                return fail(Result::Failed);
        }
        *data = m_buffer.data();
        return qsizetype(m_buffer.size() - m_stream.avail_out);
    }

private:
    bool refill()
    {
        const char *data = nullptr;
        const qsizetype got = m_parent.next(&data);
        if (got < 0) {
            fail(m_parent.fault());
            return false;
        }
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        m_stream.avail_in = uInt(got);
        return true;
    }

    Source &m_parent;
    std::string m_buffer;
    z_stream m_stream{};
    bool m_ok = false;
    bool m_between = false; // a member has ended
    bool m_ended = false;
};

// The content of an xz file, by liblzma here, which bounds the dictionary it accepts.
class XzSource : public Source
{
public:
    XzSource(Source &parent, qsizetype blockSize)
        : m_parent(parent)
        , m_buffer(std::size_t(blockSize), '\0')
    {
        // The dictionary and the decoder's own tables.
        const uint64_t memoryLimit = uint64_t(kLargestDictionary) + (uint64_t(4) << 20);
        m_ok = lzma_stream_decoder(&m_stream, memoryLimit, LZMA_CONCATENATED) == LZMA_OK;
    }
    ~XzSource() override { lzma_end(&m_stream); }

protected:
    qsizetype readMore(const char **data) override
    {
        if (!m_ok)
            return fail(Result::Failed);
        m_stream.next_out = reinterpret_cast<uint8_t *>(m_buffer.data());
        m_stream.avail_out = m_buffer.size();
        while (m_stream.avail_out == m_buffer.size() && !m_ended) {
            if (m_stream.avail_in == 0 && !m_inputEnded) {
                const char *in = nullptr;
                const qsizetype got = m_parent.next(&in);
                if (got < 0)
                    return fail(m_parent.fault());
                m_inputEnded = got == 0;
                m_stream.next_in = reinterpret_cast<const uint8_t *>(in);
                m_stream.avail_in = std::size_t(got);
            }
            const lzma_ret status = lzma_code(&m_stream, m_inputEnded ? LZMA_FINISH : LZMA_RUN);
            if (status == LZMA_STREAM_END)
                m_ended = true;
            else if (status == LZMA_MEMLIMIT_ERROR)
                return fail(Result::Refused);
            else if (status == LZMA_BUF_ERROR)
                return fail(Result::Cut);
            else if (status == LZMA_DATA_ERROR || status == LZMA_FORMAT_ERROR
                     || status == LZMA_OPTIONS_ERROR)
                return fail(Result::Damaged);
            else if (status != LZMA_OK)
                return fail(Result::Failed);
        }
        *data = m_buffer.data();
        return qsizetype(m_buffer.size() - m_stream.avail_out);
    }

private:
    Source &m_parent;
    std::string m_buffer;
    lzma_stream m_stream = LZMA_STREAM_INIT;
    bool m_ok = false;
    bool m_inputEnded = false;
    bool m_ended = false;
};

} // namespace trawlix::decoding
