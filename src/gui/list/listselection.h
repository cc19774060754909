// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QItemSelectionModel>
#include <QList>

// Whole-list selection work for list boxes of 100,000 entries: everything goes through
// selection ranges, never one call per entry. Rows are those of the model's top level
// in `column`.
namespace trawlix {

int selectedRowCount(const QItemSelectionModel &selection);
QList<bool> selectedRowFlags(const QItemSelectionModel &selection, int column);
// Makes the selection exactly the rows whose flag is true (rows beyond `flags` end up
// deselected), with one clear and one select of a range per run of selected rows.
void selectRowFlags(QItemSelectionModel &selection, const QList<bool> &flags, int column);

} // namespace trawlix

// A selection model whose changes stay linear in the number of selected ranges. Qt finds
// what a change deselected by comparing the old selection with the new one range against
// range; after an inverted or a found selection of 100,000 entries (tens of thousands of
// ranges) one plain click would take many seconds. Emptying a fragmented selection first
// is cheap, and so is the change from an empty selection.
class ListSelectionModel : public QItemSelectionModel
{
    Q_OBJECT

public:
    using QItemSelectionModel::QItemSelectionModel;
    using QItemSelectionModel::select;

    void select(const QItemSelection &selection,
                QItemSelectionModel::SelectionFlags command) override;

    // True while the selection is emptied ahead of a change; the change follows at once.
    bool isClearingFirst() const { return m_clearingFirst; }

private:
    bool m_clearingFirst = false;
};
