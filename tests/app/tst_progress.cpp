// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gauge.h"
#include "app/mainwindow.h"
#include "app/progresswindow.h"
#include "app/statusline.h"
#include "list/addresslistmodel.h"
#include "list/tabbedlistview.h"
#include "support/mainwindowfixture.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTest>

#include <limits>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // The filter is installed on construction, and the counter must live no longer than the
    // widget.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets each paint go on to the widget; the filter only counts it.
        return false;
    }
};

} // namespace

// The progress window and its gauge, the busy look of the main window, the status lines.
class TestProgress : public QObject, protected trawlix::MainWindowFixture<>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gaugeRules_data();
    void gaugeRules();
    void gaugePaintsOnlyWhenThePercentageChanges();
    void gaugeShowsItsPercentage();

    void progressWindowAsBuilt();
    void closingTheProgressWindowOnlyHidesIt();
    void beginAndEndProgressAreNotCounted();
    void updateProgressSetsMaximumBeforePosition();
    void updateProgressAndRepaintNowPaintAtOnce();
    void displaystatusCountsAndResetsTheCaption();
};

void TestProgress::initTestCase()
{
    MainWindowFixture::initTestCase();
}

// The window is not shown: each test shows what it looks at.
void TestProgress::init()
{
    MainWindowFixture::init();
    // Each test gets a freshly made window.
    makeWindow();
}

void TestProgress::cleanup()
{
    MainWindowFixture::cleanup();
}

void TestProgress::gaugeRules_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("laterMaximum"); // -1: left alone
    QTest::addColumn<int>("expectedPosition");
    QTest::addColumn<int>("expectedPercent");

    // The largest int, used to check that the percentage is computed without overflow.
    const int big = std::numeric_limits<int>::max();
    QTest::newRow("start") << 100 << 0 << -1 << 0 << 0;
    QTest::newRow("half") << 200 << 100 << -1 << 100 << 50;
    // Percent is position×100/maximum, truncated: 2×100/3 = 66.67 gives 66, and
    // 22000000×100/30000000 = 73.3 gives 73.
    QTest::newRow("truncated, not rounded") << 3 << 2 << -1 << 2 << 66;
    QTest::newRow("one short of the end") << 1000 << 999 << -1 << 999 << 99;
    QTest::newRow("the end") << 7 << 7 << -1 << 7 << 100;
    // A maximum of 0 gives 0% rather than a division by zero, and any position set against it is
    // clamped to 0.
    QTest::newRow("maximum 0 (an empty file)") << 0 << 0 << -1 << 0 << 0;
    QTest::newRow("position past maximum 0") << 0 << 5 << -1 << 0 << 0;
    QTest::newRow("past the end is clamped") << 100 << 150 << -1 << 100 << 100;
    QTest::newRow("negative is clamped") << 100 << -5 << -1 << 0 << 0;
    // Lowering the maximum from 100 to 50 pulls position 80 down to 50, so the gauge reads 100%.
    QTest::newRow("lowered maximum lowers the position") << 100 << 80 << 50 << 50 << 100;
    QTest::newRow("raised maximum keeps the position") << 100 << 80 << 200 << 80 << 40;
    QTest::newRow("maximum 0 afterwards") << 100 << 80 << 0 << 0 << 0;
    // (big−1)×100 does not fit in an int, yet the result must still be 99.
    QTest::newRow("no overflow near the top") << big << big - 1 << -1 << big - 1 << 99;
    QTest::newRow("no overflow in the middle")
        << 2000000000 << 1000000000 << -1 << 1000000000 << 50;
    QTest::newRow("a file over 21 MB") << 30000000 << 22000000 << -1 << 22000000 << 73;
}

void TestProgress::gaugeRules()
{
    QFETCH(int, maximum);
    QFETCH(int, position);
    QFETCH(int, laterMaximum);
    QFETCH(int, expectedPosition);
    QFETCH(int, expectedPercent);

    Gauge gauge;
    // A new gauge starts at maximum 100 and position 0.
    QCOMPARE(gauge.maximum(), 100);
    QCOMPARE(gauge.position(), 0);
    gauge.setMaximum(maximum);
    gauge.setPosition(position);
    if (laterMaximum >= 0)
        gauge.setMaximum(laterMaximum);
    QCOMPARE(gauge.position(), expectedPosition);
    QCOMPARE(gauge.percentDone(), expectedPercent);
}

