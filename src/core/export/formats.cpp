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

qsizetype maxFileTextSize(qsizetype utf16Size)
{
    return QStringEncoder(QStringEncoder::Utf8).requiredSpace(utf16Size);
}

// The characters written as entities in a page.
QStringView entity(QChar c)
{
    switch (c.unicode()) {
    case u'&': return u"&amp;";
    case u'<': return u"&lt;";
    case u'>': return u"&gt;";
    case u'"': return u"&quot;";
    default: return {};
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
    {
    }

    // The one place where text becomes file bytes.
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
    qsizetype fixedSize = 0;
    for (const QStringView line : pageHead)
        fixedSize += line.size() + crlf.size();
    for (const QStringView line : pageTail)
        fixedSize += line.size() + crlf.size();
    const qsizetype linkSize = linkStart.size() + linkMiddle.size() + linkEnd.size() + crlf.size();

    const QByteArray start = fileText(linkStart);
    const QByteArray middle = fileText(linkMiddle);
    const QByteArray end = fileText(linkEnd.toString() + crlf.toString());
    FileTextBuffer text(fixedSize + 2 * entriesSize(entries) + entries.size() * linkSize);
    for (const QStringView line : pageHead) {
        text.append(line);
        text.append(crlf);
    }
    for (const QString &entry : entries) {
        // Harvested addresses never need escaping; only typed ones pay for it.
        const QString shown = needsEscaping(entry) ? escaped(entry) : entry;
        text.append(start);
        text.append(shown);
        text.append(middle);
        text.append(shown);
        text.append(end);
    }
    for (const QStringView line : pageTail) {
        text.append(line);
        text.append(crlf);
    }
    return text.take();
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
