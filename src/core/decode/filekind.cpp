// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/filekind.h"

#include <QByteArray>

#include <zlib.h>

#include <array>

namespace trawlix {

namespace {

// All the bytes of a literal, also those after a NUL.
template<std::size_t N>
QByteArrayView magic(const char (&bytes)[N])
{
    return QByteArrayView(bytes, qsizetype(N - 1));
}

bool startsWith(QByteArrayView bytes, QByteArrayView magic, qsizetype at = 0)
{
    return bytes.size() >= at + magic.size() && bytes.sliced(at, magic.size()) == magic;
}

unsigned byteAt(QByteArrayView b, qsizetype at)
{
    return static_cast<unsigned char>(b[at]);
}

unsigned little16(QByteArrayView b, qsizetype at)
{
    return byteAt(b, at) | byteAt(b, at + 1) << 8;
}

quint32 little32(QByteArrayView b, qsizetype at)
{
    return little16(b, at) | quint32(little16(b, at + 2)) << 16;
}

bool crcMatches(QByteArrayView b, qsizetype from, qsizetype count, qsizetype crcAt)
{
    if (b.size() < from + count || b.size() < crcAt + 4)
        return false;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(b.data() + from), uInt(count));
    return crc == little32(b, crcAt);
}

// `count` bytes from `at` on, all of them digits of `base` (8 or 16).
bool allDigits(QByteArrayView bytes, qsizetype at, qsizetype count, int base)
{
    if (bytes.size() < at + count)
        return false;
    for (const char c : bytes.sliced(at, count)) {
        const bool octal = c >= '0' && c <= '7';
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!(base == 8 ? octal : hex))
            return false;
    }
    return true;
}

// A cpio header in ASCII is its magic and then only digits, and the name that follows it
// ends in a NUL where its size field says; a list of numbers such as telephone numbers
// may begin with "070701" but breaks that run.
bool isAsciiCpio(QByteArrayView b)
{
    qsizetype header = 0;
    qsizetype name = 0;
    bool ok = false;
    if (startsWith(b, magic("070707")) && allDigits(b, 6, 70, 8)) {
        header = 76;
        name = b.sliced(59, 6).toLongLong(&ok, 8);
    } else if ((startsWith(b, magic("070701")) || startsWith(b, magic("070702")))
               && allDigits(b, 6, 104, 16)) {
        header = 110;
        name = b.sliced(94, 8).toLongLong(&ok, 16);
    }
    return ok && name > 0 && b.size() >= header + name && b[header + name - 1] == '\0';
}

bool isBinaryCpio(QByteArrayView b)
{
    if (b.size() < 26 || !(startsWith(b, magic("\xc7\x71")) || startsWith(b, magic("\x71\xc7"))))
        return false;
    const bool little = b[0] == '\xc7';
    const unsigned name = little ? little16(b, 20) : (byteAt(b, 20) << 8 | byteAt(b, 21));
    return name > 0 && b.size() >= 26 + name && b[26 + name - 1] == '\0';
}

// A POSIX or GNU tar header: "ustar" and a checksum that adds up.
bool isTar(QByteArrayView b)
{
    if (b.size() < 512 || !startsWith(b, magic("ustar"), 257))
        return false;
    QByteArrayView field = b.sliced(148, 8);
    while (!field.isEmpty() && (field.back() == '\0' || field.back() == ' '))
        field.chop(1);
    while (!field.isEmpty() && field.front() == ' ')
        field = field.sliced(1);
    bool ok = false;
    const qint64 checksum = QByteArray(field.data(), field.size()).toLongLong(&ok, 8);
    if (!ok)
        return false;
    qint64 sum = 0;
    for (qsizetype i = 0; i < 512; ++i)
        sum += (i >= 148 && i < 156) ? ' ' : byteAt(b, i);
    return sum == checksum;
}

// A zip's first local header: a method libarchive knows, a name, and sizes that fit.
bool isZip(QByteArrayView b)
{
    if (b.size() < 30 || !startsWith(b, magic("PK\x03\x04")))
        return false;
    const unsigned version = little16(b, 4);
    const unsigned method = little16(b, 8);
    const unsigned nameLength = little16(b, 26);
    const bool knownMethod = method == 0 || method == 8 || method == 9 || method == 12
        || method == 14 || method == 93 || method == 95 || method == 98 || method == 99;
    return version < 100 && knownMethod && nameLength > 0;
}

bool isBzip2(QByteArrayView b)
{
    // "BZh", the block size, then the magic of the first block or of the stream's end.
    return startsWith(b, magic("BZh")) && b.size() >= 10 && b[3] >= '1' && b[3] <= '9'
        && (startsWith(b, magic("\x31\x41\x59\x26\x53\x59"), 4)
            || startsWith(b, magic("\x17\x72\x45\x38\x50\x90"), 4));
}

