// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the system calls that real disks and folders fail fail on purpose, for one path at a
// time. A shared library: preloaded (LD_PRELOAD) into a program under test it is set up by
// the environment; linked into a test binary it is set up by trawlix_fault_set(). Either way
// its definitions come before the C library's, so the program's own calls and Qt's reach it.
//
// TRAWLIX_FAULT="CALL:PATTERN:EFFECT:N" (see faultinjection.h); TRAWLIX_FAULT_LOG=FILE
// appends a line for every open, fsync and rename ("open PATH", "fsync PATH",
// "rename FROM TO") for tests that check which files were touched and in what order.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <mutex>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Call {
    None,
    Open,
    Pread,
    Read,
    Readdir,
    Write,
    Fsync,
    Rename,
    Mmap
};

struct Rule
{
    Call call = Call::None;
    char pattern[512] = {}; // fnmatch pattern for the path the call works on
    int error = 0;          // errno to fail with; 0: a short transfer (read, pread, write)
    long long after = 0;    // bytes (or folder entries) that pass before it fails; for a short
                            // transfer, the most bytes one call moves
    long long until = -1;   // pread: the file offset where the failing bytes end (-1: the end)
};

Rule g_rule;
std::atomic<long long> g_passed{0}; // what the rule let through so far
std::atomic<bool> g_active{false};
int g_log = -1;
std::mutex g_setup;

template<typename Function>
Function real(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

ssize_t realWrite(int fd, const void *data, size_t size)
{
    static const auto function = real<ssize_t (*)(int, const void *, size_t)>("write");
    return function(fd, data, size);
}

std::string pathOf(int fd)
{
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = ::readlink(link, target, sizeof target - 1);
    return size < 0 ? std::string() : std::string(target, std::size_t(size));
}

bool hits(Call call, const std::string &path)
{
    return g_active.load(std::memory_order_acquire) && g_rule.call == call
        && ::fnmatch(g_rule.pattern, path.c_str(), 0) == 0;
}

void logLine(const std::string &line)
{
    if (g_log >= 0) {
        const std::string text = line + '\n';
        realWrite(g_log, text.data(), text.size()); // one write: whole lines from any thread
    }
}

int errorNumber(const std::string &name)
{
    static const struct
    {
        const char *name;
        int number;
    } known[] = {{"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EXDEV", EXDEV}, {"EACCES", EACCES},
                 {"EROFS", EROFS},   {"EDQUOT", EDQUOT}, {"EPERM", EPERM}, {"ENOENT", ENOENT},
                 {"EMFILE", EMFILE}, {"EFBIG", EFBIG},   {"EPIPE", EPIPE}};
    for (const auto &entry : known) {
        if (name == entry.name)
            return entry.number;
    }
    return -1;
}

Call callNamed(const std::string &name)
{
    static const struct
    {
        const char *name;
        Call call;
    } known[] = {{"open", Call::Open},       {"pread", Call::Pread}, {"read", Call::Read},
                 {"readdir", Call::Readdir}, {"write", Call::Write}, {"fsync", Call::Fsync},
                 {"rename", Call::Rename},   {"mmap", Call::Mmap}};
    for (const auto &entry : known) {
        if (name == entry.name)
            return entry.call;
    }
    return Call::None;
}

// "CALL:PATTERN:EFFECT:N"; an empty text clears the rule. False for a malformed one.
bool parseRule(const char *text, Rule *rule)
{
    *rule = Rule();
    if (!text || !*text)
        return true;
    std::string fields[4];
    const std::string all(text);
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t colon = i < 3 ? all.find(':', start) : std::string::npos;
        if (i < 3 && colon == std::string::npos)
            return false;
        fields[i] = all.substr(start, colon == std::string::npos ? colon : colon - start);
        start = colon + 1;
    }
    rule->call = callNamed(fields[0]);
    if (fields[1].size() >= sizeof rule->pattern)
        return false;
    fields[1].copy(rule->pattern, fields[1].size());
    rule->error = fields[2] == "short" ? 0 : errorNumber(fields[2]);
    char *end = nullptr;
    rule->after = std::strtoll(fields[3].c_str(), &end, 10);
    if (rule->call == Call::Pread && end && *end == '-')
        rule->until = std::strtoll(end + 1, &end, 10);
    return rule->call != Call::None && rule->error >= 0 && end && *end == '\0'
        && (rule->error != 0 || rule->after > 0);
}

