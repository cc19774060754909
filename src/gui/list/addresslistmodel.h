// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "harvest/addressorder.h"
#include "harvest/workinglist.h"

#include <QAbstractListModel>
#include <QStringList>

// The address list's entries, kept sorted and unique under trawlix::AddressOrder: the
// same order as a scan's working lists, so the list and a scan never disagree about
// which of two addresses comes first or whether they are the same address.
//
// The entries are a working list, the very one a scan leaves behind: handing it over
// shares its texts (about 50 bytes an address) instead of copying them, and a row's text
// is made only when the view asks for it. Built for lists of millions of entries: lookups
// bisect, a refill is one model reset.
class AddressListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit AddressListModel(QObject *parent = nullptr);
    explicit AddressListModel(const trawlix::AddressOrder &order, QObject *parent = nullptr);

    const trawlix::AddressOrder &order() const { return m_order; }

    int count() const { return int(m_list.size()); }
    QString entryAt(int row) const { return m_list.at(row); }
    // The entries themselves, shared: a copy of it costs nothing until one side changes.
    const trawlix::WorkingList &list() const { return m_list; }
    // Every entry as a string list: a copy, for small lists and checks.
    QStringList entries() const { return m_list.entries(); }

    // True when an entry equal to `text` under the order (so ignoring letter case) is held.
    bool containsEqual(const QString &text) const;

    // Puts `text` in its sorted place (one rowsInserted). An entry equal to one already
    // held is ignored and false returned.
    bool addEntry(const QString &text);
    // Replaces every entry in one model reset: sorted, and of entries equal under the
    // order only the first is kept.
    void setEntries(const QStringList &entries);
    // Shows `list` (same order) in one model reset, sharing its entries.
    void setList(const trawlix::WorkingList &list);
    // Deletes the entries of `removals` (each held byte for byte) in one model reset.
    void removeEntries(const trawlix::WorkingList &removals);
    // Empties the list in one model reset.
    void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    // Index of the first entry not less than `text`.
    qsizetype lowerBound(const QString &text) const;

    trawlix::AddressOrder m_order;
    trawlix::WorkingList m_list;
};
