// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/trawlixerror.h"
#include "harvest/addressorder.h"
#include "harvest/capacity.h"
#include "harvest/workinglist.h"

#include <QTest>

using namespace trawlix;

namespace {

// Zero-padded to four digits so that text order matches number order: user0009 comes before
// user0010.
QString entry(int number)
{
    return QStringLiteral("user%1@example.zz").arg(number, 4, 10, QLatin1Char('0'));
}

QStringList entries(int first, int last)
{
    QStringList list;
    for (int i = first; i <= last; ++i)
        list.append(entry(i));
    return list;
}

// Entries are added in descending order, so the ascending entries() the tests expect comes from
// the list's own ordering.
WorkingList listOf(const AddressOrder &order, int count)
{
    WorkingList list(order);
    for (int i = count; i >= 1; --i)
        list.add(entry(i));
    return list;
}

} // namespace

class TestCapacity : public QObject
{
    Q_OBJECT

private slots:
    void capacityLimit_data();
    void capacityLimit();
    void cutsPages_data();
    void cutsPages();
    void failedSaveKeepsThePage();
    void applyBatchesCutsBeforeRemoving();
};

void TestCapacity::capacityLimit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::newRow("100") << QStringLiteral("100") << 100;
    QTest::newRow("5000") << QStringLiteral("5000") << 5000;
    QTest::newRow("1") << QStringLiteral("1") << 1;
    QTest::newRow("leading spaces") << QStringLiteral("  300") << 300;
    // Zero, negative, malformed, empty or too-large text all fall back to 5000.
    QTest::newRow("zero") << QStringLiteral("0") << 5000;
    QTest::newRow("negative") << QStringLiteral("-5") << 5000;
    QTest::newRow("not a number") << QStringLiteral("abc") << 5000;
    QTest::newRow("empty") << QString() << 5000;
    QTest::newRow("trailing garbage") << QStringLiteral("100x") << 5000;
    QTest::newRow("beyond 32 bits") << QStringLiteral("99999999999") << 5000;
}

void TestCapacity::capacityLimit()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QCOMPARE(trawlix::capacityLimit(text), limit);
}

void TestCapacity::cutsPages_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QList<QStringList>>("pages");
    QTest::addColumn<QStringList>("kept");
    // A page is cut only while more than the limit remain. So 250 entries lose 1–100 and 101–200
    // and keep 50, while exactly 200 lose only one page.
    QTest::newRow("250 by 100") << 250 << 100
                                << QList<QStringList>{entries(1, 100), entries(101, 200)}
                                << entries(201, 250);
    QTest::newRow("exactly the limit") << 100 << 100 << QList<QStringList>{} << entries(1, 100);
    QTest::newRow("limit + 1") << 101 << 100 << QList<QStringList>{entries(1, 100)}
                               << entries(101, 101);
    QTest::newRow("two pages exactly")
        << 200 << 100 << QList<QStringList>{entries(1, 100)} << entries(101, 200);
    QTest::newRow("limit 1") << 3 << 1 << QList<QStringList>{entries(1, 1), entries(2, 2)}
                             << entries(3, 3);
    QTest::newRow("limit 0 counts as 5000")
        << 5001 << 0 << QList<QStringList>{entries(1, 5000)} << entries(5001, 5001);
    QTest::newRow("empty") << 0 << 100 << QList<QStringList>{} << QStringList{};
}

void TestCapacity::cutsPages()
{
    QFETCH(int, count);
    QFETCH(int, limit);
    QFETCH(QList<QStringList>, pages);
    QFETCH(QStringList, kept);
    const AddressOrder order;
    WorkingList master = listOf(order, count);
    QList<QStringList> saved;
    // Each cut page goes to the callback in order and is removed from the front of master.
    checklistsize(master, limit, [&saved](const QStringList &page) { saved.append(page); });
    QCOMPARE(saved, pages);
    QCOMPARE(master.entries(), kept);
}

void TestCapacity::failedSaveKeepsThePage()
{
    const AddressOrder order;
    WorkingList master = listOf(order, 250);
    int calls = 0;
    const auto savePage = [&calls](const QStringList &) {
        if (++calls == 2)
            throw TrawlixError(QStringLiteral("Cannot create file \"/nowhere/File2.txt\""));
    };
    // The second save throws. The first page is already gone, but the page that failed stays.
    QVERIFY_THROWS_EXCEPTION(TrawlixError, checklistsize(master, 100, savePage));
    QCOMPARE(calls, 2);
    QCOMPARE(master.entries(), entries(101, 250)); // the first page went, the second stays

    WorkingList again = listOf(order, 150);
    WorkingList adding(order);
    adding.add(entry(151));
    WorkingList removing(order);
    removing.add(entry(1));
    // The save throws at the cut. By then adding has been merged and emptied, but removing has not
    // yet been applied.
    QVERIFY_THROWS_EXCEPTION(TrawlixError,
                             applyBatches(again, adding, removing, 100, [](const QStringList &) {
                                 throw TrawlixError(QStringLiteral("full"));
                             }));
    QCOMPARE(again.entries(), entries(1, 151)); // merged, nothing cut, nothing struck
    QVERIFY(adding.isEmpty());
    QCOMPARE(removing.entries(), QStringList{entry(1)});
}

void TestCapacity::applyBatchesCutsBeforeRemoving()
{
    // Removals come after the cut: striking entries afterwards does not undo it.
    const AddressOrder order;
    WorkingList master = listOf(order, 100);
    WorkingList adding(order);
    adding.add(entry(101));
    // This differs only in case from an entry already held, so it is not added again. The 101
    // entries go over 100, and one page is cut.
    adding.add(entry(1).toUpper()); // already held, in other letters
    WorkingList removing(order);
    QList<QStringList> saved;
    const auto savePage = [&saved](const QStringList &page) { saved.append(page); };
    applyBatches(master, adding, removing, 100, savePage);
    QCOMPARE(saved, QList<QStringList>{entries(1, 100)});
    QCOMPARE(master.entries(), entries(101, 101));
    QVERIFY(adding.isEmpty());

    master = listOf(order, 100);
    removing.add(entry(50));
    removing.add(entry(100));
    // With limit 99 the cut takes 1–99 first, leaving only 100. Removing 100 then empties the
    // list, and entry 50 had already been cut.
    applyBatches(master, adding, removing, 99, savePage);
    QCOMPARE(saved.last(), entries(1, 99));
    QCOMPARE(master.entries(), QStringList{});
    QVERIFY(removing.isEmpty());
}

QTEST_GUILESS_MAIN(TestCapacity)
#include "tst_capacity.moc"
