// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/aboutbox.h"

#include "app/windowlook.h"
#include "common/version.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The version text is fixed at construction. The product name label starts empty and is filled in
// by showEvent.
AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_productName(new QLabel(this))
    , m_version(new QLabel(QStringLiteral("Version ") + QLatin1String(trawlix::kVersion), this))
{
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setFont(trawlix::windowFont());
    // The size is fixed, so the title, the version row and the OK button below must all fit in 233
    // by 146 pixels.
    setFixedSize(233, 146);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("programIcon"));
    // The icon is drawn at 32 by 32, and the label is pinned to that size so the row layout cannot
    // stretch it.
    icon->setPixmap(trawlix::applicationIcon().pixmap(32, 32));
    icon->setFixedSize(32, 32);

    m_productName->setObjectName(QStringLiteral("productName"));
    // The title font is derived from the dialog's font, so the setFont call above must come before
    // this.
    QFont titleFont = font();
    titleFont.setPointSize(10);
    titleFont.setBold(true);
    m_productName->setFont(titleFont);
    m_version->setObjectName(QStringLiteral("version"));

    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    // As the default button, OK is triggered by Enter and accepts the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The title has the panel's whole width; the icon sits beside the version beneath it.
    auto *versionRow = new QHBoxLayout;
    versionRow->setSpacing(10);
    versionRow->addWidget(icon, 0, Qt::AlignTop);
    versionRow->addWidget(m_version, 1, Qt::AlignVCenter);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(6, 6, 6, 6);
    panelLayout->setSpacing(6);
    panelLayout->addWidget(m_productName);
    panelLayout->addLayout(versionRow);
    // The stretch keeps the title and the version row at the top of the sunken panel.
    panelLayout->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(panel, 1);
    layout->addWidget(ok, 0, Qt::AlignHCenter);

    // Centring comes last, once the fixed size is set.
    trawlix::centreOnScreen(this);
}

void AboutBox::showEvent(QShowEvent *event)
{
    // The name is read on every show, so a display name set after construction still appears. It
    // is set before the base class shows the dialog.
    m_productName->setText(QGuiApplication::applicationDisplayName());
    QDialog::showEvent(event);
}
