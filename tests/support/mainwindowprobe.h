// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/gauge.h"
#include "app/mainwindow.h"
#include "app/progresswindow.h"
#include "app/statusline.h"
#include "list/addresslistmodel.h"
#include "list/entrylistview.h"
#include "list/filequeuemodel.h"
#include "list/tabbedlistview.h"
#include "settings/settingsstore.h"
#include "support/namedchild.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStringListModel>
#include <QToolButton>

namespace trawlix {

// How tests and benchmarks reach inside a main window: its controls by their object names,
// its state by reference.
class MainWindowProbe
{
public:
    // The probe keeps only a reference to the window, so it must not outlive the window it was
    // made for.
    explicit MainWindowProbe(MainWindow &window)
        : m_window(window)
    {}

    // Each control is looked up by object name on every call through namedChild, so a missing or
    // renamed child ends the test program with a message naming it rather than handing back null.
    QAction *action(const char *name) const { return child<QAction>(name); }
    QToolButton *toolButton(const char *name) const { return child<QToolButton>(name); }
    // The progress window, the models and the settings store are read straight from the window's
    // fields instead of being found by name, so namedChild's check does not cover them; gauge()
    // depends on progress() returning a window.
    ProgressWindow *progress() const { return m_window.m_progress; }
    Gauge *gauge() const { return progress()->gauge(); }
    QFrame *toolPanel() const { return child<QFrame>("toolPanel"); }
    StatusLine *countsLine() const { return child<StatusLine>("countsLine"); }
    TabbedListView *addressView() const { return child<TabbedListView>("addressView"); }
    StatusLine *fileQueueCaption() const { return child<StatusLine>("fileQueueCaption"); }
    QSplitter *splitter() const { return child<QSplitter>("splitter"); }
    EntryListView *fileQueueView() const { return child<EntryListView>("fileQueueView"); }
    StatusLine *statusLine() const { return child<StatusLine>("statusLine"); }
    AddressListModel *addresses() const { return m_window.m_addresses; }
    QStringListModel *fileQueue() const { return m_window.m_fileQueue; }
    SettingsStore *settings() const { return m_window.m_settings; }

    // These return non-const references even though the method is const, because m_window is a
    // reference; a test can assign through them to set the window's state directly, and the window
    // sees the new value at once.
    bool &busy() const { return m_window.m_busy; }
    qint32 &pagesSaved() const { return m_window.m_pagesSaved; }
    qint32 &displayedCount() const { return m_window.m_displayedCount; }
    qint32 &selectedCount() const { return m_window.m_selectedCount; }
    bool &numbers() const { return m_window.m_numbers; }
    bool &autosave() const { return m_window.m_autosave; }
    bool &decode() const { return m_window.m_decode; }
    QString &startDirectory() const { return m_window.m_startDirectory; }
    QString &helpFileName() const { return m_window.m_helpFileName; }
    FileDialogSetup &openDialog() const { return m_window.m_openDialog; }
    FileDialogSetup &saveDialog() const { return m_window.m_saveDialog; }
    QStringList &chosenFiles() const { return m_window.m_chosenFiles; }
    QStringList &pageEntries() const { return m_window.m_pageEntries; }
    ReadStep &readStep() const { return m_window.m_readStep; }

private:
    // Every named lookup goes through here, with the window as the parent searched.
    template<class T>
    T *child(const char *name) const
    {
        return namedChild<T>(m_window, name);
    }

    // The reference is never reseated, so one probe always serves the same window.
    MainWindow &m_window;
};

} // namespace trawlix
