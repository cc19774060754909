#pragma once

#include "harvest/addressorder.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace trawlix {

// A sorted string list that silently ignores an entry equal (under AddressOrder) to one
// it already holds; the first one added wins. The master list and both batches of a scan
// are working lists, and so is the address list's model.
//
// The visible result is always that of a sorted insert of each entry in turn, but the
// list batches the work so that adding millions of entries stays O(n log n): added
// entries wait in a pending area (exact and fold-key duplicates dropped by a hash), and
// the first read sorts them once and merges them into the sorted part in one pass.
// Reading functions are const but may do that settling.
//
// The order must outlive the list.
class WorkingList
{
public:
    explicit WorkingList(const AddressOrder &order);

    // A list holding `entries`, which must already be sorted by `order` with no two equal
    // (checked in debug builds). Costs nothing more than taking the list.
    static WorkingList fromSortedUnique(const AddressOrder &order, QStringList entries);

    const AddressOrder &order() const { return *m_order; }

    void add(const QString &entry);
    // Adds every entry of `other` (entries already held, in any letter case, are ignored).
    void addAll(const WorkingList &other);

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    const QString &at(qsizetype index) const;
    // All entries in order.
    QStringList entries() const;
    // The index of the entry equal to `entry` under the order, or -1.
    qsizetype indexOf(QStringView entry) const;

    // The first `count` entries (an overflow page), in order; fewer if the list is shorter.
    QStringList firstEntries(qsizetype count) const;
    // Drops the first `count` entries without moving the rest.
    void removeFirst(qsizetype count);
    // Cuts the first `count` entries (an overflow page) and returns them in order.
    QStringList takeFirst(qsizetype count);
    // For each entry of `removals`: deletes the entry of this list that equals it byte
    // for byte (letter case counts). An address not found changes nothing.
    void removeExact(const WorkingList &removals);
    void clear();

private:
    // An entry waiting to be merged. Sorting these records themselves, with the first
    // weights inline, keeps the sort out of the strings' scattered memory.
    struct Pending
    {
        QString text;
        AddressOrder::PlainKeys keys; // when plain
        std::uint32_t hash;
        std::uint32_t arrival; // equal entries keep the first
        bool plain;
    };

    void settle() const;
    bool sameKey(const Pending &held, const Pending &key, const QString &text) const;
    int comparePending(const Pending &a, const Pending &b) const;
    void growSlots() const;
    // Index in m_sorted of the first entry not less than `entry`, searching from `from`.
    qsizetype gallop(qsizetype from, QStringView entry) const;

    const AddressOrder *m_order;
    // The settled entries, sorted and unique.
    mutable QStringList m_sorted;
    // Entries added since the last settling, in the order they came, no two alike by key.
    mutable std::vector<Pending> m_pending;
    // Open-addressing hash over m_pending: the entry's hash in the upper half, its index + 1
    // in the lower half; 0 for a free slot.
    mutable std::vector<std::uint64_t> m_slots;
};

} // namespace trawlix
