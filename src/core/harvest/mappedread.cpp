// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harvest/mappedread.h"

#include "harvest/queuedfile.h"
#include "harvest/recogniser.h"

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <mutex>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trawlix {

namespace {

// Mapped a window at a time, so that the pages of a large file come and go and never
// count for more than this much of the process's resident memory per reader.
constexpr qint64 kWindow = qint64(8) << 20;

// The window this thread is reading, and where to jump when a page of it is gone.
struct Guard
{
    sigjmp_buf *jump = nullptr;
    const char *begin = nullptr;
    const char *end = nullptr;
    const char *lost = nullptr; // the address that raised the signal
};
thread_local Guard t_guard;

struct sigaction g_previous;

void onBusError(int signal, siginfo_t *info, void *context)
{
    const char *at = static_cast<const char *>(info->si_addr);
    Guard &guard = t_guard;
    if (guard.jump && at >= guard.begin && at < guard.end) {
        guard.lost = at;
        siglongjmp(*guard.jump, 1);
    }
    // Not ours: as if this handler had never been there.
    if (g_previous.sa_flags & SA_SIGINFO) {
        g_previous.sa_sigaction(signal, info, context);
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
    } else {
        // The faulting access runs again and meets the default action.
        struct sigaction fallback = {};
        fallback.sa_handler = SIG_DFL;
        ::sigaction(SIGBUS, &fallback, nullptr);
    }
}

void catchBusErrors()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action = {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previous);
    });
}

bool isCancelled(const ReadObserver &observer)
{
    return observer.cancelled && observer.cancelled->load(std::memory_order_relaxed);
}

// Feeds `size` mapped bytes at `data` a block at a time. Nothing here may hold a lock or
// change shared state while it reads the mapping: a jump may leave from any such read.
// Shrank here means a page was gone, at `lost`; what that says the caller decides.
MappedRead feedWindow(const char *data, qint64 size, Recogniser &recogniser, WorkingList &batch,
                      const ReadObserver &observer, qsizetype blockSize, qint64 &done,
                      const char *&lost)
{
    sigjmp_buf jump;
    volatile qint64 fed = 0; // read again after a jump
    if (sigsetjmp(jump, 1) != 0) {
        lost = t_guard.lost;
        t_guard = Guard{};
        done += fed;
        recogniser.abandonBlock();
        return MappedRead::Shrank;
    }
    t_guard = Guard{&jump, data, data + size};
    MappedRead outcome = MappedRead::Done;
    while (fed < size) {
        if (isCancelled(observer)) {
            outcome = MappedRead::Cancelled;
            break;
        }
        const qint64 block = std::min<qint64>(blockSize, size - fed);
        recogniser.feed(QByteArrayView(data + fed, qsizetype(block)), batch);
        fed = fed + block;
        if (observer.advanced)
            observer.advanced(done + fed);
    }
    t_guard = Guard{};
    done += fed;
    return outcome;
}

} // namespace

MappedRead readMapped(int fd, qint64 begin, qint64 end, Recogniser &recogniser, WorkingList &batch,
                      const ReadObserver &observer, qsizetype blockSize, qint64 &done)
{
    catchBusErrors();
    const qint64 page = ::sysconf(_SC_PAGESIZE);
    for (qint64 from = begin + done; from < end;) {
        const qint64 base = from / page * page;
        const qint64 to = std::min(end, base + kWindow);
        const std::size_t length = std::size_t(to - base);
        void *map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, off_t(base));
        if (map == MAP_FAILED)
            return MappedRead::NotMapped;
        const char *lost = nullptr;
        MappedRead outcome = feedWindow(static_cast<const char *>(map) + (from - base), to - from,
                                        recogniser, batch, observer, blockSize, done, lost);
        if (outcome == MappedRead::Shrank) {
            // A page past the end raises SIGBUS, and so does one the disk fails to give.
            const qint64 lostPage = base + (lost - static_cast<const char *>(map)) / page * page;
            struct stat status;
            if (::fstat(fd, &status) != 0 || qint64(status.st_size) > lostPage)
                outcome = MappedRead::Failed;
        }
        ::munmap(map, length);
        if (outcome != MappedRead::Done)
            return outcome;
        from = to;
    }
    return MappedRead::Done;
}

} // namespace trawlix