// Shortens or fails a transfer of `size` bytes that the rule hits; -1 with errno set means
// fail, else the size to move on with. A pread fails for the file offsets `after` up to
// `until`, having read up to the first of them as a disk would; read and write fail once
// `after` bytes have passed.
ssize_t shaped(size_t size, long long offset = -1)
{
    const long long wanted = (long long)size;
    if (g_rule.error == 0)
        return ssize_t(std::min(g_rule.after, wanted));
    if (offset < 0)
        offset = g_passed.fetch_add(wanted);
    else if (g_rule.until >= 0 && offset >= g_rule.until)
        return ssize_t(size);
    if (offset + wanted <= g_rule.after)
        return ssize_t(size);
    if (offset < g_rule.after) {
        if (g_rule.call != Call::Pread)
            g_passed.store(g_rule.after);
        return ssize_t(g_rule.after - offset);
    }
    errno = g_rule.error;
    return -1;
}

__attribute__((constructor)) void setUpFromEnvironment()
{
    if (const char *log = std::getenv("TRAWLIX_FAULT_LOG"))
        g_log = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    Rule rule;
    if (!parseRule(std::getenv("TRAWLIX_FAULT"), &rule)) {
        std::fprintf(stderr, "faultinjection: bad TRAWLIX_FAULT\n");
        std::abort();
    }
    g_rule = rule;
    g_active.store(rule.call != Call::None, std::memory_order_release);
}

int openWith(const char *name, const char *path, int flags, va_list arguments)
{
    const bool withMode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
    const mode_t mode = withMode ? mode_t(va_arg(arguments, int)) : 0;
    if (g_log >= 0)
        logLine(std::string("open ") + path);
    if (hits(Call::Open, path)) {
        errno = g_rule.error;
        return -1;
    }
    static const auto open = real<int (*)(const char *, int, ...)>("open");
    static const auto open64 = real<int (*)(const char *, int, ...)>("open64");
    return (std::strcmp(name, "open") == 0 ? open : open64)(path, flags, mode);
}

template<typename Entry>
Entry *readEntry(const char *name, DIR *dir)
{
    static const auto function = real<Entry *(*)(DIR *)>(name);
    if (g_active.load(std::memory_order_acquire) && g_rule.call == Call::Readdir
        && hits(Call::Readdir, pathOf(::dirfd(dir))) && g_passed.fetch_add(1) >= g_rule.after) {
        errno = g_rule.error;
        return nullptr;
    }
    return function(dir);
}

template<typename Offset>
ssize_t positionedRead(const char *name, int fd, void *data, size_t size, Offset offset)
{
    static const auto function = real<ssize_t (*)(int, void *, size_t, Offset)>(name);
    if (hits(Call::Pread, pathOf(fd))) {
        const ssize_t allowed = shaped(size, (long long)offset);
        if (allowed < 0)
            return -1;
        size = size_t(allowed);
    }
    return function(fd, data, size, offset);
}

// A pread rule holds for the file's mappings too: they are refused (ENODEV, as for a file
// that cannot be mapped), so that its bytes are read by pread. An mmap rule maps the file,
// its pages from offset `after` on then raising SIGBUS when read, as a disk failing them
// would, the file keeping its size.
template<typename Offset>
void *mapping(const char *name, void *address, size_t length, int protection, int flags, int fd,
              Offset offset)
{
    static const auto function = real<void *(*)(void *, size_t, int, int, int, Offset)>(name);
    if (fd < 0 || (flags & MAP_ANONYMOUS) || !g_active.load(std::memory_order_acquire))
        return function(address, length, protection, flags, fd, offset);
    const std::string path = pathOf(fd);
    if (hits(Call::Pread, path)) {
        errno = ENODEV;
        return MAP_FAILED;
    }
    void *map = function(address, length, protection, flags, fd, offset);
    if (map == MAP_FAILED || !hits(Call::Mmap, path))
        return map;
    const long long page = ::sysconf(_SC_PAGESIZE);
    const long long from = std::max<long long>((g_rule.after + page - 1) / page * page, offset);
    const long long end = (long long)offset + (long long)length;
    if (from < end) {
        // An empty file mapped over them: reading any of its pages raises SIGBUS.
        const int empty = ::memfd_create("trawlix-fault", MFD_CLOEXEC);
        char *lost = static_cast<char *>(map) + (from - offset);
        if (empty < 0
            || function(lost, size_t(end - from), protection, MAP_SHARED | MAP_FIXED, empty, 0)
                == MAP_FAILED) {
            std::fprintf(stderr, "faultinjection: cannot fail the mapped pages\n");
            std::abort();
        }
        ::close(empty);
    }
    return map;
}

} // namespace

