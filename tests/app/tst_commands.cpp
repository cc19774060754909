#include "app/aboutbox.h"
#include "app/mainwindow.h"
#include "app/progresswindow.h"
#include "common/trawlixerror.h"
#include "desktop/errorboxtext.h"
#include "list/addresslistmodel.h"
#include "list/tabbedlistview.h"
#include "support/mainwindowfixture.h"
#include "support/scripteddesktop.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using trawlix::DesktopCall;
using trawlix::ScriptedDesktop;

// The main window's own commands (Exit, closing, Help Topics, About) and the one place
// where every command's errors end up.
class TestCommands : public QObject, protected trawlix::MainWindowFixture<>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void exitAsksAndEnds_data();
    void exitAsksAndEnds();
    void closingAsksAndEnds_data();
    void closingAsksAndEnds();
    void exitAndCloseAreRefusedWhileBusy();
    void confirmedExitEndsTheEventLoop_data();
    void confirmedExitEndsTheEventLoop();

    void helpOpensTheContentsInTheStartDirectory();
    void aboutBoxShowsTitleAndVersion();

    void errorBoxText_data();
    void errorBoxText();
    void failedCommandIsShownAndTheWindowMadeUsable_data();
    void failedCommandIsShownAndTheWindowMadeUsable();
    void failureInsideARunningCommandLeavesItRunning();
};

void TestCommands::initTestCase()
{
    MainWindowFixture::initTestCase();
}

void TestCommands::init()
{
    MainWindowFixture::init();
    makeWindow();
    showWindow();
}

void TestCommands::cleanup()
{
    MainWindowFixture::cleanup();
}

void TestCommands::exitAsksAndEnds_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestCommands::exitAsksAndEnds()
{
    QFETCH(bool, yes);
    m_form->addressList->setEntries({QStringLiteral("kept@example.com")});
    m_desktop->answerConfirm(yes);
    m_form->Exit1->trigger();

    // One question only: a confirmed Exit does not ask again on its way out.
    QCOMPARE(m_desktop->questions(), QStringList{QStringLiteral("Exit Now ?")});
    QCOMPARE(m_desktop->calls().first().title, QStringLiteral("Confirm"));
    QCOMPARE(m_form->isVisible(), !yes);
    QCOMPARE(m_form->addressList->count(), 1);
}

void TestCommands::closingAsksAndEnds_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestCommands::closingAsksAndEnds()
{
    QFETCH(bool, yes);
    m_desktop->answerConfirm(yes);
    QCOMPARE(m_form->close(), yes);
    QCOMPARE(m_desktop->questions(), QStringList{QStringLiteral("Exit Now?")});
    QCOMPARE(m_form->isVisible(), !yes);
}

void TestCommands::exitAndCloseAreRefusedWhileBusy()
{
    m_form->busy = true;
    m_form->Exit1->trigger();
    QVERIFY(!m_form->close());
    QVERIFY(m_desktop->calls().isEmpty());
    QVERIFY(m_form->isVisible());

    // After the scan the same action asks.
    m_form->busy = false;
    m_desktop->answerConfirm(false);
    QVERIFY(!m_form->close());
    QCOMPARE(m_desktop->questions(), QStringList{QStringLiteral("Exit Now?")});
}

void TestCommands::confirmedExitEndsTheEventLoop_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("File > Exit") << true;
    QTest::newRow("closing the window") << false;
}

void TestCommands::confirmedExitEndsTheEventLoop()
{
    QFETCH(bool, byMenu);
    m_desktop->answerConfirm(true);
    QTimer::singleShot(0, m_form.get(), [this, byMenu] {
        if (byMenu)
            m_form->Exit1->trigger();
        else
            m_form->close();
    });
    // Should the program not end, the loop is ended with an error code instead.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [] { QCoreApplication::exit(1); });
    guard.start(10000);

    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(m_desktop->questions().size(), 1);
    QVERIFY(!m_form->isVisible());
}

void TestCommands::helpOpensTheContentsInTheStartDirectory()
{
    const QString start = QDir::currentPath();
    QTemporaryDir elsewhere;
    // The preferences dialog's folder lists move the working directory; a scan may be running.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    m_form->busy = true;

    m_form->HelpTopics1->trigger();

    const QList<DesktopCall> help = m_desktop->calls(DesktopCall::Kind::Help);
    QCOMPARE(help.size(), 1);
    QCOMPARE(help[0].text, QStringLiteral("Trawlix.hlp"));
    QCOMPARE(help[0].folder, start);
    QCOMPARE(help[0].topic, trawlix::HelpContents);
    QCOMPARE(QDir::currentPath(), start);
}

