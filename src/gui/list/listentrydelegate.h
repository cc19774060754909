// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

class EntryListView;

// Lays every entry of a EntryListView out at the size the list box decides: one entry
// height, and as wide as the horizontal extent in a single-column list.
class ListEntryDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ListEntryDelegate(EntryListView *listBox);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    EntryListView *listBox() const { return m_listBox; }

private:
    EntryListView *m_listBox;
};
