// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/decodedread.h"

#include "decode/decodedtext.h"
#include "decode/filedecoder.h"
#include "decode/filekind.h"
#include "harvest/recogniser.h"
#include "harvest/workinglist.h"

#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace trawlix {

namespace {

// Blocks decoded ahead of the recogniser at most.
constexpr std::size_t kBlocksAhead = 8;

// A run of decoded bytes, and where in it members end (mail has many small ones: handing
// each over alone costs more than reading it).
struct Piece
{
    std::string bytes;
    std::vector<std::size_t> memberEnds; // offsets into bytes, in order
    // Of those, how many had ended when all so far passed their checks; -1: none did.
    std::ptrdiff_t checkedMembers = -1;
};

// The decoding thread's output: pieces handed to the reading thread, a few at a time.
class PieceQueue : public DecodedText
{
public:
    explicit PieceQueue(qsizetype blockSize)
        : m_blockSize(std::size_t(blockSize))
    {}

    // Decoding thread.
    void text(QByteArrayView bytes) override
    {
        m_filling.bytes.append(bytes.data(), std::size_t(bytes.size()));
        if (m_filling.bytes.size() >= m_blockSize)
            push();
    }
    void checked() override
    {
        m_filling.checkedMembers = std::ptrdiff_t(m_filling.memberEnds.size());
    }
    void memberEnd() override
    {
        if (m_filling.memberEnds.empty() || m_filling.memberEnds.back() != m_filling.bytes.size())
            m_filling.memberEnds.push_back(m_filling.bytes.size());
    }
    void finish(DecodeEnd end)
    {
        // What came before a fault counts too; only its unfinished last token is dropped.
        if (!m_filling.bytes.empty() || !m_filling.memberEnds.empty()
            || m_filling.checkedMembers >= 0)
            push();
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_end = end;
        m_changed.notify_all();
    }
    // Reading thread. False when decoding has finished and every piece has been taken.
    bool take(Piece *piece)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_pieces.empty() || m_finished; });
        if (m_pieces.empty())
            return false;
        *piece = std::move(m_pieces.front());
        m_pieces.pop_front();
        m_changed.notify_all();
        return true;
    }
    DecodeEnd end() const
    {
        std::lock_guard lock(m_mutex);
        return m_end;
    }
    // The reader gives up: the decoding thread's hand-overs return at once, and its next
    // read fails.
    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_stopFlag.store(true, std::memory_order_relaxed);
        m_changed.notify_all();
    }
    const std::atomic<bool> *stopFlag() const { return &m_stopFlag; }

private:
    void push()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_pieces.size() < kBlocksAhead || m_stopped; });
        if (!m_stopped)
            m_pieces.push_back(std::move(m_filling));
        m_filling = Piece();
        // Mail comes in many small texts: grown from nothing, a block is copied a dozen times.
        m_filling.bytes.reserve(m_blockSize);
        m_changed.notify_all();
    }

    const std::size_t m_blockSize;
    Piece m_filling; // decoding thread only
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Piece> m_pieces;
    bool m_finished = false;
    DecodeEnd m_end = DecodeEnd::Failed;
    bool m_stopped = false;
    std::atomic<bool> m_stopFlag{false};
};

// The first bytes of the file, enough to tell what it is; false when reading fails.
bool readStart(int fd, qsizetype blockSize, QByteArray *start)
{
    start->resize(std::max(blockSize, kSniffSize));
    qsizetype got = 0;
    while (got < kSniffSize) {
        const ssize_t more = ::read(fd, start->data() + got, std::size_t(start->size() - got));
        if (more < 0 && errno == EINTR)
            continue;
        if (more < 0)
            return false;
        if (more == 0)
            break;
        got += more;
    }
    start->resize(got);
    return true;
}

bool isCancelled(const ReadObserver &observer)
{
    return observer.cancelled && observer.cancelled->load(std::memory_order_relaxed);
}

// The rest of a file that is no container, byte for byte.
ReadOutcome readRestAsIs(int fd, qint64 done, Recogniser &recogniser, WorkingList &batch,
                         const ReadObserver &observer, qsizetype blockSize)
{
    std::string buffer(std::size_t(blockSize), '\0');
    for (;;) {
        if (isCancelled(observer))
            return ReadOutcome::Cancelled;
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return ReadOutcome::AccessDenied;
        if (got == 0)
            return ReadOutcome::Completed;
        recogniser.feed(QByteArrayView(buffer.data(), qsizetype(got)), batch);
        done += got;
        if (observer.advanced)
            observer.advanced(done);
    }
}

