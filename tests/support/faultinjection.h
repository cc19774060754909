// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// System calls made to fail on purpose, for one path at a time (faultinjection.cpp).
//
// A rule is "CALL:PATTERN:EFFECT:N":
//   CALL     open, pread, read, readdir, write, fsync, rename or mmap (a pread rule also
//            refuses the file's mappings, so that it is read by pread)
//   PATTERN  an fnmatch pattern (a * also matches /) for the path the call works on: the
//            file of a descriptor as /proc/self/fd shows it, the folder being listed, the
//            name opened as given, the new name of a rename
//   EFFECT   an errno name (EIO, ENOSPC, EXDEV, ...) to fail with, or "short"
//   N        with an errno: a pread fails from file offset N on (N-M: for the offsets N up
//            to M, where a read that starts before M fails), a read or write once N
//            bytes have passed, a readdir after N entries, open, fsync and rename at once
//            (N 0), an mmap maps the file but its pages from offset N on raise SIGBUS
//            when read; with "short": a read, pread or write moves at most N bytes per call
//
// A program run by a test gets it through its environment (faultEnvironment); a test binary
// that links trawlix_test_faults sets it for its own calls with FaultRule.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

extern "C" bool trawlix_fault_set(const char *rule);

namespace trawlix::test {

// The environment that loads the library into a program and sets `rule` there (none when
// empty); `log`, when given, is the file that gets a line for each open, fsync and rename.
inline QProcessEnvironment faultEnvironment(const QString &rule, const QString &log = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Before whatever else is preloaded, so that its calls reach the library too.
    const QString preloaded = environment.value(QStringLiteral("LD_PRELOAD"));
    environment.insert(QStringLiteral("LD_PRELOAD"),
                       QStringLiteral(TRAWLIX_FAULTS_LIBRARY)
                           + (preloaded.isEmpty() ? QString() : QLatin1Char(':') + preloaded));
    if (!rule.isEmpty())
        environment.insert(QStringLiteral("TRAWLIX_FAULT"), rule);
    if (!log.isEmpty())
        environment.insert(QStringLiteral("TRAWLIX_FAULT_LOG"), log);
    return environment;
}

// The rule holds in this process while the object lives.
class FaultRule
{
public:
    explicit FaultRule(const QByteArray &rule) { m_valid = trawlix_fault_set(rule.constData()); }
    ~FaultRule() { trawlix_fault_set(nullptr); }
    FaultRule(const FaultRule &) = delete;
    FaultRule &operator=(const FaultRule &) = delete;
    bool valid() const { return m_valid; }

private:
    bool m_valid = false;
};

} // namespace trawlix::test
