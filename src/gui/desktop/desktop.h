// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace trawlix {

// How a file dialog is set up. The main window keeps one of these per dialog
// (OpenDialog1, SaveDialog1) and each command fills in what it needs before the call.
struct FileDialogSetup
{
    QString title;
    QString initialDir;
    // Entries "description|pattern|description|pattern|...", a trailing bar allowed;
    // a pattern may list several globs separated by ";".
    QString filter;
    int filterIndex = 1;      // the entry shown first; 1 is the first entry
    QString defaultExt;       // added to a typed name without extension; "txt" or ".txt"
    QString fileName;         // the name proposed in the name field
    bool multiSelect = false; // open dialog only: several files may be chosen
};

// Help topics: the contents page, or a numbered topic (1 and up).
inline constexpr int HelpContents = 0;

// Everything modal or system-wide that the windows ask of the desktop: file and folder dialogs,
// message and question boxes, the input box, the clipboard and the help viewer.
// The program uses RealDesktop; tests answer through a scripted one.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // The chosen paths (several when setup.multiSelect), or an empty list on cancel.
    // Any existing file can be chosen, also one that cannot be read or written.
    virtual QStringList openFiles(QWidget *owner, const FileDialogSetup &setup) = 0;
    // The chosen path, or empty on cancel. Asks before replacing an existing file and before
    // creating a new one; refuses a file, or a file in a folder, that cannot be written.
    virtual QString saveFile(QWidget *owner, const FileDialogSetup &setup) = 0;
    // The chosen folder, or empty on cancel. Only an existing folder can be chosen; the
    // setup's title and initial folder are used, nothing else.
    virtual QString openFolder(QWidget *owner, const FileDialogSetup &setup) = 0;

    // "Confirm", question icon, "&Yes" (the default) and "&No"; Escape answers No.
    virtual bool confirm(QWidget *owner, const QString &question) = 0;
    // Captioned with the application title, no icon, one OK button.
    virtual void message(QWidget *owner, const QString &text) = 0;
    // Captioned with the application title, error icon, one OK button. Shows the text as given.
    virtual void error(QWidget *owner, const QString &text) = 0;
    // One line of at most 255 characters, starting empty; empty text on Cancel.
    virtual QString inputLine(QWidget *owner, const QString &caption, const QString &prompt) = 0;

    // Replaces the clipboard's content with plain text.
    // Raises TrawlixError "Cannot open clipboard" when that fails.
    virtual void setClipboardText(const QString &text) = 0;

    // Opens the help file on its contents page (HelpContents) or on a numbered topic.
    // A relative name is taken from the working directory. A missing file is reported
    // by the viewer, not raised.
    virtual void showHelp(QWidget *owner, const QString &helpFile, int topic) = 0;
};

} // namespace trawlix
