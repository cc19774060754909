// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/addresslistmodel.h"
#include "list/tabbedlistview.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

QStringList addresses(int count)
{
    QStringList result;
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result.append(QStringLiteral("user%1@example.com").arg(i, 6, 10, QLatin1Char('0')));
    return result;
}

int countTrue(const QList<bool> &flags)
{
    return int(std::count(flags.cbegin(), flags.cend(), true));
}

} // namespace

// The address list as the main window uses it: a TabbedListView over an AddressListModel.
class TestAddressListBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void columnsShareTheWidth_data();
    void columnsShareTheWidth();
    void scrollsSidewaysByColumns();
    void clicksMakeAnExtendedSelection();
    void bulkSelectionRoundTripOnALongList();
    void selectionIsForgottenWhenTheListIsRefilled();

private:
    TabbedListView *m_list = nullptr;
    AddressListModel *m_model = nullptr;
};

void TestAddressListBox::init()
{
    m_list = new TabbedListView;
    // The model is parented to the view, so deleting m_list in cleanup also deletes the model.
    m_model = new AddressListModel(m_list);
    m_list->setModel(m_model);
    m_list->resize(500, 200);
}

void TestAddressListBox::cleanup()
{
    delete m_list;
    m_list = nullptr;
}

void TestAddressListBox::columnsShareTheWidth_data()
{
    QTest::addColumn<int>("columns");
    QTest::newRow("one") << 1;
    QTest::newRow("three") << 3;
    QTest::newRow("five") << 5;
}

// Each column should be the viewport width divided by the column count, using integer division,
// both in the grid and in each item's rectangle. QTRY_ retries until layout has caught up,
// including after a resize to an odd width.
void TestAddressListBox::columnsShareTheWidth()
{
    QFETCH(int, columns);
    m_model->setEntries(addresses(100));
    m_list->setColumns(columns);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list));

    QCOMPARE(m_list->columns(), columns);
    QCOMPARE(m_list->gridSize().width(), m_list->viewport()->width() / columns);
    QTRY_COMPARE(m_list->visualRect(m_model->index(0)).width(),
                 m_list->viewport()->width() / columns);

    m_list->resize(731, 200);
    QTRY_COMPARE(m_list->gridSize().width(), m_list->viewport()->width() / columns);
}

void TestAddressListBox::scrollsSidewaysByColumns()
{
    m_model->setEntries(addresses(1000));
    m_list->setColumns(3);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list));
    QTRY_VERIFY(m_list->horizontalScrollBar()->maximum() > 0);

    // Counts the rows whose left edge is 0, which are the rows of the first column. The next row
    // must start the second column, one grid width in.
    int perColumn = 0;
    while (m_list->visualRect(m_model->index(perColumn)).left() == 0)
        ++perColumn;
    QVERIFY(perColumn > 1);
    QCOMPARE(m_list->visualRect(m_model->index(perColumn)).left(), m_list->gridSize().width());

    // A scroll-bar value of 1 should move the view one whole column, so the top-left point lands
    // on the first row of the second column.
    m_list->horizontalScrollBar()->setValue(1);
    QTRY_COMPARE(m_list->indexAt(QPoint(1, 1)).row(), perColumn);
    QCOMPARE(m_list->verticalScrollBar()->isVisible(), false);
}

void TestAddressListBox::clicksMakeAnExtendedSelection()
{
    m_model->setEntries(addresses(20));
    m_list->setColumns(1);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list));
    QSignalSpy changed(m_list, &EntryListView::selectionCountChanged);
    auto click = [this](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, modifiers,
                          m_list->visualRect(m_model->index(row)).center());
    };

    // A plain click on 2 and a shift-click on 6 select rows 2 to 6. A ctrl-click on 4 deselects it
    // and a ctrl-click on 9 adds it, giving rows 2, 3, 5, 6 and 9, with one count signal per
    // click.
    click(2, Qt::NoModifier);
    click(6, Qt::ShiftModifier);
    click(4, Qt::ControlModifier);
    click(9, Qt::ControlModifier);

    const QList<int> expected{2, 3, 5, 6, 9};
    QCOMPARE(m_list->selectedCount(), expected.size());
    const QList<bool> flags = m_list->selectionFlags();
    QCOMPARE(flags.size(), 20);
    for (int row = 0; row < 20; ++row) {
        QCOMPARE(flags.at(row), expected.contains(row));
        QCOMPARE(m_list->isSelected(row), expected.contains(row));
    }
    QCOMPARE(changed.size(), 4);

    click(5, Qt::NoModifier); // a plain click starts over
    QCOMPARE(changed.size(), 5);
    QCOMPARE(m_list->selectedCount(), 1);
    QVERIFY(m_list->isSelected(5));
    QVERIFY(!m_list->isSelected(9));
}

void TestAddressListBox::bulkSelectionRoundTripOnALongList()
{
    const int count = 100000;
    m_model->setEntries(addresses(count));
    m_list->setColumns(3);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list));
    QSignalSpy changed(m_list, &EntryListView::selectionCountChanged);

    QList<bool> pattern(count);
    // Every third row is selected, plus rows 50001 to 50099, over 100000 rows.
    for (int row = 0; row < count; ++row)
        pattern[row] = row % 3 == 0 || (row > 50000 && row < 50100);
    m_list->setSelectionFlags(pattern);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_list->selectionFlags(), pattern);
    QCOMPARE(m_list->selectedCount(), countTrue(pattern));
    QVERIFY(m_list->isSelected(0));
    QVERIFY(!m_list->isSelected(1));
    QVERIFY(m_list->isSelected(50050));
    // A row one past the end counts as not selected.
    QVERIFY(!m_list->isSelected(count));

    QList<bool> inverted = pattern;
    for (bool &flag : inverted)
        flag = !flag;
    m_list->setSelectionFlags(inverted);
    QCOMPARE(m_list->selectionFlags(), inverted);
    QCOMPARE(m_list->selectedCount(), count - countTrue(pattern));
    QVERIFY(!m_list->isSelected(0));
    QVERIFY(m_list->isSelected(count - 2));

    m_list->selectAllEntries();
    QCOMPARE(m_list->selectedCount(), count);
    QVERIFY(m_list->isSelected(12345));

    m_list->clearSelectionEntries();
    QCOMPARE(m_list->selectedCount(), 0);
    QCOMPARE(countTrue(m_list->selectionFlags()), 0);
    // Four bulk changes, each over up to 100000 rows, must give exactly one selectionCountChanged
    // each: set, inverted, select all and clear.
    QCOMPARE(changed.size(), 4);
}

// After all ten rows are selected, refilling with five entries must leave no row selected and give
// exactly five flags, all false.
void TestAddressListBox::selectionIsForgottenWhenTheListIsRefilled()
{
    m_model->setEntries(addresses(10));
    m_list->selectAllEntries();
    QVERIFY(m_list->isSelected(3));
    m_model->setEntries(addresses(5));
    QCOMPARE(m_list->selectedCount(), 0);
    QVERIFY(!m_list->isSelected(3));
    QCOMPARE(m_list->selectionFlags(), QList<bool>(5, false));
}

QTEST_MAIN(TestAddressListBox)
#include "tst_addresslistbox.moc"
