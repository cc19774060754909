// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/entrylistview.h"

#include "list/listentrydelegate.h"
#include "list/listselection.h"
#include "list/widestentry.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QScopeGuard>

namespace {

// Rows laid out per pass by QListView's batched layout mode.
constexpr int LayoutBatch = 100000;

} // namespace

EntryListView::EntryListView(QWidget *parent)
    : QListView(parent)
{
    // With uniform sizes QListView takes one row's size hint for every row instead of asking per
    // row; the delegate gives every row the same size anyway.
    setUniformItemSizes(true);
    // Laying out millions of entries at once would hold the window for a tenth of a second
    // and more: a batch at a time, events handled between batches. Shorter lists are laid
    // out at once, as before.
    setLayoutMode(Batched);
    setBatchSize(LayoutBatch);
    // Entries cannot be edited in place.
    setEditTriggers(NoEditTriggers);
    setItemDelegate(new ListEntryDelegate(this));
    // Starts as one column; setColumns also sets the flow, wrapping, resize and scroll modes the
    // rest of the class depends on.
    setColumns(0);
}

EntryListView::~EntryListView()
{
    // A model owned by this list box outlives this part of it.
    for (QMetaObject::Connection &connection : m_modelConnections)
        disconnect(connection);
    // Signals sent while the base classes are torn down would still reach this object's slots
    // after its own members are gone; cutting the connections here stops that.
    disconnect(m_selectionConnection);
}

int EntryListView::scrollWidth() const
{
    // The first read after deferRecalcScrollWidth measures every row once; later reads return the
    // cached width until the next deferral.
    if (m_recalcPending) {
        m_recalcPending = false;
        m_scrollWidth = widestEntry();
    }
    return m_scrollWidth;
}

void EntryListView::setScrollWidth(int width)
{
    // While a recalculation is pending m_scrollWidth is stale, so a set then counts as a change
    // even when the numbers match.
    const bool changed = m_recalcPending || width != m_scrollWidth;
    m_recalcPending = false;
    // An explicit width belongs to no row, so the widest row is forgotten; any text change then
    // makes onDataChanged defer a full recalculation.
    m_widestRow = -1;
    m_scrollWidth = width;
    if (changed)
        extentChanged();
}

int EntryListView::entryWidth(const QString &entry) const
{
    // The appended "X" leaves a margin after the text; an empty entry still measures one "X" wide.
    return fontMetrics().horizontalAdvance(entry + QLatin1Char('X'));
}

int EntryListView::entryWidthZ(const QChar *entry) const
{
    // QString built from a bare QChar pointer reads up to the terminating zero.
    return entryWidth(QString(entry));
}

void EntryListView::growScrollWidth(const QChar *entry)
{
    if (m_recalcPending)
        return; // the pending recalculation measures this entry with all the others
    // Only ever widens, so removals are handled by the deferred recalculation instead.
    const int width = entryWidthZ(entry);
    if (width > m_scrollWidth) {
        m_scrollWidth = width;
        extentChanged();
    }
}

void EntryListView::recalcScrollWidth()
{
    setScrollWidth(widestEntry());
}

void EntryListView::deferRecalcScrollWidth()
{
    m_recalcPending = true;
    extentChanged();
}

int EntryListView::widestEntry() const
{
    const QAbstractItemModel *entries = model();
    const int rows = entries ? entries->rowCount(rootIndex()) : 0;
    // Cleared first so an empty model leaves no stale widest row behind.
    m_widestRow = -1;
    return rows > 0 ? widestOf(0, rows - 1, &m_widestRow) : 0;
}

int EntryListView::widestOf(int first, int last, int *widestRow) const
{
    int row = -1;
    // Rows are passed as offsets from first; the offset found is mapped back to a model row, and a
    // negative one stays -1.
    const int widest = trawlix::widestEntryWidth(
        font(), last - first + 1, [this, first](int at) { return entryText(first + at); }, &row);
    *widestRow = row < 0 ? -1 : first + row;
    return widest;
}

QString EntryListView::entryText(int row) const
{
    // Reads the column and root the view shows, so the measured text is exactly the displayed one,
    // whatever model is set.
    return model()->index(row, modelColumn(), rootIndex()).data(Qt::DisplayRole).toString();
}

// The layout is only scheduled, so several extent changes in one pass of the event loop cost one
// layout.
void EntryListView::extentChanged()
{
    // Only a single-column list lays its entries out as wide as the extent.
    if (!isWrapping())
        scheduleDelayedItemsLayout();
}

