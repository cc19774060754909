// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Must not compile: the core reaching up into the windows' folders.
#include "harvest/recogniser.h"

#include "app/mainwindow.h"
