#include "decode/filekind.h"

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

// A cpio header in ASCII is its magic and then only digits; a list of numbers such as
// telephone numbers may begin with "07070" but breaks that run with a separator.
bool isAsciiCpio(QByteArrayView b)
{
    if (startsWith(b, magic("070707")))
        return allDigits(b, 6, 70, 8);
    if (startsWith(b, magic("070701")) || startsWith(b, magic("070702")))
        return allDigits(b, 6, 104, 16);
    return false;
}

bool isBzip2(QByteArrayView b)
{
    // "BZh", the block size, then the magic of the first block or of the stream's end.
    return startsWith(b, magic("BZh")) && b.size() >= 10 && b[3] >= '1' && b[3] <= '9'
        && (startsWith(b, magic("\x31\x41\x59\x26\x53\x59"), 4)
            || startsWith(b, magic("\x17\x72\x45\x38\x50\x90"), 4));
}

// The signatures of the compressions and archives the decoder opens, each one that
// libarchive decodes in this process (none that would make it start another program).
bool isContainer(QByteArrayView b)
{
    return startsWith(b, magic("\x1f\x8b\x08")) // gzip (deflate)
        || isBzip2(b)
        || startsWith(b,
                      magic("\xfd"
                            "7zXZ\0"))                                              // xz
        || startsWith(b, magic("LZIP\x01"))                                         // lzip
        || startsWith(b, magic("\x28\xb5\x2f\xfd"))                                 // zstd
        || startsWith(b, magic("\x04\x22\x4d\x18"))                                 // lz4
        || startsWith(b, magic("\x1f\x9d"))                                         // compress (.Z)
        || startsWith(b, magic("PK\x03\x04")) || startsWith(b, magic("PK\x05\x06")) // zip
        || startsWith(b, magic("7z\xbc\xaf\x27\x1c"))                               // 7-Zip
        || startsWith(b, magic("ustar"), 257) // tar (POSIX and GNU)
        || isAsciiCpio(b) || startsWith(b, magic("\xc7\x71"))
        || startsWith(b, magic("\x71\xc7")); // cpio, binary
}

} // namespace

FileKind sniffFileKind(QByteArrayView start)
{
    if (isContainer(start))
        return FileKind::Container;
    // Readers accept a PDF header anywhere in the first kilobyte.
    if (start.first(std::min(start.size(), kSniffSize)).indexOf("%PDF-") >= 0)
        return FileKind::Pdf;
    return FileKind::Plain;
}

} // namespace trawlix
