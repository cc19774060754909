// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windowlook.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace trawlix {

QFont windowFont()
{
    QFont font = QApplication::font();
    // Keeps the application's font family but fixes the size at 8 points.
    font.setPointSize(8);
    return font;
}

QIcon applicationIcon()
{
    QIcon icon;
    // Each size is added so Qt can pick the nearest for each use.
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/trawlix-%1.png").arg(size), QSize(size, size));
    return icon;
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    // A window not on any screen is left where it is.
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    // The frame includes the title bar, so the whole window is centred in the screen's available
    // area.
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace trawlix
