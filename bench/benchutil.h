// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers shared by the benchmarks: the command line, timing, external baselines,
// memory readings.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace bench {

// A benchmark's command line. Each name in `valued` takes the next word as its value, each in
// `flags` stands alone; every other word is left over (a path, or a mistake to report).
class Arguments
{
public:
    Arguments(int argc, char **argv, std::initializer_list<const char *> valued,
              std::initializer_list<const char *> flags = {})
    {
        const auto listed = [](std::initializer_list<const char *> names, const QString &word) {
            return std::any_of(names.begin(), names.end(),
                               [&](const char *name) { return word == QLatin1String(name); });
        };
        for (int i = 1; i < argc; ++i) {
            const QString word = QString::fromLocal8Bit(argv[i]);
            if (listed(valued, word) && i + 1 < argc)
                m_values.insert(word, QString::fromLocal8Bit(argv[++i]));
            else if (listed(flags, word))
                m_flags.insert(word);
            else
                m_rest.append(word);
        }
    }

    QString value(const char *name) const { return m_values.value(QLatin1String(name)); }

    // A count such as --runs: the fallback when not given, and at least 1.
    int count(const char *name, int fallback) const
    {
        const QString text = value(name);
        return text.isEmpty() ? fallback : std::max(1, text.toInt());
    }

    bool flag(const char *name) const { return m_flags.contains(QLatin1String(name)); }

    // The words that are neither options nor their values, in order.
    const QStringList &rest() const { return m_rest; }

private:
    QHash<QString, QString> m_values;
    QSet<QString> m_flags;
    QStringList m_rest;
};

inline double seconds(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor time (user + system) used so far by this process, or by its finished children.
inline double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wall and processor time of one piece of work; `who` is RUSAGE_SELF or RUSAGE_CHILDREN.
struct Timing
{
    double wall;
    double cpu;
};

inline Timing timed(int who, const std::function<void()> &work)
{
    const double cpuBefore = cpuSeconds(who);
    const double wall = seconds(work);
    return {wall, cpuSeconds(who) - cpuBefore};
}

// Distinct addresses already in list order: `pattern` takes a zero-padded number as %1 and
// one of 97 hosts as %2.
inline QStringList numberedAddresses(int count, const char *pattern)
{
    QStringList entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries.append(QString::fromLatin1(pattern).arg(i, 7, 10, QLatin1Char('0')).arg(i % 97));
    return entries;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs a shell command, failing the benchmark if it fails.
inline void shell(const QString &command)
{
    if (std::system(command.toLocal8Bit().constData()) != 0) {
        std::fprintf(stderr, "command failed: %s\n", qPrintable(command));
        std::exit(1);
    }
}

inline QString quoted(const QString &path)
{
    QString text = path;
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("'\\''"))
        + QLatin1Char('\'');
}

// The baseline for the exports: the same bytes in one write(2), then fsync(2) if `sync`.
inline void plainWrite(const QString &path, const QByteArray &bytes, bool sync)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()
        || (sync && ::fsync(fd) != 0) || ::close(fd) != 0) {
        std::fprintf(stderr, "plain write to %s failed\n", qPrintable(path));
        std::exit(1);
    }
}

// A value in kB from /proc/self/status, such as "VmRSS" or "VmHWM".
inline long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Sets the peak resident size back to the current one, so VmHWM measures what follows.
inline bool resetPeakRss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace bench
