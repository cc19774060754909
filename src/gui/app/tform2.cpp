/*
 * Builds the fixed 262 by 43 progress window, with a caption at the top left above a gauge,
 * centred on screen when made. fixup repaints it at once, so the caption and gauge change while a
 * long loop holds the event loop.
 */
#include "app/tform2.h"

#include "app/tgauge.h"
#include "app/windowlook.h"

#include <QLabel>

TForm2::TForm2(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , Label1(new QLabel(QStringLiteral("Label1"), this))
    , Gauge1(new TGauge(this))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Email Address Trawlix"));
    setFont(trawlix::windowFont());
    setFixedSize(262, 43);

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(9, 10);
    Label1->adjustSize(); // sized to its text, again whenever the text changes

    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(8, 25, 246, 13);

    trawlix::centreOnScreen(this);
}

void TForm2::fixup()
{
    repaint();
}
