#pragma once

#include "harvest/addressorder.h"

#include <QAbstractListModel>
#include <QStringList>

// The address list's entries, kept sorted and unique under trawlix::AddressOrder: the
// same order as a scan's working lists, so the list and a scan never disagree about
// which of two addresses comes first or whether they are the same address.
//
// Built for lists of 100,000 entries and more: lookups bisect, a refill is one model
// reset, and nothing is stored per entry but its text.
class AddressListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit AddressListModel(QObject *parent = nullptr);
    explicit AddressListModel(const trawlix::AddressOrder &order, QObject *parent = nullptr);

    const trawlix::AddressOrder &order() const { return m_order; }

    int count() const { return int(m_entries.size()); }
    QString entryAt(int row) const { return m_entries.at(row); }
    const QStringList &entries() const { return m_entries; }

    // True when an entry equal to `text` under the order (so ignoring letter case) is held.
    bool containsEqual(const QString &text) const;

    // Puts `text` in its sorted place (one rowsInserted). An entry equal to one already
    // held is ignored and false returned.
    bool addEntry(const QString &text);
    // Replaces every entry in one model reset: sorted, and of entries equal under the
    // order only the first is kept. Input that is already sorted and unique (a scan's
    // result) is taken as it stands after one linear check.
    void setEntries(const QStringList &entries);
    // Empties the list in one model reset.
    void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    // Index of the first entry not less than `text`.
    qsizetype lowerBound(const QString &text) const;
    bool isSortedUnique(const QStringList &entries) const;

    trawlix::AddressOrder m_order;
    QStringList m_entries;
};
