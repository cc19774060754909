#pragma once

#include <QList>

class QItemSelectionModel;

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
