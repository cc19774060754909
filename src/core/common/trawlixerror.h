// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace trawlix {

// An error whose text is shown to the user as it stands (by the window's error box,
// or on standard error by the command-line tool). Raised by the core, never caught there.
class TrawlixError : public std::runtime_error
{
public:
    explicit TrawlixError(const QString &text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {}

    const QString &text() const noexcept { return m_text; }

private:
    QString m_text;
};

} // namespace trawlix
