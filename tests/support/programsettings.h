#pragma once

// The settings store under the program's own vendor and name, as the window opens it.

#include "settings/tnorvanepreftrawlixpro.h"

#include <QString>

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

} // namespace trawlix
