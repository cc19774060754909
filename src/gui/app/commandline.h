// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

namespace trawlix {

// The desktop program's command line: trawlix [FILE]..., --help and --version.

// Runs before the QApplication exists, so that asking for help or the version needs no
// display: prints the answer and ends the process when the arguments ask for either, and
// returns otherwise. Arguments it does not know, such as Qt's own -platform, are left to
// filesToOpen().
void answerWithoutDisplay(int argc, char *argv[]);

// The files and folders named on the command line that the QApplication left (its own
// options taken out), each made absolute against the working directory as it is written
// (links and ".." kept), as the bytes the system gave (argc and argv as QApplication left
// them). A wrong option ends
// the process with a message and status 1. Call it while the application's name is still the
// program's (it names the program in its messages).
QList<QByteArray> filesToOpen(int argc, char *argv[]);

} // namespace trawlix
