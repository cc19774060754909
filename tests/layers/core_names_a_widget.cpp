// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Must not compile: the core reaching for a widget through Qt's include root.
#include "harvest/recogniser.h"

#include <QtWidgets/QWidget>
