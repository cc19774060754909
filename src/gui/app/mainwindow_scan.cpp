// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Scan commands of the main window: queueing files, scanning them, the list's capacity.
#include "app/mainwindow.h"

#include "app/answering.h"
#include "app/gauge.h"
#include "app/progresswindow.h"
#include "app/statusline.h"
#include "common/displayname.h"
#include "common/nativepath.h"
#include "common/textfilewriter.h"
#include "common/trawlixerror.h"
#include "decode/decodedread.h"
#include "export/formats.h"
#include "harvest/capacity.h"
#include "harvest/overflowfiles.h"
#include "harvest/queueentry.h"
#include "harvest/scansession.h"
#include "list/addresslistmodel.h"
#include "list/filequeuemodel.h"
#include "settings/settingsstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QStringListModel>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <climits>

using trawlix::WorkingList;

namespace {

// How often the scan's loop looks at the reading to move the gauge, and the most time one
// turn spends applying files before it lets events through again.
constexpr int ProgressInterval = 15; // milliseconds
constexpr qint64 ApplyBudget = 10;   // milliseconds
// How long a scan waits for the window system to expose the progress window.
constexpr qint64 ExposeTimeout = 2000; // milliseconds

const QString OpenFilter
    = QStringLiteral("Text files (*.TXT)|*.TXT|HTML files (*.HTM)|*.HTM|All Files (*.*)|*.*|");
constexpr int AllFilesFilter = 3;

const QString RebuildingCaption = QStringLiteral("Rebuilding List Indexes....Please Wait");

// The gauge runs over the whole scan: every file counts as the same number of steps, the
// file being read by the share of its bytes read so far. The steps of all files fit in the
// gauge's 32 bits.
int gaugeStepsPerFile(qsizetype files)
{
    return int(std::clamp<qint64>(INT_MAX / std::max<qsizetype>(files, 1), 1, 1 << 16));
}

// Batches from this size on are merged beside the GUI thread: a thread per small file
// would cost more than it saves.
constexpr qsizetype LargeBatch = 50000;

} // namespace

void MainWindow::setUpScanCommands()
{
    // The progress window's own Cancel button is wired when it is made; Escape in the main
    // window presses it too, while a scan runs.
    m_cancelShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_cancelShortcut->setContext(Qt::WindowShortcut);
    m_cancelShortcut->setEnabled(false);
    connect(m_cancelShortcut, &QShortcut::activated, this, [this] {
        if (m_progress && m_progress->cancelButton()->isVisible())
            m_progress->cancelButton()->click();
    });
}

void MainWindow::addFiles()
{
    if (m_busy)
        return;
    beginProgress();
    queueFiles(QStringLiteral("Select Files to Add Addresses From"), trawlix::FileMode::Adding);
    endProgress();
}

void MainWindow::removeFiles()
{
    if (m_busy)
        return;
    // Unlike Add Files, the tool panel and the cursor stay as they are meanwhile.
    queueFiles(QStringLiteral("Select Files to Remove Addresses From"),
               trawlix::FileMode::Removing);
}

void MainWindow::queueFiles(const QString &title, trawlix::FileMode mode)
{
    m_openDialog.fileName.clear();
    m_openDialog.initialDir = m_settings->openFrom;
    m_openDialog.title = title;
    m_openDialog.filter = OpenFilter;
    m_openDialog.filterIndex = AllFilesFilter;
    const QStringList chosen = m_desktop.openFiles(this, m_openDialog);
    if (chosen.isEmpty())
        return;

    QList<QByteArray> paths;
    for (const QString &path : chosen)
        paths.append(trawlix::nativePath(path));
    const int first = m_fileQueue->rowCount();
    m_fileQueue->append(paths, trawlix::modeMarker(mode));
    m_chosenFiles = m_fileQueue->stringList().mid(first);
}

void MainWindow::clearQueue()
{
    if (m_busy)
        return;
    m_fileQueue->removeRows(0, m_fileQueue->rowCount());
}

