// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Compressed files, archives and PDFs that tests build at run time, with libarchive's
// writer and by hand.
#include <QByteArray>
#include <QList>

#include <archive.h>
#include <archive_entry.h>

namespace fixtures {

// One regular file to put in an archive: its path inside the archive and its content.
struct Member
{
    QByteArray name;
    QByteArray bytes;
};

// The container archiveOf writes. Raw has no container around the data, and compressed uses it
// with a single member.
enum class Format {
    Raw,
    Zip,
    Tar,
    Cpio,
    SevenZip
};
// Compression applied over the whole container output; None leaves the container as written.
enum class Filter {
    None,
    Gzip,
    Bzip2,
    Xz,
    Zstd,
    Lz4,
    Lzip
};

// Builds the archive in memory: libarchive hands each finished block to the write callback, which
// appends it to out. Every member becomes a regular file with mode 0644. Non-null options and
// passphrase are passed straight to libarchive before opening.
inline QByteArray archiveOf(Format format, Filter filter, const QList<Member> &members,
                            const char *options = nullptr, const char *passphrase = nullptr)
{
    archive *a = archive_write_new();
    switch (format) {
    case Format::Raw:
        archive_write_set_format_raw(a);
        break;
    case Format::Zip:
        archive_write_set_format_zip(a);
        break;
    case Format::Tar:
        archive_write_set_format_pax_restricted(a);
        break;
    case Format::Cpio:
        archive_write_set_format_cpio_newc(a);
        break;
    case Format::SevenZip:
        archive_write_set_format_7zip(a);
        break;
    }
    switch (filter) {
    case Filter::None:
        break;
    case Filter::Gzip:
        archive_write_add_filter_gzip(a);
        break;
    case Filter::Bzip2:
        archive_write_add_filter_bzip2(a);
        break;
    case Filter::Xz:
        archive_write_add_filter_xz(a);
        break;
    case Filter::Zstd:
        archive_write_add_filter_zstd(a);
        break;
    case Filter::Lz4:
        archive_write_add_filter_lz4(a);
        break;
    case Filter::Lzip:
        archive_write_add_filter_lzip(a);
        break;
    }
    if (options)
        archive_write_set_options(a, options);
    if (passphrase)
        archive_write_set_passphrase(a, passphrase);
    // A last block of 1 byte stops libarchive from padding the final block, so the output ends
    // where the data ends.
    archive_write_set_bytes_in_last_block(a, 1);
    QByteArray out;
    // The lambda captures nothing, so it converts to libarchive's plain function-pointer callback.
    // Its target is &out, passed as client data at open.
    const auto write = [](archive *, void *target, const void *data, size_t size) -> la_ssize_t {
        static_cast<QByteArray *>(target)->append(static_cast<const char *>(data), qsizetype(size));
        return la_ssize_t(size);
    };
    archive_write_open(a, &out, nullptr, write, nullptr);
    for (const Member &member : members) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, member.name.constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // The size goes in before the header is written, since formats such as tar record it
        // there. The data then follows in a single call.
        archive_entry_set_size(entry, member.bytes.size());
        archive_write_header(a, entry);
        archive_write_data(a, member.bytes.constData(), size_t(member.bytes.size()));
        archive_entry_free(entry);
    }
    // Closing flushes the filter and any trailer into out, so it must come before out is returned.
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

// One stream of the given filter over bytes, with no container: compressed(Filter::Gzip, message)
// gives a gzip file whose content is message.
inline QByteArray compressed(Filter filter, const QByteArray &bytes)
{
    return archiveOf(Format::Raw, filter, {{"data", bytes}});
}

// A one-page PDF whose text is `text` in a FlateDecode stream, with a link annotation to
// `uri` written as a hex string, so that neither shows in the file's raw bytes. It is
// `head`, then `gap` NUL bytes (white space to a PDF reader, a hole in a sparse file), then
// `body`; `comment` is a comment line at the end of the head.
struct PdfParts
{
    // The version line, a line of high bytes and, when given, the comment line.
    QByteArray head;
    // Only a count: the NUL bytes themselves are not stored, but the body's offsets already allow
    // for them.
    qint64 gap = 0;
    // The six objects, the xref table and the trailer.
    QByteArray body;
};

// The six objects are numbered 1 to 6 in list order and refer to each other by those numbers.
// Catalog 1 leads to pages 2, then to page 3, which uses contents 4, font 5 and annotation 6.
inline PdfParts pdfParts(const QByteArray &text, const QByteArray &uri, qint64 gap = 0,
                         const QByteArray &comment = {})
{
    const QByteArray content = "BT /F1 12 Tf 72 720 Td (" + text + ") Tj ET";
    // qCompress puts a 4-byte length before the zlib stream, and mid(4) removes it.
    const QByteArray deflated = qCompress(content).mid(4); // a zlib stream, as FlateDecode is
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> /Annots [6 0 R] >>",
        "<< /Length " + QByteArray::number(deflated.size()) + " /Filter /FlateDecode >>\nstream\n"
            + deflated + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /Annot /Subtype /Link /Rect [72 700 300 730] /Border [0 0 0] "
        "/A << /S /URI /URI <"
            + uri.toHex() + "> >> >>",
    };
    PdfParts pdf;
    pdf.head = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    if (!comment.isEmpty())
        pdf.head += "% " + comment + "\n";
    pdf.gap = gap;
    // Xref offsets count from the start of the file, so body positions include the head and the
    // gap. With no comment the head is 15 bytes, so with a gap of 100 object 1 starts at byte 115.
    const qint64 start = pdf.head.size() + gap;
    QList<qint64> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at its "N 0 obj" line.
        offsets.append(start + pdf.body.size());
        pdf.body += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qint64 xref = start + pdf.body.size();
    // Entry 0 is the head of the free list, so the section lists one entry more than there are
    // objects.
    pdf.body += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qint64 offset : offsets)
        pdf.body += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // startxref gives the byte offset of the "xref" keyword, computed the same way as the object
    // offsets.
    pdf.body += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1)
        + " /Root 1 0 R >>\n"
          "startxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// The whole file with no gap and no comment, so head and body joined match the offsets written.
inline QByteArray pdfWith(const QByteArray &text, const QByteArray &uri)
{
    const PdfParts pdf = pdfParts(text, uri);
    return pdf.head + pdf.body;
}

} // namespace fixtures
