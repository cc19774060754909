#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace trawlix {

// The bytes of the text files the program writes, the web page aside: UTF-8, the system's
// 8-bit encoding on Linux, so ASCII addresses come out unchanged byte for byte.
QByteArray fileText(QStringView text);

// One line per entry: specifier + entry + specifier + delimiter, CR LF. Entries are written
// as they stand, even when they hold the specifier themselves.
QByteArray delimitedText(const QStringList &entries, const QString &delimiter,
                         const QString &specifier);

// A page of mail links: an eight-line head, one link line per entry, two closing lines, each
// line ending in CR LF. In the links, & < > and " are written as entities so that an address
// typed by hand cannot break the page; harvested addresses never hold them. The page is in
// ISO-8859-1, the charset its head declares: a character beyond it is written as a numeric
// character reference ("&#29992;"), a lone UTF-16 surrogate as that of U+FFFD.
QByteArray webPage(const QStringList &entries);

// One entry per line, each ending in CR LF (the overflow files).
QByteArray plainLines(const QStringList &entries);

} // namespace trawlix
