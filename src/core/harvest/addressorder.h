#pragma once

#include <QCollator>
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
    // True when every character of `text` has a plain weight (never without a fast path).
    bool isPlain(QStringView text) const;
    // compare() for two plain strings, without checking that they are plain.
    int comparePlain(QStringView a, QStringView b) const;
    // Equal for plain strings that compare equal; only meaningful for plain strings.
    std::size_t plainHash(QStringView text) const;
    // The first eight weights, most significant first, padded with 0: two plain strings
    // whose keys differ compare like their keys.
    std::uint64_t plainPrefixKey(QStringView text) const;
    // The first 24 weights packed like plainPrefixKey, eight to a word.
    using PlainKeys = std::array<std::uint64_t, 3>;
    // isPlain, plainHash and PlainKeys in one pass; false (and nothing set) when the text
    // is not plain.
    bool plainKeys(QStringView text, std::size_t *hash, PlainKeys *keys) const;

private:
    // Weight of each ASCII code unit; 0 for a character outside the fast path.
    using Weights = std::array<std::uint8_t, 128>;

    std::uint8_t weightOf(char16_t c) const { return c < 128 ? (*m_weights)[c] : 0; }
    static std::shared_ptr<const Weights> weightsFor(const QCollator &collator);
    static std::shared_ptr<const Weights> deriveWeights(const QCollator &collator);

    QCollator m_collator;
    std::shared_ptr<const Weights> m_weights;
};

} // namespace trawlix
