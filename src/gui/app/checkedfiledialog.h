// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/desktop.h"

#include <QFileDialog>

#include <memory>

class QFileIconProvider;

namespace trawlix {

// What a file dialog does with a path the user confirmed.
enum class FileChoice {
    Take,                  // hand it over (Qt's dialog still asks before replacing a file)
    OpenFolder,            // a folder, typed or picked: the dialog opens it
    RefuseReadOnlyFile,    // save: an existing file that cannot be written
    RefuseProtectedFolder, // save: the file's folder cannot be written
    AskToCreate,           // save: the file does not exist yet
};

// The open dialogs take every file, readable or not: one that cannot be read is queued and
// its scan ends as denied. The save dialogs refuse what cannot be written and ask before
// creating a file. Both open a folder.
FileChoice checkChoice(QFileDialog::AcceptMode mode, const QString &path);

// Qt's own file dialog (the same on every desktop, patterns matched regardless of case), set
// up from a FileDialogSetup, that decides on every confirmed path by checkChoice().
class CheckedFileDialog : public QFileDialog
{
public:
    CheckedFileDialog(QWidget *owner, const FileDialogSetup &setup, AcceptMode mode);
    ~CheckedFileDialog() override;

    void accept() override;

private:
    std::unique_ptr<QFileIconProvider> m_icons;
};

} // namespace trawlix
