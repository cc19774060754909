// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/progresswindow.h"

#include "app/gauge.h"
#include "app/windowlook.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int Width = 262;
constexpr int Height = 43;
// The Cancel button's row under the gauge, when shown.
constexpr int ButtonRow = 32;
} // namespace

ProgressWindow::ProgressWindow(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_captionLabel(new QLabel(QStringLiteral("Label1"), this))
    , m_gauge(new Gauge(this))
    , m_cancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("progressWindow"));
    setWindowTitle(QStringLiteral("Email Address Trawlix"));
    setFont(trawlix::windowFont());
    setFixedSize(Width, Height);

    // "Label1" is the caption the window shows until a command sets its own.
    m_captionLabel->setObjectName(QStringLiteral("captionLabel"));
    m_captionLabel->move(9, 10);
    m_captionLabel->adjustSize(); // sized to its text, again whenever the text changes

    m_gauge->setObjectName(QStringLiteral("gauge"));
    m_gauge->setGeometry(8, 25, 246, 13);

    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setGeometry((Width - 75) / 2, Height + 2, 75, 23);
    m_cancelButton->setFocusPolicy(Qt::NoFocus); // Escape presses it wherever the focus is
    m_cancelButton->hide();

    trawlix::centreOnScreen(this);
}

void ProgressWindow::repaintNow()
{
    repaint();
}

void ProgressWindow::setCancelShown(bool shown)
{
    m_cancelButton->setVisible(shown);
    setFixedSize(Width, shown ? Height + ButtonRow : Height);
}

void ProgressWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier
        && m_cancelButton->isVisible()) {
        m_cancelButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProgressWindow::closeEvent(QCloseEvent *event)
{
    // Hidden, the scan would go on with no way to stop it: the close box cancels instead,
    // and the window goes once the scan has ended.
    if (m_cancelButton->isVisible()) {
        event->ignore();
        m_cancelButton->click();
        return;
    }
    QWidget::closeEvent(event);
}
