// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/addresslistmodel.h"
#include "list/entrylistview.h"

#include <QScrollBar>
#include <QStringListModel>
#include <QTest>

namespace {

// Counts the entries measured, one by one or a range at a time, to show which changes
// measure what.
class CountingListBox : public EntryListView
{
public:
    // Counts one entry per call and then defers to the base class, so the width it returns is
    // unchanged and only the count is added.
    int entryWidth(const QString &entry) const override
    {
        ++measured;
        return EntryListView::entryWidth(entry);
    }
    // Adds the size of the inclusive range, last - first + 1, before deferring, so a call for rows
    // 2 to 4 counts 3 entries; widestRow is passed through untouched.
    int widestOf(int first, int last, int *widestRow) const override
    {
        measured += last - first + 1;
        return EntryListView::widestOf(first, last, widestRow);
    }
    // Mutable because both overrides are const; the tests set it back to 0 after the initial fill,
    // so only the measuring done by the later change is counted.
    mutable int measured = 0;
};

// The model edit that one row of extentFollowsTheEntries applies after the initial fill.
enum class Change {
    None,
    Append,
    Insert,
    Remove,
    Replace,
    Clear
};

// The extent expected for one entry: the text is measured with an 'X' appended in one call, so the
// margin includes any kerning between the last letter and the 'X' rather than being a separate
// addition.
int widthWithMargin(const QFont &font, const QString &entry)
{
    return QFontMetrics(font).horizontalAdvance(entry + QLatin1Char('X'));
}

// The scroll width the view is expected to report for a whole list: the largest per-entry extent,
// and 0 for an empty list.
int widest(const QFont &font, const QStringList &entries)
{
    int result = 0;
    for (const QString &entry : entries)
        result = qMax(result, widthWithMargin(font, entry));
    return result;
}

// The cases name these by their expected width order, Narrow the narrowest and Wide the widest, so
// rows such as "deleting the widest" rely on Wide being wider than the other two.
const QString Narrow = QStringLiteral("ab@cd.ef");
const QString Middle = QStringLiteral("someone@example.com");
const QString Wide = QStringLiteral("a.much.longer.name@mail.somewhere.example.org");

} // namespace

// Needed so that QTest::addColumn<Change> and QFETCH can carry the enum through QVariant.
Q_DECLARE_METATYPE(Change)

class TestEntryListView : public QObject
{
    Q_OBJECT

private slots:
    void extentFollowsTheEntries_data();
    void extentFollowsTheEntries();
    void addingMeasuresOnlyTheNewEntry();
    void clearingMeasuresNothing();
    void fontChangeRemeasures();
    void refillOfAnAddressModelEndsAtItsWidest();
    void extentIsTheHorizontalScrollRange();
};

// Each row gives the entries before, the change, the row it acts on (used only by Insert, Remove
// and Replace), the text for Append, Insert and Replace, and the entries expected afterwards.
void TestEntryListView::extentFollowsTheEntries_data()
{
    QTest::addColumn<QStringList>("initial");
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("empty list") << QStringList() << Change::None << 0 << QString() << QStringList();
    QTest::newRow("first entry") << QStringList() << Change::Append << 0 << Middle
                                 << QStringList{Middle};
    QTest::newRow("narrower after wider")
        << QStringList{Wide} << Change::Append << 0 << Narrow << QStringList{Wide, Narrow};
    QTest::newRow("wider inserted before")
        << QStringList{Narrow} << Change::Insert << 0 << Wide << QStringList{Wide, Narrow};
    // Removing Wide from the middle must shrink the extent to Middle's, so the view cannot simply
    // keep the largest width it has seen.
    QTest::newRow("deleting the widest") << QStringList{Narrow, Wide, Middle} << Change::Remove << 1
                                         << QString() << QStringList{Narrow, Middle};
    QTest::newRow("deleting a narrower one") << QStringList{Narrow, Wide, Middle} << Change::Remove
                                             << 0 << QString() << QStringList{Wide, Middle};
    QTest::newRow("deleting the last one")
        << QStringList{Middle} << Change::Remove << 0 << QString() << QStringList();
    QTest::newRow("clearing") << QStringList{Narrow, Wide} << Change::Clear << 0 << QString()
                              << QStringList();
    QTest::newRow("replacing with wider text")
        << QStringList{Narrow, Middle} << Change::Replace << 0 << Narrow + Wide
        << QStringList{Narrow + Wide, Middle};
    // Replacing the widest text with a narrower one must also shrink the extent, here from Wide's
    // width to Middle's.
    QTest::newRow("replacing the widest with narrower text")
        << QStringList{Middle, Wide} << Change::Replace << 1 << Narrow
        << QStringList{Middle, Narrow};
}

