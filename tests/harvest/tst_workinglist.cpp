// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harvest/addressorder.h"
#include "harvest/capacity.h"
#include "harvest/workinglist.h"

#include <QCollator>
#include <QTest>

#include <random>

using namespace trawlix;

namespace {

// A working list done the slow and obvious way: a sorted insert found by bisection
// through the collator itself, an equal entry already held winning.
class PlainList
{
public:
    explicit PlainList(const QLocale &locale)
        : m_collator(locale)
    {
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    }

    void add(const QString &entry)
    {
        const auto at = std::lower_bound(
            entries.begin(), entries.end(), entry,
            [this](const QString &a, const QString &b) { return m_collator.compare(a, b) < 0; });
        if (at != entries.end() && m_collator.compare(*at, entry) == 0)
            return;
        entries.insert(at, entry);
    }

    qsizetype indexOf(const QString &entry) const
    {
        const auto at = std::lower_bound(
            entries.begin(), entries.end(), entry,
            [this](const QString &a, const QString &b) { return m_collator.compare(a, b) < 0; });
        return at != entries.end() && m_collator.compare(*at, entry) == 0 ? at - entries.begin()
                                                                          : -1;
    }

    void removeExact(const QStringList &removals)
    {
        for (qsizetype r = removals.size() - 1; r >= 0; --r) {
            for (qsizetype i = entries.size() - 1; i >= 0; --i) {
                if (entries.at(i) == removals.at(r)) {
                    entries.removeAt(i);
                    break;
                }
            }
        }
    }

    QStringList entries;

private:
    QCollator m_collator;
};

QString randomEntry(std::mt19937 &random, int spread = 0)
{
    // Case variants, entries beyond ASCII (Latin-1 and wider), and some that the collator
    // finds equal to plain ones although they are not plain themselves: a fullwidth letter,
    // a soft hyphen it ignores.
    static const QStringList locals
        = {"anna", "Anna",   "bob",      "BOB",       "b-ob",      "b_ob",       "carl.x",
           "dora", "i",      "I",        "\u0131",    "\u0130",    "\u00e9mile", "Emile",
           "aa",   "\u00e5", "\uff42ob", "bo\u00adb", "\u00c9MILE"};
    static const QStringList domains
        = {"example.zz", "Example.ZZ", "ex-ample.zz", "ex.ample.zz", "b.cc"};
    const auto pick = [&random](qsizetype bound) {
        return std::uniform_int_distribution<qsizetype>(0, bound - 1)(random);
    };
    // A long shared start makes entries differ only beyond the first 24 characters.
    QString entry = pick(6) == 0 ? QStringLiteral("a.very.long.shared.start.") : QString();
    entry += locals.at(pick(locals.size()));
    if (pick(3))
        entry += locals.at(pick(locals.size())).toLower();
    if (spread > 0 && pick(4))
        entry += QString::number(pick(spread));
    if (pick(8))
        entry += QLatin1Char('@') + domains.at(pick(domains.size()));
    return entry;
}

} // namespace

class TestWorkingList : public QObject
{
    Q_OBJECT

private slots:
    void firstEntryWins();
    void removeExactIsByteForByte();
    void behavesLikeSortedInsert_data();
    void behavesLikeSortedInsert();
    void keepsEachTextAsGiven_data();
    void keepsEachTextAsGiven();
    void pagesCutInOrder();
    void fromSortedUnique();
    void manyAddressesStaySortedAndUnique();
};

void TestWorkingList::firstEntryWins()
{
    const AddressOrder order;
    WorkingList list(order);
    list.add(QStringLiteral("User@Example.com"));
    list.add(QStringLiteral("user@example.com"));
    list.add(QStringLiteral("USER@EXAMPLE.COM"));
    QCOMPARE(list.entries(), QStringList{"User@Example.com"});
    list.add(QStringLiteral("user@example.com"));
    QCOMPARE(list.entries(), QStringList{"User@Example.com"});

    WorkingList batch(order);
    batch.add(QStringLiteral("user@example.com"));
    batch.add(QStringLiteral("another@example.com"));
    list.addAll(batch);
    QCOMPARE(list.entries(), (QStringList{"another@example.com", "User@Example.com"}));
    QCOMPARE(list.indexOf(u"USER@example.com"), 1);
    QCOMPARE(list.indexOf(u"nobody@example.com"), -1);
}

