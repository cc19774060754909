#include "export/formats.h"

#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace trawlix {
namespace {

constexpr QStringView crlf = u"\r\n";

constexpr QStringView pageHead[] = {
    u"<html>",
    u"<head>",
    u"<meta http-equiv=\"Content-Type\"",
    u"content=\"text/html; charset=iso-8859-1\">",
    u"<meta name=\"GENERATOR\" content=\"Email Address Trawlix\">",
    u"<title>htttp:</title>",
    u"</head>",
    u"<body>",
};
constexpr QStringView pageTail[] = {u"</body>", u"</html>"};
constexpr char linkStart[] = "<a href=\"mailto:";
constexpr char linkMiddle[] = "\">";
constexpr char linkEnd[] = "</a><br>\r\n";

// A page's text in ISO-8859-1, as its head declares; a character beyond it as a numeric
// character reference, which the page's reader turns back into the character.
void appendPageText(QByteArray &bytes, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c <= 0xFF) {
            bytes += char(c);
            continue;
        }
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[++i].unicode());
        else if (QChar::isSurrogate(c))
            code = QChar::ReplacementCharacter;
        bytes += "&#";
        bytes += QByteArray::number(uint(code));
        bytes += ';';
    }
}

QByteArray pageLines(const QStringView *lines, std::size_t count)
{
    QByteArray bytes;
    for (std::size_t i = 0; i < count; ++i) {
        appendPageText(bytes, lines[i]);
        appendPageText(bytes, crlf);
    }
    return bytes;
}

// The characters written as entities in a page.
QStringView entity(QChar c)
{
    switch (c.unicode()) {
    case u'&':
        return u"&amp;";
    case u'<':
        return u"&lt;";
    case u'>':
        return u"&gt;";
    case u'"':
        return u"&quot;";
    default:
        return {};
    }
}

bool isSpecial(char16_t c)
{
    // All four sort at or below '>', where few address characters do.
    return c <= u'>' && (c == u'&' || c == u'<' || c == u'>' || c == u'"');
}

QString escaped(QStringView entry)
{
    QString text;
    for (const QChar c : entry) {
        const QStringView replacement = entity(c);
        if (replacement.isEmpty())
            text += c;
        else
            text += replacement;
    }
    return text;
}

// Room for `size` more bytes at the end of `out`, growing it by half again at least, so
// that encoding entry after entry into one array costs a copy of its bytes now and then.
char *grow(QByteArray &out, qsizetype size)
{
    const qsizetype used = out.size();
    if (out.capacity() - used < size)
        out.reserve(std::max(used + size, used + used / 2 + 256));
    out.resize(used + size);
    return out.data() + used;
}

char *copyBytes(char *to, QByteArrayView bytes)
{
    std::memcpy(to, bytes.data(), std::size_t(bytes.size()));
    return to + bytes.size();
}

// Copies `text` one byte a character; stops before the first character for which
// `fits` is false and gives the number copied.
template<typename Fits>
qsizetype narrowWhile(const QStringView text, char *to, Fits fits)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    for (; i < size && fits(units[i]); ++i)
        to[i] = char(units[i]);
    return i;
}

} // namespace

QByteArray fileText(QStringView text)
{
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray bytes(utf8.requiredSpace(text.size()), Qt::Uninitialized);
    bytes.truncate(utf8.appendToBuffer(bytes.data(), text) - bytes.constData());
    return bytes;
}

ExportFormat ExportFormat::delimited(const QString &delimiter, const QString &specifier)
{
    ExportFormat format;
    format.delimiter = delimiter;
    format.specifier = specifier;
    return format;
}

ExportFormat ExportFormat::plainLines()
{
    return ExportFormat();
}

ExportFormat ExportFormat::webPage()
{
    ExportFormat format;
    format.kind = Kind::WebPage;
    return format;
}

