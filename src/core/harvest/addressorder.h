// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCollator>
#include <QLatin1StringView>
#include <QLocale>
#include <QStringView>

#include <array>
#include <cstdint>
#include <memory>

namespace trawlix {

// The one order of every address list: case-insensitive, in the user's locale.
// Equality under this order is what "the same address" means for de-duplication,
// so a list's order and its uniqueness can never disagree.
//
// Comparing through QCollator costs far more than the addresses themselves, so the order
// keeps a fast path for "plain" strings (printable ASCII): one weight per character,
// compared lexicographically. The weights are asked of the collator itself when the order
// is made, and checked against it on every string of one and two characters and on a few
// thousand longer ones; a locale whose collator does not follow such a table (contractions
// like Danish "aa", ignorable punctuation) simply gets no fast path. Results are identical
// to the collator's either way.
class AddressOrder
{
public:
    explicit AddressOrder(const QLocale &locale = QLocale());

    QLocale locale() const { return m_collator.locale(); }

    // < 0, 0 or > 0, like QCollator::compare.
    int compare(QStringView a, QStringView b) const;
    bool lessThan(QStringView a, QStringView b) const { return compare(a, b) < 0; }
    bool equal(QStringView a, QStringView b) const { return compare(a, b) == 0; }

    // The fast path, for callers that sort or hash many strings (WorkingList).
    bool hasPlainOrder() const { return m_weights != nullptr; }
    // The weight of one character on the fast path, from 1 up; 0 for a character outside
    // it, and for every character when there is no fast path. Plain strings compare like
    // their weights, character by character, the shorter first when one is a prefix.
    std::uint8_t plainWeight(char16_t c) const
    {
        return m_weights && c < 128 ? (*m_weights)[c] : 0;
    }
    // True when every character of `text` has a plain weight (never without a fast path).
    bool isPlain(QStringView text) const;
    // compare() for two plain strings, without checking that they are plain.
    int comparePlain(QStringView a, QStringView b) const;
    // A hash of the weights of plain `text`, equal for plain texts that compare equal;
    // false (and `hash` untouched) when the text is not plain.
    bool plainHash(QStringView text, std::uint32_t *hash) const;
    bool plainHash(QLatin1StringView text, std::uint32_t *hash) const;
    // True when the plain weights follow the byte values themselves, capitals folded onto
    // small letters (the C locale): plain texts then compare and hash as their bytes,
    // eight at a time (see foldedbytes.h), with the same results as by their weights.
    bool plainIsBytewise() const { return m_bytewise; }
    // Whether `other` orders every pair of strings as this order does (the same locale),
    // so that lists under the two can share their hashes and sorting.
    bool sameOrderAs(const AddressOrder &other) const { return m_name == other.m_name; }

private:
    // Weight of each ASCII code unit; 0 for a character outside the fast path.
    using Weights = std::array<std::uint8_t, 128>;

    std::uint8_t weightOf(char16_t c) const { return c < 128 ? (*m_weights)[c] : 0; }
    template<typename Char>
    bool hashWeights(const Char *text, qsizetype length, std::uint32_t *hash) const;
    // The name the collator hands to ICU.
    static QString collationName(const QLocale &locale);
    static std::shared_ptr<const Weights> weightsFor(const QString &name,
                                                     const QCollator &collator);
    static std::shared_ptr<const Weights> deriveWeights(const QCollator &collator);

    QCollator m_collator;
    QString m_name; // collationName of the locale
    std::shared_ptr<const Weights> m_weights;
    bool m_bytewise = false;
};

} // namespace trawlix
