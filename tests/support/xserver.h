// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGuiApplication>
#include <QString>

namespace test {

// Why a test that needs a real X server cannot run here, or nothing when it can (platform
// xcb). run-under-xvfb.sh says in TRAWLIX_NO_X_SERVER why it could not start one.
inline QString noXServerReason()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return QString();
    const QByteArray why = qgetenv("TRAWLIX_NO_X_SERVER");
    return QStringLiteral("needs a real X server (platform xcb), none could start: ")
        + (why.isEmpty() ? QStringLiteral("run through tests/support/run-under-xvfb.sh")
                         : QString::fromLocal8Bit(why));
}

} // namespace test
