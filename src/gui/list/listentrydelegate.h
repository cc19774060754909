#pragma once

#include <QStyledItemDelegate>

class TListBoxHorz;

// Lays every entry of a TListBoxHorz out at the size the list box decides: one entry
// height, and as wide as the horizontal extent in a single-column list.
class ListEntryDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ListEntryDelegate(TListBoxHorz *listBox);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    TListBoxHorz *listBox() const { return m_listBox; }

private:
    TListBoxHorz *m_listBox;
};
