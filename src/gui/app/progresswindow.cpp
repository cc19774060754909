#include "app/progresswindow.h"

#include "app/gauge.h"
#include "app/windowlook.h"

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
    , Label1(new QLabel(QStringLiteral("Label1"), this))
    , Gauge1(new Gauge(this))
    , CancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Email Address Trawlix"));
    setFont(trawlix::windowFont());
    setFixedSize(Width, Height);

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(9, 10);
    Label1->adjustSize(); // sized to its text, again whenever the text changes

    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(8, 25, 246, 13);

    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry((Width - 75) / 2, Height + 2, 75, 23);
    CancelButton->setFocusPolicy(Qt::NoFocus); // Escape presses it wherever the focus is
    CancelButton->hide();

    trawlix::centreOnScreen(this);
}

void ProgressWindow::fixup()
{
    repaint();
}

void ProgressWindow::setCancelShown(bool shown)
{
    CancelButton->setVisible(shown);
    setFixedSize(Width, shown ? Height + ButtonRow : Height);
}

void ProgressWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier
        && CancelButton->isVisible()) {
        CancelButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
