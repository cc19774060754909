#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace trawlix {

// Makes `bytes` the content of the file at `nativePath` (the path's bytes as the system
// gave them); gives 0, or the errno of the step that failed.
//
// - Anything that is not a regular file (a pipe, a device, a terminal) is written into
//   directly, as a shell redirection would: replacing it would put a plain file in its place.
// - A regular file, or none yet, is replaced through a temporary file in the same folder that
//   is renamed over it only when complete and on disk, so a failure leaves the old file as it
//   was and no temporary behind. A symbolic link is followed to the file it names; the new
//   file keeps the old one's permissions.
// - Where that temporary file may not be created (a folder the user may not write, holding a
//   file he may), the file is truncated and written in place instead; a failure then can
//   leave it cut short.
int saveFile(const QByteArray &nativePath, QByteArrayView bytes);

// Writes all of `bytes` to `fd`, again after an interrupted or partial write; gives 0, or the
// errno of the write that failed.
int writeAll(int fd, QByteArrayView bytes);

} // namespace trawlix
