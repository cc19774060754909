// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/formats.h"

#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <type_traits>

#include <emmintrin.h> // SSE2: part of every x86-64 processor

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

// Copies `text` to `to`, one byte a unit, if every unit is below `limit` and, when
// `noEntities`, none is one of & < > "; else gives false, and what was copied is of no use.
// Eight units at a time: every entry of a list of millions passes here, twice for a page.
bool narrowCopy(QStringView text, char *to, char16_t limit, bool noEntities)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    // A unit at or above `limit` has a bit outside the low bits (limit is a power of two).
    const __m128i high = _mm_set1_epi16(short(~(limit - 1)));
    __m128i bad = _mm_setzero_si128();
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        bad = _mm_or_si128(bad, _mm_and_si128(v, high));
        if (noEntities) {
            bad = _mm_or_si128(bad, _mm_cmpeq_epi16(v, _mm_set1_epi16('&')));
            bad = _mm_or_si128(bad, _mm_cmpeq_epi16(v, _mm_set1_epi16('<')));
            bad = _mm_or_si128(bad, _mm_cmpeq_epi16(v, _mm_set1_epi16('>')));
            bad = _mm_or_si128(bad, _mm_cmpeq_epi16(v, _mm_set1_epi16('"')));
        }
        _mm_storel_epi64(reinterpret_cast<__m128i *>(to + i), _mm_packus_epi16(v, v));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(bad, _mm_setzero_si128())) != 0xFFFF)
        return false;
    for (; i < size; ++i) {
        const char16_t c = units[i];
        if (c >= limit || (noEntities && isSpecial(c)))
            return false;
        to[i] = char(c);
    }
    return true;
}

// The same for Latin-1 text, sixteen characters at a time.
bool narrowCopy(QLatin1StringView text, char *to, char16_t limit, bool noEntities)
{
    const char *bytes = text.data();
    const qsizetype size = text.size();
    const bool asciiOnly = limit <= 0x80;
    __m128i bad = _mm_setzero_si128(); // the top bit of a byte marks a misfit
    qsizetype i = 0;
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
        if (asciiOnly)
            bad = _mm_or_si128(bad, v);
        if (noEntities) {
            bad = _mm_or_si128(bad, _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
            bad = _mm_or_si128(bad, _mm_cmpeq_epi8(v, _mm_set1_epi8('<')));
            bad = _mm_or_si128(bad, _mm_cmpeq_epi8(v, _mm_set1_epi8('>')));
            bad = _mm_or_si128(bad, _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), v);
    }
    if (_mm_movemask_epi8(bad) != 0)
        return false;
    for (; i < size; ++i) {
        const char16_t c = static_cast<unsigned char>(bytes[i]);
        if (c >= limit || (noEntities && isSpecial(c)))
            return false;
        to[i] = char(c);
    }
    return true;
}

QStringView asUtf16(QStringView text)
{
    return text;
}

QString asUtf16(QLatin1StringView text)
{
    return QString(text);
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

void ExportEncoder::appendEntry(QAnyStringView entry, QByteArray &out) const
{
    entry.visit([&](auto text) {
        using View = decltype(text);
        if constexpr (std::is_same_v<View, QUtf8StringView>) {
            appendText(QString::fromUtf8(text), out);
        } else {
            appendText(text, out);
        }
    });
}

template<typename View>
void ExportEncoder::appendText(View entry, QByteArray &out) const
{
    if (m_kind == ExportFormat::Kind::WebPage) {
        appendWebEntry(entry, out);
        return;
    }
    // UTF-8 takes at most three bytes for a UTF-16 unit, two for a Latin-1 character.
    char *to = copyBytes(grow(out, m_before.size() + 3 * entry.size() + m_after.size()), m_before);
    // ASCII, as harvested addresses are, is its own UTF-8; the rest goes through the encoder.
    if (narrowCopy(entry, to, 0x80, false)) {
        to += entry.size();
    } else {
        QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        to = utf8.appendToBuffer(to, asUtf16(entry));
    }
    to = copyBytes(to, m_after);
    out.truncate(to - out.constData());
}

template<typename View>
void ExportEncoder::appendWebEntry(View entry, QByteArray &out) const
{
    const qsizetype fixed
        = qsizetype(std::strlen(linkStart) + std::strlen(linkMiddle) + std::strlen(linkEnd));
    const qsizetype used = out.size();
    char *to = copyBytes(grow(out, fixed + 2 * entry.size()), linkStart);
    // Harvested addresses are Latin-1 and need no entities: copied as they stand. Only
    // typed ones pay for escaping and references.
    if (narrowCopy(entry, to, 0x100, true)) {
        const qsizetype latin1 = entry.size();
        const char *shown = to;
        to = copyBytes(to + latin1, linkMiddle);
        to = copyBytes(std::copy_n(shown, latin1, to), linkEnd);
        out.truncate(to - out.constData());
        return;
    }
    out.truncate(used);
    const QString shown = escaped(asUtf16(entry));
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
            entries(first, count, [&](QAnyStringView entry) { encoder.appendEntry(entry, piece); });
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
    // The texts lie all over the heap: fetch a few entries ahead.
    constexpr qsizetype kAhead = 8;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i + kAhead < entries.size())
            __builtin_prefetch(entries.at(i + kAhead).constData());
        encoder.appendEntry(entries.at(i), bytes);
    }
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
