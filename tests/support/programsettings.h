#pragma once

// The settings store under the program's own vendor and name, as the window opens it.

#include "settings/tnorvanepreftrawlixpro.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace trawlix {

inline std::unique_ptr<TNorvanePrefTrawlixPro> programStore(const QString &root)
{
    auto pref = std::make_unique<TNorvanePrefTrawlixPro>();
    pref->setRoot(root);
    pref->Vendor = QStringLiteral("Norvane Software");
    pref->Program_name = QStringLiteral("Trawlix");
    return pref;
}

// The nine settings that the window's preferences hold, in the store's order: Autosave,
// Columns, Openfrom, Saveto, Delimiter, Maximise, Numbers, Textid, Listmax.
inline QStringList nineSettings(const TNorvanePrefTrawlixPro &p)
{
    return {p.Autosave, p.Columns, p.Openfrom, p.Saveto, p.Delimiter,
            p.Maximise, p.Numbers, p.Textid,   p.Listmax};
}

// Stores the nine settings, in that order, under `root`.
inline void writeNineSettings(const QString &root, const QStringList &values)
{
    auto pref = programStore(root);
    QString *fields[]
        = {&pref->Autosave, &pref->Columns, &pref->Openfrom, &pref->Saveto, &pref->Delimiter,
           &pref->Maximise, &pref->Numbers, &pref->Textid,   &pref->Listmax};
    for (int i = 0; i < 9; ++i)
        *fields[i] = values.at(i);
    pref->Saveprefs();
}

inline QStringList readNineSettings(const QString &root)
{
    auto pref = programStore(root);
    pref->Loadprefs();
    return nineSettings(*pref);
}

} // namespace trawlix
