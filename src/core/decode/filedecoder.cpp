#include "decode/filedecoder.h"

#include "decode/decodedtext.h"
#include "decode/pdftext.h"
#include "decode/xmltext.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <string>
#include <unistd.h>

namespace trawlix {

namespace {

// Where one layer of decoding reads from: the file itself, or a member of an archive. The
// bytes already read to tell what it is come first.
class Source
{
public:
    explicit Source(std::string start)
        : m_start(std::move(start))
    {}
    virtual ~Source() = default;

    // The next bytes: how many (0 at the end), with `data` pointing at them; -1 on a fault.
    qsizetype next(const char **data)
    {
        if (m_startPending) {
            m_startPending = false;
            if (!m_start.empty()) {
                *data = m_start.data();
                return qsizetype(m_start.size());
            }
        }
        if (m_stop && m_stop->load(std::memory_order_relaxed))
            return fail();
        return readMore(data);
    }
    bool failed() const { return m_failed; }
    void setStop(const std::atomic<bool> *stop) { m_stop = stop; }
    virtual bool seekable() const { return false; }
    virtual qint64 seek(qint64, int) { return -1; }

protected:
    virtual qsizetype readMore(const char **data) = 0;
    qsizetype fail()
    {
        m_failed = true;
        return -1;
    }
    // Whether the start has not been handed out yet, and its size.
    qint64 startHeldBack() const { return m_startPending ? qint64(m_start.size()) : 0; }
    void dropStart() { m_startPending = false; }

private:
    std::string m_start;
    bool m_startPending = true;
    bool m_failed = false;
    const std::atomic<bool> *m_stop = nullptr;
};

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
        const qint64 read = std::max(m_fileSize, m_bytesRead.load(std::memory_order_relaxed));
        return m_decoded <= std::max(kLeastDecodedLimit, kDecodedPerFileByte * read);
    }

private:
    const qint64 m_fileSize;
    const std::atomic<qint64> &m_bytesRead;
    qint64 m_decoded = 0;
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
        : Source(std::string(input.start.constData(), std::size_t(input.start.size())))
        , m_fd(input.fd)
        , m_size(input.size)
        , m_seekable(input.seekable && readsOutOfOrder(input.start))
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
            target += m_position - startHeldBack();
        else if (whence == SEEK_END)
            target += m_size;
        if (target < 0 || ::lseek(m_fd, target, SEEK_SET) != target)
            return -1;
        dropStart();
        m_position = target;
        return target;
    }

protected:
    qsizetype readMore(const char **data) override
    {
        for (;;) {
            const ssize_t got = ::read(m_fd, m_buffer.data(), m_buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return fail();
            m_position += got;
            // Seeking reads some parts twice; the gauge stops at the file's size.
            m_read += got;
            m_bytesRead.store(m_size >= 0 ? std::min(m_read, m_size) : m_read,
                              std::memory_order_relaxed);
            *data = m_buffer.data();
            return got;
        }
    }

private:
    const int m_fd;
    const qint64 m_size;
    const bool m_seekable;
    std::string m_buffer;
    std::atomic<qint64> &m_bytesRead;
    qint64 m_read;     // bytes read, the start included
    qint64 m_position; // of the descriptor in the file
};

// The data of the archive member in hand.
class MemberSource : public Source
{
public:
    MemberSource(std::string start, archive *parent, qsizetype blockSize, Budget &budget)
        : Source(std::move(start))
        , m_parent(parent)
        , m_buffer(std::size_t(blockSize), '\0')
        , m_budget(budget)
    {}

protected:
    qsizetype readMore(const char **data) override
    {
        const la_ssize_t got = archive_read_data(m_parent, m_buffer.data(), m_buffer.size());
        if (got < 0 || !m_budget.spend(got))
            return fail();
        *data = m_buffer.data();
        return qsizetype(got);
    }

private:
    archive *const m_parent;
    std::string m_buffer;
    Budget &m_budget;
};

