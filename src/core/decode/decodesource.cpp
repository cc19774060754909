// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/decodesource.h"

#include <cerrno>
#include <cstring>

namespace trawlix::decoding {

bool readsOutOfOrder(const QByteArray &start)
{
    return start.startsWith("PK") || start.startsWith("7z\xbc\xaf\x27\x1c");
}

Result faultOf(archive *reader)
{
    const char *message = archive_error_string(reader);
    if (!message)
        return Result::Failed;
    for (const char *cut : {"runcat", "remature", "nexpected end", "nexpected EOF", "nfinished"}) {
        if (std::strstr(message, cut))
            return Result::Cut;
    }
    return Result::Damaged;
}

namespace {

la_ssize_t readCallback(archive *reader, void *source, const void **buffer)
{
    const char *data = nullptr;
    const qsizetype got = static_cast<Source *>(source)->next(&data);
    *buffer = data;
    if (got < 0)
        archive_set_error(reader, EIO, "source failed");
    return got < 0 ? ARCHIVE_FATAL : la_ssize_t(got);
}

la_int64_t seekCallback(archive *, void *source, la_int64_t offset, int whence)
{
    const qint64 position = static_cast<Source *>(source)->seek(offset, whence);
    return position < 0 ? ARCHIVE_FATAL : position;
}

} // namespace

// A reader of `source` for the archive formats, or for the compressions that libarchive
// decodes itself: its catch-all would start external programs (grzip, lrzip, lzop) for
// some signatures, and a scanned file must never start a program.
ArchiveReader openReader(Source &source, bool archives, Result *openFault)
{
    ArchiveReader reader(archive_read_new());
    archive *a = reader.get();
    if (archives) {
        archive_read_support_format_zip(a);
        archive_read_support_format_tar(a);
        archive_read_support_format_cpio(a);
        archive_read_support_format_7zip(a);
    } else {
        archive_read_support_filter_bzip2(a);
        archive_read_support_filter_lzip(a);
        archive_read_support_filter_zstd(a);
        archive_read_support_filter_lz4(a);
        archive_read_support_filter_compress(a);
        // The stream's content is one member; an empty stream has none.
        archive_read_support_format_raw(a);
        archive_read_support_format_empty(a);
    }
    archive_read_set_callback_data(a, &source);
    archive_read_set_read_callback(a, readCallback);
    if (source.seekable())
        archive_read_set_seek_callback(a, seekCallback);
    if (archive_read_open1(a) != ARCHIVE_OK) {
        if (openFault)
            *openFault = faultOf(a);
        return nullptr;
    }
    return reader;
}

} // namespace trawlix::decoding
