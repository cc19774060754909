#pragma once

#include "decode/filekind.h"

#include <QByteArray>
#include <QtGlobal>

#include <atomic>

namespace trawlix {

class DecodedText;

// How deep containers are followed: a file, an archive in it, a compressed file in that,
// an archive in that. Members nested deeper are read as they stand.
inline constexpr int kDeepestNesting = 4;
// A file may decode to 64 times its size, and at least 1 GiB; beyond that it is taken for
// a decompression bomb and cut off.
inline constexpr qint64 kDecodedPerFileByte = 64;
inline constexpr qint64 kLeastDecodedLimit = qint64(1) << 30;

// The file a decoder reads: an open descriptor and what was already read from it.
struct DecoderInput
{
    int fd = -1;
    QByteArray start;      // the first bytes, already read; the descriptor reads on from there
    qint64 size = -1;      // the file's size, or -1 when it has none (a pipe)
    bool seekable = false; // `start` came from the beginning of a regular file: a zip or a
                           // 7-Zip is then read by seeking to its directory
    qsizetype blockSize = 64 * 1024;
    // Set from another thread to stop decoding at the next block; it then counts as failed.
    const std::atomic<bool> *stop = nullptr;
};

// Decodes one compressed file, archive or PDF into the text of its members, in archive
// order, each member ended. Never holds a whole member in memory, except a PDF (see
// pdftext.h). Nested containers are followed to kDeepestNesting; the XML parts of an
// office document (a zip of XML parts) are read as text (xmltext.h).
//
// Compressed streams: gzip, bzip2, xz, lzip, zstd, lz4, compress. Archives: zip, tar,
// cpio, and 7-Zip where it can be read out of order (a regular file, not one inside
// another archive nor a pipe).
//
// `kind` is Container or Pdf. `bytesRead` counts the file's bytes read so far, the start
// included, for a progress gauge; another thread may read it meanwhile.
//
// False when the file could not be decoded to its end: damaged, cut short, encrypted,
// unreadable, or decoding to more than its limit. What was handed to `out` before the
// fault stays there; the member in hand is not ended.
bool decodeFile(FileKind kind, const DecoderInput &input, DecodedText &out,
                std::atomic<qint64> &bytesRead);

} // namespace trawlix
