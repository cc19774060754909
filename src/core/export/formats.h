// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

namespace trawlix {

// The bytes of the text files the program writes, the web page aside: UTF-8, the system's
// 8-bit encoding on Linux, so ASCII addresses come out unchanged byte for byte.
QByteArray fileText(QStringView text);

// How a list is written out.
//
// Lines: one line per entry, specifier + entry + specifier + delimiter + line end, in
// UTF-8; entries are written as they stand, even when they hold the specifier themselves.
//
// Web page: an eight-line head, one link line per entry, two closing lines, each line
// ending in CR LF. In the links, & < > and " are written as entities so that an address
// typed by hand cannot break the page; harvested addresses never hold them. The page is in
// ISO-8859-1, the charset its head declares: a character beyond it is written as a numeric
// character reference ("&#29992;"), a lone UTF-16 surrogate as that of U+FFFD.
struct ExportFormat
{
    enum class Kind {
        Lines,
        WebPage
    };
    Kind kind = Kind::Lines;
    QString delimiter;
    QString specifier;
    QString lineEnd = QStringLiteral("\r\n");

    static ExportFormat delimited(const QString &delimiter, const QString &specifier);
    static ExportFormat plainLines(); // one entry per line, CR LF (the overflow files)
    static ExportFormat webPage();
};

// Turns entries into a format's bytes a piece at a time, so that a list of millions can be
// written a slice at a time (and between the events of a window) without its file's bytes
// ever existing whole. head, the entries in order, then tail give the whole file.
class ExportEncoder
{
public:
    explicit ExportEncoder(const ExportFormat &format);

    void appendHead(QByteArray &out) const;
    // Latin-1 and UTF-16 entries are encoded without a conversion on the way.
    void appendEntry(QAnyStringView entry, QByteArray &out) const;
    void appendTail(QByteArray &out) const;

private:
    template<typename View>
    void appendText(View entry, QByteArray &out) const;
    template<typename View>
    void appendWebEntry(View entry, QByteArray &out) const;

    ExportFormat::Kind m_kind;
    QByteArray m_before; // the fixed bytes before and after each entry
    QByteArray m_after;
};

// Hands the entries first … first + count - 1 of a list to `visit`, one at a time, each as
// a view that needs to last for that call only.
using EntrySlices = std::function<void(qsizetype first, qsizetype count,
                                       const std::function<void(QAnyStringView)> &visit)>;

// Entries encoded per piece of a streamed export: a few hundred KiB of file bytes.
inline constexpr qsizetype kExportSlice = 4096;

// Encodes a list of `size` entries in `format` and hands the bytes to `write` in pieces of
// kExportSlice entries (the head with the first, the tail with the last). Stops as soon as
// `write` gives false, and then gives false itself.
bool writeExport(const ExportFormat &format, qsizetype size, const EntrySlices &entries,
                 const std::function<bool(QByteArrayView)> &write);

// The whole file of a list at once.
QByteArray exportBytes(const ExportFormat &format, const QStringList &entries);

// exportBytes() of each format, as the window's saves use them.
QByteArray delimitedText(const QStringList &entries, const QString &delimiter,
                         const QString &specifier);
QByteArray webPage(const QStringList &entries);
QByteArray plainLines(const QStringList &entries); // the overflow files

} // namespace trawlix
