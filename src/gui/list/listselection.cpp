// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/listselection.h"

#include <QScopedValueRollback>

namespace trawlix {

int selectedRowCount(const QItemSelectionModel &selection)
{
    int count = 0;
    for (const QItemSelectionRange &range : selection.selection()) {
        // Each top-level range adds its number of rows; ranges under any other parent are skipped.
        if (range.isValid() && range.parent() == QModelIndex())
            count += range.height();
    }
    return count;
}

QList<bool> selectedRowFlags(const QItemSelectionModel &selection, int column)
{
    const QAbstractItemModel *model = selection.model();
    // One flag per top-level row, all false to start; with no model the list is empty.
    QList<bool> flags(model ? model->rowCount() : 0, false);
    for (const QItemSelectionRange &range : selection.selection()) {
        if (!range.isValid() || range.parent() != QModelIndex() || range.left() > column
            || range.right() < column)
            continue;
        // Clamped so a range reaching past the current row count cannot write past the end.
        const int last = qMin(range.bottom(), int(flags.size()) - 1);
        for (int row = range.top(); row <= last; ++row)
            flags[row] = true;
    }
    return flags;
}

void selectRowFlags(QItemSelectionModel &selection, const QList<bool> &flags, int column)
{
    const QAbstractItemModel *model = selection.model();
    if (!model)
        return;
    const int rows = qMin(model->rowCount(), int(flags.size()));
    QItemSelection wanted;
    // Runs of true become one range each: flags false, true, true, false, true give rows 1 to 2
    // and 4 to 4.
    for (int row = 0; row < rows;) {
        if (!flags.at(row)) {
            ++row;
            continue;
        }
        const int first = row;
        while (row < rows && flags.at(row))
            ++row;
        wanted.append(
            QItemSelectionRange(model->index(first, column), model->index(row - 1, column)));
    }
    // Clearing first keeps the change notice cheap: comparing a large old selection
    // with a large new one range by range would take quadratic time.
    selection.clearSelection();
    if (!wanted.isEmpty())
        selection.select(wanted, QItemSelectionModel::Select);
}

} // namespace trawlix

void ListSelectionModel::select(const QItemSelection &selection,
                                QItemSelectionModel::SelectionFlags command)
{
    // A Clear against a selection of several ranges is split: the clear runs alone first with
    // m_clearingFirst set, so listeners can tell that step apart, and the rollback resets the flag
    // even if it throws.
    if ((command & Clear) && !m_clearingFirst && QItemSelectionModel::selection().size() > 1) {
        const QScopedValueRollback<bool> clearing(m_clearingFirst, true);
        QItemSelectionModel::select(QItemSelection(), Clear);
    }
    // The caller's command then runs against an empty selection.
    QItemSelectionModel::select(selection, command);
}
