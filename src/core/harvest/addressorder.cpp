#include "harvest/addressorder.h"

#include <QString>
#include <QStringList>

#include <algorithm>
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

} // namespace

AddressOrder::AddressOrder(const QLocale &locale)
    : m_collator(locale)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_weights = weightsFor(m_collator);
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
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const std::uint8_t wa = (*m_weights)[a[i].unicode()];
        const std::uint8_t wb = (*m_weights)[b[i].unicode()];
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::size_t AddressOrder::plainHash(QStringView text) const
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (QChar c : text)
        h = (h ^ (*m_weights)[c.unicode()]) * 0x100000001b3ull;
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 32;
    return std::size_t(h);
}

bool AddressOrder::plainKeys(QStringView text, std::size_t *hash, PlainKeys *keys) const
{
    if (!m_weights)
        return false;
    std::uint64_t h = 0xcbf29ce484222325ull;
    PlainKeys packed = {0, 0, 0};
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const std::uint8_t w = weightOf(text[i].unicode());
        if (w == 0)
            return false;
        h = (h ^ w) * 0x100000001b3ull;
        if (i < 24)
            packed[std::size_t(i / 8)] |= std::uint64_t(w) << (56 - 8 * (i % 8));
    }
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 32;
    *hash = std::size_t(h);
    *keys = packed;
    return true;
}

std::uint64_t AddressOrder::plainPrefixKey(QStringView text) const
{
    std::uint64_t key = 0;
    const qsizetype n = std::min<qsizetype>(text.size(), 8);
    for (qsizetype i = 0; i < 8; ++i)
        key = (key << 8) | (i < n ? (*m_weights)[text[i].unicode()] : 0u);
    return key;
}

std::shared_ptr<const AddressOrder::Weights> AddressOrder::weightsFor(const QCollator &collator)
{
    // Deriving and checking a table takes a few tens of milliseconds: do it once per locale.
    static std::mutex mutex;
    static std::map<QString, std::shared_ptr<const Weights>> cache;
    // The name the collator hands to ICU; the C locale ("en" by that name) has no ICU collator.
    const QLocale locale = collator.locale();
    const QString key = locale.language() == QLocale::C ? QStringLiteral("C") : locale.bcp47Name();
    std::lock_guard lock(mutex);
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.emplace(key, deriveWeights(collator)).first;
    return found->second;
}

std::shared_ptr<const AddressOrder::Weights> AddressOrder::deriveWeights(const QCollator &collator)
{
    const auto collatorLess = [&collator](const QString &a, const QString &b) {
        return collator.compare(a, b) < 0;
    };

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
        const qsizetype common = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < common; ++i) {
            const std::uint8_t wa = (*weights)[a[i].unicode()];
            const std::uint8_t wb = (*weights)[b[i].unicode()];
            if (wa != wb)
                return wa < wb ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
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
            text.append(pick(8) == 0 ? QChar(char16_t(kFirstPlain + pick(kLastPlain - kFirstPlain + 1)))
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
        if (sign(collator.compare(samples[i - 1], samples[i])) != tableCompare(samples[i - 1], samples[i]))
            return nullptr;
    }
    return weights;
}

} // namespace trawlix