void EntryListView::setColumns(int columns)
{
    m_columns = columns;
    const bool multi = columns > 0;
    // Top-to-bottom flow with wrapping fills a column before starting the next.
    setFlow(TopToBottom);
    setWrapping(multi);
    // Adjust re-lays out on every resize, which multi-column needs because each column's width
    // comes from the viewport's.
    setResizeMode(multi ? Adjust : Fixed);
    setHorizontalScrollMode(multi ? ScrollPerItem : ScrollPerPixel);
    setVerticalScrollBarPolicy(multi ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // A single-column list drops the grid so rows take the delegate's size, which follows the
    // extent.
    if (!multi)
        setGridSize(QSize());
    // updateGrid returns at once for a single column, so this only sizes the multi-column grid.
    updateGrid();
}

void EntryListView::setEntryHeight(int height)
{
    m_entryHeight = height;
    updateGrid();
    scheduleDelayedItemsLayout();
}

QSize EntryListView::entrySize() const
{
    // Example: an entry height of 13 with a font 15 pixels high gives rows 15 high.
    const int height = qMax(m_entryHeight, fontMetrics().height());
    // In a single-column list this reads scrollWidth, so a pending recalculation is paid for at
    // the first layout that asks for a size.
    return QSize(isWrapping() ? gridSize().width() : scrollWidth(), height);
}

void EntryListView::updateGrid()
{
    if (m_columns <= 0)
        return;
    // Example: a 600-pixel viewport with 4 columns gives cells 150 wide; qMax keeps the width at
    // least 1 when the viewport is narrower than the column count.
    const QSize grid(qMax(1, viewport()->width() / m_columns), entrySize().height());
    // Compared first because setting a grid size lays the list out again.
    if (grid != gridSize())
        setGridSize(grid);
}

void EntryListView::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A new font changes every entry's width and possibly the row height, so the extent, the
        // grid and the layout are all redone.
        deferRecalcScrollWidth();
        updateGrid();
        scheduleDelayedItemsLayout();
    }
}

void EntryListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Column width follows the viewport's width, so the grid is resized with it.
    updateGrid();
}

void EntryListView::setModel(QAbstractItemModel *newModel)
{
    // Setting the same model again would replace the selection model and lose the selection, so it
    // is ignored.
    if (newModel == model())
        return;
    QListView::setModel(newModel);
    // The QPointer is already null if the old model's destruction deleted the selection model, and
    // deleting null does nothing.
    delete m_ownSelectionModel;
    if (newModel) {
        QItemSelectionModel *plain = selectionModel();
        m_ownSelectionModel = new ListSelectionModel(newModel, this);
        // If the model is destroyed first, its selection model goes soon after rather than
        // outliving it.
        connect(newModel, &QObject::destroyed, m_ownSelectionModel.data(), &QObject::deleteLater);
        setSelectionModel(m_ownSelectionModel);
        delete plain; // made by QAbstractItemView::setModel for this view alone
    }
    for (QMetaObject::Connection &connection : m_modelConnections)
        disconnect(connection);
    if (newModel) {
        m_modelConnections = {
            connect(newModel, &QAbstractItemModel::rowsInserted, this,
                    &EntryListView::onRowsInserted),
            connect(newModel, &QAbstractItemModel::rowsRemoved, this,
                    [this](const QModelIndex &parent) { onRowsRemoved(parent); }),
            connect(newModel, &QAbstractItemModel::modelReset, this, &EntryListView::onModelReset),
            connect(newModel, &QAbstractItemModel::dataChanged, this,
                    &EntryListView::onDataChanged),
            connect(newModel, &QAbstractItemModel::layoutChanged, this,
                    &EntryListView::invalidateSelectionFlags),
            connect(newModel, &QAbstractItemModel::rowsMoved, this,
                    &EntryListView::invalidateSelectionFlags),
        };
    }
    onModelReset(); // a new model is a new set of entries
}

void EntryListView::onRowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent != rootIndex())
        return;
    invalidateSelectionFlags();
    // Rows inserted at or above the widest row push it down: widest row 10 with rows 3 to 5
    // inserted becomes 13.
    if (m_widestRow >= first)
        m_widestRow += last - first + 1;
    growScrollWidth(first, last);
}

void EntryListView::growScrollWidth(int first, int last)
{
    if (m_recalcPending || last < first)
        return; // the pending recalculation measures these entries with all the others
    // Thousands at a time when a folder is queued or results are shown: plain entries are
    // not shaped one by one.
    int row = -1;
    // Measures only the new rows; they can widen the extent but never narrow it.
    const int width = widestOf(first, last, &row);
    if (width > m_scrollWidth) {
        m_scrollWidth = width;
        m_widestRow = row;
        extentChanged();
    }
}

