#pragma once

#include "desktop/desktop.h"
#include "harvest/scansession.h"
#include "harvest/workinglist.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>

class QAction;
class QEventLoop;
class QShortcut;
class QFrame;
class QListWidget;
class QMenu;
class QSplitter;
class QStringListModel;
class QToolButton;
class StatusLine;
class ProgressWindow;
class EntryListView;
class TabbedListView;
class AddressListModel;
class SettingsStore;

// The main window: menus, tool panel, the address list and the file scan list, the status
// lines, and the process-wide state that every command shares.
//
// Every command runs through runCommand(): an error it raises is shown in the error box and
// the window is made usable again, so no exception ever reaches Qt. The commands are grouped
// by subject, each group in its own source file (mainwindow_scan.cpp, mainwindow_folders.cpp,
// mainwindow_edit.cpp, mainwindow_export.cpp, mainwindow_prefs.cpp) with a setUp...Commands()
// function that wires the group's menu items and tool buttons.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Builds the window and runs FormCreate. An error raised by FormCreate is shown and the
    // rest of it skipped; the window still comes up. `settingsRoot` replaces the user's
    // configuration folder as the settings' root (tests use a temporary folder).
    explicit MainWindow(trawlix::Desktop &desktop, const QString &settingsRoot = QString(),
                        QWidget *parent = nullptr);
    ~MainWindow() override;

    trawlix::Desktop &desktop() const { return m_desktop; }

    using Handler = void (MainWindow::*)();
    // Runs one command as a menu item would. Never throws.
    void runCommand(const std::function<void()> &command);
    void runCommand(Handler handler);

    // Process-wide state
    bool busy = false;           // a scan is running
    QString startDirectory;      // the working directory when the window was created
    QString helpFileName;        // "Trawlix.hlp", relative to the working directory
    bool numbersSwitch = false;  // mirrors pref->numbers
    bool autosaveSwitch = false; // mirrors pref->autosave
    bool decodeSwitch = false;   // mirrors pref->decode
    qint32 filesSaved = 0;       // overflow files written since the current scan began
    qint32 displayedCount = 0;   // entries of listbox1 at the last Displaystatus
    qint32 selectedCount = 0;    // selected entries of listbox1 at the last Displaystatus

    // Components
    SettingsStore *const pref;
    trawlix::FileDialogSetup OpenDialog1; // Add Files and Remove Files
    trawlix::FileDialogSetup SaveDialog1; // every save; its initial folder lasts between uses
    ProgressWindow *Form2 = nullptr;      // the progress window, hidden between operations

    QFrame *Panel1;                // the tool panel
    StatusLine *StatusBar1;        // counts line
    TabbedListView *listbox1;      // the address list
    AddressListModel *addressList; // listbox1's entries
    QListWidget *ListBox3;         // hidden scratch list of Add/Remove Files
    StatusLine *StatusBar2;        // "File Scan List"
    QSplitter *Splitter1;
    EntryListView *ListBox5;        // the file scan list
    QStringListModel *fileScanList; // ListBox5's entries
    StatusLine *StatusBar;          // bottom line
    QListWidget *ListBox2;          // hidden work list of the web page export

    QMenu *File1;
    QMenu *Edit1;
    QMenu *Help1;
    QAction *SelectFiles1;
    QAction *AddFolder1;
    QAction *RemoveFrom1;
    QAction *scan1;
    QAction *ClearScanHistory1;
    QAction *DelimitedText1;
    QAction *HTML1;
    QAction *DelimitedText2;
    QAction *WebPage1;
    QAction *Preferences1;
    QAction *Exit1;
    QAction *AddaEntry1;
    QAction *Copy1;
    QAction *Find1;
    QAction *Delete1;
    QAction *ClearSelection1;
    QAction *InvertSelection1;
    QAction *SelectAll1;
    QAction *HelpTopics1;
    QAction *About1;

    QToolButton *AddButton;
    QToolButton *RemoveButton;
    QToolButton *ScanButton;
    QToolButton *ClearButton;
    QToolButton *CopyButton;
    QToolButton *FindButton;
    QToolButton *AllButton;
    QToolButton *NoneButton;
    QToolButton *InvertButton;
    QToolButton *DeleteButton;

    // Start-up, shutdown, help
    void FormCreate();
    void New2Click(); // empties the address list, the scratch list and the file scan list
    void Exit1Click();
    void HelpTopics1Click();
    void About1Click();

    // Progress and status (mainwindow_status.cpp)
    void startpro();
    void endpro();
    void updateform(bool showGauge, int max, int pos, const QString &caption);
    void fixup();
    void Displaystatus();
    // The entries a pass over the list may visit: the displayed count, but never past the
    // entries the list really holds (the count is a snapshot from the last Displaystatus).
    int passLength() const;
    void listbox1Click();

    // Scan commands (mainwindow_scan.cpp)
    void SelectFiles1Click();
    void RemoveFrom1Click();
    void scan1Click();
    void ClearScanHistory1Click();
    bool getfiletype(const QString &entry) const; // true for a removing file
    QString getfilenametoscan(const QString &entry) const;
    // Saves one overflow page that the capacity rule is about to cut from the master list.
    void Savenewlist(const QStringList &page);
    // The progress window's Cancel (and Escape): stops a running scan; nothing otherwise.
    void cancelScan();
    // Reads each queued file before the plain reading may (see trawlix::ReadStep): where
    // decoding slots in, and how tests hold a read in progress. Empty: plain reading, or
    // decoding while the decode switch is on.
    trawlix::ReadStep scanReadStep;

    // Folders and dropped files (mainwindow_folders.cpp)
    void AddFolder1Click();
    // Files and folders dropped on the address list or the file scan list.
    void filesDropped(const QStringList &paths);

    // Editing commands (mainwindow_edit.cpp)
    void AddaEntry1Click();
    void Copy1Click();
    void FindDialog1Find();
    void Delete1Click();
    void ClearSelection1Click();
    void InvertSelection1Click();
    void SelectAll1Click();

    // Export commands (mainwindow_export.cpp)
    void Saveasdelimited();
    void DelimitedText1Click();
    void DelimitedText2Click();
    void HTML1Click();
    void WebPage1Click();
    // Sets `text` to the character of a stored code; a code that matches none leaves it.
    static void convertdelimiter(const QString &code, QString &text);
    static void converttextid(const QString &code, QString &text);

    // Preferences (mainwindow_prefs.cpp)
    void Preferences1Click();

