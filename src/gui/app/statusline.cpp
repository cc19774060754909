// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/statusline.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSizeGrip>

StatusLine::StatusLine(const Look &look, QWidget *parent)
    : QFrame(parent)
    , m_panel(new QLabel(this))
{
    setFixedHeight(look.height);
    m_panel->setObjectName(QStringLiteral("panel"));
    m_panel->setAlignment(Qt::AlignCenter);
    // Plain text: a path or address holding < or & is shown as written, not read as markup.
    m_panel->setTextFormat(Qt::PlainText);
    if (look.bevel)
        m_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto *layout = new QHBoxLayout(this);
    // A bevel moves the panel 2 pixels right and down; the right and bottom margins stay 0.
    layout->setContentsMargins(look.bevel ? 2 : 0, look.bevel ? 2 : 0, 0, 0);
    layout->setSpacing(0);
    // A fixed-width panel sits at the left, and the stretch takes the rest of the bar.
    if (look.panelWidth > 0) {
        m_panel->setFixedWidth(look.panelWidth);
        layout->addWidget(m_panel);
        layout->addStretch(1);
    } else {
        // A long text must not widen the window: the panel may be narrower than its text.
        m_panel->setMinimumWidth(1);
        layout->addWidget(m_panel, 1);
    }
    // Added after the panel or stretch, so it lands at the bar's right end.
    if (look.sizeGrip)
        layout->addWidget(new QSizeGrip(this), 0, Qt::AlignBottom | Qt::AlignRight);
}

QString StatusLine::text() const
{
    return m_panel->text();
}

void StatusLine::setText(const QString &text)
{
    m_panel->setText(text);
}