void TestEntryListView::extentFollowsTheEntries()
{
    QFETCH(QStringList, initial);
    QFETCH(Change, change);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QStringList, after);

    // The model is attached while empty, so every initial entry reaches the view through the
    // model's row and data signals rather than being present before setModel.
    EntryListView list;
    QStringListModel entries;
    list.setModel(&entries);
    for (const QString &entry : std::as_const(initial)) {
        // An empty row is inserted first and its text set afterwards, so the view sees both an
        // insertion and a data change for each entry.
        entries.insertRows(entries.rowCount(), 1);
        entries.setData(entries.index(entries.rowCount() - 1), entry);
    }
    // Checked before the change, so a failure here points at the fill rather than at the edit
    // under test.
    QCOMPARE(list.scrollWidth(), widest(list.font(), initial));

    switch (change) {
    case Change::None:
        break;
    case Change::Append:
    case Change::Insert: {
        // Append takes the current row count as its position, which leaves the row column unused
        // for it.
        const int at = change == Change::Append ? entries.rowCount() : row;
        entries.insertRows(at, 1);
        entries.setData(entries.index(at), text);
        break;
    }
    case Change::Remove:
        entries.removeRows(row, 1);
        break;
    case Change::Replace:
        entries.setData(entries.index(row), text);
        break;
    case Change::Clear:
        // Replacing the whole list with an empty one resets the model rather than removing rows
        // one by one.
        entries.setStringList({});
        break;
    }

    // Confirms the edit produced the intended contents, so the width comparison below is made
    // against the right list.
    QCOMPARE(entries.stringList(), after);
    QCOMPARE(list.scrollWidth(), widest(list.font(), after));
}

void TestEntryListView::addingMeasuresOnlyTheNewEntry()
{
    CountingListBox list;
    QStringListModel entries({Narrow, Middle, Wide, Middle, Narrow});
    list.setModel(&entries);
    QCOMPARE(list.scrollWidth(), widest(list.font(), entries.stringList()));
    // Clears the count left by the initial fill of five entries.
    list.measured = 0;

    entries.insertRows(2, 1);
    // The row inserted at 2 is still empty here; a count of exactly 1 shows that the five existing
    // entries were not measured again.
    QCOMPARE(list.measured, 1);
    entries.setData(entries.index(2), Narrow + Wide); // a new text: everything measured again
    // Narrow + Wide is longer than every other entry, so the extent must be exactly that entry's
    // width.
    QCOMPARE(list.scrollWidth(), widthWithMargin(list.font(), Narrow + Wide));
}

void TestEntryListView::clearingMeasuresNothing()
{
    CountingListBox list;
    QStringListModel entries({Narrow, Middle, Wide});
    list.setModel(&entries);
    QVERIFY(list.scrollWidth() > 0);
    // Starts counting only after the three entries have been measured once by setModel.
    list.measured = 0;
    entries.setStringList({});
    QCOMPARE(list.scrollWidth(), 0);
    // A count of 0 shows the extent drops to 0 on a reset without measuring anything.
    QCOMPARE(list.measured, 0);
}

void TestEntryListView::fontChangeRemeasures()
{
    EntryListView list;
    QStringListModel entries({Narrow, Wide, Middle});
    list.setModel(&entries);
    const int before = list.scrollWidth();

    QFont bigger = list.font();
    // Doubling the point size makes every entry wider, so the extent must be remeasured with the
    // new font rather than kept.
    bigger.setPointSize(bigger.pointSize() * 2);
    list.setFont(bigger);

    QCOMPARE(list.scrollWidth(), widest(bigger, entries.stringList()));
    QVERIFY(list.scrollWidth() > before);
}

// Each step compares the extent with the single widest entry of the new contents: the second
// refill drops Wide, so the extent must fall to Middle's, then rise again when Wide is added and
// reach 0 when cleared.
void TestEntryListView::refillOfAnAddressModelEndsAtItsWidest()
{
    EntryListView list;
    AddressListModel addresses;
    list.setModel(&addresses);
    addresses.setEntries({Narrow, Wide, Middle});
    QCOMPARE(list.scrollWidth(), widest(list.font(), {Wide}));
    addresses.setEntries({Narrow, Middle});
    QCOMPARE(list.scrollWidth(), widest(list.font(), {Middle}));
    addresses.addEntry(Wide);
    QCOMPARE(list.scrollWidth(), widest(list.font(), {Wide}));
    addresses.clear();
    QCOMPARE(list.scrollWidth(), 0);
}

void TestEntryListView::extentIsTheHorizontalScrollRange()
{
    EntryListView list;
    QStringListModel entries({Narrow});
    list.setModel(&entries);
    // At 120 by 80 the one Narrow entry is expected to fit, so the scroll bar starts with no
    // range; QTRY_COMPARE keeps processing events until the range settles.
    list.resize(120, 80);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTRY_COMPARE(list.horizontalScrollBar()->maximum(), 0);

    entries.insertRows(1, 1);
    entries.setData(entries.index(1), Wide + Wide);
    // Wide + Wide is wider than the viewport, so the scroll bar needs a range.
    const int extent = widthWithMargin(list.font(), Wide + Wide);
    QCOMPARE(list.scrollWidth(), extent);
    // The range is the part of the extent the viewport cannot show: for example an extent of 400
    // in a viewport 116 wide gives a maximum of 284.
    QTRY_COMPARE(list.horizontalScrollBar()->maximum(), extent - list.viewport()->width());
    // The wide entry is laid out as wide as the extent, so scrolling reveals all of it.
    QCOMPARE(list.visualRect(entries.index(1)).width(), extent);

    // Setting the extent directly to 0 must remove the horizontal range even though the wide entry
    // is still in the list.
    list.setScrollWidth(0);
    QTRY_COMPARE(list.horizontalScrollBar()->maximum(), 0);
}

QTEST_MAIN(TestEntryListView)
#include "tst_entrylistview.moc"