protected:
    void closeEvent(QCloseEvent *event) override; // FormClose

private:
    void buildMenus();
    void buildToolPanel();
    void buildLists();
    void FormClose(QCloseEvent *event);
    // Puts the window back into a usable state after a command failed.
    void recoverFromError();

    // Wiring of the command groups, one per group source file.
    void setUpScanCommands();
    void setUpFolderCommands();
    void setUpEditCommands();
    void setUpExportCommands();
    void setUpPreferencesCommands();
    void connectCommand(QAction *action, Handler handler);
    void connectCommand(QToolButton *button, Handler handler);
    // For a group not built yet: nothing of it may look as if it worked.
    static void disableCommands(std::initializer_list<QAction *> actions,
                                std::initializer_list<QToolButton *> buttons);

    trawlix::Desktop &m_desktop;
    int m_commandDepth = 0;
    bool m_cursorBusy = false;
    bool m_exitConfirmed = false;

    // Scan commands: private state
    // Add Files and Remove Files: asks for files and queues them with `marker`.
    void queueFiles(const QString &title, trawlix::FileMode mode);
    // Deletes the entries of the file scan list that an earlier scan has marked.
    void dropScannedEntries();
    // Lets events through until the progress window is exposed (bounded), then paints it.
    void paintProgressWindow();
    // Takes the files read so far in queue order and applies them; runs from the scan's
    // event loop (a timer, and the readers' wake-ups), never inside itself.
    void pumpScan();
    void postPumpScan();
    // Shows the current file's caption, "Scanning File : " line and gauge once it is open.
    void showScanProgress();
    void showFileStarted(qsizetype index, qint64 size);
    // The steps after each file: its suffix, the status lines, the per-file rule.
    void fileRead(trawlix::FileRead &read);
    // The scan's end, normal, cancelled or failed: finishScan and leave the scan's loop.
    void endScan();
    // The end of a scan, also of one cut short: the reading stopped, the address list
    // refilled from the master list, the window made usable.
    void finishScan();
    // The master working list and the session of the running scan; null between scans.
    std::unique_ptr<trawlix::WorkingList> m_master;
    std::unique_ptr<trawlix::ScanSession> m_session;
    QEventLoop *m_scanLoop = nullptr;
    QShortcut *m_cancelShortcut = nullptr;
    std::exception_ptr m_scanError; // raised while applying a file, shown when the scan ends
    bool m_cancelRequested = false;
    bool m_scanEnded = false;
    bool m_pumping = false;
    std::atomic<bool> m_pumpPosted{false};
    qsizetype m_shownFile = -1; // the file whose "Scanning File" step is shown
    int m_gaugeShift = 0;

    // Folders and dropped files: queues what `paths` stand for as adding files, in one go.
    void queueAdding(const QStringList &paths);

    // Editing commands: private state

    // Export commands: private state

    // Preferences: private state
};