ExportEncoder::ExportEncoder(const ExportFormat &format)
    : m_kind(format.kind)
{
    if (m_kind == ExportFormat::Kind::Lines) {
        m_before = fileText(format.specifier);
        m_after = fileText(format.specifier + format.delimiter + format.lineEnd);
    }
}

void ExportEncoder::appendHead(QByteArray &out) const
{
    if (m_kind == ExportFormat::Kind::WebPage)
        out += pageLines(pageHead, std::size(pageHead));
}

void ExportEncoder::appendTail(QByteArray &out) const
{
    if (m_kind == ExportFormat::Kind::WebPage)
        out += pageLines(pageTail, std::size(pageTail));
}

void ExportEncoder::appendEntry(QStringView entry, QByteArray &out) const
{
    if (m_kind == ExportFormat::Kind::WebPage) {
        appendWebEntry(entry, out);
        return;
    }
    // UTF-8 takes at most three bytes for a UTF-16 unit.
    char *to = copyBytes(grow(out, m_before.size() + 3 * entry.size() + m_after.size()), m_before);
    // ASCII, as harvested addresses are, is its own UTF-8; the rest goes through the encoder.
    const qsizetype ascii = narrowWhile(entry, to, [](char16_t c) { return c < 0x80; });
    to += ascii;
    if (ascii < entry.size()) {
        QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        to = utf8.appendToBuffer(to, entry.sliced(ascii));
    }
    to = copyBytes(to, m_after);
    out.truncate(to - out.constData());
}

void ExportEncoder::appendWebEntry(QStringView entry, QByteArray &out) const
{
    const qsizetype fixed
        = qsizetype(std::strlen(linkStart) + std::strlen(linkMiddle) + std::strlen(linkEnd));
    const qsizetype used = out.size();
    char *to = copyBytes(grow(out, fixed + 2 * entry.size()), linkStart);
    // Harvested addresses are Latin-1 and need no entities: copied as they stand. Only
    // typed ones pay for escaping and references.
    const qsizetype latin1
        = narrowWhile(entry, to, [](char16_t c) { return c <= 0xFF && !isSpecial(c); });
    if (latin1 == entry.size()) {
        const char *shown = to;
        to = copyBytes(to + latin1, linkMiddle);
        to = copyBytes(std::copy_n(shown, latin1, to), linkEnd);
        out.truncate(to - out.constData());
        return;
    }
    out.truncate(used);
    const QString shown = escaped(entry);
    out += linkStart;
    appendPageText(out, shown);
    out += linkMiddle;
    appendPageText(out, shown);
    out += linkEnd;
}

bool writeExport(const ExportFormat &format, qsizetype size, const EntrySlices &entries,
                 const std::function<bool(QByteArrayView)> &write)
{
    const ExportEncoder encoder(format);
    QByteArray piece;
    encoder.appendHead(piece);
    qsizetype first = 0;
    do {
        const qsizetype count = std::min(kExportSlice, size - first);
        if (count > 0)
            entries(first, count, [&](QStringView entry) { encoder.appendEntry(entry, piece); });
        first += count;
        if (first == size)
            encoder.appendTail(piece);
        if (!piece.isEmpty() && !write(piece))
            return false;
        piece.resize(0); // keeps its memory for the next slice
    } while (first < size);
    return true;
}

QByteArray exportBytes(const ExportFormat &format, const QStringList &entries)
{
    const ExportEncoder encoder(format);
    QByteArray bytes;
    encoder.appendHead(bytes);
    for (const QString &entry : entries)
        encoder.appendEntry(entry, bytes);
    encoder.appendTail(bytes);
    return bytes;
}

QByteArray delimitedText(const QStringList &entries, const QString &delimiter,
                         const QString &specifier)
{
    return exportBytes(ExportFormat::delimited(delimiter, specifier), entries);
}

QByteArray webPage(const QStringList &entries)
{
    return exportBytes(ExportFormat::webPage(), entries);
}

QByteArray plainLines(const QStringList &entries)
{
    return exportBytes(ExportFormat::plainLines(), entries);
}

} // namespace trawlix
