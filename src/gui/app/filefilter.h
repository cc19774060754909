// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace trawlix {

// Turns a filter text "description|pattern|description|pattern|..." into the name filters
// of a file dialog, "description (patterns)". A parenthesised pattern list that ends the
// description is replaced by the real patterns; "*.*" means every file, as "*" does here;
// several patterns separated by ";" are kept together. An empty filter gives no entry.
QStringList nameFiltersFromBarFilter(const QString &filter);

} // namespace trawlix