void EntryListView::onRowsRemoved(const QModelIndex &parent)
{
    if (parent != rootIndex())
        return;
    invalidateSelectionFlags();
    deferRecalcScrollWidth();
}

void EntryListView::onModelReset()
{
    invalidateSelectionFlags();
    // Emptying sets the extent to 0 without measuring; the entries the reset brought in
    // count as added afterwards, so they are measured, once, when the extent is needed.
    m_scrollWidth = 0;
    m_widestRow = -1;
    // A recalculation is pending only when the reset brought rows; an empty model keeps 0 without
    // measuring anything.
    m_recalcPending = model() && model()->rowCount(rootIndex()) > 0;
    extentChanged();
}

void EntryListView::onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                  const QList<int> &roles)
{
    // Other roles and other parents do not change a shown text, and a pending recalculation will
    // measure the new texts anyway.
    if (topLeft.parent() != rootIndex() || !(roles.isEmpty() || roles.contains(Qt::DisplayRole))
        || m_recalcPending)
        return;
    // A changed text is a removed entry and an inserted one: only the loss of the widest
    // entry can narrow the extent.
    const int first = topLeft.row();
    const int last = bottomRight.row();
    // Widest row 7 with rows 5 to 9 changed defers a full recalculation; rows 20 to 30 changed are
    // measured alone. An unknown widest row forces the full one, and an extent of 0 has nothing to
    // lose.
    if (m_scrollWidth > 0 && (m_widestRow < 0 || (m_widestRow >= first && m_widestRow <= last)))
        deferRecalcScrollWidth();
    else
        growScrollWidth(first, last);
}

void EntryListView::setSelectionModel(QItemSelectionModel *newSelectionModel)
{
    QListView::setSelectionModel(newSelectionModel);
    disconnect(m_selectionConnection);
    // Null for a plain QItemSelectionModel, which then skips the clearing-first test below.
    const auto *listSelection = qobject_cast<const ListSelectionModel *>(newSelectionModel);
    m_selectionConnection = connect(
        newSelectionModel, &QItemSelectionModel::selectionChanged, this, [this, listSelection] {
            invalidateSelectionFlags();
            // The intermediate clear of ListSelectionModel and each step of a bulk change are
            // silent, so one user or program change gives one signal.
            if (!m_bulkSelecting && !(listSelection && listSelection->isClearingFirst()))
                emit selectionCountChanged();
        });
    invalidateSelectionFlags();
}

void EntryListView::invalidateSelectionFlags()
{
    m_selectionFlagsValid = false;
    // Clearing also frees the copy, which for a long list holds a flag per row.
    m_selectionFlags.clear();
}

int EntryListView::selectedCount() const
{
    return selectionModel() ? trawlix::selectedRowCount(*selectionModel()) : 0;
}

QList<bool> EntryListView::selectionFlags() const
{
    if (!m_selectionFlagsValid) {
        // Flags come from the model's top-level row count, one per row.
        m_selectionFlags = selectionModel()
            ? trawlix::selectedRowFlags(*selectionModel(), modelColumn())
            : QList<bool>();
        m_selectionFlagsValid = true;
    }
    return m_selectionFlags;
}

bool EntryListView::isSelected(int row) const
{
    if (!m_selectionFlagsValid)
        selectionFlags();
    // Rows outside the flags, including negative ones, count as unselected.
    return row >= 0 && row < m_selectionFlags.size() && m_selectionFlags.at(row);
}

void EntryListView::setSelectionFlags(const QList<bool> &flags)
{
    if (!selectionModel())
        return;
    {
        m_bulkSelecting = true;
        // The guard resets the flag even if selecting throws, so later changes are signalled
        // again.
        const auto done = qScopeGuard([this] { m_bulkSelecting = false; });
        trawlix::selectRowFlags(*selectionModel(), flags, modelColumn());
    }
    emit selectionCountChanged();
}

void EntryListView::selectAllEntries()
{
    const QAbstractItemModel *entries = model();
    const int rows = entries ? entries->rowCount(rootIndex()) : 0;
    if (rows == 0)
        return;
    const QItemSelection all(entries->index(0, modelColumn(), rootIndex()),
                             entries->index(rows - 1, modelColumn(), rootIndex()));
    // ClearAndSelect carries Clear, so ListSelectionModel first clears a selection of several
    // ranges on its own.
    selectionModel()->select(all, QItemSelectionModel::ClearAndSelect);
}

void EntryListView::clearSelectionEntries()
{
    if (selectionModel())
        selectionModel()->clearSelection();
}
