// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace trawlix {

class Recogniser;
class WorkingList;
struct ReadObserver;

// Ranges of a regular file at least this long are read through a mapping.
inline constexpr qint64 kMapFrom = qint64(1) << 20;

enum class MappedRead {
    Done,      // every byte of the range was fed
    Cancelled, // the observer's cancel flag turned true
    Shrank,    // the file shrank under the mapping: it ends there, what is pending dropped
    Failed,    // a page of the file could not be read: as a failing read, what is pending dropped
    NotMapped, // the next window could not be mapped: read the rest some other way
};

// Feeds bytes `begin` up to `end` of the regular file `fd` to the recogniser straight from
// the page cache, no copy made, `blockSize` at a time as reading would, through a window
// mapped a few MiB at a time. `done` counts the bytes fed (the observer hears it after each
// block). Reading a page that is gone raises SIGBUS; that signal is caught for the pages of
// the window in hand. The file is then asked for its size: cut shorter than that page, the
// reading ends as Shrank; still holding it, the page met a read error (Failed).
MappedRead readMapped(int fd, qint64 begin, qint64 end, Recogniser &recogniser, WorkingList &batch,
                      const ReadObserver &observer, qsizetype blockSize, qint64 &done);

} // namespace trawlix