void TestCommands::aboutBoxShowsTitleAndVersion()
{
    m_form->busy = true; // About is served at any time
    struct Seen
    {
        bool shown = false;
        QString title, product, version, ok;
        QSize size;
        QFont productFont;
        bool titleFirst = false;
        bool titleFits = false;
    } seen;
    // Looks at the box while it runs, then closes it with its button.
    QTimer::singleShot(0, this, [&seen] {
        auto *box = qobject_cast<AboutBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.size = box->size();
        seen.product = box->ProductName->text();
        seen.productFont = box->ProductName->font();
        seen.version = box->Version->text();
        seen.titleFirst = box->ProductName->y() < box->Version->y();
        seen.titleFits = box->ProductName->width()
            >= box->ProductName->fontMetrics().horizontalAdvance(seen.product);
        auto *ok = box->findChild<QPushButton *>(QStringLiteral("OKButton"));
        if (!ok) {
            box->reject();
            return;
        }
        seen.ok = ok->text();
        ok->click();
    });
    m_form->About1->trigger();

    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("About"));
    QCOMPARE(seen.size, QSize(233, 146));
    QCOMPARE(seen.product, QStringLiteral("Email Address Trawlix"));
    QVERIFY(seen.productFont.bold());
    QCOMPARE(seen.productFont.pointSize(), 10);
    QVERIFY(seen.titleFirst);
    QVERIFY2(seen.titleFits, "the title is cut off");
    QCOMPARE(seen.version, QStringLiteral("Version 3.01"));
    QCOMPARE(seen.ok, QStringLiteral("&OK"));
    QVERIFY(m_form->findChildren<AboutBox *>().isEmpty());
    QVERIFY(m_desktop->calls().isEmpty());
}

void TestCommands::errorBoxText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Cannot open clipboard"
                            << "Cannot open clipboard.";
    QTest::newRow("quote") << "'x' is not a valid integer value"
                           << "'x' is not a valid integer value.";
    QTest::newRow("full stop") << "Range check error."
                               << "Range check error.";
    QTest::newRow("exclamation sorts below") << "Disk full!"
                                             << "Disk full!";
    QTest::newRow("closing bracket sorts below") << "Failed (5)"
                                                 << "Failed (5)";
    QTest::newRow("dash sorts below") << "Failed -"
                                      << "Failed -";
    QTest::newRow("slash sorts above") << "Failed to create key a/"
                                       << "Failed to create key a/.";
    QTest::newRow("non-ASCII sorts above")
        << QStringLiteral("Fichier introuvable é") << QStringLiteral("Fichier introuvable é.");
    QTest::newRow("empty") << ""
                           << "";
}

void TestCommands::errorBoxText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(trawlix::errorBoxText(text), shown);
}

void TestCommands::failedCommandIsShownAndTheWindowMadeUsable_data()
{
    QTest::addColumn<bool>("programError");
    QTest::newRow("the program's own error") << true;
    QTest::newRow("a standard exception") << false;
}

void TestCommands::failedCommandIsShownAndTheWindowMadeUsable()
{
    QFETCH(bool, programError);
    m_form->runCommand([this, programError] {
        m_form->startpro();
        m_form->startpro();
        m_form->Form2->show();
        m_form->updateform(true, 100, 0, QStringLiteral("Copying Selection...Please Wait"));
        m_form->busy = true;
        // Find and the selection passes stop the list drawing while they run.
        m_form->listbox1->setUpdatesEnabled(false);
        if (programError)
            throw trawlix::TrawlixError(QStringLiteral("Cannot open clipboard"));
        throw std::runtime_error("Cannot open clipboard");
    });

    QCOMPARE(m_desktop->errors(), QStringList{QStringLiteral("Cannot open clipboard.")});
    QCOMPARE(m_desktop->calls().first().title, QStringLiteral("Email Address Trawlix"));
    QVERIFY(!m_form->busy);
    QVERIFY(!m_form->Form2->isVisible());
    QVERIFY(m_form->Panel1->isEnabled());
    QVERIFY(m_form->listbox1->updatesEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(m_form->isVisible());
}

void TestCommands::failureInsideARunningCommandLeavesItRunning()
{
    // A scan lets events through between files; a command that fails meanwhile must not
    // clear the scan's busy flag or close its progress window.
    bool busyAfterInnerFailure = false;
    bool progressAfterInnerFailure = false;
    m_form->runCommand([&] {
        m_form->startpro();
        m_form->Form2->show();
        m_form->busy = true;
        m_form->runCommand([] { throw trawlix::TrawlixError(QStringLiteral("Inner failure")); });
        busyAfterInnerFailure = m_form->busy;
        progressAfterInnerFailure = m_form->Form2->isVisible();
        m_form->busy = false;
        m_form->Form2->hide();
        m_form->endpro();
    });
    QCOMPARE(m_desktop->errors(), QStringList{QStringLiteral("Inner failure.")});
    QVERIFY(busyAfterInnerFailure);
    QVERIFY(progressAfterInnerFailure);
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
