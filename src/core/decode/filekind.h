#pragma once

#include <QByteArrayView>

namespace trawlix {

// What the first bytes of a file say it is. Only formats with a sure signature count: a
// file that merely might be one (plain text that an old tar or raw LZMA would also accept)
// is Plain, and is read byte for byte.
enum class FileKind {
    Plain,
    Container, // a compressed stream or an archive: read through libarchive
    Pdf,
};

// At least the first 512 bytes of the file, or all of it when it is shorter.
inline constexpr qsizetype kSniffSize = 1024;

FileKind sniffFileKind(QByteArrayView start);

} // namespace trawlix