void TestWorkingList::removeExactIsByteForByte()
{
    const AddressOrder order;
    WorkingList master(order);
    master.add(QStringLiteral("ABC@example.zz")); // typed by the user
    master.add(QStringLiteral("def@example.zz"));
    master.add(QStringLiteral("ghi@example.zz"));
    WorkingList removing(order);
    removing.add(QStringLiteral("abc@example.zz"));
    removing.add(QStringLiteral("def@example.zz"));
    removing.add(QStringLiteral("xyz@example.zz"));
    master.removeExact(removing);
    QCOMPARE(master.entries(), (QStringList{"ABC@example.zz", "ghi@example.zz"}));
}

// Each of four locales gets two rows. Small lists run 150 rounds of 40 steps with no numbers
// appended, so entries collide often. Long lists run 2 rounds of 60 steps, with numbers below
// 20000 appended so most entries differ.
void TestWorkingList::behavesLikeSortedInsert_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("spread"); // how many more distinct entries, 0 for few
    for (const char *name : {"C", "en_US", "tr_TR", "da_DK"}) {
        QTest::addRow("%s, small lists", name) << QString::fromLatin1(name) << 150 << 40 << 0;
        // Long enough for the hash to grow, texts to be compacted and sorts to be split.
        QTest::addRow("%s, long lists", name) << QString::fromLatin1(name) << 2 << 60 << 20000;
    }
}