bool isZstd(QByteArrayView b)
{
    return startsWith(b, magic("\x28\xb5\x2f\xfd")) && b.size() > 4 && (byteAt(b, 4) & 0x08) == 0;
}

bool isLz4(QByteArrayView b)
{
    // Version 01, a reserved bit clear, and a block size from 64 KiB to 4 MiB.
    return startsWith(b, magic("\x04\x22\x4d\x18")) && b.size() > 6 && (byteAt(b, 4) & 0xc2) == 0x40
        && (byteAt(b, 5) & 0x8f) == 0 && (byteAt(b, 5) >> 4) >= 4;
}

bool isLzip(QByteArrayView b)
{
    // Version 1; the dictionary from 4 KiB to 512 MiB.
    return startsWith(b, magic("LZIP\x01")) && b.size() > 5 && (byteAt(b, 5) & 0x1f) >= 12
        && (byteAt(b, 5) & 0x1f) <= 29;
}

bool isCompress(QByteArrayView b)
{
    // Reserved bits clear; codes of 9 to 16 bits.
    return startsWith(b, magic("\x1f\x9d")) && b.size() > 2 && (byteAt(b, 2) & 0x60) == 0
        && (byteAt(b, 2) & 0x1f) >= 9 && (byteAt(b, 2) & 0x1f) <= 16;
}

bool isSevenZip(QByteArrayView b)
{
    // Major version 0; the start header's CRC.
    return startsWith(b, magic("7z\xbc\xaf\x27\x1c")) && b.size() >= 32 && b[6] == '\0'
        && crcMatches(b, 12, 20, 8);
}

bool isCompressed(QByteArrayView b)
{
    return isGzip(b) || isBzip2(b) || isXz(b) || isLzip(b) || isZstd(b) || isLz4(b)
        || isCompress(b);
}

bool isArchive(QByteArrayView b)
{
    return isZip(b) || isSevenZip(b) || isTar(b) || isAsciiCpio(b) || isBinaryCpio(b);
}

bool isFieldNameCharacter(char c)
{
    return c > ' ' && c < 127 && c != ':';
}

// A block of header fields ("Name: value", continued on lines that begin with a blank)
// that holds at least two fields, one of them a field every message has, and ends with an
// empty line or runs past what was looked at.
bool isHeaderBlock(QByteArrayView b)
{
    static constexpr std::array<QByteArrayView, 8> kMessageFields = {
        "from", "to", "subject", "date", "message-id", "received", "return-path", "mime-version"};
    int fields = 0;
    bool known = false;
    qsizetype at = 0;
    for (;;) {
        const qsizetype end = b.indexOf('\n', at);
        if (end < 0)
            return fields >= 2 && known; // the header block goes on past the start
        QByteArrayView line = b.sliced(at, end - at);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            return fields >= 2 && known;
        if (line.front() == ' ' || line.front() == '\t') {
            if (fields == 0)
                return false;
        } else {
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                return false;
            for (const char c : line.first(colon)) {
                if (!isFieldNameCharacter(c))
                    return false;
            }
            const QByteArray name = line.first(colon).toByteArray().toLower();
            for (const QByteArrayView field : kMessageFields)
                known = known || name == field;
            ++fields;
        }
        at = end + 1;
    }
}

// An mbox: a "From " line, then a message's header block; or a message.
bool isMail(QByteArrayView b)
{
    if (startsWith(b, magic("From "))) {
        const qsizetype end = b.indexOf('\n');
        return end > 5 && isHeaderBlock(b.sliced(end + 1));
    }
    return isHeaderBlock(b);
}

} // namespace

bool isGzip(QByteArrayView b)
{
    // Deflate, and the reserved flag bits clear.
    return startsWith(b, magic("\x1f\x8b\x08")) && b.size() > 3 && (byteAt(b, 3) & 0xe0) == 0;
}

bool isXz(QByteArrayView b)
{
    // The stream flags and their CRC.
    return startsWith(b,
                      magic("\xfd"
                            "7zXZ\0"))
        && b.size() >= 12 && b[6] == '\0' && (byteAt(b, 7) & 0xf0) == 0 && crcMatches(b, 6, 2, 8);
}

FileKind sniffFileKind(QByteArrayView start)
{
    if (isCompressed(start))
        return FileKind::Compressed;
    if (isArchive(start))
        return FileKind::Archive;
    // Readers accept a PDF header anywhere in the first kilobyte.
    if (start.first(std::min(start.size(), kSniffSize)).indexOf("%PDF-") >= 0)
        return FileKind::Pdf;
    if (isMail(start))
        return FileKind::Mail;
    return FileKind::Plain;
}

} // namespace trawlix
