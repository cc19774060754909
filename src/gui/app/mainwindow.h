// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/desktop.h"
#include "harvest/scansession.h"
#include "harvest/workinglist.h"

#include <QMainWindow>
#include <QScopedValueRollback>
#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QEventLoop;
class QShortcut;
class QFrame;
class QSplitter;
class QStringListModel;
class StatusLine;
class ProgressWindow;
class EntryListView;
class TabbedListView;
class AddressListModel;
class FileQueueModel;
class SettingsStore;

namespace trawlix {
class MainWindowProbe;
struct ExportFormat;

// Rows first … first + count - 1 of the address list.
struct RowRun
{
    int first = 0;
    int count = 0;
};
} // namespace trawlix

// The main window: menus, tool panel, the address list and the file queue, the status
// lines, and the process-wide state that every command shares.
//
// Every command runs through runCommand(): an error it raises is shown in the error box and
// the window is made usable again, so no exception ever reaches Qt. The menu items, tool
// buttons and shortcuts are built from one table of commands (mainwindow.cpp); the commands
// are grouped by subject, each group in its own source file (mainwindow_scan.cpp,
// mainwindow_folders.cpp, mainwindow_edit.cpp, mainwindow_export.cpp, mainwindow_prefs.cpp).
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Builds the window and runs loadSettings(). An error it raises is shown and the rest of
    // it skipped; the window still comes up. `settingsRoot` replaces the user's configuration
    // folder as the settings' root (tests use a temporary folder).
    explicit MainWindow(trawlix::Desktop &desktop, const QString &settingsRoot = QString(),
                        QWidget *parent = nullptr);
    ~MainWindow() override;

    trawlix::Desktop &desktop() const { return m_desktop; }
    // A scan is running: the commands that change the lists or the settings do nothing.
    bool isBusy() const { return m_busy; }

    using Handler = void (MainWindow::*)();
    // Runs one command as a menu item would. Never throws.
    void runCommand(const std::function<void()> &command);
    void runCommand(Handler handler);

    // Start-up, shutdown, help
    void loadSettings();
    void clearLists(); // empties the address list, the chosen files and the file queue
    void exit();
    void showHelpTopics();
    void showAbout();

    // Progress and status (mainwindow_status.cpp)
    void beginProgress();
    void endProgress();
    void updateProgress(bool showGauge, int max, int pos, const QString &caption);
    void repaintNow();
    void updateStatus();

    // Scan commands (mainwindow_scan.cpp)
    void addFiles();
    void removeFiles();
    void scan();
    void clearQueue();
    bool isRemovingEntry(const QString &entry) const;
    QString queuedPath(const QString &entry) const;
    // The progress window's Cancel (and Escape): stops a running scan; nothing otherwise.
    void cancelScan();

    // Folders and dropped files (mainwindow_folders.cpp)
    void addFolder();
    // Files and folders dropped on the address list or the file queue, or named on the
    // command line: queued as files to add, folders as Add Folder queues them.
    void openFiles(const QList<QByteArray> &paths);

    // Editing commands (mainwindow_edit.cpp)
    void addAddress();
    void copySelection();
    void find();
    void deleteSelection();
    void selectNone();
    void invertSelection();
    void selectAll();

    // Export commands (mainwindow_export.cpp)
    void saveListAsText();
    void saveSelectionAsText();
    void saveListAsWebPage();
    void saveSelectionAsWebPage();
    // The character of a stored code; `otherwise` for a code that matches none.
    static QString delimiterForCode(const QString &code, const QString &otherwise = QString());
    static QString qualifierForCode(const QString &code, const QString &otherwise = QString());

    // Preferences (mainwindow_prefs.cpp)
    void editPreferences();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Tests and benchmarks look inside through it.
    friend class trawlix::MainWindowProbe;

    void buildCommands();
    void buildLists();
    void handleClose(QCloseEvent *event);
    // The menu items (and so their shortcuts) of the commands refused during a scan.
    void enableRefusedCommands(bool enabled);
    // Puts the window back into a usable state after a command failed.
    void recoverFromError();
    void selectionChanged();
    // The entries a pass over the list may visit: the displayed count, but never past the
    // entries the list really holds (the count is a snapshot from the last updateStatus).
    int passLength() const;

    // What each command group needs besides its menu items and tool buttons.
    void setUpScanCommands();
    void setUpFolderCommands();

    trawlix::Desktop &m_desktop;
    int m_commandDepth = 0;
    bool m_cursorBusy = false;
    bool m_exitConfirmed = false;

    // Process-wide state
    bool m_busy = false;
    QString m_startDirectory;    // the working directory when the window was created
    QString m_helpFileName;      // "Trawlix.hlp", relative to the working directory
    bool m_numbers = false;      // mirrors the numbers setting
    bool m_autosave = false;     // mirrors the autosave setting
    bool m_decode = false;       // mirrors the decode setting
    qint32 m_pagesSaved = 0;     // overflow pages written since the current scan began
    qint32 m_displayedCount = 0; // entries of the address list at the last updateStatus
    qint32 m_selectedCount = 0;  // selected entries of the address list at the last updateStatus

    SettingsStore *const m_settings;
    trawlix::FileDialogSetup m_openDialog; // Add Files and Remove Files
    trawlix::FileDialogSetup m_saveDialog; // every save; its initial folder lasts between uses
    ProgressWindow *m_progress = nullptr;  // hidden between operations

    QFrame *m_toolPanel = nullptr;
    StatusLine *m_countsLine = nullptr;
    TabbedListView *m_addressView = nullptr;
    AddressListModel *m_addresses = nullptr;
    StatusLine *m_fileQueueCaption = nullptr; // "File Scan List"
    QSplitter *m_splitter = nullptr;
    EntryListView *m_fileQueueView = nullptr;
    FileQueueModel *m_fileQueue = nullptr;
    StatusLine *m_statusLine = nullptr;
    QStringList m_chosenFiles; // the queue entries of the last Add Files or Remove Files
    // Nothing collects here since the saves stream from the list; the tests' probe checks it
    // stays empty.
    QStringList m_pageEntries;

    // Scan commands
    // Add Files and Remove Files: asks for files and queues them with the mode's marker.
    void queueFiles(const QString &title, trawlix::FileMode mode);
    // Deletes the entries of the file queue that an earlier scan has marked.
    void dropScannedEntries();
    // Lets events through until the progress window is exposed (bounded), then paints it.
    void paintProgressWindow();
    // Takes the files read so far in queue order and applies them; runs from the scan's
    // event loop (a timer, and the readers' wake-ups), never inside itself.
    void pumpScan();
    void postPumpScan();
    // The gauge over the whole scan, and the "Scanning File : " line of the file read now.
    void showScanProgress();
    // The per-file rule for a file read; its result suffix waits for showFileResults().
    void fileRead(trawlix::FileRead &read);
    // The result suffixes of the files applied since the last call, and the status lines.
    void showFileResults();
    // The scan's end, normal, cancelled or failed: finishScan and leave the scan's loop.
    void endScan();
    // The end of a scan, also of one cut short: the reading stopped, the address list
    // refilled from the master list, the window made usable.
    void finishScan();
    // Saves one overflow page that the capacity rule is about to cut from the master list.
    void saveOverflowPage(const QStringList &page);
    // Raises an error when an automatic overflow file would replace a queued file that the
    // scan has not read yet.
    void refuseOverflowClash() const;
    QList<QByteArray> m_queuedPaths; // the running scan's files, as read
    // Reads each queued file before the plain reading may (see trawlix::ReadStep): where
    // decoding slots in, and how tests hold a read in progress. Empty: plain reading, or
    // decoding while the decode switch is on.
    trawlix::ReadStep m_readStep;
    // The master working list and the session of the running scan; null between scans.
    std::unique_ptr<trawlix::WorkingList> m_master;
    std::unique_ptr<trawlix::ScanSession> m_session;
    QEventLoop *m_scanLoop = nullptr;
    QShortcut *m_cancelShortcut = nullptr;
    std::exception_ptr m_scanError; // raised while applying a file, shown when the scan ends
    bool m_cancelRequested = false;
    qint64 m_droppedEntries = 0; // in overflow pages whose save question was cancelled
    bool m_scanEnded = false;
    bool m_pumping = false;
    std::atomic<bool> m_pumpPosted{false};
    bool m_scanningShown = false;  // the "Scanning File" caption and the gauge are up
    QStringList m_pendingSuffixes; // of the files applied and not shown yet, in queue order

    // Folders and dropped files: queues what `paths` stand for as adding files, in one go.
    void queueAdding(const QList<QByteArray> &paths);

    // Marks the window busy (commands refused, the close box too) while whole-list work
    // lets events through; restored when the returned guard goes.
    [[nodiscard]] QScopedValueRollback<bool> busyWhileAnswering()
    {
        return QScopedValueRollback<bool>(m_busy, true);
    }

    // Editing commands
    // One selection pass: progress window, gauge stepped from the last entry up to the
    // first, new flags for the visited entries applied in one go while the list does not
    // draw. `selects(row, wasSelected)` gives an entry's new flag.
    void selectionPass(const QString &caption,
                       const std::function<bool(int row, bool wasSelected)> &selects);

    // Brings the entry equal to `text` (letter case aside) into view.
    void scrollToEntry(const QString &text);

    // Export commands
    // Every row, the gauge filled.
    std::vector<trawlix::RowRun> wholeList();
    // The selected rows in list order as runs of neighbours, the gauge stepped once per row,
    // selected or not.
    std::vector<trawlix::RowRun> selectedRuns();
    // The save dialog as every export sets it up before use: no proposed name, and the
    // stored save folder (the folder chosen last time is not remembered).
    void setUpSaveDialog(const QString &title, const QString &defaultExt, const QString &filter);
    void setUpDelimitedDialog();
    void setUpWebPageDialog();
    // The delimited format with the delimiter and qualifier stored now; codes that match
    // nothing mean none.
    trawlix::ExportFormat delimitedFormat() const;
};
