// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/addresslistmodel.h"

// Delegates to the second constructor with a default-constructed order, so both constructors build
// m_list the same way.
AddressListModel::AddressListModel(QObject *parent)
    : AddressListModel(trawlix::AddressOrder(), parent)
{}

// m_list is built from m_order, which works because m_order is declared before m_list in the
// class; members are initialised in declaration order, not in the order written here.
AddressListModel::AddressListModel(const trawlix::AddressOrder &order, QObject *parent)
    : QAbstractListModel(parent)
    , m_order(order)
    , m_list(m_order)
{}

qsizetype AddressListModel::lowerBound(const QString &text) const
{
    // Bisects the half-open range [low, high). With entries a, c, e and text "d": middle 1 ("c" is
    // less) gives low 2, then middle 2 ("e" is not less) gives high 2, so the result is 2, between
    // "c" and "e".
    qsizetype low = 0;
    qsizetype high = m_list.size();
    while (low < high) {
        // Written as low plus half the gap, so the sum cannot overflow however large the list is.
        const qsizetype middle = low + (high - low) / 2;
        if (m_order.lessThan(m_list.at(middle), text))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

bool AddressListModel::containsEqual(const QString &text) const
{
    return m_list.indexOf(text) >= 0;
}

bool AddressListModel::addEntry(const QString &text)
{
    // The duplicate check runs before any row signal, so a rejected text leaves the views
    // untouched.
    if (containsEqual(text))
        return false;
    const qsizetype at = lowerBound(text);
    // Views are told the new row is where lowerBound puts the text under m_order, so they expect
    // it at that index once the insertion ends.
    beginInsertRows(QModelIndex(), int(at), int(at));
    m_list.add(text);
    endInsertRows();
    return true;
}

void AddressListModel::setEntries(const QStringList &entries)
{
    // The new list is filled aside, so views see nothing until setList resets the model once.
    trawlix::WorkingList list(m_order);
    for (const QString &entry : entries)
        list.add(entry);
    if (!list.isEmpty())
        list.at(0); // reading sorts: here, not at the first paint
    setList(list);
}

void AddressListModel::setList(const trawlix::WorkingList &list)
{
    // Only debug builds check the order; release builds take the entries as they come.
    Q_ASSERT(list.order().sameOrderAs(m_order));
    beginResetModel();
    m_list = trawlix::WorkingList(m_order);
    m_list.addAll(list); // an empty list takes the other's entries over, shared
    endResetModel();
}

void AddressListModel::removeEntries(const trawlix::WorkingList &removals)
{
    beginResetModel();
    m_list.removeExact(removals);
    endResetModel();
}

void AddressListModel::clear()
{
    beginResetModel();
    m_list.clear();
    endResetModel();
}

int AddressListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_list.size());
}

QVariant AddressListModel::data(const QModelIndex &index, int role) const
{
    // The row bound turns an index left over from before a reset or removal into an empty answer.
    if (!index.isValid() || index.row() >= m_list.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_list.at(index.row());
    return {};
}

Qt::ItemFlags AddressListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // ItemIsEditable is left out, so views offer no editing even though EditRole is answered.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
