// Export commands of the main window: the list or the selection as delimited text or a web page.
//
// The handlers ask for the file, step the gauge over the list and hand the entries to the
// writers in src/core/export, which build the bytes and replace the file safely. Nothing here
// changes the list, its selection or a setting.
#include "app/mainwindow.h"

#include "app/answering.h"
#include "app/gauge.h"
#include "app/progresswindow.h"
#include "common/textfilewriter.h"
#include "export/codes.h"
#include "export/formats.h"
#include "list/addresslistmodel.h"
#include "list/tabbedlistview.h"
#include "settings/settingsstore.h"

#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace {

// Builds a file's bytes and writes them on a thread of their own, the window answering.
// `build` takes the entries away with it, so that they are freed there too.
void buildAndWrite(const QString &path, const std::function<QByteArray()> &build)
{
    trawlix::runAnswering([&] { trawlix::writeTextFile(path, build()); });
}

} // namespace

QString MainWindow::delimiterForCode(const QString &code, const QString &otherwise)
{
    return trawlix::convertdelimiter(code, otherwise);
}

QString MainWindow::qualifierForCode(const QString &code, const QString &otherwise)
{
    return trawlix::converttextid(code, otherwise);
}

QStringList MainWindow::wholeList()
{
    const int length = passLength();
    QStringList entries;
    entries.reserve(length);
    trawlix::AnsweringLoop answering;
    m_addresses->list().forEachEntry(0, length, [&](QStringView entry) {
        entries.append(entry.toString());
        m_progress->gauge()->setPosition(int(entries.size()));
        answering.tick();
    });
    return entries;
}

QStringList MainWindow::selectedEntries()
{
    const QList<bool> selected = m_addressView->selectionFlags();
    const int length = std::min<int>(passLength(), int(selected.size()));
    QStringList chosen;
    trawlix::AnsweringLoop answering;
    for (int index = 0; index < length; ++index) {
        m_progress->gauge()->setPosition(index + 1);
        if (selected.at(index))
            chosen.append(m_addresses->entryAt(index));
        answering.tick();
    }
    return chosen;
}

void MainWindow::setUpSaveDialog(const QString &title, const QString &defaultExt,
                                 const QString &filter)
{
    m_saveDialog.title = title;
    m_saveDialog.fileName.clear();
    m_saveDialog.initialDir = m_settings->saveTo;
    m_saveDialog.defaultExt = defaultExt;
    m_saveDialog.filter = filter;
}

void MainWindow::setUpDelimitedDialog()
{
    setUpSaveDialog(QStringLiteral("Save as Delimited Text Document?"), QStringLiteral(".txt"),
                    QStringLiteral("text (*.txt)|*.txt"));
}

void MainWindow::setUpWebPageDialog()
{
    setUpSaveDialog(QStringLiteral("Save as HMTL Document"), QStringLiteral(".htm"),
                    QStringLiteral("HTML (*.htm)|*.htm"));
}

QByteArray MainWindow::delimitedFile(const QStringList &entries) const
{
    return trawlix::delimitedText(entries, delimiterForCode(m_settings->delimiter),
                                  qualifierForCode(m_settings->textId));
}

void MainWindow::saveListAsText()
{
    if (m_busy || m_displayedCount <= 0)
        return;
    setUpDelimitedDialog();
    const QString path = m_desktop.saveFile(this, m_saveDialog);
    if (!path.isEmpty()) {
        const auto busy = busyWhileAnswering();
        beginProgress();
        repaintNow();
        m_progress->show();
        updateProgress(true, m_displayedCount, 0,
                       QStringLiteral("Building Delimited File...Please Wait"));
        QStringList entries = wholeList();
        updateProgress(false, 0, 0, QStringLiteral("Saving File....Please Wait"));
        buildAndWrite(path, [&] { return delimitedFile(std::exchange(entries, {})); });
        endProgress();
    }
    m_progress->hide();
    endProgress();
}

void MainWindow::saveSelectionAsText()
{
    if (m_busy || m_selectedCount <= 0)
        return;
    // Busy look already while the dialog is open.
    beginProgress();
    setUpDelimitedDialog();
    const QString path = m_desktop.saveFile(this, m_saveDialog);
    if (!path.isEmpty()) {
        const auto busy = busyWhileAnswering();
        m_progress->show();
        updateProgress(true, m_displayedCount, 0,
                       QStringLiteral("Building Delimited Text File...Please Wait"));
        QStringList entries = selectedEntries();
        updateProgress(false, 0, 0, QStringLiteral("Save Delimited File...Please Wait"));
        buildAndWrite(path, [&] { return delimitedFile(std::exchange(entries, {})); });
    }
    m_progress->hide();
    endProgress();
}

void MainWindow::saveListAsWebPage()
{
    if (m_busy || m_displayedCount <= 0)
        return;
    setUpWebPageDialog();
    const QString path = m_desktop.saveFile(this, m_saveDialog);
    if (!path.isEmpty()) {
        const auto busy = busyWhileAnswering();
        repaintNow();
        beginProgress();
        m_progress->show();
        updateProgress(true, m_displayedCount, 0,
                       QStringLiteral("Building Web Page...Please Wait"));
        QStringList entries = wholeList();
        updateProgress(false, 0, 0, QStringLiteral("Saving HTML File...Please Wait"));
        buildAndWrite(path, [&] { return trawlix::webPage(std::exchange(entries, {})); });
        endProgress();
    }
    m_pageEntries.clear();
    m_progress->hide();
    endProgress();
}

void MainWindow::saveSelectionAsWebPage()
{
    if (m_busy || m_selectedCount <= 0)
        return;
    // The selection is collected in m_pageEntries, which is emptied however the command
    // ends (written, cancelled or failed), so no page ever holds entries of an earlier one.
    const auto emptyPageEntries = qScopeGuard([this] { m_pageEntries.clear(); });
    setUpWebPageDialog();
    const QString path = m_desktop.saveFile(this, m_saveDialog);
    if (!path.isEmpty()) {
        const auto busy = busyWhileAnswering();
        m_progress->show();
        updateProgress(true, m_displayedCount, 0,
                       QStringLiteral("Building Web Page...Please Wait"));
        repaintNow();
        beginProgress();
        m_pageEntries = selectedEntries();
        updateProgress(false, 0, 0, QStringLiteral("Saving HTML File..Please Wait"));
        buildAndWrite(path, [this] { return trawlix::webPage(std::exchange(m_pageEntries, {})); });
    }
    endProgress();
    m_progress->hide();
}
