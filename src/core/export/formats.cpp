#include "export/formats.h"

#include <QStringEncoder>

#include <algorithm>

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
constexpr QStringView linkStart = u"<a href=\"mailto:";
constexpr QStringView linkMiddle = u"\">";
constexpr QStringView linkEnd = u"</a><br>";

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

qsizetype maxFileTextSize(qsizetype utf16Size)
{
    return QStringEncoder(QStringEncoder::Utf8).requiredSpace(utf16Size);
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

bool needsEscaping(QStringView entry)
{
    // All four sort at or below '>', where few address characters do.
    return std::any_of(entry.begin(), entry.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u <= u'>' && (u == u'&' || u == u'<' || u == u'>' || u == u'"');
    });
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

// File bytes written piece by piece into one buffer sized up front for the usual case, so
// that building a file of 100,000 lines costs little more than copying its bytes: no second
// copy of the text, and fixed pieces encoded once and then copied.
class FileTextBuffer
{
public:
    explicit FileTextBuffer(qsizetype utf16Size)
        : m_bytes(maxFileTextSize(utf16Size), Qt::Uninitialized)
        , m_out(m_bytes.data())
    {}

    // The one place where text becomes UTF-8 file bytes.
    void append(QStringView text)
    {
        makeRoom(maxFileTextSize(text.size()));
        m_out = m_utf8.appendToBuffer(m_out, text);
    }

    void append(const QByteArray &bytes)
    {
        makeRoom(bytes.size());
        m_out = std::copy(bytes.cbegin(), bytes.cend(), m_out);
    }

    QByteArray take()
    {
        m_bytes.truncate(m_out - m_bytes.constData());
        return std::move(m_bytes);
    }

private:
    void makeRoom(qsizetype size)
    {
        const qsizetype used = m_out - m_bytes.constData();
        if (m_bytes.size() - used < size) {
            m_bytes.resize(std::max(2 * m_bytes.size(), used + size));
            m_out = m_bytes.data() + used;
        }
    }

    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    QByteArray m_bytes;
    char *m_out;
};

qsizetype entriesSize(const QStringList &entries)
{
    qsizetype size = 0;
    for (const QString &entry : entries)
        size += entry.size();
    return size;
}

} // namespace

QByteArray fileText(QStringView text)
{
    FileTextBuffer bytes(text.size());
    bytes.append(text);
    return bytes.take();
}

QByteArray delimitedText(const QStringList &entries, const QString &delimiter,
                         const QString &specifier)
{
    const QByteArray before = fileText(specifier);
    const QByteArray after = fileText(specifier + delimiter + crlf.toString());
    FileTextBuffer text(entriesSize(entries)
                        + entries.size() * (2 * specifier.size() + delimiter.size() + crlf.size()));
    for (const QString &entry : entries) {
        text.append(before);
        text.append(entry);
        text.append(after);
    }
    return text.take();
}

QByteArray webPage(const QStringList &entries)
{
    qsizetype size = 0;
    for (const QStringView line : pageHead)
        size += line.size() + crlf.size();
    for (const QStringView line : pageTail)
        size += line.size() + crlf.size();
    const qsizetype linkSize = linkStart.size() + linkMiddle.size() + linkEnd.size() + crlf.size();
    size += 2 * entriesSize(entries) + entries.size() * linkSize;

    QByteArray bytes;
    bytes.reserve(size); // exact unless an entry needs entities or references
    for (const QStringView line : pageHead) {
        appendPageText(bytes, line);
        appendPageText(bytes, crlf);
    }
    for (const QString &entry : entries) {
        // Harvested addresses never need escaping; only typed ones pay for it.
        const QString shown = needsEscaping(entry) ? escaped(entry) : entry;
        appendPageText(bytes, linkStart);
        appendPageText(bytes, shown);
        appendPageText(bytes, linkMiddle);
        appendPageText(bytes, shown);
        appendPageText(bytes, linkEnd);
        appendPageText(bytes, crlf);
    }
    for (const QStringView line : pageTail) {
        appendPageText(bytes, line);
        appendPageText(bytes, crlf);
    }
    return bytes;
}

QByteArray plainLines(const QStringList &entries)
{
    const QByteArray end = fileText(crlf);
    FileTextBuffer text(entriesSize(entries) + entries.size() * crlf.size());
    for (const QString &entry : entries) {
        text.append(entry);
        text.append(end);
    }
    return text.take();
}

} // namespace trawlix
