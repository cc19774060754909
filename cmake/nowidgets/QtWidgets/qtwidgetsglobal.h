// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Searched before Qt's own headers by the core and the command-line harvester: every QtWidgets
// header includes this one first, so naming one there stops the build here.
#error "QtWidgets is for the windows (src/gui); the core and trawlix-scan link only QtCore"
