// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/codes.h"

#include <QStringView>

#include <array>

namespace trawlix {
namespace {

// A table row pairing a stored code with the text it stands for; both views point at string
// literals, so the rows can sit in constexpr arrays.
struct Code
{
    QStringView code;
    QStringView character;
};

// Code "0" maps to an empty text, so "none" gives an empty string, never the fallback `output`.
constexpr std::array<Code, 4> delimiters{{{u"0", u""}, {u"1", u";"}, {u"2", u":"}, {u"3", u","}}};
constexpr std::array<Code, 3> specifiers{{{u"0", u""}, {u"1", u"\""}, {u"2", u"'"}}};

template<std::size_t N>
QString convert(const std::array<Code, N> &codes, const QString &code, const QString &output)
{
    for (const Code &row : codes) {
        if (code == row.code)
            return row.character.toString();
    }
    return output;
}

} // namespace

QString convertdelimiter(const QString &code, const QString &output)
{
    return convert(delimiters, code, output);
}

QString converttextid(const QString &code, const QString &output)
{
    return convert(specifiers, code, output);
}

} // namespace trawlix
