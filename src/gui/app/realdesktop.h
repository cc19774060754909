// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/desktop.h"

#include <QPointer>

class HelpViewer;

namespace trawlix {

// The desktop services of the running program: Qt's file dialogs and message boxes,
// the system clipboard and the program's own help window.
class RealDesktop : public Desktop
{
public:
    RealDesktop() = default;
    RealDesktop(const RealDesktop &) = delete;
    RealDesktop &operator=(const RealDesktop &) = delete;
    ~RealDesktop() override; // closes the help window

    QStringList openFiles(QWidget *owner, const FileDialogSetup &setup) override;
    QString saveFile(QWidget *owner, const FileDialogSetup &setup) override;
    QString openFolder(QWidget *owner, const FileDialogSetup &setup) override;
    bool confirm(QWidget *owner, const QString &question) override;
    void message(QWidget *owner, const QString &text) override;
    void error(QWidget *owner, const QString &text) override;
    QString inputLine(QWidget *owner, const QString &caption, const QString &prompt) override;
    void setClipboardText(const QString &text) override;
    void showHelp(QWidget *owner, const QString &helpFile, int topic) override;

private:
    // One help window at a time, without a parent; it deletes itself when closed.
    QPointer<HelpViewer> m_help;
};

} // namespace trawlix
