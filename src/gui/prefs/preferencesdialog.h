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
    void fillFrom(const SettingsStore &pref);

    // Refreshes the example of the delimited text setting.
    void RadioGroup1Click();
    // "&Help": back to the start directory, then help topic 1.
    void Button2Click();

    QTabWidget *TabbedNotebook1;
    DirectoryList *dir1;
    DirectoryList *dir2;
    QSpinBox *UpDown1; // its read-only edit box is Edit1
    QSpinBox *UpDown2; // its read-only edit box is Edit2
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QCheckBox *CheckBox3;
    QCheckBox *CheckBox4; // look inside compressed files and documents
    RadioGroup *RadioGroup1;
    RadioGroup *RadioGroup2;
    QLabel *Label1;
    QPushButton *Button2; // "&Help"
    QPushButton *CancelButton;
    QPushButton *CloseButton;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *createOtherOptionsPage();
    void reportError(const QString &text);

    QString m_startDirectory;
    trawlix::Desktop &m_desktop;
};
