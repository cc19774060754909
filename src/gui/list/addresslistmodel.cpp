#include "list/addresslistmodel.h"

#include "harvest/workinglist.h"

#include <algorithm>

AddressListModel::AddressListModel(QObject *parent)
    : AddressListModel(trawlix::AddressOrder(), parent)
{}

AddressListModel::AddressListModel(const trawlix::AddressOrder &order, QObject *parent)
    : QAbstractListModel(parent)
    , m_order(order)
{}

qsizetype AddressListModel::lowerBound(const QString &text) const
{
    const auto it = std::lower_bound(m_entries.cbegin(), m_entries.cend(), text,
                                     [this](const QString &held, const QString &wanted) {
                                         return m_order.lessThan(held, wanted);
                                     });
    return it - m_entries.cbegin();
}

bool AddressListModel::containsEqual(const QString &text) const
{
    const qsizetype at = lowerBound(text);
    return at < m_entries.size() && m_order.equal(m_entries.at(at), text);
}

bool AddressListModel::addEntry(const QString &text)
{
    const qsizetype at = lowerBound(text);
    if (at < m_entries.size() && m_order.equal(m_entries.at(at), text))
        return false;
    beginInsertRows(QModelIndex(), int(at), int(at));
    m_entries.insert(at, text);
    endInsertRows();
    return true;
}

bool AddressListModel::isSortedUnique(const QStringList &entries) const
{
    for (qsizetype i = 1; i < entries.size(); ++i) {
        if (!m_order.lessThan(entries.at(i - 1), entries.at(i)))
            return false;
    }
    return true;
}

void AddressListModel::setEntries(const QStringList &entries)
{
    QStringList settled;
    if (isSortedUnique(entries)) {
        settled = entries;
    } else {
        trawlix::WorkingList list(m_order);
        for (const QString &entry : entries)
            list.add(entry);
        settled = list.entries();
    }
    beginResetModel();
    m_entries = std::move(settled);
    endResetModel();
}

void AddressListModel::clear()
{
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

int AddressListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant AddressListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_entries.at(index.row());
    return {};
}

Qt::ItemFlags AddressListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