void MainWindow::scan()
{
    if (m_busy)
        return;
    m_pagesSaved = 0;
    const trawlix::AddressOrder &order = m_addresses->order();
    m_master = std::make_unique<WorkingList>(order);
    // The working list lives only while the scan runs, however it ends.
    const auto freeWorkingLists = qScopeGuard([this] {
        m_session.reset();
        m_master.reset();
    });

    beginProgress();
    m_progress->setCancelShown(true);
    m_cancelShortcut->setEnabled(true);
    m_progress->show();
    updateProgress(false, 0, 0, QStringLiteral("Preparing to Scan Files....Please Wait"));
    m_busy = true;
    enableRefusedCommands(false);
    m_cancelRequested = false;
    m_scanEnded = false;
    m_scanError = nullptr;
    m_scanningShown = false;
    m_pendingSuffixes.clear();
    m_droppedEntries = 0;
    m_statusLine->setText(QString());
    // The address list's own entries, shared until the scan adds to them.
    *m_master = m_addresses->list();

    try {
        dropScannedEntries();

        QList<trawlix::QueuedFile> files;
        for (int row = 0; row < m_fileQueue->rowCount(); ++row)
            files.append({m_fileQueue->path(row),
                          trawlix::entryMode(m_fileQueue->index(row).data().toString())});
        m_queuedPaths.clear();
        for (const trawlix::QueuedFile &file : files)
            m_queuedPaths.append(file.path);
        if (!files.isEmpty())
            paintProgressWindow(); // before the first byte is read

        if (!files.isEmpty() && !m_cancelRequested) {
            QEventLoop loop;
            m_scanLoop = &loop;
            const auto leaveLoop = qScopeGuard([this] { m_scanLoop = nullptr; });
            trawlix::ReaderOptions reading;
            reading.numbersSwitch = m_numbers;
            reading.regularFilesOnly = true;
            reading.readStep = m_readStep ? m_readStep
                : m_decode                ? trawlix::ReadStep(trawlix::decodingStep)
                                          : trawlix::ReadStep();
            reading.resultReady = [this] { postPumpScan(); };
            m_session = std::make_unique<trawlix::ScanSession>(
                *m_master, files, order.locale(), trawlix::capacityLimit(m_settings->listMax),
                [this](const QStringList &page) { saveOverflowPage(page); }, reading);
            QTimer progress;
            progress.setInterval(ProgressInterval);
            connect(&progress, &QTimer::timeout, this, [this] { pumpScan(); });
            progress.start();
            postPumpScan();
            // The files are taken and applied by pumpScan() as they are read, while the
            // window goes on answering; it ends the scan and leaves this loop.
            if (!m_scanEnded)
                loop.exec();
        }
    } catch (...) {
        // Keep everything merged so far and hand the window back before the error is shown.
        if (!m_scanEnded)
            finishScan();
        throw;
    }
    if (!m_scanEnded)
        finishScan();
    if (m_droppedEntries > 0) {
        m_desktop.message(this,
                          QStringLiteral("%1 addresses were not saved: their overflow pages "
                                         "were cancelled, and they are no longer in the list.")
                              .arg(m_droppedEntries));
    }
    if (m_scanError) {
        // An overflow page that could not be saved: the scan stopped there, keeping
        // everything merged so far, the unsaved page included.
        std::rethrow_exception(std::exchange(m_scanError, nullptr));
    }
}

void MainWindow::paintProgressWindow()
{
    // A newly shown window is drawn only once the window system has exposed it, which
    // takes a round of events on X11; the reading waits for that, so the caption and the
    // gauge are there before the first byte is read.
    QElapsedTimer waited;
    waited.start();
    while (!(m_progress->windowHandle() && m_progress->windowHandle()->isExposed())
           && waited.elapsed() < ExposeTimeout && !m_cancelRequested && m_progress->isVisible()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!(m_progress->windowHandle() && m_progress->windowHandle()->isExposed()))
            QThread::msleep(2);
    }
    QCoreApplication::processEvents();
    m_progress->repaintNow();
    repaintNow();
}

