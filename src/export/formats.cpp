/*
 * Turns a list of entries into file bytes in one of three shapes: delimited records, an HTML page
 * of mailto links, or plain lines. Each builder first reserves its string from totalSize, then
 * appends entry by entry with CRLF line ends, and hands the text to fileText for UTF-8 encoding.
 * The web page passes every entry through appendEscaped, so the four HTML-special characters are
 * escaped in both the link target and the link text.
 */
#include "export/formats.h"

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

// Sums the entry lengths in UTF-16 units plus a fixed overhead per entry; for example, entries of
// 5 and 7 characters with perEntry 2 give 16. It only sizes a reserve(), so an underestimate costs
// a reallocation and nothing more.
qsizetype totalSize(const QStringList &entries, qsizetype perEntry)
{
    qsizetype size = 0;
    for (const QString &entry : entries)
        size += entry.size() + perEntry;
    return size;
}

bool needsEscaping(QChar c)
{
    return c == u'&' || c == u'<' || c == u'>' || c == u'"';
}

void appendEscaped(QString &out, const QString &entry)
{
    // Most entries contain none of the four characters and are appended whole, which skips the
    // per-character loop.
    if (std::none_of(entry.cbegin(), entry.cend(), needsEscaping)) {
        out += entry;
        return;
    }
    for (const QChar c : entry) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        default: out += c;
        }
    }
}

} // namespace

QByteArray fileText(const QString &text)
{
    return text.toUtf8();
}

QByteArray delimitedText(const QStringList &entries, const QString &delimiter,
                         const QString &specifier)
{
    QString text;
    // Per entry this counts the specifier on both sides, the delimiter and CRLF; for example,
    // specifier "'" and delimiter "," turn a@b into 'a@b',CRLF, which is 3 + 2 + 1 + 2 = 8 units.
    // The delimiter follows every entry, the last one included.
    text.reserve(totalSize(entries, 2 * specifier.size() + delimiter.size() + crlf.size()));
    for (const QString &entry : entries) {
        text += specifier;
        text += entry;
        text += specifier;
        text += delimiter;
        text += crlf;
    }
    return fileText(text);
}

QByteArray webPage(const QStringList &entries)
{
    QString text;
    // This is a rough reserve: each entry is written twice, so its share is doubled, and the fixed
    // 512 covers the head and tail lines.
    text.reserve(512 + totalSize(entries, 40) * 2);
    for (const QStringView line : pageHead) {
        text += line;
        text += crlf;
    }
    for (const QString &entry : entries) {
        text += linkStart;
        // The same entry is escaped for the href and for the visible text, so an & becomes &amp;
        // in both places.
        appendEscaped(text, entry);
        text += linkMiddle;
        appendEscaped(text, entry);
        text += linkEnd;
        text += crlf;
    }
    for (const QStringView line : pageTail) {
        text += line;
        text += crlf;
    }
    return fileText(text);
}

QByteArray plainLines(const QStringList &entries)
{
    QString text;
    // Every entry, the last included, is followed by CRLF, and an empty list gives an empty array.
    text.reserve(totalSize(entries, crlf.size()));
    for (const QString &entry : entries) {
        text += entry;
        text += crlf;
    }
    return fileText(text);
}

} // namespace trawlix
