// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/mainwindow.h"
#include "app/progresswindow.h"
#include "list/addresslistmodel.h"
#include "list/tabbedlistview.h"
#include "settings/settingsstore.h"
#include "support/mainwindowprobe.h"
#include "support/programsettings.h"
#include "support/scripteddesktop.h"
#include "support/toplevelwindows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace trawlix {

// The set-up that the tests of the main window share: fresh folders for the settings and
// to start in, a fresh desktop of the test's kind, the window on both, and afterwards
// everything undone and checked for windows left behind. A test class inherits it next to
// QObject and calls it from its own slots, doing its own steps in between:
//
//     class TestX : public QObject, protected trawlix::MainWindowFixture<>
//     ...
//     void TestX::initTestCase() { MainWindowFixture::initTestCase(); }
//     void TestX::init()
//     {
//         MainWindowFixture::init();
//         ... write settings into m_root, make more folders ...
//         makeWindow();
//         ... watch m_form before it shows ...
//         showWindow();
//     }
//     void TestX::cleanup() { MainWindowFixture::cleanup(); }
template<class DesktopType = ScriptedDesktop>
class MainWindowFixture
{
protected:
    // The title of the message boxes; the working directory to come back to.
    void initTestCase()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Email Address Trawlix"));
        m_savedCurrent = QDir::currentPath();
    }

    // Fresh settings root and start folder, the start folder the working directory, and
    // a fresh desktop. The desktop comes first so that the window can be made even after
    // a failed check here.
    void init()
    {
        m_desktop = std::make_unique<DesktopType>();
        m_root = std::make_unique<QTemporaryDir>();
        m_start = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid() && m_start->isValid());
        QVERIFY(QDir::setCurrent(m_start->path()));
    }

    // Stores settings in m_root that open and save in m_start; `adjust` changes more of them
    // before they are stored.
    void storeSettings(const std::function<void(SettingsStore &)> &adjust = {})
    {
        const auto stored = programStore(m_root->path());
        stored->openFrom = m_start->path();
        stored->saveTo = m_start->path();
        if (adjust)
            adjust(*stored);
        stored->save();
    }

    // The window, started on the settings in m_root; not shown yet.
    void makeWindow() { m_form = std::make_unique<MainWindow>(*m_desktop, m_root->path()); }

    // Shows the window and waits until it is exposed; starting asked nothing of the desktop.
    void showWindow()
    {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QVERIFY(m_desktop->calls().isEmpty());
    }

    // Inside the window: its controls and its state.
    MainWindowProbe probe() const { return MainWindowProbe(*m_form); }

    // Puts `entries` in the address list with the rows in `selectedRows` selected, as after
    // a scan.
    void fill(const QStringList &entries, const QList<int> &selectedRows = {})
    {
        probe().addresses()->setEntries(entries);
        QList<bool> flags(entries.size(), false);
        for (int row : selectedRows)
            flags[row] = true;
        probe().addressView()->setSelectionFlags(flags);
        m_form->updateStatus();
    }

    // Runs the command named `command`: a menu command, or else a tool button.
    void trigger(const QString &command)
    {
        if (auto *action = m_form->findChild<QAction *>(command))
            action->trigger();
        else if (auto *button = m_form->findChild<QToolButton *>(command))
            button->click();
        else
            QFAIL(qPrintable(QStringLiteral("no command %1").arg(command)));
    }

    // What a command left of its busy look (the progress window, the tool panel off, the
    // busy cursor); a test adds its own marks.
    QStringList busyLeftovers() const
    {
        QStringList left;
        if (probe().progress()->isVisible())
            left << QStringLiteral("progress window shown");
        if (!probe().toolPanel()->isEnabled())
            left << QStringLiteral("tool panel disabled");
        if (QApplication::overrideCursor())
            left << QStringLiteral("busy cursor");
        return left;
    }

    // Ends the window before its desktop, goes back to the first working directory, drops
    // a busy cursor that a failed test left, and checks that no window is left.
    void cleanup()
    {
        m_form.reset();
        m_desktop.reset();
        QDir::setCurrent(m_savedCurrent);
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        const QStringList left = leftoverTopLevelWindows();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
    }

    QString m_savedCurrent;
    std::unique_ptr<QTemporaryDir> m_root;  // the settings' root
    std::unique_ptr<QTemporaryDir> m_start; // the working directory from init() on
    std::unique_ptr<DesktopType> m_desktop;
    std::unique_ptr<MainWindow> m_form;
};

} // namespace trawlix
