// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Progress and status display of the main window.
#include "app/mainwindow.h"

#include "app/gauge.h"
#include "app/progresswindow.h"
#include "app/statusline.h"
#include "list/addresslistmodel.h"
#include "list/tabbedlistview.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>

// Disables the tool panel and sets the busy cursor; m_cursorBusy keeps it to one entry on Qt's
// override-cursor stack, so a second beginProgress adds none that one endProgress could not
// remove.
void MainWindow::beginProgress()
{
    m_toolPanel->setEnabled(false);
    // An arrow with an hourglass: working, but the window still answers.
    if (!m_cursorBusy) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_cursorBusy = true;
    }
}

// Restores the cursor only if beginProgress set it, so a second call, or a call without
// beginProgress, leaves the cursor stack alone.
void MainWindow::endProgress()
{
    m_toolPanel->setEnabled(true);
    if (m_cursorBusy) {
        QApplication::restoreOverrideCursor();
        m_cursorBusy = false;
    }
}

void MainWindow::updateProgress(bool showGauge, int max, int pos, const QString &caption)
{
    // The maximum and position are set even when the gauge is hidden.
    m_progress->gauge()->setVisible(showGauge);
    m_progress->gauge()->setMaximum(max);
    m_progress->gauge()->setPosition(pos);
    m_progress->captionLabel()->setText(caption);
    // The label is sized to its text, so it must be resized after every new caption.
    m_progress->captionLabel()->adjustSize();
    m_progress->repaintNow();
}

void MainWindow::repaintNow()
{
    repaint();
}

void MainWindow::updateStatus()
{
    // The counts are kept in members: passLength reads m_displayedCount later.
    m_displayedCount = m_addresses->count();
    m_selectedCount = m_addressView->selectedCount();
    m_countsLine->setText(
        QStringLiteral("Addresses displayed: %1   Selected: %2   Files Saved:  %3")
            .arg(m_displayedCount)
            .arg(m_selectedCount)
            .arg(m_pagesSaved));
    m_fileQueueCaption->setText(QStringLiteral("File Scan List"));
}

void MainWindow::selectionChanged()
{
    updateStatus();
}

int MainWindow::passLength() const
{
    // Bounded by the list's current size: 500 stored with 300 entries now listed gives 300.
    return std::clamp(m_displayedCount, 0, m_addresses->count());
}
