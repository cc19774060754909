// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// The window under a real X server (run by tests/support/run-under-xvfb.sh) while millions
// of addresses are refilled after a scan, all selected, and saved: it must go on handling
// events. A 10 ms timer on the GUI thread ticks only when events are handled, so the
// longest gap between its ticks is the longest time the window went unanswered.
//
// TRAWLIX_ANSWERING_COUNT sets how many addresses (by default 2,000,000: some seconds).
#include "app/mainwindow.h"
#include "list/addresslistmodel.h"
#include "list/tabbedlistview.h"
#include "settings/settingsstore.h"
#include "support/gapmeter.h"
#include "support/mainwindowfixture.h"
#include "support/xserver.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

namespace {

// Generous beside the 50 ms the benchmark holds the window to: other tests share the
// processors, yet a whole-list operation done in one piece takes many times this.
constexpr qint64 LongestGapMs = 250;

// `n` in letters (digits are not address characters by default).
QByteArray letters(int n)
{
    QByteArray out;
    do {
        out += char('a' + n % 26);
        n /= 26;
    } while (n > 0);
    return out;
}

int addressCount()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("TRAWLIX_ANSWERING_COUNT", &ok);
    return ok && count > 0 ? count : 2000000;
}

} // namespace

class TestXAnswering : public QObject, protected trawlix::MainWindowFixture<>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { MainWindowFixture::cleanup(); }

    void answersWhileAManyAddressListIsRefilledSelectedAndSaved();
};

void TestXAnswering::initTestCase()
{
    if (const QString why = test::noXServerReason(); !why.isEmpty())
        QSKIP(qPrintable(why));
    MainWindowFixture::initTestCase();
}

void TestXAnswering::init()
{
    MainWindowFixture::init();
    storeSettings([](SettingsStore &settings) { settings.listMax = QStringLiteral("999999999"); });
    makeWindow();
    showWindow();
}

void TestXAnswering::answersWhileAManyAddressListIsRefilledSelectedAndSaved()
{
    const int count = addressCount();
    const QString path = m_start->filePath(QStringLiteral("addresses.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray text;
        for (int i = 0; i < count; ++i) {
            // Not in list order, so that the refill has sorting to do.
            const int n = int((qint64(i) * 7919) % count);
            text += "user" + letters(n) + "@host" + letters(n % 97) + ".example.com\n";
        }
        QCOMPARE(file.write(text), text.size());
    }
    m_desktop->answerOpenFiles({path});
    trigger(QStringLiteral("addFiles"));

    trawlix::GapMeter meter;
    meter.start();
    trigger(QStringLiteral("scan"));
    const double scanGap = meter.stop();
    QCOMPARE(probe().addresses()->count(), count);

    // Again: now every address the file gives is merged into a list that holds it.
    m_desktop->answerOpenFiles({path});
    trigger(QStringLiteral("addFiles"));
    meter.start();
    trigger(QStringLiteral("scan"));
    const double againGap = meter.stop();
    QCOMPARE(probe().addresses()->count(), count);

    meter.start();
    trigger(QStringLiteral("selectAll"));
    const double selectGap = meter.stop();
    QCOMPARE(probe().addressView()->selectedCount(), count);

    const QString page = m_start->filePath(QStringLiteral("page.htm"));
    m_desktop->answerSaveFile(page);
    meter.start();
    trigger(QStringLiteral("saveListAsWebPage"));
    const double saveGap = meter.stop();
    QVERIFY(QFileInfo(page).size() > qint64(count) * 20);

    qInfo("%d addresses, longest gap between events: scan %.1f ms, scan again %.1f ms, "
          "select all %.1f ms, web page %.1f ms",
          count, scanGap, againGap, selectGap, saveGap);
    QVERIFY2(scanGap < LongestGapMs, qPrintable(QString::number(scanGap)));
    QVERIFY2(againGap < LongestGapMs, qPrintable(QString::number(againGap)));
    QVERIFY2(selectGap < LongestGapMs, qPrintable(QString::number(selectGap)));
    QVERIFY2(saveGap < LongestGapMs, qPrintable(QString::number(saveGap)));
    QVERIFY(!probe().busy());
}

QTEST_MAIN(TestXAnswering)
#include "tst_xanswering.moc"