// Runs random operations on a WorkingList and on PlainList side by side and compares them after
// each checking step and at the end of each round. The fixed seed makes a failing run repeat
// exactly.
void TestWorkingList::behavesLikeSortedInsert()
{
    QFETCH(QString, locale);
    QFETCH(int, rounds);
    QFETCH(int, steps);
    QFETCH(int, spread);
    const AddressOrder order{QLocale(locale)};
    std::mt19937 random(99);
    const auto pick
        = [&random](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
    // Up to a few thousand entries per operation on the long lists.
    const int most = spread > 0 ? 2000 : 12;

    for (int round = 0; round < rounds; ++round) {
        PlainList plain{QLocale(locale)};
        // pick(most) can be 0, so a round may start with no entries at all.
        for (int i = pick(most); i > 0; --i)
            plain.add(randomEntry(random, spread));
        // Starts as a scan does, from the address list; now and then from nothing.
        WorkingList list
            = pick(4) ? WorkingList::fromSortedUnique(order, plain.entries) : WorkingList(order);
        // When the list started from nothing, plain is emptied to match. When the list started
        // from plain's empty entries, clearing changes nothing.
        if (list.isEmpty())
            plain.entries.clear();
        // A copy shares the entries until one of the two changes.
        WorkingList copy = list;
        const QStringList copied = plain.entries;
        for (int step = 0; step < steps; ++step) {
            // The nine values weight the choice: single adds and batch merges each come up two
            // times in nine, and every other case once in nine.
            switch (pick(9)) {
            case 0:
            case 1: { // single adds, read at once or left for later
                const int count = 1 + pick(most);
                for (int i = 0; i < count; ++i) {
                    const QString entry = randomEntry(random, spread);
                    // Half of them as Latin-1 bytes, as the recogniser adds them.
                    const bool latin1 = std::all_of(entry.begin(), entry.end(),
                                                    [](QChar c) { return c.unicode() <= 0xFF; });
                    if (latin1 && pick(2)) {
                        const QByteArray bytes = entry.toLatin1();
                        list.add(QLatin1StringView(bytes));
                    } else {
                        list.add(entry);
                    }
                    plain.add(entry);
                }
                break;
            }
            case 2:
            case 3: { // a whole batch merged
                WorkingList batch(order);
                const int count = pick(most);
                for (int i = 0; i < count; ++i)
                    batch.add(randomEntry(random, spread));
                // plain takes the batch's own entries, so any folding already done inside
                // batch.add happens alike on both sides.
                for (const QString &entry : batch.entries())
                    plain.add(entry);
                list.addAll(batch);
                // The batch is changed after the merge; the final comparison would catch it if
                // list still shared the batch's data.
                batch.add(randomEntry(random, spread)); // the batch changes on its own
                break;
            }
            case 4: { // a page cut from the front
                // count may be 0, or larger than the list, so the expected page is clipped to
                // plain's size.
                const int count = pick(most / 3 + 4);
                const QStringList page = list.firstEntries(count);
                list.removeFirst(page.size());
                QCOMPARE(page,
                         plain.entries.first(std::min<qsizetype>(count, plain.entries.size())));
                plain.entries.remove(0, page.size());
                break;
            }
            case 5: { // a removing batch struck
                WorkingList removing(order);
                const int count = pick(most);
                // About half the removals are taken from plain's entries so they really strike
                // something; the rest are random and are mostly held nowhere.
                for (int i = 0; i < count; ++i)
                    removing.add(pick(2) && !plain.entries.isEmpty()
                                     ? plain.entries.at(pick(int(plain.entries.size())))
                                     : randomEntry(random, spread));
                // Both sides strike removing's entries, so any collator-equal removals that
                // removing.add dropped are dropped for both.
                plain.removeExact(removing.entries());
                list.removeExact(removing);
                break;
            }
            case 6: { // a scan's step: merge, cut pages beyond the limit, strike
                WorkingList adding(order);
                WorkingList removing(order);
                for (int i = pick(most); i > 0; --i)
                    adding.add(randomEntry(random, spread));
                for (int i = pick(most / 4 + 2); i > 0; --i)
                    removing.add(randomEntry(random, spread));
                const int limit = 1 + pick(most + 10);
                QList<QStringList> pages;
                // Copies are taken first because applyBatches leaves adding and removing empty, as
                // the check below expects.
                const QStringList added = adding.entries();
                const QStringList removed = removing.entries();
                applyBatches(list, adding, removing, limit,
                             [&pages](const QStringList &page) { pages.append(page); });
                for (const QString &entry : added)
                    plain.add(entry);
                // Models applyBatches as merge, then cut pages of exactly limit entries from the
                // front while more than limit remain, then strike. For example, 7 entries with a
                // limit of 3 give two pages and leave 1 entry. limit is at least 1, so the loop
                // ends.
                QList<QStringList> expected;
                while (plain.entries.size() > limit) {
                    expected.append(plain.entries.first(limit));
                    plain.entries.remove(0, limit);
                }
                plain.removeExact(removed);
                QCOMPARE(pages, expected);
                QVERIFY(adding.isEmpty() && removing.isEmpty());
                break;
            }
            case 7: // emptied and refilled
                // Only one time in four does this case clear, so lists usually keep growing.
                if (pick(4) == 0) {
                    list.clear();
                    plain.entries.clear();
                }
                break;
            default: { // reads in the middle of it all
                QCOMPARE(list.size(), plain.entries.size());
                if (!plain.entries.isEmpty()) {
                    const int i = pick(int(plain.entries.size()));
                    QCOMPARE(list.at(i), plain.entries.at(i));
                    QCOMPARE(list.indexOf(plain.entries.at(i)), i);
                    // Compared with plain.indexOf rather than with i, since an upper-cased text
                    // need not be collator-equal to the original in every locale. Both sides only
                    // have to agree.
                    const QString other
                        = pick(2) ? plain.entries.at(i).toUpper() : randomEntry(random, spread);
                    QCOMPARE(list.indexOf(other), plain.indexOf(other));
                    // QStringList::mid clips at the end, so this also checks that entries(i, 5)
                    // clips near the last index.
                    QCOMPARE(list.entries(i, 5), plain.entries.mid(i, 5));
                }
            }
            }
        }
        QCOMPARE(list.entries(), plain.entries);
        QCOMPARE(copy.entries(), copied);
    }
}

// The rows cover different character widths, an embedded NUL, the empty text and very long texts.
// Each must come back exactly as it was given.
void TestWorkingList::keepsEachTextAsGiven_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("user@example.com");
    QTest::newRow("Latin-1") << QStringLiteral("\u00e9mile@example.com");
    QTest::newRow("beyond Latin-1") << QStringLiteral("\u0131nci@example.com");
    QTest::newRow("beyond the BMP") << QStringLiteral("\U0001F600@example.com");
    QTest::newRow("a NUL inside") << QString(QStringLiteral("nul\0x@example.com"));
    QTest::newRow("empty") << QString();
    // Longer than a short length field holds.
    QTest::newRow("long plain") << QString(9000, QLatin1Char('a')) + QStringLiteral("@example.com");
    QTest::newRow("long wide") << QString(9000, QChar(0x0131)) + QStringLiteral("@example.com");
}

