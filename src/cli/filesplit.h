#pragma once

#include "harvest/queuedfile.h"

#include <QString>
#include <QtGlobal>

namespace trawlix {
class Recogniser;
class WorkingList;
} // namespace trawlix

namespace trawlix::cli {

// A large file is read as two halves on two threads. The halves meet just after a byte
// that is no address character, so no token crosses from one into the other and each
// half is a complete run of tokens: the addresses of the file are exactly those of its
// halves, and the first half's come first.

// Where the second half of the regular file at `path` starts: just after the first
// non-address byte from the middle on (for the character set of `numbersSwitch`); -1 when
// the file is not worth splitting (smaller than `threshold`, not a regular file, no such
// byte near the middle, or anything fails).
qint64 splitPoint(const QString &path, bool numbersSwitch, qint64 threshold);

// Reads bytes `begin` up to `end` (or to the end of the file when `end` is -1) of the
// regular file at `path` through the recogniser into `batch`, ending the pending token at
// the end of the range, read-only. Call recogniser.getnumbers() first. Fails as
// readQueuedFile does: AccessDenied, the pending token discarded, what was found kept.
ReadOutcome readFileRange(const QString &path, qint64 begin, qint64 end, Recogniser &recogniser,
                          WorkingList &batch, const ReadObserver &observer = {},
                          qsizetype blockSize = kReadBlockSize);

} // namespace trawlix::cli
