// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace trawlix {

// A path as the system gave it, as text for a message: valid UTF-8 as it is, and every
// byte that is not part of it, or that is a control character, as \xHH. So a name in
// another encoding is still told apart from its neighbours, and a line break in a name
// cannot split a message line.
QString displayName(const QByteArray &nativePath);

} // namespace trawlix
