// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "prefs/preferencesdialog.h"
#include "support/namedchild.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

// The preferences dialog's controls, found by their object names.
inline QTabWidget *pages(const PreferencesDialog &dialog)
{
    // findChild searches the whole tree below the dialog by default, so a control on any tab page
    // is found by its object name alone; a name that is not found ends the run, naming the dialog
    // and the missing child.
    return trawlix::namedChild<QTabWidget>(dialog, "pages");
}

// The two folder lists share one type and differ only in object name, so swapping the names in the
// dialog would swap what these helpers return.
inline DirectoryList *openFolderList(const PreferencesDialog &dialog)
{
    return trawlix::namedChild<DirectoryList>(dialog, "openFolderList");
}

inline DirectoryList *saveFolderList(const PreferencesDialog &dialog)
{
    return trawlix::namedChild<DirectoryList>(dialog, "saveFolderList");
}

// The lookup also checks the type, so a control named here that is not a QSpinBox counts as
// missing and stops the run.
inline QSpinBox *listMaxBox(const PreferencesDialog &dialog)
{
    return trawlix::namedChild<QSpinBox>(dialog, "listMaxBox");
}

inline QSpinBox *columnsBox(const PreferencesDialog &dialog)
{
    return trawlix::namedChild<QSpinBox>(dialog, "columnsBox");
}

inline QCheckBox *autosaveBox(const PreferencesDialog &dialog)
{
    return trawlix::namedChild<QCheckBox>(dialog, "autosaveBox");
}

inline QCheckBox *numbersBox(const PreferencesDialog &dialog)
{
    return trawlix::namedChild<QCheckBox>(dialog, "numbersBox");
}

inline QCheckBox *maximiseBox(const PreferencesDialog &dialog)
{
    return trawlix::namedChild<QCheckBox>(dialog, "maximiseBox");
}

inline QCheckBox *decodeBox(const PreferencesDialog &dialog)
{
    return trawlix::namedChild<QCheckBox>(dialog, "decodeBox");
}

// The delimiter and qualifier choices are RadioGroup children, found the same way as the plain Qt
// controls.
inline RadioGroup *delimiterGroup(const PreferencesDialog &dialog)
{
    return trawlix::namedChild<RadioGroup>(dialog, "delimiterGroup");
}

inline RadioGroup *qualifierGroup(const PreferencesDialog &dialog)
{
    return trawlix::namedChild<RadioGroup>(dialog, "qualifierGroup");
}

// This is the label that shows an example of the chosen format.
inline QLabel *example(const PreferencesDialog &dialog)
{
    return trawlix::namedChild<QLabel>(dialog, "example");
}

// The three buttons are told apart only by their object names.
inline QPushButton *helpButton(const PreferencesDialog &dialog)
{
    return trawlix::namedChild<QPushButton>(dialog, "helpButton");
}

inline QPushButton *cancelButton(const PreferencesDialog &dialog)
{
    return trawlix::namedChild<QPushButton>(dialog, "cancelButton");
}

inline QPushButton *closeButton(const PreferencesDialog &dialog)
{
    return trawlix::namedChild<QPushButton>(dialog, "closeButton");
}