void TestProgress::gaugePaintsOnlyWhenThePercentageChanges()
{
    ProgressWindow *progressWindow = probe().progress();
    progressWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(progressWindow));
    Gauge *gauge = progressWindow->gauge();
    gauge->setMaximum(1000000);
    gauge->setPosition(0);
    // Paints from showing the window and from resetting the gauge are handled here, so the counter
    // sees only the loop's paints.
    QCoreApplication::processEvents();

    PaintCounter paints(gauge);
    // A million steps move the percentage through 1 to 100. About one paint per change is
    // expected, with one more allowed.
    for (int position = 0; position <= 1000000; ++position)
        gauge->setPosition(position);
    // Each change of the percentage is drawn at once, without the event loop.
    QCOMPARE(gauge->percentDone(), 100);
    QVERIFY2(paints.count >= 100 && paints.count <= 101, qPrintable(QString::number(paints.count)));

    // Stepping on past the end changes nothing that shows.
    for (int position = 1000000; position <= 1100000; ++position)
        gauge->setPosition(position);
    QVERIFY(paints.count <= 101);
    progressWindow->hide();
}

void TestProgress::gaugeShowsItsPercentage()
{
    Gauge gauge;
    // The same size the gauge has in the progress window, 246 by 13.
    gauge.resize(246, 13);
    gauge.setMaximum(4);
    gauge.setPosition(1);
    const QImage quarter = gauge.grab().toImage();
    gauge.setPosition(3);
    const QImage threeQuarters = gauge.grab().toImage();
    // The navy bar covers about the part done.
    auto barWidth = [](const QImage &image) {
        int width = 0;
        for (int x = 0; x < image.width(); ++x) {
            // Counts the exact navy pixels along row 1 of the image.
            if (image.pixelColor(x, 1) == QColor(0, 0, 0x80))
                ++width;
        }
        return width;
    };
    // The bar widths must fall within two pixels of 61 for a quarter and 183 for three quarters.
    QVERIFY(qAbs(barWidth(quarter) - 61) <= 2);
    QVERIFY(qAbs(barWidth(threeQuarters) - 183) <= 2);
}

void TestProgress::progressWindowAsBuilt()
{
    ProgressWindow *progressWindow = probe().progress();
    QVERIFY(!progressWindow->isVisible());
    QCOMPARE(progressWindow->windowTitle(), QStringLiteral("Email Address Trawlix"));
    // Minimum and maximum equal to this size keep the window from being resized.
    QCOMPARE(progressWindow->size(), QSize(262, 43));
    QCOMPARE(progressWindow->minimumSize(), progressWindow->maximumSize());
    QVERIFY(progressWindow->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(progressWindow->isWindow());
    QVERIFY(!progressWindow->isModal());
    QCOMPARE(progressWindow->captionLabel()->pos(), QPoint(9, 10));
    QCOMPARE(progressWindow->gauge()->geometry(), QRect(8, 25, 246, 13));
    QCOMPARE(progressWindow->gauge()->maximum(), 100);
    QCOMPARE(progressWindow->gauge()->position(), 0);
}

void TestProgress::closingTheProgressWindowOnlyHidesIt()
{
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    ProgressWindow *progressWindow = probe().progress();
    progressWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(progressWindow));
    // close() reports success and only hides the window; the main window stays visible.
    QVERIFY(progressWindow->close());
    QVERIFY(!progressWindow->isVisible());
    QVERIFY(m_form->isVisible());

    // Later calls keep setting the hidden window.
    m_form->updateProgress(true, 10, 0, QStringLiteral("Deleting Records....Please Wait"));
    QCOMPARE(progressWindow->captionLabel()->text(),
             QStringLiteral("Deleting Records....Please Wait"));
    // The same window object is still in use after closing; it was not rebuilt.
    QCOMPARE(probe().progress(), progressWindow);
    QVERIFY(!progressWindow->isVisible());
}

