// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTest>

namespace trawlix {

// True when this process runs as root, which may read and write any file whatever its
// permissions say.
bool runsAsRoot();

// How a run of one test function in a child process ended.
struct UnprivilegedRun
{
    bool passed = false;
    bool skipped = false;
    QString output; // what the child printed, for the failure message
};

// Runs the current test function (and data row) again in a copy of this test binary as user
// and group 65534 (nobody, no supplementary groups) through setpriv. The copy, and the home
// and working folders of the child, lie in a fresh temporary folder that user can enter.
UnprivilegedRun rerunAsUnprivilegedUser();

} // namespace trawlix

// Permission cases mean nothing to root. Placed first in such a test: as root it runs the test
// again as an unprivileged user, passes, skips or fails with that run and returns; as any other
// user it does nothing and the test goes on.
#define RUN_AS_UNPRIVILEGED_USER() \
    do { \
        if (::trawlix::runsAsRoot()) { \
            const ::trawlix::UnprivilegedRun run = ::trawlix::rerunAsUnprivilegedUser(); \
            QVERIFY2(run.passed, qPrintable(run.output)); \
            if (run.skipped) \
                QSKIP(qPrintable(run.output)); \
            return; \
        } \
    } while (false)
