// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QString>
#include <QTreeView>

class QButtonGroup;
class QCheckBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class SettingsStore;

namespace trawlix {
class Desktop;
}

// A folder tree that shows folders only. Its current folder is the one last opened
// (given to it, double-clicked or Enter pressed on it), not the one highlighted, and every
// folder it opens becomes the process's working directory.
class DirectoryList : public QTreeView
{
    Q_OBJECT
public:
    explicit DirectoryList(QWidget *parent = nullptr);

    // Opens the folder: working directory, current folder and highlight follow it.
    // A folder that does not exist (or cannot be entered) raises TrawlixError and changes nothing.
    void setDirectory(const QString &path);
    QString directory() const { return m_directory; }

    // Opening by the user failed; the text is for the user.
    Q_SIGNAL void openFailed(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openByUser(const QModelIndex &index);

    QFileSystemModel *m_model;
    QString m_directory;
};

// A titled group of mutually exclusive choices with an index: -1 while none is selected.
class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    RadioGroup(const QString &title, const QStringList &items, int columns,
               QWidget *parent = nullptr);

    int itemIndex() const;
    // An index above the last choice selects the last; below 0 selects nothing.
    void setItemIndex(int index);

    // What each choice, in order, means, for a screen reader: the captions alone (" Text ;")
    // do not say.
    void describeItems(const QStringList &descriptions);

    // Every click on a choice, also on the one already selected.
    Q_SIGNAL void clicked();

private:
    QButtonGroup *m_buttons;
};

// The preferences dialog: edits the ten settings. It is filled and read by the main window;
// it keeps nothing between openings.
class PreferencesDialog : public QDialog
{
    Q_OBJECT
public:
    PreferencesDialog(const QString &startDirectory, trawlix::Desktop &desktop,
                      QWidget *parent = nullptr);

    // Fills the controls from the stored texts in the main window's order. Raises
    // TrawlixError for a number that is not an integer or a folder that no longer exists.
    void fillFrom(const SettingsStore &settings);

    // The choices as they stand.
    int listMax() const;
    int columns() const;
    int delimiterCode() const; // -1 while none is chosen
    int qualifierCode() const; // -1 while none is chosen
    bool maximise() const;
    bool autosave() const;
    bool numbers() const;
    bool decode() const; // look inside compressed files and documents
    QString openFolder() const;
    QString saveFolder() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *createOtherOptionsPage();
    void reportError(const QString &text);
    // Refreshes the example of the delimited text setting.
    void updateExample();
    // "&Help": back to the start directory, then help topic 1.
    void showHelp();

    QTabWidget *m_pages;
    DirectoryList *m_openFolderList;
    DirectoryList *m_saveFolderList;
    QSpinBox *m_listMaxBox; // its edit box is read-only
    QSpinBox *m_columnsBox; // its edit box is read-only
    QCheckBox *m_autosaveBox;
    QCheckBox *m_numbersBox;
    QCheckBox *m_maximiseBox;
    QCheckBox *m_decodeBox;
    RadioGroup *m_delimiterGroup;
    RadioGroup *m_qualifierGroup;
    QLabel *m_example;
    QPushButton *m_helpButton; // "&Help"
    QPushButton *m_cancelButton;
    QPushButton *m_closeButton;

    QString m_startDirectory;
    trawlix::Desktop &m_desktop;
};