// The text is placed between two fixed entries. It must be found, read back unchanged, listed
// unchanged by forEachText, and struck by an exact removal.
void TestWorkingList::keepsEachTextAsGiven()
{
    QFETCH(QString, text);
    const AddressOrder order{QLocale(QStringLiteral("en_US"))};
    WorkingList list(order);
    list.add(QStringLiteral("first@example.com"));
    list.add(text);
    list.add(QStringLiteral("zzz@example.com"));
    QVERIFY(list.entries().contains(text));
    QCOMPARE(list.at(list.indexOf(text)), text);
    QStringList held; // as they are held, for writers of bytes
    // forEachText is called over the whole range, from 0 to size(), so held must match entries()
    // one for one.
    list.forEachText(0, list.size(),
                     [&held](QAnyStringView entry) { held.append(entry.toString()); });
    QCOMPARE(held, list.entries());
    WorkingList removing(order);
    removing.add(text);
    list.removeExact(removing);
    QCOMPARE(list.entries(), (QStringList{"first@example.com", "zzz@example.com"}));
}

void TestWorkingList::pagesCutInOrder()
{
    // A page is read, then dropped, as the overflow does.
    const AddressOrder order;
    WorkingList list(order);
    // Entries are added from 250 down to 1. Zero-padding to three digits makes text order match
    // number order, so "user001" comes first despite being added last.
    for (int i = 250; i >= 1; --i)
        list.add(QStringLiteral("user%1@example.zz").arg(i, 3, 10, QLatin1Char('0')));
    const QStringList first = list.firstEntries(100);
    list.removeFirst(100);
    QCOMPARE(first.size(), 100);
    QCOMPARE(first.first(), QStringLiteral("user001@example.zz"));
    QCOMPARE(first.last(), QStringLiteral("user100@example.zz"));
    QCOMPARE(list.size(), 150);
    QCOMPARE(list.at(0), QStringLiteral("user101@example.zz"));
    // Asking for more than is held gives all 150, and removeFirst beyond the size empties the
    // list.
    QCOMPARE(list.firstEntries(1000).size(), 150);
    list.removeFirst(1000);
    QVERIFY(list.isEmpty());
    QVERIFY(list.firstEntries(10).isEmpty());
}

void TestWorkingList::fromSortedUnique()
{
    const AddressOrder order;
    const QStringList sorted = {"a@b.cc", "B@b.cc", "c@b.cc"};
    WorkingList list = WorkingList::fromSortedUnique(order, sorted);
    QCOMPARE(list.entries(), sorted);
    list.add(QStringLiteral("b@B.CC"));
    list.add(QStringLiteral("bb@b.cc"));
    QCOMPARE(list.entries(), (QStringList{"a@b.cc", "B@b.cc", "bb@b.cc", "c@b.cc"}));
}

void TestWorkingList::manyAddressesStaySortedAndUnique()
{
    // Many entries, each twice in some letter case: the result is every address once, in
    // order, with the first spelling.
    const AddressOrder order{QLocale(QStringLiteral("en_US"))};
    WorkingList list(order);
    // Each of the count entries is distinct: 7919 shares no factor with 200000, so (i * 7919) %
    // count reaches every name number exactly once. The largest product, about 1.58e9, still fits
    // in an int.
    const int count = 200000;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            const QString entry
                = QStringLiteral("name%1@host%2.example.zz").arg((i * 7919) % count).arg(i % 97);
            // The second pass adds upper-case spellings that the order finds equal, so the size
            // must stay at count and the lower-case first spellings must remain.
            list.add(pass == 0 ? entry : entry.toUpper());
        }
    }
    QCOMPARE(list.size(), count);
    for (qsizetype i = 1; i < list.size(); ++i) {
        // lessThan has to hold strictly between every pair of neighbours, which proves both the
        // order and the absence of equal entries.
        if (!order.lessThan(list.at(i - 1), list.at(i)))
            QFAIL(qPrintable(list.at(i - 1) + QLatin1String(" before ") + list.at(i)));
        if (list.at(i) != list.at(i).toLower())
            QFAIL(qPrintable(list.at(i)));
    }
}

QTEST_GUILESS_MAIN(TestWorkingList)
#include "tst_workinglist.moc"
