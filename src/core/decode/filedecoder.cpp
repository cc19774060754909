#include "decode/filedecoder.h"

#include "decode/decodedtext.h"
#include "decode/mailtext.h"
#include "decode/parsedmessages.h"
#include "decode/pdftext.h"
#include "decode/xmltext.h"

#include <archive.h>
#include <archive_entry.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace trawlix {

namespace {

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
// The largest message of a mail file that is decoded; a larger one is read as it stands.
constexpr std::size_t kLargestMessage = 32 * 1024 * 1024;
// Threads reading the messages of an mbox.
constexpr int kMailWorkers = 2;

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

// Zip and 7-Zip keep their directory at the end: libarchive reads them best by seeking,
// and 7-Zip only so. The other formats are read straight through, so that the bytes read
// are the progress made.
bool readsOutOfOrder(const QByteArray &start)
{
    return start.startsWith("PK") || start.startsWith("7z\xbc\xaf\x27\x1c");
}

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

// The failure libarchive reported: a stream that only ends early is cut short; anything
// else it finds wrong (a CRC, a checksum, bad data) is damage.
Result faultOf(archive *reader)
{
    const char *message = archive_error_string(reader);
    if (!message)
        return Result::Failed;
    for (const char *cut : {"runcat", "remature", "nexpected end", "nexpected EOF", "nfinished"}) {
        if (std::strstr(message, cut))
            return Result::Cut;
    }
    return Result::Damaged;
}

la_ssize_t readCallback(archive *reader, void *source, const void **buffer)
{
    const char *data = nullptr;
    const qsizetype got = static_cast<Source *>(source)->next(&data);
    *buffer = data;
    if (got < 0)
        archive_set_error(reader, EIO, "source failed");
    return got < 0 ? ARCHIVE_FATAL : la_ssize_t(got);
}

la_int64_t seekCallback(archive *, void *source, la_int64_t offset, int whence)
{
    const qint64 position = static_cast<Source *>(source)->seek(offset, whence);
    return position < 0 ? ARCHIVE_FATAL : position;
}

struct ArchiveFree
{
    void operator()(archive *reader) const { archive_read_free(reader); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveFree>;

// A reader of `source` for the archive formats, or for the compressions that libarchive
// decodes itself: its catch-all would start external programs (grzip, lrzip, lzop) for
// some signatures, and a scanned file must never start a program.
ArchiveReader openReader(Source &source, bool archives, Result *openFault = nullptr)
{
    ArchiveReader reader(archive_read_new());
    archive *a = reader.get();
    if (archives) {
        archive_read_support_format_zip(a);
        archive_read_support_format_tar(a);
        archive_read_support_format_cpio(a);
        archive_read_support_format_7zip(a);
    } else {
        archive_read_support_filter_bzip2(a);
        archive_read_support_filter_lzip(a);
        archive_read_support_filter_zstd(a);
        archive_read_support_filter_lz4(a);
        archive_read_support_filter_compress(a);
        // The stream's content is one member; an empty stream has none.
        archive_read_support_format_raw(a);
        archive_read_support_format_empty(a);
    }
    archive_read_set_callback_data(a, &source);
    archive_read_set_read_callback(a, readCallback);
    if (source.seekable())
        archive_read_set_seek_callback(a, seekCallback);
    if (archive_read_open1(a) != ARCHIVE_OK) {
        if (openFault)
            *openFault = faultOf(a);
        return nullptr;
    }
    return reader;
}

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

// The dictionary an lzip header declares.
qint64 lzipDictionary(QByteArrayView start)
{
    const unsigned coded = static_cast<unsigned char>(start[5]);
    const qint64 base = qint64(1) << (coded & 0x1f);
    return base - base / 16 * ((coded >> 5) & 7);
}

bool isXmlPart(archive *reader, archive_entry *entry)
{
    // Office documents are zips; other archives' XML files are read as they stand.
    if ((archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK) != ARCHIVE_FORMAT_ZIP)
        return false;
    const char *name = archive_entry_pathname(entry);
    if (!name)
        return false;
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower.ends_with(".xml") || lower.ends_with(".rels");
}

// Counts the bytes of content handed over, so a layer can tell whether it gave any.
class CountedText : public DecodedText
{
public:
    explicit CountedText(DecodedText &out)
        : m_out(out)
    {}
    void text(QByteArrayView bytes) override
    {
        m_count += bytes.size();
        m_out.text(bytes);
    }
    void memberEnd() override { m_out.memberEnd(); }
    qint64 count() const { return m_count; }

private:
    DecodedText &m_out;
    qint64 m_count = 0;
};

class Decoder
{
public:
    Decoder(const DecoderInput &input, DecodedText &out, std::atomic<qint64> &bytesRead)
        : m_input(input)
        , m_out(out)
        , m_bytesRead(bytesRead)
        , m_budget(input.size, bytesRead)
    {}

    Result decode(FileKind kind)
    {
        FileSource file(m_input, m_bytesRead);
        const Result result = decodeAs(kind, file, 0);
        if (result == Result::Completed)
            m_out.memberEnd();
        return result;
    }

private:
    Result decodeSource(Source &source, int depth);
    Result decodeAs(FileKind kind, Source &source, int depth);
    Result decodeKind(FileKind kind, Source &source, int depth);
    Result readCompressed(Source &source, int depth);
    Result readArchive(Source &source, int depth);
    Result readAsIs(Source &source, bool xml = false);
    Result readPdf(Source &source);
    Result readMail(Source &source, int depth);
    Result readOneMessage(QByteArrayView message, int depth);
    Result replay(ParsedMessage &parsed, int depth);
    template<typename Inner>
    Inner &prepare(Inner &inner)
    {
        inner.setStop(m_input.stop);
        inner.setBudget(&m_budget);
        return inner;
    }

    const DecoderInput &m_input;
    CountedText m_out;
    std::atomic<qint64> &m_bytesRead;
    Budget m_budget;
};

Result Decoder::decodeSource(Source &source, int depth)
{
    QByteArrayView start;
    if (!source.peek(kSniffSize, &start))
        return source.fault();
    const FileKind kind = depth < kDeepestNesting ? sniffFileKind(start) : FileKind::Plain;
    return decodeAs(kind, source, depth);
}

Result Decoder::decodeAs(FileKind kind, Source &source, int depth)
{
    if (kind == FileKind::Plain)
        return readAsIs(source);
    source.startRecording();
    const qint64 before = m_out.count();
    const Result result = decodeKind(kind, source, depth);
    // A failed check is damage, named as such, whenever it comes.
    if (m_out.count() != before || result == Result::Refused || result == Result::Damaged)
        return result;
    // Nothing decoded: read as it stands, as without decoding. A stream cut short before
    // it gave anything is still named.
    if (!source.replay(m_out))
        return result == Result::Completed ? result : source.fault();
    const Result plain = readAsIs(source);
    return result == Result::Cut && plain == Result::Completed ? Result::Failed : plain;
}

Result Decoder::decodeKind(FileKind kind, Source &source, int depth)
{
    switch (kind) {
    case FileKind::Compressed:
        return readCompressed(source, depth);
    case FileKind::Archive:
        return readArchive(source, depth);
    case FileKind::Pdf:
        return readPdf(source);
    case FileKind::Mail:
        return readMail(source, depth);
    case FileKind::Plain:
        break;
    }
    return readAsIs(source);
}

Result Decoder::readCompressed(Source &source, int depth)
{
    QByteArrayView start;
    if (!source.peek(kSniffSize, &start))
        return source.fault();
    std::unique_ptr<Source> inner;
    if (isGzip(start)) {
        inner = std::make_unique<GzipSource>(source, m_input.blockSize);
    } else if (isXz(start)) {
        inner = std::make_unique<XzSource>(source, m_input.blockSize);
    } else {
        if (start.startsWith("LZIP") && lzipDictionary(start) > kLargestDictionary)
            return Result::Refused;
        inner = std::make_unique<FilteredSource>(source, m_input.blockSize);
    }
    prepare(*inner);
    QByteArrayView content;
    if (!inner->peek(kSniffSize, &content))
        return inner->fault();
    // The archive a compressed stream holds is one level with it.
    const FileKind kind = depth + 1 < kDeepestNesting ? sniffFileKind(content) : FileKind::Plain;
    Result result = kind == FileKind::Archive ? decodeAs(kind, *inner, depth)
                                              : decodeAs(kind, *inner, depth + 1);
    // The rest of the stream (an archive's padding) is decoded too, for its check.
    const char *data = nullptr;
    qsizetype got = 0;
    while (result == Result::Completed && (got = inner->next(&data)) > 0) {
    }
    if (got < 0)
        result = inner->fault();
    return result;
}

Result Decoder::readArchive(Source &source, int depth)
{
    const ArchiveReader reader = openReader(source, true);
    if (!reader)
        return source.failed() ? source.fault() : Result::Failed;
    archive *a = reader.get();
    for (;;) {
        archive_entry *entry = nullptr;
        const int status = archive_read_next_header(a, &entry);
        if (status == ARCHIVE_EOF)
            return source.failed() ? source.fault() : Result::Completed;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return source.failed() ? source.fault() : faultOf(a);
        // Folders, links and devices have no data of their own.
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        MemberSource member(a, m_input.blockSize);
        prepare(member);
        const Result result
            = isXmlPart(a, entry) ? readAsIs(member, true) : decodeSource(member, depth + 1);
        if (result != Result::Completed)
            return source.failed() ? source.fault() : result;
        m_out.memberEnd();
    }
}

Result Decoder::readAsIs(Source &source, bool xml)
{
    XmlText xmlText(m_out);
    for (;;) {
        const char *data = nullptr;
        const qsizetype got = source.next(&data);
        if (got < 0)
            return source.fault();
        if (got == 0)
            break;
        if (xml)
            xmlText.feed(QByteArrayView(data, got));
        else
            m_out.text(QByteArrayView(data, got));
    }
    if (xml)
        xmlText.finish();
    return Result::Completed;
}

Result Decoder::readPdf(Source &source)
{
    std::string pdf;
    for (;;) {
        const char *data = nullptr;
        const qsizetype got = source.next(&data);
        if (got < 0)
            return source.fault();
        if (got == 0)
            break;
        pdf.append(data, std::size_t(got));
        if (qsizetype(pdf.size()) > kLargestPdf) {
            // Too large to open: its bytes are read as they stand, as without decoding,
            // and it counts as not decoded.
            m_out.text(QByteArrayView(pdf.data(), qsizetype(pdf.size())));
            pdf.clear();
            pdf.shrink_to_fit();
            readAsIs(source);
            return Result::Failed;
        }
    }
    // What poppler would decode counts as the rest does; a PDF past the limit is not opened.
    if (!m_budget.spend(inflatedStreamBytes(QByteArrayView(pdf.data(), qsizetype(pdf.size())),
                                            m_budget.left())))
        return Result::Refused;
    const qint64 before = m_out.count();
    const bool whole
        = pdfText(QByteArrayView(pdf.data(), qsizetype(pdf.size())), m_out, m_input.stop);
    if (m_out.count() == before) {
        // poppler cannot open it, or finds no text in it: the bytes as they stand.
        m_out.text(QByteArrayView(pdf.data(), qsizetype(pdf.size())));
        return Result::Completed;
    }
    return whole ? Result::Completed : Result::Failed;
}

// The parts of a message, the attachments decoded as files on disk are.
class MessageParts : public MailParts
{
public:
    MessageParts(DecodedText &out, const std::function<Result(QByteArrayView)> &decodePart)
        : m_out(out)
        , m_decodePart(decodePart)
    {}
    void text(QByteArrayView bytes) override { m_out.text(bytes); }
    void partEnd() override { m_out.memberEnd(); }
    bool part(QByteArrayView bytes) override
    {
        m_result = m_decodePart(bytes);
        if (m_result != Result::Completed)
            return false;
        m_out.memberEnd();
        return true;
    }
    Result result() const { return m_result; }

private:
    DecodedText &m_out;
    const std::function<Result(QByteArrayView)> &m_decodePart;
    Result m_result = Result::Completed;
};

Result Decoder::readOneMessage(QByteArrayView message, int depth)
{
    const std::function<Result(QByteArrayView)> decodePart = [&](QByteArrayView bytes) {
        MemorySource part(bytes);
        prepare(part);
        return decodeSource(part, depth + 1);
    };
    MessageParts parts(m_out, decodePart);
    readMessage(message, parts);
    m_out.memberEnd();
    return parts.result();
}

Result Decoder::replay(ParsedMessage &parsed, int depth)
{
    if (parsed.failed)
        return Result::Failed;
    std::size_t from = 0;
    for (ParsedMessage::Mark &mark : parsed.marks) {
        if (mark.at > from)
            m_out.text(QByteArrayView(parsed.text.data() + from, qsizetype(mark.at - from)));
        from = mark.at;
        if (mark.attachment) {
            MemorySource part(QByteArrayView(mark.bytes.data(), qsizetype(mark.bytes.size())));
            prepare(part);
            const Result result = decodeSource(part, depth + 1);
            if (result != Result::Completed)
                return result;
        }
        m_out.memberEnd();
    }
    if (parsed.text.size() > from)
        m_out.text(QByteArrayView(parsed.text.data() + from, qsizetype(parsed.text.size() - from)));
    m_out.memberEnd();
    return Result::Completed;
}

Result Decoder::readMail(Source &source, int depth)
{
    // One message at a time: an mbox's messages each begin with a "From " line at the
    // start of the file or after an empty line; that line names the sender, and is read
    // with its message. A message too large to decode is read as it stands up to the next.
    QByteArrayView start;
    if (!source.peek(5, &start))
        return source.fault();
    const bool mbox = start.startsWith("From ");
    // The messages of an mbox are read on workers of their own, their results handed over
    // in order.
    std::unique_ptr<ParsedMessages> workers;
    if (mbox)
        workers = std::make_unique<ParsedMessages>(kMailWorkers);
    const auto handOver = [&](bool wait) -> Result {
        ParsedMessage parsed;
        while (workers && workers->take(&parsed, wait)) {
            const Result result = replay(parsed, depth);
            if (result != Result::Completed)
                return result;
        }
        return Result::Completed;
    };
    std::string separator;
    std::string message;
    std::string line;
    bool afterEmptyLine = true;
    bool tooLarge = false;
    const auto endMessage = [&]() -> Result {
        Result result = Result::Completed;
        if (tooLarge) {
            m_out.memberEnd();
        } else if (workers) {
            ParsedMessage parsed;
            while (result == Result::Completed && workers->full() && workers->take(&parsed, true))
                result = replay(parsed, depth);
            if (result == Result::Completed && (!separator.empty() || !message.empty()))
                workers->submit(std::move(separator), std::move(message));
            if (result == Result::Completed)
                result = handOver(false);
        } else {
            if (!separator.empty()) {
                m_out.text(QByteArrayView(separator.data(), qsizetype(separator.size())));
                m_out.memberEnd();
            }
            if (!message.empty())
                result = readOneMessage(QByteArrayView(message.data(), qsizetype(message.size())),
                                        depth);
        }
        separator = std::string();
        message = std::string();
        tooLarge = false;
        return result;
    };
    const auto takeLine = [&](QByteArrayView text) -> Result {
        Result result = Result::Completed;
        if (mbox && afterEmptyLine && text.startsWith("From ")) {
            result = endMessage();
            separator.assign(text.data(), std::size_t(text.size()));
        } else if (tooLarge) {
            m_out.text(text);
        } else {
            message.append(text.data(), std::size_t(text.size()));
            if (message.size() > kLargestMessage) {
                // Everything before it first, then it as it stands.
                result = handOver(true);
                m_out.text(QByteArrayView(separator.data(), qsizetype(separator.size())));
                m_out.memberEnd();
                m_out.text(QByteArrayView(message.data(), qsizetype(message.size())));
                separator = std::string();
                message = std::string();
                tooLarge = true;
            }
        }
        afterEmptyLine = text == "\n" || text == "\r\n";
        return result;
    };
    for (;;) {
        const char *data = nullptr;
        const qsizetype got = source.next(&data);
        if (got < 0) {
            // What came before the fault counts.
            if (!line.empty())
                takeLine(QByteArrayView(line.data(), qsizetype(line.size())));
            if (endMessage() == Result::Completed)
                handOver(true);
            return source.fault();
        }
        if (got == 0)
            break;
        QByteArrayView rest(data, got);
        while (!rest.isEmpty()) {
            const qsizetype end = rest.indexOf('\n');
            const QByteArrayView piece = end < 0 ? rest : rest.first(end + 1);
            rest = rest.sliced(piece.size());
            if (end < 0 && line.size() < kLargestMessage) {
                line.append(piece.data(), std::size_t(piece.size()));
                break;
            }
            Result result;
            if (line.empty()) {
                result = takeLine(piece);
            } else {
                line.append(piece.data(), std::size_t(piece.size()));
                result = takeLine(QByteArrayView(line.data(), qsizetype(line.size())));
                line.clear();
            }
            if (result != Result::Completed)
                return result;
        }
    }
    if (!line.empty()) {
        const Result result = takeLine(QByteArrayView(line.data(), qsizetype(line.size())));
        if (result != Result::Completed)
            return result;
    }
    const Result result = endMessage();
    return result == Result::Completed ? handOver(true) : result;
}

DecodeEnd publicEnd(Result result)
{
    switch (result) {
    case Result::Completed:
        return DecodeEnd::Completed;
    case Result::Damaged:
        return DecodeEnd::Damaged;
    case Result::Failed:
    case Result::Cut:
    case Result::Refused:
        break;
    }
    return DecodeEnd::Failed;
}

} // namespace

DecodeEnd decodeFile(FileKind kind, const DecoderInput &input, DecodedText &out,
                     std::atomic<qint64> &bytesRead)
{
    return publicEnd(Decoder(input, out, bytesRead).decode(kind));
}

} // namespace trawlix
