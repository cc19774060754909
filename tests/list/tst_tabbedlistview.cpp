// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/tabbedlistview.h"

#include <QStringListModel>
#include <QTest>

namespace {

// Copies the first count stops into a list so they can be compared with the data; only the first
// lastTabIndex() + 1 entries of the array hold the stops that were set, and count must not exceed
// the array's size.
QList<int> firstOf(const TabbedListView::TabArray &stops, int count)
{
    return QList<int>(stops.cbegin(), stops.cbegin() + count);
}

} // namespace

class TestTabbedListView : public QObject
{
    Q_OBJECT

private slots:
    void tabStopConversion_data();
    void tabStopConversion();
    void onlyTheFirst41StopsAreKept();
    void entriesAreMeasuredWithTabsExpanded_data();
    void entriesAreMeasuredWithTabsExpanded();
    void newTabStopsRemeasureTheEntries();
    void fontChangeRereadsTheBaseUnit();
    void tabsAreDrawnAtTheStopsTheyAreMeasuredWith();
};

// Pixel stops are dialog stops times the base unit over 4, and dialog stops are pixels times 4
// over the base unit; whichever form was given is kept as given.
void TestTabbedListView::tabStopConversion_data()
{
    QTest::addColumn<bool>("inPixels");
    QTest::addColumn<int>("baseUnit");
    QTest::addColumn<QList<int>>("tabs");
    QTest::addColumn<QList<int>>("dialogStops");
    QTest::addColumn<QList<int>>("pixelStops");

    // 32 * 8 / 4 is 64 and 64 * 8 / 4 is 128.
    QTest::newRow("dialog units 32, 64 at base 8")
        << false << 8 << QList<int>{32, 64} << QList<int>{32, 64} << QList<int>{64, 128};
    // 6 pixels at base 8 is 6 * 4 / 8 = 3 dialog units.
    QTest::newRow("pixels 6 at base 8")
        << true << 8 << QList<int>{6} << QList<int>{3} << QList<int>{6};
    // x * 6 / 4 for x = 1, 3, 5, -1 is 1.5, 4.5, 7.5, -1.5: halves go to the even neighbour.
    QTest::newRow("dialog halves at base 6") << false << 6 << QList<int>{1, 3, 5, -1}
                                             << QList<int>{1, 3, 5, -1} << QList<int>{2, 4, 8, -2};
    // x * 4 / 8 for x = 1, 3, 5, -1 is 0.5, 1.5, 2.5, -0.5.
    QTest::newRow("pixel halves at base 8") << true << 8 << QList<int>{1, 3, 5, -1}
                                            << QList<int>{0, 2, 2, 0} << QList<int>{1, 3, 5, -1};
    // 10 * 4 / 7 is about 5.71, giving 6, and 100 * 4 / 7 is about 57.14, giving 57; the pixel
    // stops stay exactly 10 and 100.
    QTest::newRow("pixels not a multiple at base 7")
        << true << 7 << QList<int>{10, 100} << QList<int>{6, 57} << QList<int>{10, 100};
    // With no stops lastTabIndex() is -1, so both comparisons use an empty prefix.
    QTest::newRow("no stops") << false << 8 << QList<int>{} << QList<int>{} << QList<int>{};
}

void TestTabbedListView::tabStopConversion()
{
    QFETCH(bool, inPixels);
    QFETCH(int, baseUnit);
    QFETCH(QList<int>, tabs);
    QFETCH(QList<int>, dialogStops);
    QFETCH(QList<int>, pixelStops);

    TabbedListView list;
    list.setDialogBaseUnit(baseUnit);
    if (inPixels)
        list.setTabsInPixels(tabs);
    else
        list.setTabsInDialogUnits(tabs);

    // lastTabIndex() is one less than the number of stops kept, -1 when none are.
    QCOMPARE(list.lastTabIndex(), tabs.size() - 1);
    QCOMPARE(firstOf(list.dialogTabStops(), list.lastTabIndex() + 1), dialogStops);
    QCOMPARE(firstOf(list.pixelTabStops(), list.lastTabIndex() + 1), pixelStops);
}

// Fifty stops 4, 8, ..., 200 dialog units are set; only the first 41 are expected to remain.
void TestTabbedListView::onlyTheFirst41StopsAreKept()
{
    TabbedListView list;
    list.setDialogBaseUnit(8);
    QList<int> tabs;
    for (int i = 1; i <= 50; ++i)
        tabs.append(i * 4);
    list.setTabsInDialogUnits(tabs);
    QCOMPARE(list.lastTabIndex() + 1, 41);
    QCOMPARE(firstOf(list.dialogTabStops(), 41), tabs.first(41));
    // The 41st stop is 41 * 4 = 164 dialog units, and at base 8 that is 164 * 8 / 4 = 328 = 41 * 8
    // pixels; the test expects it to be the array's last element.
    QCOMPARE(list.pixelTabStops().back(), 41 * 8);
}

