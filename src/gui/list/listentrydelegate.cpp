#include "list/listentrydelegate.h"

#include "list/tlistboxhorz.h"

ListEntryDelegate::ListEntryDelegate(TListBoxHorz *listBox)
    : QStyledItemDelegate(listBox)
    , m_listBox(listBox)
{}

QSize ListEntryDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_listBox->entrySize();
}
