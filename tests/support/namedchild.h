// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace trawlix {

// The child of `parent` named `name`; a missing one ends the run, naming it.
template<class T>
T *namedChild(const QObject &parent, const char *name)
{
    T *child = parent.findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("%s has no child named %s", qPrintable(parent.objectName()), name);
    return child;
}

} // namespace trawlix
