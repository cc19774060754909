// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "decode/filekind.h"

#include <QByteArray>
#include <QtGlobal>

#include <atomic>

namespace trawlix {

class DecodedText;

// How deep containers are followed: a file, an archive in it, a compressed file in that,
// an archive in that. Members nested deeper are read as they stand. The archive that a
// compressed stream holds (a .tar.gz) counts as one level with it.
inline constexpr int kDeepestNesting = 4;
// A file may decode to 64 times its size, and at least 1 GiB; beyond that it is taken for
// a decompression bomb and cut off. Every decoded byte counts, at every level: archive
// headers as much as member data.
inline constexpr qint64 kDecodedPerFileByte = 64;
inline constexpr qint64 kLeastDecodedLimit = qint64(1) << 30;
// The largest dictionary an xz or lzip stream may declare (xz -9e uses 64 MiB); a larger
// one is refused rather than given the memory.
inline constexpr qint64 kLargestDictionary = qint64(64) << 20;

// The file a decoder reads: an open descriptor and what was already read from it.
struct DecoderInput
{
    int fd = -1;
    QByteArray start;      // the first bytes, already read; the descriptor reads on from there
    qint64 size = -1;      // the file's size, or -1 when it has none (a pipe)
    bool seekable = false; // `start` came from the beginning of a regular file: a zip or a
                           // 7-Zip is then read by seeking to its directory, and the file
                           // can be read again from its start
    qsizetype blockSize = 64 * 1024;
    // Set from another thread to stop decoding at the next block; it then counts as failed.
    const std::atomic<bool> *stop = nullptr;
};

// How decoding a file ended.
enum class DecodeEnd {
    Completed, // decoded to its end, or read as it stands where decoding found nothing
    Failed,    // cut short, unreadable, refused or too large: what came before counts
    Damaged,   // a checksum or CRC failed: the member in hand must not count
};

// Decodes one file into the text of its members, in archive order, each member ended.
// Never holds a whole member in memory, except a PDF (see pdftext.h) and one message of
// a mail file (see mailtext.h). Nested containers are followed to kDeepestNesting, each
// member sniffed as a file on disk is; the XML parts of an office document (a zip of XML
// parts) are read as text (xmltext.h).
//
// Compressed streams: gzip, bzip2, xz, lzip, zstd, lz4, compress. Archives: zip, tar,
// cpio, and 7-Zip where it can be read out of order (a regular file, not one inside
// another archive nor a pipe). Mail: an mbox or one message, each part decoded.
//
// Decoding never finds less than the plain reading: where a layer fails before it gives
// a byte of content, or gives none at all, that layer's bytes are read as they stand.
//
// `kind` is what sniffFileKind() said of input.start, not Plain. `bytesRead` counts the
// file's bytes read so far, the start included, for a progress gauge; another thread may
// read it meanwhile.
DecodeEnd decodeFile(FileKind kind, const DecoderInput &input, DecodedText &out,
                     std::atomic<qint64> &bytesRead);

} // namespace trawlix
