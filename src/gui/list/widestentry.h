// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

#include <functional>

// The width of the widest of many entries, each with one "X" appended, as
// QFontMetrics::horizontalAdvance gives it, without shaping every entry: a plain ASCII
// entry's width is the sum of its characters' advances and of the kerning of each
// neighbouring pair, both measured once per font. Entries that a font could shape otherwise
// (beyond ASCII, controls, the letters of ligatures) are measured in full; so is everything
// when the widest found that way does not measure the same in full.
namespace trawlix {

// `widestRow`, when given, receives the row of the widest entry (-1 when there is none).
int widestEntryWidth(const QFont &font, int count, const std::function<QString(int)> &entryAt,
                     int *widestRow = nullptr);

} // namespace trawlix
