/*
 * Builds a titled window with one label saying the main window is not built yet, laid out
 * vertically and sized 420 by 120.
 */
#include "placeholderwindow.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderWindow::PlaceholderWindow(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Email Address Trawlix"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Email Address Trawlix is under construction: "
                                                "the main window is not built yet."), this));
    resize(420, 120);
}
