// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/addresslistmodel.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

class TestAddressListModel : public QObject
{
    Q_OBJECT

private slots:
    void addEntryKeepsOrderAndIgnoresCaseVariants();
    void containsEqual_data();
    void containsEqual();
    void setEntriesSortsAndKeepsTheFirstOfEqualEntries();
    void setEntriesIsOneResetWhetherSortedOrNot_data();
    void setEntriesIsOneResetWhetherSortedOrNot();
    void sortedInputGivesTheSameListAsShuffledInput();
    void clearEmptiesInOneReset();
    void setListShowsAScanListInOneReset();
    void removeEntries_data();
    void removeEntries();
};

// QAbstractItemModelTester checks the model's signals and structure throughout. The two rejected
// spellings must return false and must not change the list.
void TestAddressListModel::addEntryKeepsOrderAndIgnoresCaseVariants()
{
    AddressListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    QVERIFY(model.addEntry(QStringLiteral("mike@example.com")));
    QVERIFY(model.addEntry(QStringLiteral("Alice@example.com")));
    QVERIFY(model.addEntry(QStringLiteral("zoe@example.com")));
    QVERIFY(model.addEntry(QStringLiteral("bob@example.com")));
    QVERIFY(!model.addEntry(QStringLiteral("ALICE@EXAMPLE.COM")));
    QVERIFY(!model.addEntry(QStringLiteral("Mike@Example.com")));

    QCOMPARE(model.entries(),
             QStringList(
                 {"Alice@example.com", "bob@example.com", "mike@example.com", "zoe@example.com"}));
    QCOMPARE(model.count(), 4);
    QCOMPARE(model.entryAt(1), QStringLiteral("bob@example.com"));
    // Each accepted entry is one inserted row at its sorted place; rejected ones signal nothing.
    QCOMPARE(inserted.size(), 4);
    // The second argument of rowsInserted is the first new row. Alice goes in at row 0. Bob, added
    // fourth, lands at row 1, between Alice and mike.
    QCOMPARE(inserted.at(1).at(1).toInt(), 0);
    QCOMPARE(inserted.at(3).at(1).toInt(), 1);
    QCOMPARE(model.data(model.index(3)).toString(), QStringLiteral("zoe@example.com"));
}

void TestAddressListModel::containsEqual_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::newRow("same text") << "bob@example.com" << true;
    QTest::newRow("other letter case") << "BOB@Example.COM" << true;
    QTest::newRow("first entry") << "alice@example.com" << true;
    QTest::newRow("last entry") << "zoe@example.com" << true;
    QTest::newRow("prefix of an entry") << "bob@example.co" << false;
    QTest::newRow("entry plus a character") << "bob@example.comm" << false;
    QTest::newRow("before all") << "aaa@example.com" << false;
    QTest::newRow("after all") << "zzz@example.com" << false;
    QTest::newRow("empty text") << "" << false;
}

void TestAddressListModel::containsEqual()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    AddressListModel model;
    // An empty model must find nothing, not even the empty text.
    QVERIFY(!model.containsEqual(text));
    model.setEntries(
        {"zoe@example.com", "alice@example.com", "bob@example.com", "mike@example.com"});
    QCOMPARE(model.containsEqual(text), found);
}

void TestAddressListModel::setEntriesSortsAndKeepsTheFirstOfEqualEntries()
{
    AddressListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setEntries({"mike@example.com", "Bob@example.com", "alice@example.com", "bob@EXAMPLE.com",
                      "mike@example.com", "ALICE@example.com"});
    QCOMPARE(model.entries(),
             QStringList({"alice@example.com", "Bob@example.com", "mike@example.com"}));
}

void TestAddressListModel::setEntriesIsOneResetWhetherSortedOrNot_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::newRow("sorted and unique")
        << QStringList({"a@example.com", "b@example.com", "c@example.com"});
    QTest::newRow("unsorted") << QStringList({"c@example.com", "a@example.com", "b@example.com"});
    QTest::newRow("sorted with a case variant")
        << QStringList({"a@example.com", "A@example.com", "b@example.com"});
    QTest::newRow("empty") << QStringList();
}

