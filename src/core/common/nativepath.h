// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace trawlix {

// The bytes by which the system names `path`. Qt gives a name whose bytes are not UTF-8
// with replacement characters in place of those bytes, and such a text opens nothing: each
// such part is looked up in its folder, and the entry whose name reads the same gives its
// bytes (the first in the folder's order if several do). A part found nowhere is encoded as
// it stands.
QByteArray nativePath(const QString &path);

} // namespace trawlix
