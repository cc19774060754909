// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Export commands of the main window: the list or the selection as delimited text or a web page.
//
// The handlers ask for the file, step the gauge over the rows to save and stream those rows of
// the core's list through the encoder in src/core/export into the file, which is replaced
// safely. Nothing here changes the list, its selection or a setting.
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

#include <algorithm>
#include <vector>

namespace {

// Encodes the rows `runs` of `list` in `format` and streams the bytes into the file at `path`
// a slice at a time, on a thread of their own, the window answering: neither the entries nor
// the file's bytes ever exist whole. The list must not change meanwhile.
void streamToFile(const QString &path, const trawlix::ExportFormat &format,
                  const trawlix::WorkingList &list, const std::vector<trawlix::RowRun> &runs)
{
    // Where each run starts among the entries written, to map a slice onto the list's rows.
    std::vector<qsizetype> starts;
    starts.reserve(runs.size());
    qsizetype total = 0;
    for (const trawlix::RowRun &run : runs) {
        starts.push_back(total);
        total += run.count;
    }
    const trawlix::EntrySlices slices
        = [&](qsizetype first, qsizetype count, const std::function<void(QAnyStringView)> &visit) {
              std::size_t at = std::size_t(std::upper_bound(starts.begin(), starts.end(), first)
                                           - starts.begin() - 1);
              while (count > 0 && at < runs.size()) {
                  const qsizetype skip = first - starts[at];
                  const qsizetype taken = std::min(count, runs[at].count - skip);
                  list.forEachText(runs[at].first + skip, taken, visit);
                  first += taken;
                  count -= taken;
                  ++at;
              }
          };
    // Sorted here, if it is not yet, so that the window's painting beside the writer only reads.
    if (!runs.empty())
        list.at(runs.front().first);
    trawlix::runAnswering([&] {
        trawlix::TextFileSave save(path);
        trawlix::writeExport(format, total, slices,
                             [&save](QByteArrayView bytes) { return save.write(bytes); });
        const trawlix::FileWrite result = save.commit();
        trawlix::raiseFileWriteError(path, result, save.reason());
    });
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

std::vector<trawlix::RowRun> MainWindow::wholeList()
{
    const int length = passLength();
    m_progress->gauge()->setPosition(length);
    if (length == 0)
        return {};
    return {trawlix::RowRun{0, length}};
}

std::vector<trawlix::RowRun> MainWindow::selectedRuns()
{
    const QList<bool> selected = m_addressView->selectionFlags();
    const int length = std::min<int>(passLength(), int(selected.size()));
    std::vector<trawlix::RowRun> runs;
    trawlix::AnsweringLoop answering;
    for (int index = 0; index < length; ++index) {
        m_progress->gauge()->setPosition(index + 1);
        if (selected.at(index)) {
            if (!runs.empty() && runs.back().first + runs.back().count == index)
                ++runs.back().count;
            else
                runs.push_back(trawlix::RowRun{index, 1});
        }
        answering.tick();
    }
    return runs;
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

trawlix::ExportFormat MainWindow::delimitedFormat() const
{
    return trawlix::ExportFormat::delimited(delimiterForCode(m_settings->delimiter),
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
        const std::vector<trawlix::RowRun> runs = wholeList();
        updateProgress(false, 0, 0, QStringLiteral("Saving File....Please Wait"));
        streamToFile(path, delimitedFormat(), m_addresses->list(), runs);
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
        const std::vector<trawlix::RowRun> runs = selectedRuns();
        updateProgress(false, 0, 0, QStringLiteral("Save Delimited File...Please Wait"));
        streamToFile(path, delimitedFormat(), m_addresses->list(), runs);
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
        const std::vector<trawlix::RowRun> runs = wholeList();
        updateProgress(false, 0, 0, QStringLiteral("Saving HTML File...Please Wait"));
        streamToFile(path, trawlix::ExportFormat::webPage(), m_addresses->list(), runs);
        endProgress();
    }
    m_progress->hide();
    endProgress();
}

void MainWindow::saveSelectionAsWebPage()
{
    if (m_busy || m_selectedCount <= 0)
        return;
    setUpWebPageDialog();
    const QString path = m_desktop.saveFile(this, m_saveDialog);
    if (!path.isEmpty()) {
        const auto busy = busyWhileAnswering();
        m_progress->show();
        updateProgress(true, m_displayedCount, 0,
                       QStringLiteral("Building Web Page...Please Wait"));
        repaintNow();
        beginProgress();
        const std::vector<trawlix::RowRun> runs = selectedRuns();
        updateProgress(false, 0, 0, QStringLiteral("Saving HTML File..Please Wait"));
        streamToFile(path, trawlix::ExportFormat::webPage(), m_addresses->list(), runs);
    }
    endProgress();
    m_progress->hide();
}
