// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The settings store under the program's own vendor and name, as the window opens it.

#include "settings/settingsstore.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace trawlix {

inline std::unique_ptr<SettingsStore> programStore(const QString &root)
{
    auto pref = std::make_unique<SettingsStore>();
    pref->setRoot(root);
    pref->vendor = QStringLiteral("Norvane Software");
    pref->programName = QStringLiteral("Trawlix");
    return pref;
}

// The nine settings that the window's preferences hold, in the store's order: Autosave,
// Columns, Openfrom, Saveto, Delimiter, Maximise, Numbers, Textid, Listmax.
inline QStringList nineSettings(const SettingsStore &p)
{
    return {p.autosave, p.columns, p.openFrom, p.saveTo, p.delimiter,
            p.maximise, p.numbers, p.textId,   p.listMax};
}

// Stores the nine settings, in that order, under `root`.
inline void writeNineSettings(const QString &root, const QStringList &values)
{
    auto pref = programStore(root);
    QString *fields[]
        = {&pref->autosave, &pref->columns, &pref->openFrom, &pref->saveTo, &pref->delimiter,
           &pref->maximise, &pref->numbers, &pref->textId,   &pref->listMax};
    for (int i = 0; i < 9; ++i)
        *fields[i] = values.at(i);
    pref->save();
}

inline QStringList readNineSettings(const QString &root)
{
    auto pref = programStore(root);
    pref->load();
    return nineSettings(*pref);
}

} // namespace trawlix
