// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harvest/addressorder.h"

#include "harvest/foldedbytes.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>

namespace trawlix {

namespace {

// The characters that may get a plain weight: printable ASCII, space to "~".
constexpr char16_t kFirstPlain = 0x20;
constexpr char16_t kLastPlain = 0x7E;

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// Compares plain text by a table of weights, one a character; a shorter text that is the
// start of the other comes first.
int compareByWeights(const std::array<std::uint8_t, 128> &weights, QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const std::uint8_t wa = weights[a[i].unicode()];
        const std::uint8_t wb = weights[b[i].unicode()];
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

AddressOrder::AddressOrder(const QLocale &locale)
    : m_collator(locale)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_name = collationName(locale);
    m_weights = weightsFor(m_name, m_collator);
    if (m_weights) {
        // Each character's weight above the one before, a capital's that of its small letter.
        m_bytewise = true;
        std::uint8_t last = 0;
        for (char16_t c = kFirstPlain; c <= kLastPlain; ++c) {
            const std::uint8_t w = (*m_weights)[c];
            if (c >= u'A' && c <= u'Z') {
                m_bytewise = m_bytewise && w == (*m_weights)[c - u'A' + u'a'];
                continue;
            }
            m_bytewise = m_bytewise && w > last;
            last = w;
        }
    }
}

int AddressOrder::compare(QStringView a, QStringView b) const
{
    if (m_weights) {
        const qsizetype common = std::min(a.size(), b.size());
        qsizetype i = 0;
        std::uint8_t wa = 0;
        std::uint8_t wb = 0;
        for (; i < common; ++i) {
            wa = weightOf(a[i].unicode());
            wb = weightOf(b[i].unicode());
            if (wa == 0 || wb == 0 || wa != wb)
                break;
        }
        if (i == common) {
            // One is a prefix of the other: the shorter comes first, if the rest is plain too.
            if (isPlain(a.sliced(common)) && isPlain(b.sliced(common)))
                return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
        } else if (wa != 0 && wb != 0 && isPlain(a.sliced(i + 1)) && isPlain(b.sliced(i + 1))) {
            return wa < wb ? -1 : 1;
        }
    }
    return sign(m_collator.compare(a, b));
}

bool AddressOrder::isPlain(QStringView text) const
{
    if (!m_weights)
        return false;
    for (QChar c : text) {
        if (weightOf(c.unicode()) == 0)
            return false;
    }
    return true;
}

int AddressOrder::comparePlain(QStringView a, QStringView b) const
{
    return compareByWeights(*m_weights, a, b);
}

namespace {

void mixWord(std::uint64_t &h, std::uint64_t word)
{
    h = (h ^ word) * 0xbf58476d1ce4e5b9ull;
    h ^= h >> 31;
}

std::uint32_t finish(std::uint64_t h, std::uint64_t word)
{
    h = (h ^ word) * 0x94d049bb133111ebull;
    h ^= h >> 29;
    return std::uint32_t(h >> 32) ^ std::uint32_t(h);
}

// The hash of a plain text by its folded bytes, eight to a word, the first byte lowest.
bool hashFolded(const unsigned char *text, qsizetype length, std::uint32_t *hash)
{
    const char *bytes = reinterpret_cast<const char *>(text);
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ std::uint64_t(length);
    qsizetype i = 0;
    for (; i + 8 <= length; i += 8) {
        const std::uint64_t word = folded::load(bytes + i, 8);
        if (!folded::printable(word, 8))
            return false;
        mixWord(h, folded::fold(word));
    }
    std::uint64_t word = 0;
    if (i < length) {
        word = folded::loadAt(bytes, std::size_t(length), std::size_t(i));
        if (!folded::printable(word, std::size_t(length - i)))
            return false;
    }
    *hash = finish(h, folded::fold(word));
    return true;
}

bool hashFolded(const char16_t *text, qsizetype length, std::uint32_t *hash)
{
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ std::uint64_t(length);
    std::uint64_t word = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (c < kFirstPlain || c > kLastPlain)
            return false;
        word |= std::uint64_t(std::uint8_t(folded::foldChar(char(c)))) << (8 * (i & 7));
        if ((i & 7) == 7) {
            mixWord(h, word);
            word = 0;
        }
    }
    *hash = finish(h, word);
    return true;
}

} // namespace

template<typename Char>
bool AddressOrder::hashWeights(const Char *text, qsizetype length, std::uint32_t *hash) const
{
    if (!m_weights)
        return false;
    if (m_bytewise)
        return hashFolded(text, length, hash);
    // Eight weights to a word, one multiply per word: hashing runs once per address added.
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ std::uint64_t(length);
    std::uint64_t word = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const std::uint8_t w = weightOf(char16_t(text[i]));
        if (w == 0)
            return false;
        word = (word << 8) | w;
        if ((i & 7) == 7) {
            h = (h ^ word) * 0xbf58476d1ce4e5b9ull;
            h ^= h >> 31;
            word = 0;
        }
    }
    h = (h ^ word) * 0x94d049bb133111ebull;
    h ^= h >> 29;
    *hash = std::uint32_t(h >> 32) ^ std::uint32_t(h);
    return true;
}

