// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class Gauge;

// The progress window: one caption line and a gauge, shown over the main window while a
// long operation runs. Not modal; closing it by its close box only hides it. It lives as
// long as the main window that drives it (MainWindow::beginProgress, updateProgress, ...),
// as a top-level window of its own: a dialog modal to the main window (an overflow page's
// save question) does not block it.
//
// During a scan it also holds a "Cancel" button under the gauge (Escape and the close box
// press it); the window grows to hold it and shrinks back to 262 x 43 afterwards.
class ProgressWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget *parent = nullptr);

    // Repaints the window and everything on it at once, without waiting for the event loop.
    void repaintNow();
    // Shows or hides the Cancel button, resizing the window to fit.
    void setCancelShown(bool shown);

    QLabel *captionLabel() const { return m_captionLabel; }
    Gauge *gauge() const { return m_gauge; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *const m_captionLabel;
    Gauge *const m_gauge;
    QPushButton *const m_cancelButton;
};
