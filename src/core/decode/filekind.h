// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

namespace trawlix {

// What the first bytes of a file say it is. A signature counts only once the header
// around it checks out (a tar header's checksum, a cpio header's fields, an xz header's
// CRC): a file that merely looks like one (a phone list beginning "070701", a C source
// that mentions "%PDF-") is Plain, and is read byte for byte.
enum class FileKind {
    Plain,
    Compressed, // a compressed stream: its content is sniffed again
    Archive,    // zip, tar, cpio, 7-Zip: read member by member
    Pdf,        // believed only once poppler opens it
    Mail,       // an mbox or a message
};

// At least the first 512 bytes of the file, or all of it when it is shorter.
inline constexpr qsizetype kSniffSize = 1024;

FileKind sniffFileKind(QByteArrayView start);

// Whether a compressed stream starting with `start` is gzip, which the decoder inflates
// itself to check each member's CRC; and xz, whose dictionary it bounds.
bool isGzip(QByteArrayView start);
bool isXz(QByteArrayView start);

} // namespace trawlix