void TestProgress::beginAndEndProgressAreNotCounted()
{
    // endProgress without beginProgress: the panel stays enabled and no cursor is left behind.
    m_form->endProgress();
    QVERIFY(probe().toolPanel()->isEnabled());
    QVERIFY(!QApplication::overrideCursor());

    // The first beginProgress disables the tool panel and sets a busy override cursor.
    m_form->beginProgress();
    QVERIFY(!probe().toolPanel()->isEnabled());
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // A second begin followed by one end still restores everything, and a further end changes
    // nothing. The calls are not nested or counted.
    m_form->beginProgress();
    m_form->endProgress();
    QVERIFY(probe().toolPanel()->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    m_form->endProgress();
    QVERIFY(probe().toolPanel()->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
}

void TestProgress::updateProgressSetsMaximumBeforePosition()
{
    ProgressWindow *progressWindow = probe().progress();
    // Puts the gauge at maximum 2 with position 2, so setting position 50 before the new maximum
    // would be visibly clamped.
    progressWindow->gauge()->setMaximum(2);
    progressWindow->gauge()->setPosition(2);

    // Were the position set first, it would be clamped to the old maximum of 2.
    m_form->updateProgress(true, 100, 50, QStringLiteral("Scanning File....Please Wait"));
    QCOMPARE(progressWindow->gauge()->maximum(), 100);
    QCOMPARE(progressWindow->gauge()->position(), 50);
    QVERIFY(progressWindow->gauge()->isVisibleTo(progressWindow));
    QCOMPARE(progressWindow->captionLabel()->text(),
             QStringLiteral("Scanning File....Please Wait"));
    // The label is sized to its text.
    QVERIFY(progressWindow->captionLabel()->width()
            >= progressWindow->captionLabel()->fontMetrics().horizontalAdvance(
                progressWindow->captionLabel()->text()));

    // With the gauge off, the maximum is set to 0 and the gauge is hidden, so it reads 0%.
    m_form->updateProgress(false, 0, 0, QStringLiteral("Rebuilding List Indexes....Please Wait"));
    QVERIFY(!progressWindow->gauge()->isVisibleTo(progressWindow));
    QCOMPARE(progressWindow->gauge()->maximum(), 0);
    QCOMPARE(progressWindow->gauge()->percentDone(), 0);
    QCOMPARE(progressWindow->captionLabel()->text(),
             QStringLiteral("Rebuilding List Indexes....Please Wait"));
    QVERIFY(!progressWindow->isVisible()); // updateProgress neither shows nor hides the window
}

void TestProgress::updateProgressAndRepaintNowPaintAtOnce()
{
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    ProgressWindow *progressWindow = probe().progress();
    progressWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(progressWindow));
    QCoreApplication::processEvents();

    // No event is processed in between: the paints happen inside the calls.
    PaintCounter label(progressWindow->captionLabel());
    // The caption label gets at least one paint during this call, with no event loop run.
    m_form->updateProgress(false, 0, 0, QStringLiteral("Copying Selection...Please Wait"));
    QVERIFY(label.count >= 1);

    // (A list's viewport is painted by its scroll area directly, unseen by event filters.)
    PaintCounter counts(probe().countsLine());
    PaintCounter addresses(probe().addressView());
    PaintCounter panel(probe().toolPanel());
    // repaintNow paints the counts line, the address view and the tool panel within the call.
    m_form->repaintNow();
    QVERIFY(counts.count >= 1);
    QVERIFY(addresses.count >= 1);
    QVERIFY(panel.count >= 1);

    PaintCounter progress(progressWindow);
    progressWindow->repaintNow();
    QVERIFY(progress.count >= 1);
    progressWindow->hide();
}

void TestProgress::displaystatusCountsAndResetsTheCaption()
{
    probe().addresses()->setEntries(
        {QStringLiteral("a@example.com"), QStringLiteral("b@example.com")});
    // One flag per entry: the second address is selected, giving a selected count of 1.
    probe().addressView()->setSelectionFlags({false, true});
    probe().pagesSaved() = 7;
    // updateStatus must replace this scanning caption with "File Scan List".
    probe().fileQueueCaption()->setText(QStringLiteral("Scanning File : /tmp/x.txt"));

    m_form->updateStatus();

    // Note the two spaces before the saved count.
    QCOMPARE(probe().countsLine()->text(),
             QStringLiteral("Addresses displayed: 2   Selected: 1   Files Saved:  7"));
    QCOMPARE(probe().fileQueueCaption()->text(), QStringLiteral("File Scan List"));
    QCOMPARE(probe().displayedCount(), 2);
    QCOMPARE(probe().selectedCount(), 1);

    // Plain numbers, never grouped into thousands.
    QStringList many;
    // 1520 distinct addresses, each padded to four digits. The count must print as "1520", not
    // with a thousands separator.
    for (int i = 0; i < 1520; ++i)
        many << QStringLiteral("user%1@example.com").arg(i, 4, 10, QLatin1Char('0'));
    probe().addresses()->setEntries(many);
    probe().pagesSaved() = 0;
    m_form->updateStatus();
    QCOMPARE(probe().countsLine()->text(),
             QStringLiteral("Addresses displayed: 1520   Selected: 0   Files Saved:  0"));
}

QTEST_MAIN(TestProgress)
#include "tst_progress.moc"
