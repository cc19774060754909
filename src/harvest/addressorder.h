#pragma once

#include <QCollator>
#include <QLocale>
#include <QStringView>

namespace trawlix {

// The one order of every address list: case-insensitive, in the user's locale.
// Equality under this order is what "the same address" means for de-duplication,
// so a list's order and its uniqueness can never disagree.
class AddressOrder
{
public:
    explicit AddressOrder(const QLocale &locale = QLocale());

    // < 0, 0 or > 0, like QCollator::compare.
    int compare(QStringView a, QStringView b) const;
    bool lessThan(QStringView a, QStringView b) const { return compare(a, b) < 0; }
    bool equal(QStringView a, QStringView b) const { return compare(a, b) == 0; }

    // TODO(harvest): fast path for plain ASCII addresses, identical results to the collator.
private:
    QCollator m_collator;
};

} // namespace trawlix
