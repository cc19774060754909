// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QIcon>

class QWidget;

namespace trawlix {

// The font of every window of the program: the desktop's sans-serif at 8 points.
QFont windowFont();

// The program's icon, in every size it comes in.
QIcon applicationIcon();

// Places a top-level window in the middle of its screen's available area.
void centreOnScreen(QWidget *window);

} // namespace trawlix