// The expected width is the 'X' margin plus the position of the last stop reached plus the width
// of the text after the last tab, since a tab jumps to an absolute position and the pieces before
// it add nothing.
void TestTabbedListView::entriesAreMeasuredWithTabsExpanded_data()
{
    QTest::addColumn<QList<int>>("pixelStops"); // empty: none set
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("lastStop"); // where the text after the last tab starts
    QTest::addColumn<QString>("tail"); // the text after the last tab

    // Base unit 8: default stops every 32 dialog units, 64 pixels.
    QTest::newRow("no tab") << QList<int>{40, 100} << "abc" << 0 << "abc";
    QTest::newRow("first stop") << QList<int>{40, 100} << "ab\tc" << 40 << "c";
    QTest::newRow("two tabs, two stops") << QList<int>{40, 100} << "a\tb\tc" << 100 << "c";
    // After the last set stop at 100, a third tab goes to the next point of the 64-pixel default
    // grid, 128.
    QTest::newRow("past the last stop") << QList<int>{40, 100} << "a\tb\tc\td" << 128 << "d";
    QTest::newRow("trailing tab") << QList<int>{40, 100} << "ab\t" << 40 << "";
    // A single stop repeats at its own interval: three tabs land at 30, 60 and 90.
    QTest::newRow("one stop repeats") << QList<int>{30} << "a\t\t\tb" << 90 << "b";
    // With nothing set, two tabs land on the default stops 64 and 128.
    QTest::newRow("defaults before any are set") << QList<int>{} << "a\t\tb" << 128 << "b";
}

void TestTabbedListView::entriesAreMeasuredWithTabsExpanded()
{
    QFETCH(QList<int>, pixelStops);
    QFETCH(QString, entry);
    QFETCH(int, lastStop);
    QFETCH(QString, tail);

    TabbedListView list;
    list.setDialogBaseUnit(8);
    if (!pixelStops.isEmpty())
        list.setTabsInPixels(pixelStops);
    const QFontMetrics metrics(list.font());
    // Each piece before a tab must end before the next stop; a piece wider than 30 pixels would
    // push its tab to a later stop and change every expected width.
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("ab")) < 30); // the cases assume short pieces

    const int expected
        = metrics.horizontalAdvance(QLatin1Char('X')) + lastStop + metrics.horizontalAdvance(tail);
    QCOMPARE(list.entryWidth(entry), expected);
    // The zero-terminated form, given QString's own terminated buffer, must give the same width as
    // the QString form.
    QCOMPARE(list.entryWidthZ(entry.constData()), expected);
}

void TestTabbedListView::newTabStopsRemeasureTheEntries()
{
    TabbedListView list;
    list.setDialogBaseUnit(8);
    // The entry with a tab is the wider one in every check below, so the extent follows its first
    // stop.
    QStringListModel entries({QStringLiteral("ab\tcd"), QStringLiteral("abcd")});
    list.setModel(&entries);
    const QFontMetrics metrics(list.font());
    const int x = metrics.horizontalAdvance(QLatin1Char('X'));

    // With the default stops the tab lands at 64 pixels.
    QCOMPARE(list.scrollWidth(), x + 64 + metrics.horizontalAdvance(QStringLiteral("cd")));
    list.setTabsInPixels({200});
    // New pixel stops must remeasure the entries without any model change, putting the tab at 200.
    QCOMPARE(list.scrollWidth(), x + 200 + metrics.horizontalAdvance(QStringLiteral("cd")));
    list.setTabsInDialogUnits({});
    // An empty list of stops brings back the 64-pixel defaults.
    QCOMPARE(list.scrollWidth(), x + 64 + metrics.horizontalAdvance(QStringLiteral("cd")));
}

void TestTabbedListView::fontChangeRereadsTheBaseUnit()
{
    TabbedListView list;
    QFont bigger = list.font();
    bigger.setPointSize(bigger.pointSize() * 3);
    list.setFont(bigger);
    // After a font change the dialog base unit is expected to be the new font's average character
    // width.
    QCOMPARE(list.dialogBaseUnit(), QFontMetrics(bigger).averageCharWidth());
}

void TestTabbedListView::tabsAreDrawnAtTheStopsTheyAreMeasuredWith()
{
    TabbedListView list;
    QStringListModel entries({QStringLiteral("W\tW")});
    list.setModel(&entries);
    // One stop at 150 pixels, wide enough that the two W glyphs are well apart in the grab.
    list.setTabsInPixels({150});
    list.resize(400, 60);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    // Dark pixel columns of the entry's row: the first W near the left edge, the second
    // right after the stop, nothing in between.
    const QRect row = list.visualRect(entries.index(0));
    QTRY_VERIFY(row.isValid());
    // Only the entry's row is grabbed, so the columns found belong to this entry's text.
    const QImage image = list.viewport()->grab(row).toImage();
    QList<int> inkedColumns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // A column counts as inked when any pixel in it is darker than mid grey, which assumes
            // dark text on a light background.
            if (qGray(image.pixel(x, y)) < 128) {
                inkedColumns.append(x);
                break;
            }
        }
    }
    QVERIFY(!inkedColumns.isEmpty());
    const int w = QFontMetrics(list.font()).horizontalAdvance(QLatin1Char('W'));
    // Every other position is taken relative to where the text starts, so the view's left margin
    // does not matter.
    const int margin = inkedColumns.first(); // where the text starts in the row
    QVERIFY2(margin < 10, qPrintable(QString::number(margin)));
    // Each inked column must lie either within the first W (with 2 pixels of slack) or within 2
    // pixels either side of the stop at 150 through the end of the second W; anything between
    // means the tab was drawn at a different stop.
    for (int x : std::as_const(inkedColumns))
        QVERIFY2(x <= margin + w + 2 || (x >= margin + 148 && x <= margin + 152 + w),
                 qPrintable(QString::number(x)));
    // Makes sure the second W was drawn at all, which the window check above cannot show on its
    // own.
    QVERIFY(inkedColumns.last() >= margin + 150);
}

QTEST_MAIN(TestTabbedListView)
#include "tst_tabbedlistview.moc"
