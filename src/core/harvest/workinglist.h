// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "harvest/addressorder.h"

#include <QAnyStringView>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <span>

namespace trawlix {

// A sorted string list that silently ignores an entry equal (under AddressOrder) to one
// it already holds; the first one added wins. The master list and both batches of a scan
// are working lists.
//
// The visible result is always that of a sorted insert of each entry in turn, but the list
// keeps its entries in the order they came and sorts them only when it is read or a page
// is cut, so that adding costs the same however long the list is: a scan of many small
// files costs what the files hold, not files times list. Whether an entry is new is a
// hash look-up over its plain weights (see AddressOrder); the few entries outside the
// plain order (typed ones beyond ASCII, or all of them in a locale without a fast path)
// are kept in a tree ordered by the collator instead. The texts are stored one after the
// other in one block, a byte per character where they fit: about 50 bytes an address,
// the index included.
//
// Copies share their entries until one of them changes, so merging a batch into an empty
// list copies nothing. Reading functions are const but may sort. A list is used by one
// thread at a time (a batch may be handed to another thread when its reader is done with
// it); the order must outlive the list.
class WorkingList
{
public:
    explicit WorkingList(const AddressOrder &order);

    // A list holding `entries`, which must already be sorted by `order` with no two equal
    // (checked in debug builds). Costs one copy of the texts and no comparisons.
    static WorkingList fromSortedUnique(const AddressOrder &order, const QStringList &entries);

    const AddressOrder &order() const { return *m_order; }

    void add(const QString &entry);
    // The same for an entry of Latin-1 bytes, as the recogniser finds them: no conversion on
    // the way in.
    void add(QLatin1StringView entry);
    // Adds each of `entries` in turn, their look-ups fetched together.
    void add(std::span<const QLatin1StringView> entries);
    // Adds every entry of `other` (entries already held, in any letter case, are ignored).
    void addAll(const WorkingList &other);

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    QString at(qsizetype index) const;
    // All entries in order.
    QStringList entries() const;
    // The entries at positions first … first + count - 1, fewer at the end of the list:
    // a long list read a slice at a time never exists twice as QStrings.
    QStringList entries(qsizetype first, qsizetype count) const;
    // Calls `visit` with the same entries, each as a view that lasts for that call only:
    // reading without making a QString of each entry.
    void forEachEntry(qsizetype first, qsizetype count,
                      const std::function<void(QStringView)> &visit) const;
    // The same entries as they are held, Latin-1 or UTF-16, without converting them: for
    // writers that want bytes.
    void forEachText(qsizetype first, qsizetype count,
                     const std::function<void(QAnyStringView)> &visit) const;
    // The index of the entry equal to `entry` under the order, or -1.
    qsizetype indexOf(QStringView entry) const;

    // The first `count` entries (an overflow page), in order; fewer if the list is shorter.
    QStringList firstEntries(qsizetype count) const;
    // Drops the first `count` entries.
    void removeFirst(qsizetype count);
    // For each entry of `removals`: deletes the entry of this list that equals it byte
    // for byte (letter case counts). An address not found changes nothing.
    void removeExact(const WorkingList &removals);
    void clear();

private:
    class Store;

    // The store, made this list's own first if it is shared.
    Store &writable();
    // The store with the order set for this call, or null when the list is empty.
    Store *readable() const;

    const AddressOrder *m_order;
    std::shared_ptr<Store> m_store; // null while empty
};

} // namespace trawlix
