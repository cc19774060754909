// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/toplevelwindows.h"

#include <QApplication>
#include <QWidget>

namespace trawlix {

QStringList leftoverTopLevelWindows()
{
    // Deletions queued with deleteLater run first, so windows that are already on their way out
    // are not reported.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList left;
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        // Each entry reads like: class name, the quoted object name (empty quotes if none), then "
        // (visible)" if the window is shown.
        left << QStringLiteral("%1 \"%2\"%3")
                    .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(),
                         widget->isVisible() ? QStringLiteral(" (visible)") : QString());
    }
    return left;
}

} // namespace trawlix
