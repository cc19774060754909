// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace trawlix {

// Makes what is written to it the content of the file at a native path (the path's bytes
// as the system gave them), written a piece at a time, so that a long list never exists
// whole as file bytes.
//
// - Anything that is not a regular file (a pipe, a device, a terminal) is written into
//   directly, as a shell redirection would: replacing it would put a plain file in its place.
// - A regular file, or none yet, is replaced through a temporary file in the same folder that
//   is renamed over it only by finish(), when complete and on disk, so a failure (or a save
//   dropped unfinished) leaves the old file as it was and no temporary behind. A symbolic
//   link is followed to the file it names; the new file keeps the old one's permissions.
// - Where that temporary file may not be created (a folder the user may not write, holding a
//   file he may), the file is truncated and written in place instead; a failure then can
//   leave it cut short.
class StreamedSave
{
public:
    explicit StreamedSave(const QByteArray &nativePath);
    ~StreamedSave();
    StreamedSave(const StreamedSave &) = delete;
    StreamedSave &operator=(const StreamedSave &) = delete;

    // Appends `bytes`; false once anything has failed (nothing more is written then).
    bool write(QByteArrayView bytes);
    // Completes the file; gives 0, or the errno of the first step that failed.
    int finish();

private:
    void drop();

    int m_fd = -1;
    int m_error = 0;
    QByteArray m_temporary; // empty when writing into the file itself
    QByteArray m_target;
};

// StreamedSave with all of `bytes` at once.
int saveFile(const QByteArray &nativePath, QByteArrayView bytes);

// Writes all of `bytes` to `fd`, again after an interrupted or partial write; gives 0, or the
// errno of the write that failed.
int writeAll(int fd, QByteArrayView bytes);

} // namespace trawlix