bool AddressOrder::plainHash(QStringView text, std::uint32_t *hash) const
{
    return hashWeights(text.utf16(), text.size(), hash);
}

bool AddressOrder::plainHash(QLatin1StringView text, std::uint32_t *hash) const
{
    return hashWeights(reinterpret_cast<const unsigned char *>(text.data()), text.size(), hash);
}

QString AddressOrder::collationName(const QLocale &locale)
{
    // The C locale ("en" by that name) has no ICU collator.
    return locale.language() == QLocale::C ? QStringLiteral("C") : locale.bcp47Name();
}

std::shared_ptr<const AddressOrder::Weights> AddressOrder::weightsFor(const QString &name,
                                                                      const QCollator &collator)
{
    // Deriving and checking a table takes a few tens of milliseconds: do it once per locale.
    static std::mutex mutex;
    static std::map<QString, std::shared_ptr<const Weights>> cache;
    std::lock_guard lock(mutex);
    auto found = cache.find(name);
    if (found == cache.end())
        found = cache.emplace(name, deriveWeights(collator)).first;
    return found->second;
}

std::shared_ptr<const AddressOrder::Weights> AddressOrder::deriveWeights(const QCollator &collator)
{
    const auto collatorLess
        = [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; };

    // Rank the single characters as the collator orders them; characters it finds equal
    // (a letter and its capital) share a weight.
    QStringList singles;
    for (char16_t c = kFirstPlain; c <= kLastPlain; ++c)
        singles.append(QString(QChar(c)));
    std::stable_sort(singles.begin(), singles.end(), collatorLess);
    auto weights = std::make_shared<Weights>();
    weights->fill(0);
    std::uint8_t weight = 1;
    for (qsizetype i = 0; i < singles.size(); ++i) {
        if (i > 0 && collator.compare(singles[i - 1], singles[i]) != 0)
            ++weight;
        (*weights)[singles[i].at(0).unicode()] = weight;
    }

    const auto tableCompare = [&weights](const QString &a, const QString &b) {
        return compareByWeights(*weights, a, b);
    };

    // The table must order exactly like the collator: every string of one or two
    // characters (this is where contractions and ignorable characters show), and longer
    // strings shaped like addresses.
    QStringList samples = singles;
    for (char16_t c1 = kFirstPlain; c1 <= kLastPlain; ++c1) {
        for (char16_t c2 = kFirstPlain; c2 <= kLastPlain; ++c2)
            samples.append(QString(QChar(c1)) + QChar(c2));
    }
    const QString addressy = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789..@@--__");
    std::mt19937 random(20240601);
    const auto pick = [&random](qsizetype bound) {
        return qsizetype(std::uniform_int_distribution<qsizetype>(0, bound - 1)(random));
    };
    const qsizetype firstLong = samples.size();
    for (int n = 0; n < 4000; ++n) {
        QString text;
        const qsizetype length = 3 + pick(22);
        for (qsizetype i = 0; i < length; ++i) {
            text.append(pick(8) == 0
                            ? QChar(char16_t(kFirstPlain + pick(kLastPlain - kFirstPlain + 1)))
                            : addressy.at(pick(addressy.size())));
        }
        samples.append(text);
    }
    for (int n = 0; n < 4000; ++n) {
        const QString &a = samples.at(firstLong + pick(samples.size() - firstLong));
        const QString &b = samples.at(pick(samples.size()));
        if (sign(collator.compare(a, b)) != tableCompare(a, b))
            return nullptr;
    }
    std::stable_sort(samples.begin(), samples.end(), collatorLess);
    for (qsizetype i = 1; i < samples.size(); ++i) {
        if (sign(collator.compare(samples[i - 1], samples[i]))
            != tableCompare(samples[i - 1], samples[i]))
            return nullptr;
    }
    return weights;
}

} // namespace trawlix
