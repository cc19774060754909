// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The application of the benchmarks that drive the real main window: offscreen unless a
// platform is named, message boxes titled as the program's.

#include <QApplication>

namespace bench {

class WindowApplication : public QApplication
{
public:
    WindowApplication(int &argc, char **argv)
        : QApplication(offscreenUnlessNamed(argc), argv)
    {
        setApplicationDisplayName(QStringLiteral("Email Address Trawlix"));
    }

private:
    // The platform must be chosen before QApplication starts.
    static int &offscreenUnlessNamed(int &argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};

} // namespace bench
