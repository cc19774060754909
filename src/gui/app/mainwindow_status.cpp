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

void MainWindow::startpro()
{
    Panel1->setEnabled(false);
    // An arrow with an hourglass: working, but the window still answers.
    if (!m_cursorBusy) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_cursorBusy = true;
    }
}

void MainWindow::endpro()
{
    Panel1->setEnabled(true);
    if (m_cursorBusy) {
        QApplication::restoreOverrideCursor();
        m_cursorBusy = false;
    }
}

void MainWindow::updateform(bool showGauge, int max, int pos, const QString &caption)
{
    Form2->Gauge1->setVisible(showGauge);
    Form2->Gauge1->setMaximum(max);
    Form2->Gauge1->setPosition(pos);
    Form2->Label1->setText(caption);
    Form2->Label1->adjustSize();
    Form2->fixup();
}

void MainWindow::fixup()
{
    repaint();
}

void MainWindow::Displaystatus()
{
    displayedCount = addressList->count();
    selectedCount = listbox1->selectedCount();
    StatusBar1->setText(QStringLiteral("Addresses displayed: %1   Selected: %2   Files Saved:  %3")
                            .arg(displayedCount)
                            .arg(selectedCount)
                            .arg(filesSaved));
    StatusBar2->setText(QStringLiteral("File Scan List"));
}

void MainWindow::listbox1Click()
{
    Displaystatus();
}

int MainWindow::passLength() const
{
    return std::clamp(displayedCount, 0, addressList->count());
}