extern "C" {

// Sets the rule in a test binary that links this library; null or "" clears it. Gives
// false for a malformed rule, which then clears it.
__attribute__((visibility("default"))) bool trawlix_fault_set(const char *text)
{
    std::lock_guard lock(g_setup);
    g_active.store(false, std::memory_order_release);
    Rule rule;
    const bool ok = parseRule(text, &rule);
    g_rule = ok ? rule : Rule();
    g_passed.store(0);
    g_active.store(g_rule.call != Call::None, std::memory_order_release);
    return ok;
}

__attribute__((visibility("default"))) int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int fd = openWith("open", path, flags, arguments);
    va_end(arguments);
    return fd;
}

__attribute__((visibility("default"))) int open64(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int fd = openWith("open64", path, flags, arguments);
    va_end(arguments);
    return fd;
}

__attribute__((visibility("default"))) ssize_t pread(int fd, void *data, size_t size, off_t offset)
{
    return positionedRead<off_t>("pread", fd, data, size, offset);
}

__attribute__((visibility("default"))) ssize_t pread64(int fd, void *data, size_t size,
                                                       off64_t offset)
{
    return positionedRead<off64_t>("pread64", fd, data, size, offset);
}

__attribute__((visibility("default"))) void *mmap(void *address, size_t length, int protection,
                                                  int flags, int fd, off_t offset)
{
    return mapping<off_t>("mmap", address, length, protection, flags, fd, offset);
}

__attribute__((visibility("default"))) void *mmap64(void *address, size_t length, int protection,
                                                    int flags, int fd, off64_t offset)
{
    return mapping<off64_t>("mmap64", address, length, protection, flags, fd, offset);
}

__attribute__((visibility("default"))) ssize_t read(int fd, void *data, size_t size)
{
    static const auto function = real<ssize_t (*)(int, void *, size_t)>("read");
    if (hits(Call::Read, pathOf(fd))) {
        const ssize_t allowed = shaped(size);
        if (allowed < 0)
            return -1;
        size = size_t(allowed);
    }
    return function(fd, data, size);
}

__attribute__((visibility("default"))) struct dirent *readdir(DIR *dir)
{
    return readEntry<struct dirent>("readdir", dir);
}

__attribute__((visibility("default"))) struct dirent64 *readdir64(DIR *dir)
{
    return readEntry<struct dirent64>("readdir64", dir);
}

__attribute__((visibility("default"))) ssize_t write(int fd, const void *data, size_t size)
{
    if (fd != g_log && hits(Call::Write, pathOf(fd))) {
        const ssize_t allowed = shaped(size);
        if (allowed < 0)
            return -1;
        size = size_t(allowed);
    }
    return realWrite(fd, data, size);
}

__attribute__((visibility("default"))) int fsync(int fd)
{
    static const auto function = real<int (*)(int)>("fsync");
    if (g_log >= 0 || g_active.load(std::memory_order_acquire)) {
        const std::string path = pathOf(fd);
        logLine("fsync " + path);
        if (hits(Call::Fsync, path)) {
            errno = g_rule.error;
            return -1;
        }
    }
    return function(fd);
}

__attribute__((visibility("default"))) int rename(const char *from, const char *to)
{
    static const auto function = real<int (*)(const char *, const char *)>("rename");
    logLine(std::string("rename ") + from + ' ' + to);
    if (hits(Call::Rename, to)) {
        errno = g_rule.error;
        return -1;
    }
    return function(from, to);
}

__attribute__((visibility("default"))) int renameat2(int fromFolder, const char *from, int toFolder,
                                                     const char *to, unsigned int flags)
{
    static const auto function
        = real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    logLine(std::string("rename ") + from + ' ' + to);
    if (hits(Call::Rename, to)) {
        errno = g_rule.error;
        return -1;
    }
    return function(fromFolder, from, toFolder, to, flags);
}

} // extern "C"