// Whatever the input, setEntries must replace the old entry and signal a single modelReset, with
// no row insertions or removals.
void TestAddressListModel::setEntriesIsOneResetWhetherSortedOrNot()
{
    QFETCH(QStringList, input);
    AddressListModel model;
    model.addEntry(QStringLiteral("old@example.com"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    model.setEntries(input);

    QCOMPARE(resets.size(), 1);
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(removed.size(), 0);
    QVERIFY(!model.containsEqual(QStringLiteral("old@example.com")));
}

void TestAddressListModel::sortedInputGivesTheSameListAsShuffledInput()
{
    // The linear path for sorted input must never keep what sorting would have dropped
    // or put in another place.
    QStringList input;
    QRandomGenerator random(20240601);
    // 5000 draws from 3000 names and 4 hosts, with one in five upper-cased, give many
    // collator-equal duplicates. The check below relies on that.
    for (int i = 0; i < 5000; ++i) {
        QString address = QStringLiteral("user%1@host%2.example.com")
                              .arg(random.bounded(3000))
                              .arg(random.bounded(4));
        if (random.bounded(5) == 0)
            address = address.toUpper();
        input.append(address);
    }
    AddressListModel fromShuffled;
    fromShuffled.setEntries(input);
    const QStringList settled = fromShuffled.entries();
    QVERIFY(settled.size() < input.size());
    for (int i = 1; i < settled.size(); ++i)
        QVERIFY2(fromShuffled.order().lessThan(settled.at(i - 1), settled.at(i)),
                 qPrintable(settled.at(i)));

    AddressListModel fromSorted;
    // Feeding the settled list back in must return it unchanged. Adding the original input one
    // entry at a time must settle on the same list, with the same first spellings.
    fromSorted.setEntries(settled);
    QCOMPARE(fromSorted.entries(), settled);

    AddressListModel oneByOne;
    for (const QString &address : std::as_const(input))
        oneByOne.addEntry(address);
    QCOMPARE(oneByOne.entries(), settled);
}

void TestAddressListModel::clearEmptiesInOneReset()
{
    AddressListModel model;
    model.setEntries({"a@example.com", "b@example.com"});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.clear();
    QCOMPARE(resets.size(), 1);
    QCOMPARE(model.count(), 0);
    QCOMPARE(model.rowCount(), 0);
}

void TestAddressListModel::setListShowsAScanListInOneReset()
{
    AddressListModel model;
    model.addEntry(QStringLiteral("old@example.com"));
    trawlix::WorkingList scanned(model.order());
    for (const char *address : {"zed@example.com", "amy@example.com", "Bob@example.com"})
        scanned.add(QString::fromLatin1(address));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    model.setList(scanned);
    scanned.add(QStringLiteral("later@example.com")); // the scan's list goes on alone

    QCOMPARE(resets.size(), 1);
    QCOMPARE(model.entries(),
             QStringList({"amy@example.com", "Bob@example.com", "zed@example.com"}));
    QCOMPARE(model.data(model.index(1)).toString(), QStringLiteral("Bob@example.com"));
    QVERIFY(model.addEntry(QStringLiteral("carl@example.com")));
    QCOMPARE(scanned.size(), 4); // and the model's additions stay in the model
}

void TestAddressListModel::removeEntries_data()
{
    QTest::addColumn<QStringList>("removals");
    QTest::addColumn<QStringList>("kept");
    const QString a = QStringLiteral("a@example.com");
    const QString b = QStringLiteral("B@example.com");
    const QString c = QStringLiteral("c@example.com");
    QTest::newRow("one in the middle") << QStringList{b} << QStringList{a, c};
    QTest::newRow("all") << QStringList{c, a, b} << QStringList{};
    QTest::newRow("another letter case stays")
        << QStringList{QStringLiteral("b@example.com")} << QStringList{a, b, c};
    QTest::newRow("none") << QStringList{} << QStringList{a, b, c};
}

void TestAddressListModel::removeEntries()
{
    QFETCH(QStringList, removals);
    QFETCH(QStringList, kept);
    AddressListModel model;
    // setEntries sorts this to "a", "B", "c". Even removing nothing must still give exactly one
    // reset.
    model.setEntries({"c@example.com", "a@example.com", "B@example.com"});
    trawlix::WorkingList removing(model.order());
    for (const QString &entry : std::as_const(removals))
        removing.add(entry);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    model.removeEntries(removing);

    QCOMPARE(resets.size(), 1);
    QCOMPARE(model.entries(), kept);
    QCOMPARE(model.rowCount(), kept.size());
}

QTEST_GUILESS_MAIN(TestAddressListModel)
#include "tst_addresslistmodel.moc"