ReadOutcome readDecodedContainer(FileKind kind, DecoderInput input, Recogniser &recogniser,
                                 WorkingList &batch, const ReadObserver &observer)
{
    PieceQueue queue(input.blockSize);
    input.stop = queue.stopFlag();
    std::atomic<qint64> bytesRead{input.start.size()};
    std::thread decoding([&] {
        // Nothing may escape a thread; running out of memory fails this file alone.
        DecodeEnd end = DecodeEnd::Failed;
        try {
            end = decodeFile(kind, input, queue, bytesRead);
        } catch (...) {
        }
        queue.finish(end);
    });
    // However the reading ends, the decoding thread is stopped and waited for.
    const auto joinDecoding = qScopeGuard([&] {
        queue.stop();
        decoding.join();
    });

    // A member's addresses count once it has passed its checks: one whose check fails at
    // its end (a CRC), or in the compressed stream around it, adds none. Memory stays that
    // of the addresses themselves.
    WorkingList member(batch.order());
    qint64 reported = -1;
    Piece piece;
    while (queue.take(&piece)) {
        if (isCancelled(observer))
            return ReadOutcome::Cancelled;
        // Members that have passed their checks move to the batch; the rest wait.
        const auto commit = [&] {
            batch.addAll(member);
            member.clear();
        };
        if (piece.checkedMembers == 0)
            commit();
        std::size_t from = 0;
        for (std::size_t i = 0; i < piece.memberEnds.size(); ++i) {
            const std::size_t end = piece.memberEnds[i];
            recogniser.feed(QByteArrayView(piece.bytes.data() + from, qsizetype(end - from)),
                            member);
            recogniser.endOfFile(member);
            from = end;
            if (std::ptrdiff_t(i + 1) == piece.checkedMembers)
                commit();
        }
        recogniser.feed(
            QByteArrayView(piece.bytes.data() + from, qsizetype(piece.bytes.size() - from)),
            member);
        const qint64 done = bytesRead.load(std::memory_order_relaxed);
        if (observer.advanced && done != reported) {
            observer.advanced(done);
            reported = done;
        }
    }
    switch (queue.end()) {
    case DecodeEnd::Completed:
        batch.addAll(member);
        return ReadOutcome::Completed;
    case DecodeEnd::Failed:
        // A stream cut short keeps what was decoded before the cut.
        batch.addAll(member);
        break;
    case DecodeEnd::Damaged:
        break;
    }
    return ReadOutcome::AccessDenied;
}

} // namespace

ReadOutcome readDecoded(int fd, Recogniser &recogniser, WorkingList &batch,
                        const ReadObserver &observer, qsizetype blockSize)
{
    DecoderInput input;
    input.fd = fd;
    input.blockSize = blockSize;
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        input.size = status.st_size;
        input.seekable = ::lseek(fd, 0, SEEK_CUR) == 0;
    }
    ReadOutcome outcome = ReadOutcome::AccessDenied;
    if (isCancelled(observer)) {
        outcome = ReadOutcome::Cancelled;
    } else if (readStart(fd, blockSize, &input.start)) {
        if (!input.start.isEmpty() && observer.advanced)
            observer.advanced(input.start.size());
        const FileKind kind = sniffFileKind(input.start);
        if (kind == FileKind::Plain) {
            recogniser.feed(input.start, batch);
            outcome = readRestAsIs(fd, input.start.size(), recogniser, batch, observer, blockSize);
        } else {
            outcome = readDecodedContainer(kind, input, recogniser, batch, observer);
        }
    }
    if (outcome != ReadOutcome::Completed) {
        recogniser.discardPending();
        return outcome;
    }
    recogniser.endOfFile(batch);
    return outcome;
}

std::optional<ReadOutcome> decodingStep(const OpenedFile &file, Recogniser &recogniser,
                                        WorkingList &batch, const ReadObserver &observer)
{
    // A regular file read from its start is looked at without moving its position: when it
    // is no container, the plain reading takes it (and may split it across threads).
    if (file.size >= 0 && ::lseek(file.fd, 0, SEEK_CUR) == 0) {
        std::array<char, std::size_t(kSniffSize)> start;
        ssize_t got;
        do {
            got = ::pread(file.fd, start.data(), start.size(), 0);
        } while (got < 0 && errno == EINTR);
        if (got >= 0
            && sniffFileKind(QByteArrayView(start.data(), qsizetype(got))) == FileKind::Plain)
            return std::nullopt;
    }
    if (observer.started)
        observer.started(file.size);
    return readDecoded(file.fd, recogniser, batch, observer);
}

} // namespace trawlix
