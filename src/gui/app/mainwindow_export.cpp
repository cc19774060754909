// Export commands of the main window: the list or the selection as delimited text or a web page.
//
// The handlers ask for the file, step the gauge over the list and hand the entries to the
// writers in src/core/export, which build the bytes and replace the file safely. Nothing here
// changes the list, its selection or a setting.
#include "app/mainwindow.h"

#include "app/gauge.h"
#include "app/progresswindow.h"
#include "common/textfilewriter.h"
#include "export/codes.h"
#include "export/formats.h"
#include "list/addresslistmodel.h"
#include "list/tabbedlistview.h"
#include "settings/settingsstore.h"

#include <QListWidget>
#include <QScopeGuard>

#include <algorithm>

namespace {

// Every entry, the gauge stepped once per entry.
QStringList wholeList(MainWindow &form)
{
    const int length = form.passLength();
    for (int index = 0; index < length; ++index)
        form.Form2->Gauge1->setPosition(index + 1);
    return form.addressList->entries().mid(0, length);
}

// The selected entries in list order, the gauge stepped once per entry, selected or not.
QStringList selectedEntries(MainWindow &form)
{
    const QList<bool> selected = form.listbox1->selectionFlags();
    const QStringList &entries = form.addressList->entries();
    const int length = std::min<int>(form.passLength(), int(selected.size()));
    QStringList chosen;
    for (int index = 0; index < length; ++index) {
        form.Form2->Gauge1->setPosition(index + 1);
        if (selected.at(index))
            chosen.append(entries.at(index));
    }
    return chosen;
}

// The save dialog as every export sets it up before use: no proposed name, and the stored
// save folder (the folder chosen last time is not remembered).
void setUpSaveDialog(MainWindow &form, const QString &title, const QString &defaultExt,
                     const QString &filter)
{
    form.SaveDialog1.title = title;
    form.SaveDialog1.fileName.clear();
    form.SaveDialog1.initialDir = form.pref->saveTo;
    form.SaveDialog1.defaultExt = defaultExt;
    form.SaveDialog1.filter = filter;
}

void setUpDelimitedDialog(MainWindow &form)
{
    setUpSaveDialog(form, QStringLiteral("Save as Delimited Text Document?"),
                    QStringLiteral(".txt"), QStringLiteral("text (*.txt)|*.txt"));
}

void setUpWebPageDialog(MainWindow &form)
{
    setUpSaveDialog(form, QStringLiteral("Save as HMTL Document"), QStringLiteral(".htm"),
                    QStringLiteral("HTML (*.htm)|*.htm"));
}

// The delimited file of `entries` with the delimiter and specifier stored now; codes that
// match nothing mean none.
QByteArray delimitedFile(const MainWindow &form, const QStringList &entries)
{
    QString delimiter;
    MainWindow::convertdelimiter(form.pref->delimiter, delimiter);
    QString specifier;
    MainWindow::converttextid(form.pref->textId, specifier);
    return trawlix::delimitedText(entries, delimiter, specifier);
}

QStringList texts(const QListWidget &list)
{
    QStringList texts;
    texts.reserve(list.count());
    for (int row = 0; row < list.count(); ++row)
        texts.append(list.item(row)->text());
    return texts;
}

} // namespace

void MainWindow::setUpExportCommands()
{
    connectCommand(DelimitedText1, &MainWindow::DelimitedText1Click);
    connectCommand(HTML1, &MainWindow::HTML1Click);
    connectCommand(DelimitedText2, &MainWindow::DelimitedText2Click);
    connectCommand(WebPage1, &MainWindow::WebPage1Click);
}

void MainWindow::convertdelimiter(const QString &code, QString &text)
{
    text = trawlix::convertdelimiter(code, text);
}

void MainWindow::converttextid(const QString &code, QString &text)
{
    text = trawlix::converttextid(code, text);
}

void MainWindow::DelimitedText1Click()
{
    Saveasdelimited();
}

void MainWindow::Saveasdelimited()
{
    if (busy || displayedCount <= 0)
        return;
    setUpDelimitedDialog(*this);
    const QString path = m_desktop.saveFile(this, SaveDialog1);
    if (!path.isEmpty()) {
        startpro();
        fixup();
        Form2->show();
        updateform(true, displayedCount, 0,
                   QStringLiteral("Building Delimited File...Please Wait"));
        const QStringList entries = wholeList(*this);
        updateform(false, 0, 0, QStringLiteral("Saving File....Please Wait"));
        trawlix::writeTextFile(path, delimitedFile(*this, entries));
        endpro();
    }
    Form2->hide();
    endpro();
}

void MainWindow::DelimitedText2Click()
{
    if (busy || selectedCount <= 0)
        return;
    // Busy look already while the dialog is open.
    startpro();
    setUpDelimitedDialog(*this);
    const QString path = m_desktop.saveFile(this, SaveDialog1);
    if (!path.isEmpty()) {
        Form2->show();
        updateform(true, displayedCount, 0,
                   QStringLiteral("Building Delimited Text File...Please Wait"));
        const QStringList entries = selectedEntries(*this);
        updateform(false, 0, 0, QStringLiteral("Save Delimited File...Please Wait"));
        trawlix::writeTextFile(path, delimitedFile(*this, entries));
    }
    Form2->hide();
    endpro();
}

void MainWindow::HTML1Click()
{
    if (busy || displayedCount <= 0)
        return;
    setUpWebPageDialog(*this);
    const QString path = m_desktop.saveFile(this, SaveDialog1);
    if (!path.isEmpty()) {
        fixup();
        startpro();
        Form2->show();
        updateform(true, displayedCount, 0, QStringLiteral("Building Web Page...Please Wait"));
        const QStringList entries = wholeList(*this);
        updateform(false, 0, 0, QStringLiteral("Saving HTML File...Please Wait"));
        trawlix::writeTextFile(path, trawlix::webPage(entries));
        endpro();
    }
    ListBox2->clear();
    Form2->hide();
    endpro();
}

void MainWindow::WebPage1Click()
{
    if (busy || selectedCount <= 0)
        return;
    // The selection is collected in the work list, which is emptied however the command
    // ends (written, cancelled or failed), so no page ever holds entries of an earlier one.
    const auto emptyWorkList = qScopeGuard([this] { ListBox2->clear(); });
    setUpWebPageDialog(*this);
    const QString path = m_desktop.saveFile(this, SaveDialog1);
    if (!path.isEmpty()) {
        Form2->show();
        updateform(true, displayedCount, 0, QStringLiteral("Building Web Page...Please Wait"));
        fixup();
        startpro();
        ListBox2->addItems(selectedEntries(*this));
        updateform(false, 0, 0, QStringLiteral("Saving HTML File..Please Wait"));
        trawlix::writeTextFile(path, trawlix::webPage(texts(*ListBox2)));
    }
    endpro();
    Form2->hide();
}
