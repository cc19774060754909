#pragma once

#include "harvest/addressorder.h"

#include <QString>
#include <QStringList>

namespace trawlix {

// A sorted string list that silently ignores an entry equal (under AddressOrder) to one
// it already holds; the first one added wins. The master list and both batches of a scan
// are working lists, and so is the address list's model.
//
// The visible result is always that of a sorted insert of each entry in turn, but the
// list may batch the work (hash de-duplication, one sort, one merge) so that adding
// millions of entries stays O(n log n).
class WorkingList
{
public:
    explicit WorkingList(const AddressOrder &order);

    const AddressOrder &order() const { return *m_order; }

    void add(const QString &entry);
    // Adds every entry of `other` (entries already held, in any letter case, are ignored).
    void addAll(const WorkingList &other);

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    const QString &at(qsizetype index) const;
    // All entries in order.
    QStringList entries() const;

    // Cuts the first `count` entries (an overflow page) and returns them in order.
    QStringList takeFirst(qsizetype count);
    // For each entry of `removals`: deletes the entry of this list that equals it byte
    // for byte (letter case counts). An address not found changes nothing.
    void removeExact(const WorkingList &removals);
    void clear();

private:
    const AddressOrder *m_order;
    // TODO(harvest): storage
};

} // namespace trawlix
