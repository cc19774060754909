// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/filedecoder.h"

#include "decode/decodedtext.h"
#include "decode/decodesource.h"
#include "decode/mailtext.h"
#include "decode/parsedmessages.h"
#include "decode/pdftext.h"
#include "decode/xmltext.h"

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

using namespace decoding;

// The largest message of a mail file that is decoded; a larger one is read as it stands.
constexpr std::size_t kLargestMessage = 32 * 1024 * 1024;
// Threads reading the messages of an mbox.
constexpr int kMailWorkers = 2;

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
    // A member outside any compressed stream has passed its checks once it ends; inside
    // one, only once the stream's own check has passed.
    void memberEnd() override
    {
        m_out.memberEnd();
        if (m_unchecked == 0)
            m_out.checked();
    }
    void enterChecked() { ++m_unchecked; }
    void leaveChecked(bool passed)
    {
        --m_unchecked;
        if (passed && m_unchecked == 0)
            m_out.checked();
    }
    qint64 count() const { return m_count; }

private:
    DecodedText &m_out;
    qint64 m_count = 0;
    int m_unchecked = 0; // compressed streams open around the member in hand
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
    m_out.enterChecked();
    Result result = kind == FileKind::Archive ? decodeAs(kind, *inner, depth)
                                              : decodeAs(kind, *inner, depth + 1);
    // The rest of the stream (an archive's padding) is decoded too, for its check.
    const char *data = nullptr;
    qsizetype got = 0;
    while (result == Result::Completed && (got = inner->next(&data)) > 0) {
    }
    if (got < 0)
        result = inner->fault();
    m_out.leaveChecked(result == Result::Completed);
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
        // Messages of a mailbox are much alike in size: the next one is likely to fit.
        const std::size_t likelySize = std::min(message.size(), std::size_t(1024 * 1024));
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
        message.reserve(likelySize);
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
