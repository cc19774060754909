/*
 * Builds the program's About dialog: a sunken panel with the 32-pixel program icon beside the
 * product name and version, and an OK button under it that accepts the dialog. Every widget is a
 * child of the dialog, and the two labels are kept as the members ProductName and Version. The
 * version text is set once in the constructor, while the product name is filled in each time the
 * dialog is shown, from the application's display name.
 */
#include "app/taboutbox.h"

#include "app/windowlook.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , ProductName(new QLabel(this))
    , Version(new QLabel(QStringLiteral("Version 3.01"), this))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setFont(trawlix::windowFont());
    // The fixed size, together with the fixed-size dialog hint, keeps the dialog from being
    // resized.
    setFixedSize(233, 146);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(trawlix::applicationIcon().pixmap(32, 32));
    icon->setFixedSize(32, 32);

    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont titleFont = font();
    titleFont.setPointSize(10);
    titleFont.setBold(true);
    ProductName->setFont(titleFont);
    Version->setObjectName(QStringLiteral("Version"));

    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(ProductName);
    texts->addWidget(Version);
    texts->addStretch(1);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(8, 8, 8, 8);
    panelLayout->setSpacing(10);
    panelLayout->addWidget(icon, 0, Qt::AlignTop);
    panelLayout->addLayout(texts, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(panel, 1);
    layout->addWidget(ok, 0, Qt::AlignHCenter);

    trawlix::centreOnScreen(this);
}

void TAboutBox::showEvent(QShowEvent *event)
{
    // Read at show time, so the box carries the display name the application has then, not the one
    // it had when the box was built.
    ProductName->setText(QGuiApplication::applicationDisplayName());
    QDialog::showEvent(event);
}
