// Progress and status display of the main window.
#include "app/tform1.h"

#include "app/statusline.h"
#include "app/tform2.h"
#include "app/tgauge.h"
#include "list/addresslistmodel.h"
#include "list/tlistboxtabs.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>

// Disables the tool panel and sets the busy cursor; m_cursorBusy keeps it to one override-cursor
// entry, however often startpro runs.
void TForm1::startpro()
{
    Panel1->setEnabled(false);
    // An arrow with an hourglass: working, but the window still answers.
    if (!m_cursorBusy) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_cursorBusy = true;
    }
}

// Restores the cursor only if startpro set it, so repeated calls leave the cursor stack alone.
void TForm1::endpro()
{
    Panel1->setEnabled(true);
    if (m_cursorBusy) {
        QApplication::restoreOverrideCursor();
        m_cursorBusy = false;
    }
}

// The label is resized after each caption, and Form2 repaints at once because a scan may not
// return to the event loop in between.
void TForm1::updateform(bool showGauge, int max, int pos, const QString &caption)
{
    Form2->Gauge1->setVisible(showGauge);
    Form2->Gauge1->setMaximum(max);
    Form2->Gauge1->setPosition(pos);
    Form2->Label1->setText(caption);
    Form2->Label1->adjustSize();
    Form2->fixup();
}

void TForm1::fixup()
{
    repaint();
}

void TForm1::Displaystatus()
{
    // Cached for passLength, which reads displayedCount later.
    displayedCount = addressList->count();
    selectedCount = listbox1->selectedCount();
    StatusBar1->setText(QStringLiteral("Addresses displayed: %1   Selected: %2   Files Saved:  %3")
                            .arg(displayedCount)
                            .arg(selectedCount)
                            .arg(filesSaved));
    StatusBar2->setText(QStringLiteral("File Scan List"));
}

void TForm1::listbox1Click()
{
    Displaystatus();
}

int TForm1::passLength() const
{
    // Bounded by the list's size now: 500 stored with 300 entries gives 300.
    return std::clamp(displayedCount, 0, addressList->count());
}