la_ssize_t readCallback(archive *, void *source, const void **buffer)
{
    const char *data = nullptr;
    const qsizetype got = static_cast<Source *>(source)->next(&data);
    *buffer = data;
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

// A reader for the containers the decoder opens. Only compressions that libarchive
// decodes itself: its catch-all would start external programs (grzip, lrzip, lzop) for
// some signatures, and a scanned file must never start a program.
ArchiveReader newReader()
{
    ArchiveReader reader(archive_read_new());
    archive *a = reader.get();
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_xz(a);
    archive_read_support_filter_lzip(a);
    archive_read_support_filter_lzma(a);
    archive_read_support_filter_zstd(a);
    archive_read_support_filter_lz4(a);
    archive_read_support_filter_compress(a);
    archive_read_support_format_zip(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_cpio(a);
    archive_read_support_format_7zip(a);
    // A lone compressed stream is one member; an empty one has none.
    archive_read_support_format_raw(a);
    archive_read_support_format_empty(a);
    return reader;
}

bool isXmlPart(archive *reader, archive_entry *entry)
{
    // Office documents are zips; other archives' XML files are read as they stand.
    if ((archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK) != ARCHIVE_FORMAT_ZIP)
        return false;
    const char *name = archive_entry_pathname(entry);
    if (!name)
        return false;
    const std::string lower = [&] {
        std::string text(name);
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        return text;
    }();
    return lower.ends_with(".xml") || lower.ends_with(".rels");
}

class Decoder
{
public:
    Decoder(const DecoderInput &input, DecodedText &out, std::atomic<qint64> &bytesRead)
        : m_input(input)
        , m_out(out)
        , m_bytesRead(bytesRead)
        , m_budget(input.size, bytesRead)
    {}

    bool decode(FileKind kind)
    {
        FileSource file(m_input, m_bytesRead);
        if (kind == FileKind::Pdf) {
            if (!readPdf(file))
                return false;
            m_out.memberEnd();
            return true;
        }
        return readArchive(file, 0);
    }

private:
    bool readArchive(Source &source, int depth);
    bool readMember(archive *reader, archive_entry *entry, int depth);
    bool readAsIs(Source &source, bool xml);
    bool readPdf(Source &source);

    const DecoderInput &m_input;
    DecodedText &m_out;
    std::atomic<qint64> &m_bytesRead;
    Budget m_budget;
};

bool Decoder::readArchive(Source &source, int depth)
{
    const ArchiveReader reader = newReader();
    archive *a = reader.get();
    archive_read_set_callback_data(a, &source);
    archive_read_set_read_callback(a, readCallback);
    if (source.seekable())
        archive_read_set_seek_callback(a, seekCallback);
    if (archive_read_open1(a) != ARCHIVE_OK)
        return false;
    for (;;) {
        archive_entry *entry = nullptr;
        const int status = archive_read_next_header(a, &entry);
        if (status == ARCHIVE_EOF)
            return !source.failed();
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return false;
        // Folders, links and devices have no data of their own.
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        if (!readMember(a, entry, depth))
            return false;
    }
}

bool Decoder::readMember(archive *reader, archive_entry *entry, int depth)
{
    // Enough of the member to tell what it is.
    std::string start(std::size_t(kSniffSize), '\0');
    std::size_t got = 0;
    while (got < start.size()) {
        const la_ssize_t more = archive_read_data(reader, start.data() + got, start.size() - got);
        if (more < 0 || !m_budget.spend(more))
            return false;
        if (more == 0)
            break;
        got += std::size_t(more);
    }
    start.resize(got);
    const FileKind kind = depth + 1 < kDeepestNesting
        ? sniffFileKind(QByteArrayView(start.data(), qsizetype(start.size())))
        : FileKind::Plain;
    MemberSource member(std::move(start), reader, m_input.blockSize, m_budget);
    member.setStop(m_input.stop);
    bool ok = false;
    switch (kind) {
    case FileKind::Container:
        ok = readArchive(member, depth + 1);
        break;
    case FileKind::Pdf:
        ok = readPdf(member);
        break;
    case FileKind::Plain:
        ok = readAsIs(member, isXmlPart(reader, entry));
        break;
    }
    if (ok)
        m_out.memberEnd();
    return ok;
}

bool Decoder::readAsIs(Source &source, bool xml)
{
    XmlText xmlText(m_out);
    for (;;) {
        const char *data = nullptr;
        const qsizetype got = source.next(&data);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (xml)
            xmlText.feed(QByteArrayView(data, got));
        else
            m_out.text(QByteArrayView(data, got));
    }
    if (xml)
        xmlText.finish();
    return true;
}

bool Decoder::readPdf(Source &source)
{
    std::string pdf;
    for (;;) {
        const char *data = nullptr;
        const qsizetype got = source.next(&data);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        pdf.append(data, std::size_t(got));
        if (qsizetype(pdf.size()) > kLargestPdf) {
            // Too large to open: its bytes are read as they stand, as without decoding,
            // and it counts as not decoded.
            m_out.text(QByteArrayView(pdf.data(), qsizetype(pdf.size())));
            pdf.clear();
            pdf.shrink_to_fit();
            readAsIs(source, false);
            return false;
        }
    }
    return pdfText(QByteArrayView(pdf.data(), qsizetype(pdf.size())), m_out, m_input.stop);
}

} // namespace

bool decodeFile(FileKind kind, const DecoderInput &input, DecodedText &out,
                std::atomic<qint64> &bytesRead)
{
    return Decoder(input, out, bytesRead).decode(kind);
}

} // namespace trawlix