void MainWindow::postPumpScan()
{
    // Once per turn however many files finish meanwhile; any thread.
    if (!m_pumpPosted.exchange(true))
        QMetaObject::invokeMethod(
            this, [this] { pumpScan(); }, Qt::QueuedConnection);
}

void MainWindow::pumpScan()
{
    m_pumpPosted.store(false);
    // Not inside itself: a save question asked while applying a file lets events through.
    if (m_pumping || !m_session || m_scanEnded)
        return;
    m_pumping = true;
    const auto donePumping = qScopeGuard([this] { m_pumping = false; });
    try {
        // Files are taken as they come for one budget's time, waiting for the readers rather
        // than going round the event loop for each; what shows is brought up to date once
        // per turn, which is what keeps thousands of small files at the readers' pace.
        QElapsedTimer turn;
        turn.start();
        showScanProgress();
        for (;;) {
            if (m_session->atEnd()) {
                showScanProgress();
                showFileResults();
                endScan();
                return;
            }
            const qint64 left = std::max<qint64>(0, ApplyBudget - turn.elapsed());
            std::optional<trawlix::FileRead> read
                = m_session->takeNext(std::chrono::milliseconds(left));
            if (!read)
                break;
            fileRead(*read);
            // More may be waiting, and the end of the scan refills the list: after the events.
            if (turn.elapsed() >= ApplyBudget || m_session->atEnd()) {
                postPumpScan();
                break;
            }
        }
        showScanProgress();
        showFileResults();
    } catch (...) {
        m_scanError = std::current_exception();
        endScan();
    }
}

void MainWindow::showScanProgress()
{
    const qsizetype files = m_session->fileCount();
    const qsizetype current = m_session->taken();
    const int steps = gaugeStepsPerFile(files);
    // The file read now, named before the gauge is drawn.
    if (current < files) {
        const QString entry = m_fileQueue->index(int(current)).data().toString();
        m_fileQueueCaption->setText(QStringLiteral("Scanning File : ") + queuedPath(entry));
    }
    if (!m_scanningShown) {
        m_scanningShown = true;
        updateProgress(true, int(files) * steps, 0, QStringLiteral("Scanning File....Please Wait"));
    }
    double share = 0;
    const trawlix::ParallelReader::Progress progress = m_session->currentProgress();
    if (progress.opened && progress.size > 0)
        share = std::clamp(double(progress.done) / double(progress.size), 0.0, 1.0);
    m_progress->gauge()->setPosition(int(current) * steps + int(share * steps));
}

void MainWindow::fileRead(trawlix::FileRead &read)
{
    m_pendingSuffixes.append(trawlix::resultSuffix(read.outcome));
    // Merging a batch of many thousands takes a while: on a thread of its own, the window
    // answering meanwhile, when no overflow page (which may ask where to save it) can come
    // of it. The pump is not re-entered meanwhile (m_pumping).
    const qsizetype batchSize = read.batch ? read.batch->size() : 0;
    if (batchSize >= LargeBatch
        && m_master->size() + batchSize <= trawlix::capacityLimit(m_settings->listMax)) {
        trawlix::ScanSession &session = *m_session;
        trawlix::runAnswering([&session, &read] { session.apply(read); });
    } else {
        m_session->apply(read);
    }
}

void MainWindow::showFileResults()
{
    if (m_pendingSuffixes.isEmpty())
        return;
    const qsizetype taken = m_session ? m_session->taken() : m_pendingSuffixes.size();
    m_fileQueue->appendToEntries(int(taken - m_pendingSuffixes.size()), m_pendingSuffixes);
    m_pendingSuffixes.clear();
    updateStatus();
}

void MainWindow::cancelScan()
{
    if (!m_busy || m_scanEnded)
        return;
    m_cancelRequested = true;
    if (m_session)
        m_session->cancel(); // wakes pumpScan, which ends the scan
}

