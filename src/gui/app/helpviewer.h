// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

class QTextBrowser;

// The program's help window: shows an HTML help file on its contents page or on a
// numbered topic (anchors "contents", "topic1", "topic2", ...). Not modal.
class HelpViewer : public QDialog
{
    Q_OBJECT
public:
    explicit HelpViewer(QWidget *parent = nullptr);

    // Shows the file (an existing path) at the topic, HelpContents for the contents page.
    void showTopic(const QString &path, int topic);
    QString currentFile() const { return m_path; }
    QTextBrowser *browser() const { return m_browser; }

    static QString anchorFor(int topic);
    // The first existing file `helpFile` in `folders`, or empty. An absolute name is
    // used as it stands.
    static QString locate(const QString &helpFile, const QStringList &folders);
    // Where the help file is looked for, in order: the working directory, the program's
    // folder, the installed data folder (share/trawlix beside the program's bin folder).
    static QStringList searchFolders();

private:
    QTextBrowser *m_browser;
    QString m_path;
};
