// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/listentrydelegate.h"

#include "list/entrylistview.h"

ListEntryDelegate::ListEntryDelegate(EntryListView *listBox)
    : QStyledItemDelegate(listBox)
    , m_listBox(listBox)
{}

QSize ListEntryDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Every row gets the same size whatever its option and index, matching the view's uniform item
    // sizes.
    return m_listBox->entrySize();
}
