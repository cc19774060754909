// Scan commands of the main window: queueing files, scanning them, the list's capacity.
#include "app/tform1.h"

#include "app/statusline.h"
#include "app/tform2.h"
#include "app/tgauge.h"
#include "export/formats.h"
#include "common/textfilewriter.h"
#include "harvest/capacity.h"
#include "harvest/queuedfile.h"
#include "list/addresslistmodel.h"
#include "settings/tnorvanepreftrawlixpro.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QScopeGuard>
#include <QStringListModel>
#include <QToolButton>

#include <algorithm>
#include <climits>

using trawlix::WorkingList;

namespace {

const QString AddingMarker = QStringLiteral(" + Plus ");
const QString RemovingMarker = QStringLiteral(" - Minus");
// Both markers have this length, so an entry's path and mode are read back by position.
constexpr qsizetype MarkerLength = 8;
const QString ScanCompleted = QStringLiteral(" - Scan Completed");
const QString AccessDenied = QStringLiteral(" - Access Denied");

const QString OpenFilter =
    QStringLiteral("Text files (*.TXT)|*.TXT|HTML files (*.HTM)|*.HTM|All Files (*.*)|*.*|");
constexpr int AllFilesFilter = 3;

const QString RebuildingCaption = QStringLiteral("Rebuilding List Indexes....Please Wait");

// The gauge counts in 32 bits. A file too large for that is counted in units of 2^shift
// bytes (the smallest that fits), so the percentage shown stays right.
int gaugeShift(qint64 size)
{
    int shift = 0;
    while ((size >> shift) > INT_MAX)
        ++shift;
    return shift;
}

} // namespace

void TForm1::setUpScanCommands()
{
    connectCommand(SelectFiles1, &TForm1::SelectFiles1Click);
    connectCommand(AddButton, &TForm1::SelectFiles1Click);
    connectCommand(RemoveFrom1, &TForm1::RemoveFrom1Click);
    connectCommand(RemoveButton, &TForm1::RemoveFrom1Click);
    connectCommand(scan1, &TForm1::scan1Click);
    connectCommand(ScanButton, &TForm1::scan1Click);
    connectCommand(ClearScanHistory1, &TForm1::ClearScanHistory1Click);
    connectCommand(ClearButton, &TForm1::ClearScanHistory1Click);
}

void TForm1::SelectFiles1Click()
{
    if (busy)
        return;
    startpro();
    queueFiles(QStringLiteral("Select Files to Add Addresses From"), AddingMarker);
    endpro();
}

void TForm1::RemoveFrom1Click()
{
    if (busy)
        return;
    // Unlike Add Files, the tool panel and the cursor stay as they are meanwhile.
    queueFiles(QStringLiteral("Select Files to Remove Addresses From"), RemovingMarker);
}

void TForm1::queueFiles(const QString &title, const QString &marker)
{
    OpenDialog1.fileName.clear();
    OpenDialog1.initialDir = pref->Openfrom;
    OpenDialog1.title = title;
    OpenDialog1.filter = OpenFilter;
    OpenDialog1.filterIndex = AllFilesFilter;
    const QStringList chosen = m_desktop.openFiles(this, OpenDialog1);
    if (chosen.isEmpty())
        return;

    ListBox3->clear();
    ListBox3->addItems(chosen);
    for (int row = 0; row < ListBox3->count(); ++row) {
        QListWidgetItem *item = ListBox3->item(row);
        item->setText(item->text() + marker);
    }
    const int first = fileScanList->rowCount();
    fileScanList->insertRows(first, ListBox3->count());
    for (int row = 0; row < ListBox3->count(); ++row)
        fileScanList->setData(fileScanList->index(first + row), ListBox3->item(row)->text());
}

void TForm1::ClearScanHistory1Click()
{
    if (busy)
        return;
    fileScanList->removeRows(0, fileScanList->rowCount());
}