void MainWindow::endScan()
{
    if (m_scanEnded)
        return;
    m_scanEnded = true;
    finishScan();
    if (m_scanLoop)
        m_scanLoop->quit();
}

void MainWindow::dropScannedEntries()
{
    for (int row = m_fileQueue->rowCount() - 1; row >= 0; --row) {
        if (trawlix::isScannedEntry(m_fileQueue->index(row).data().toString()))
            m_fileQueue->removeRows(row, 1);
    }
}

void MainWindow::finishScan()
{
    m_scanEnded = true;
    showFileResults();
    // The status line's panel is 100 pixels wide: the queue shows which files were read.
    if (m_cancelRequested)
        m_statusLine->setText(QStringLiteral("Scan cancelled"));
    // The readers stop within a block when cancelled, and have ended otherwise.
    m_session.reset();
    m_cancelShortcut->setEnabled(false);
    updateProgress(false, 0, 0, RebuildingCaption);
    // Sorting millions of entries takes a while: on a thread of its own, the window
    // answering meanwhile. The master list is the scan's own (or still shared with the
    // model's list, which is sorted already, so this only reads it).
    WorkingList &master = *m_master;
    trawlix::runAnswering([&master] {
        if (!master.isEmpty())
            master.at(0); // reading sorts
    });
    m_addresses->setList(master); // one reset: no entry stays selected
    m_busy = false;
    enableRefusedCommands(true);
    updateStatus();
    m_master->clear();
    m_progress->hide();
    m_progress->setCancelShown(false);
    repaintNow();
    endProgress();
}

bool MainWindow::isRemovingEntry(const QString &entry) const
{
    return trawlix::entryMode(entry) == trawlix::FileMode::Removing;
}

QString MainWindow::queuedPath(const QString &entry) const
{
    return trawlix::entryPath(entry);
}

void MainWindow::saveOverflowPage(const QStringList &page)
{
    // The counter counts files written: a page that fails to save is not counted.
    const qint32 number = m_pagesSaved + 1;
    if (m_autosave) {
        if (number == 1)
            refuseOverflowClash();
        const QString name = trawlix::overflowFileName(number);
        updateProgress(false, 0, 0, QStringLiteral("Saving Excess Entrees to ") + name);
        trawlix::writeTextFile(m_settings->saveTo + QLatin1Char('/') + name,
                               trawlix::plainLines(page));
        m_pagesSaved = number;
    } else {
        // The files merged so far show their results before the question.
        showFileResults();
        // The progress window stays up beside the question: its Cancel ends the scan after
        // this page.
        m_saveDialog.title = QStringLiteral("List too large save to file!");
        m_saveDialog.fileName.clear();
        m_saveDialog.defaultExt = QStringLiteral(".txt");
        m_saveDialog.filter = QStringLiteral("text (*.txt)|*.txt");
        const QString chosen = m_desktop.saveFile(this, m_saveDialog);
        if (!chosen.isEmpty()) {
            repaintNow();
            trawlix::writeTextFile(chosen, trawlix::plainLines(page));
            m_pagesSaved = number;
        } else {
            // A cancelled page is dropped all the same; the user is told how much at the end.
            m_droppedEntries += page.size();
        }
    }
    updateProgress(false, 0, 0, RebuildingCaption);
}

void MainWindow::refuseOverflowClash() const
{
    // The files of the queue from the one being merged on have not been read yet.
    const QList<QByteArray> unread = m_queuedPaths.mid(m_session ? m_session->taken() : 0);
    const std::optional<trawlix::OverflowClash> clash
        = trawlix::findOverflowClash(QFile::encodeName(m_settings->saveTo), unread, {});
    if (!clash)
        return;
    throw trawlix::TrawlixError(
        QStringLiteral("The overflow file %1 would replace %2, which is queued and not yet "
                       "read; the scan stopped there")
            .arg(trawlix::displayName(clash->page), trawlix::displayName(clash->victim)));
}
