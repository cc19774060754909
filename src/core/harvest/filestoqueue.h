// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

namespace trawlix {

// The files that queueing `paths` (chosen or dropped) stands for, in their order. A folder
// (also one reached through a link) gives the regular files under it as walkFolder() lists
// them, links inside it not followed; a folder in it that cannot be listed is kept as its
// own path, so that reading it fails and it ends as " - Access Denied" like any file that
// cannot be read. Anything else stands for itself. Paths are the system's bytes.
QList<QByteArray> filesToQueue(const QList<QByteArray> &paths);

} // namespace trawlix