void TForm1::scan1Click()
{
    if (busy)
        return;
    filesSaved = 0;
    const trawlix::AddressOrder &order = addressList->order();
    m_master = std::make_unique<WorkingList>(order);
    m_adding = std::make_unique<WorkingList>(order);
    m_removing = std::make_unique<WorkingList>(order);
    m_recogniser = std::make_unique<trawlix::Recogniser>();
    // The working lists live only while the scan runs, however it ends.
    const auto freeWorkingLists = qScopeGuard([this] {
        m_master.reset();
        m_adding.reset();
        m_removing.reset();
        m_recogniser.reset();
    });

    startpro();
    Form2->show();
    updateform(false, 0, 0, QStringLiteral("Preparing to Scan Files....Please Wait"));
    busy = true;
    // The address list is already sorted and unique in the same order.
    *m_master = WorkingList::fromSortedUnique(order, addressList->entries());

    try {
        dropScannedEntries();

        const int queued = fileScanList->rowCount();
        for (int row = 0; row < queued; ++row) {
            const QModelIndex index = fileScanList->index(row);
            const QString entry = index.data().toString();
            fileScanList->setData(index, entry + scanandstore(entry));
            Displaystatus();
            // The one point of a scan at which the window answers the user.
            QCoreApplication::processEvents();
            m_master->addAll(*m_adding);
            checklistsize();
            processremoves();
            m_adding->clear();
            m_removing->clear();
        }
    } catch (...) {
        // An overflow page that could not be saved: keep everything merged so far, the
        // unsaved page included, and hand the window back before the error is shown.
        finishScan();
        throw;
    }
    finishScan();
}

void TForm1::dropScannedEntries()
{
    for (int row = fileScanList->rowCount() - 1; row >= 0; --row) {
        const QString entry = fileScanList->index(row).data().toString();
        if (entry.contains(ScanCompleted) || entry.contains(AccessDenied))
            fileScanList->removeRows(row, 1);
    }
}

void TForm1::finishScan()
{
    updateform(false, 0, 0, RebuildingCaption);
    addressList->setEntries(m_master->entries()); // one reset: no entry stays selected
    busy = false;
    Displaystatus();
    m_master->clear();
    Form2->hide();
    fixup();
    endpro();
}

QString TForm1::scanandstore(const QString &entry)
{
    m_recogniser->getnumbers(numbersSwitch);
    WorkingList &batch = getfiletype(entry) ? *m_removing : *m_adding;
    const QString path = getfilenametoscan(entry);

    int shift = 0;
    trawlix::ReadObserver observer;
    observer.started = [&](qint64 size) {
        shift = gaugeShift(size);
        updateform(true, int(size >> shift), 0, QStringLiteral("Scanning File....Please Wait"));
        StatusBar2->setText(QStringLiteral("Scanning File : ") + path);
    };
    observer.advanced = [&](qint64 bytesDone) {
        // Clamped by the gauge should the file have grown meanwhile.
        Form2->Gauge1->setPosition(int(std::min<qint64>(bytesDone >> shift, INT_MAX)));
    };
    const trawlix::ReadOutcome outcome = trawlix::readQueuedFile(
        path, trawlix::OpenAccess::ReadWrite, *m_recogniser, batch, observer);
    return outcome == trawlix::ReadOutcome::Completed ? ScanCompleted : AccessDenied;
}

bool TForm1::getfiletype(const QString &entry) const
{
    return entry.right(MarkerLength) == RemovingMarker;
}

QString TForm1::getfilenametoscan(const QString &entry) const
{
    return entry.left(entry.size() - MarkerLength);
}

void TForm1::processremoves()
{
    m_master->removeExact(*m_removing);
}

void TForm1::checklistsize()
{
    trawlix::checklistsize(*m_master, trawlix::capacityLimit(pref->Listmax),
                           [this](const QStringList &page) { Savenewlist(page); });
}

void TForm1::Savenewlist(const QStringList &page)
{
    // The counter counts files written: a page that fails to save is not counted.
    const qint32 number = filesSaved + 1;
    if (autosaveSwitch) {
        const QString name = QStringLiteral("File%1.txt").arg(number);
        updateform(false, 0, 0, QStringLiteral("Saving Excess Entrees to ") + name);
        trawlix::writeTextFile(pref->Saveto + QLatin1Char('/') + name, trawlix::plainLines(page));
        filesSaved = number;
    } else {
        Form2->hide();
        SaveDialog1.title = QStringLiteral("List too large save to file!");
        SaveDialog1.fileName.clear();
        SaveDialog1.defaultExt = QStringLiteral(".txt");
        SaveDialog1.filter = QStringLiteral("text (*.txt)|*.txt");
        const QString chosen = m_desktop.saveFile(this, SaveDialog1);
        if (!chosen.isEmpty()) {
            fixup();
            trawlix::writeTextFile(chosen, trawlix::plainLines(page));
            filesSaved = number;
        }
        // A cancelled page is dropped all the same.
        Form2->show();
    }
    updateform(false, 0, 0, RebuildingCaption);
}
