// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/aboutbox.h"
#include "app/helpviewer.h"
#include "app/mainwindow.h"
#include "app/progresswindow.h"
#include "common/trawlixerror.h"
#include "desktop/errorboxtext.h"
#include "list/addresslistmodel.h"
#include "list/tabbedlistview.h"
#include "prefs/preferencesdialog.h"
#include "support/mainwindowfixture.h"
#include "support/scripteddesktop.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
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

    // Each _data function adds the rows that QtTest runs its test of the same name with, once per
    // row.
    void exitAsksAndEnds_data();
    void exitAsksAndEnds();
    void closingAsksAndEnds_data();
    void closingAsksAndEnds();
    void exitAndCloseAreRefusedWhileBusy();
    void confirmedExitEndsTheEventLoop_data();
    void confirmedExitEndsTheEventLoop();

    void helpOpensTheContentsInTheStartDirectory();
    void aboutBoxShowsTitleAndVersion();
    void mnemonicsAreUniqueInEachMenuAndDialog();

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
    // One entry in the list, so the check at the end shows that neither answer clears it.
    probe().addresses()->setEntries({QStringLiteral("kept@example.com")});
    m_desktop->answerConfirm(yes);
    probe().action("exit")->trigger();

    // One question only: a confirmed Exit does not ask again on its way out.
    QCOMPARE(m_desktop->questions(), QStringList{QStringLiteral("Exit Now ?")});
    // The question's text here has a space before the mark, unlike the one closing asks; both are
    // compared exactly.
    QCOMPARE(m_desktop->calls().first().title, QStringLiteral("Confirm"));
    QCOMPARE(m_form->isVisible(), !yes);
    QCOMPARE(probe().addresses()->count(), 1);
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
    // close() reports whether the window accepted closing, so it must match the answer.
    QCOMPARE(m_form->close(), yes);
    QCOMPARE(m_desktop->questions(), QStringList{QStringLiteral("Exit Now?")});
    QCOMPARE(m_form->isVisible(), !yes);
}

void TestCommands::exitAndCloseAreRefusedWhileBusy()
{
    // busy() returns a reference, so this sets the flag the window itself tests.
    probe().busy() = true;
    probe().action("exit")->trigger();
    QVERIFY(!m_form->close());
    // While busy neither route asks anything: no desktop call at all is recorded.
    QVERIFY(m_desktop->calls().isEmpty());
    QVERIFY(m_form->isVisible());

    // After the scan the same action asks.
    probe().busy() = false;
    m_desktop->answerConfirm(false);
    // The same close, once not busy, now reaches the question, and the No answer keeps the window.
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
    // Queued with zero delay so the command runs inside the event loop started below, which a
    // confirmed exit must end.
    QTimer::singleShot(0, m_form.get(), [this, byMenu] {
        if (byMenu)
            probe().action("exit")->trigger();
        else
            m_form->close();
    });
    // Should the program not end, the loop is ended with an error code instead.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [] { QCoreApplication::exit(1); });
    // Ten seconds at most; a loop still running then ends with code 1, and the comparison below
    // fails instead of hanging.
    guard.start(10000);

    // Only the exit path quitting the loop with code 0 passes, and it must have asked exactly
    // once.
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(m_desktop->questions().size(), 1);
    QVERIFY(!m_form->isVisible());
}

void TestCommands::helpOpensTheContentsInTheStartDirectory()
{
    // Captured before the working directory is moved, as the folder Help must use.
    const QString start = QDir::currentPath();
    QTemporaryDir elsewhere;
    // The preferences dialog's folder lists move the working directory; a scan may be running.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    // Help Topics is served while busy as well.
    probe().busy() = true;

    probe().action("showHelpTopics")->trigger();

    const QList<DesktopCall> help = m_desktop->calls(DesktopCall::Kind::Help);
    QCOMPARE(help.size(), 1);
    QCOMPARE(help[0].text, QStringLiteral("Trawlix.hlp"));
    QCOMPARE(help[0].folder, start);
    QCOMPARE(help[0].topic, trawlix::HelpContents);
    // After opening help the working directory is the start folder again, not the one set above.
    QCOMPARE(QDir::currentPath(), start);
}

void TestCommands::aboutBoxShowsTitleAndVersion()
{
    probe().busy() = true; // About is served at any time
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
        // No modal box: seen.shown stays false and the first check fails.
        if (!box)
            return;
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.size = box->size();
        const QLabel *product = trawlix::namedChild<QLabel>(*box, "productName");
        const QLabel *version = trawlix::namedChild<QLabel>(*box, "version");
        seen.product = product->text();
        seen.productFont = product->font();
        seen.version = version->text();
        seen.titleFirst = product->y() < version->y();
        // The label must be at least as wide as the caption drawn in its own font.
        seen.titleFits = product->width() >= product->fontMetrics().horizontalAdvance(seen.product);
        auto *ok = box->findChild<QPushButton *>(QStringLiteral("okButton"));
        // Without an OK button the box is rejected so the modal loop still ends; seen.ok stays
        // empty and its check fails.
        if (!ok) {
            box->reject();
            return;
        }
        seen.ok = ok->text();
        ok->click();
    });
    probe().action("showAbout")->trigger();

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
    // Closing must leave no About box behind among the main window's children.
    QVERIFY(m_form->findChildren<AboutBox *>().isEmpty());
    QVERIFY(m_desktop->calls().isEmpty());
}

void TestCommands::errorBoxText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Per these rows, a full stop follows text ending in a letter, '/' or 'é', but not text ending
    // in '.', '!', ')' or '-'; empty text gets none.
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
        // Two nested progress levels, a shown progress window, the busy flag and stopped drawing:
        // the failure path must undo all of them, both levels included.
        m_form->beginProgress();
        m_form->beginProgress();
        probe().progress()->show();
        m_form->updateProgress(true, 100, 0, QStringLiteral("Copying Selection...Please Wait"));
        probe().busy() = true;
        // Find and the selection passes stop the list drawing while they run.
        probe().addressView()->setUpdatesEnabled(false);
        // Both the program's error type and a standard exception must reach the same error box
        // with the same text.
        if (programError)
            throw trawlix::TrawlixError(QStringLiteral("Cannot open clipboard"));
        throw std::runtime_error("Cannot open clipboard");
    });

    // The message gains a full stop and its box the program's title.
    QCOMPARE(m_desktop->errors(), QStringList{QStringLiteral("Cannot open clipboard.")});
    QCOMPARE(m_desktop->calls().first().title, QStringLiteral("Email Address Trawlix"));
    QVERIFY(!probe().busy());
    QVERIFY(!probe().progress()->isVisible());
    QVERIFY(probe().toolPanel()->isEnabled());
    QVERIFY(probe().addressView()->updatesEnabled());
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
        m_form->beginProgress();
        probe().progress()->show();
        probe().busy() = true;
        // The inner failure is reported while the outer command goes on; the busy flag and
        // progress window stay as the outer one set them.
        m_form->runCommand([] { throw trawlix::TrawlixError(QStringLiteral("Inner failure")); });
        busyAfterInnerFailure = probe().busy();
        progressAfterInnerFailure = probe().progress()->isVisible();
        // The outer command ends its own work, as a scan would.
        probe().busy() = false;
        probe().progress()->hide();
        m_form->endProgress();
    });
    // Only the inner failure is reported: the outer command finishes without error.
    QCOMPARE(m_desktop->errors(), QStringList{QStringLiteral("Inner failure.")});
    QVERIFY(busyAfterInnerFailure);
    QVERIFY(progressAfterInnerFailure);
}

namespace {

// The access key of a caption ("E&xit": x), or none.
QChar mnemonic(const QString &caption)
{
    // A doubled ampersand is a literal one and is stepped over: in "Save && E&xit" the search
    // skips the pair at 5 and 6, finds '&' at 9 and returns 'x'. A trailing '&' gives none.
    for (qsizetype at = caption.indexOf(u'&'); at >= 0 && at + 1 < caption.size();
         at = caption.indexOf(u'&', at + 2)) {
        // Lowered so that 'X' and 'x' count as one key.
        if (caption.at(at + 1) != u'&')
            return caption.at(at + 1).toLower();
    }
    return {};
}

// The captions of `where` that carry an access key, listed against their key when two
// share one.
QStringList clashes(const QString &where, const QStringList &captions)
{
    // Ordered by key, so clashes come out in a fixed order.
    QMap<QChar, QStringList> byKey;
    for (const QString &caption : captions) {
        if (!mnemonic(caption).isNull())
            byKey[mnemonic(caption)] << caption;
    }
    QStringList found;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        if (it.value().size() > 1)
            found << where + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
    }
    return found;
}

// Every caption a window shows at once: buttons, labels, group titles and page tabs.
QStringList dialogCaptions(const QWidget &window)
{
    QStringList captions;
    // findChildren searches all descendants, so captions on every tab page are pooled and may not
    // share a key either.
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>())
        captions << button->text();
    for (const QLabel *label : window.findChildren<QLabel *>())
        captions << label->text();
    for (const QGroupBox *group : window.findChildren<QGroupBox *>())
        captions << group->title();
    for (const QTabWidget *tabs : window.findChildren<QTabWidget *>()) {
        for (int page = 0; page < tabs->count(); ++page)
            captions << tabs->tabText(page);
    }
    return captions;
}

} // namespace

void TestCommands::mnemonicsAreUniqueInEachMenuAndDialog()
{
    QStringList found;
    QStringList menuTitles;
    const QList<QMenu *> menus = m_form->findChildren<QMenu *>();
    // At least five menus, so the check cannot pass by finding none.
    QVERIFY(menus.size() >= 5);
    for (const QMenu *menu : menus) {
        QStringList captions;
        for (const QAction *action : menu->actions())
            captions << action->text();
        found << clashes(menu->title(), captions);
    }
    for (const QAction *action : m_form->menuBar()->actions())
        menuTitles << action->text();
    // The menu titles form a group of their own, checked apart from each menu's items.
    found << clashes(QStringLiteral("menu bar"), menuTitles);

    // Built but never shown: their captions are read straight from the constructed widgets.
    PreferencesDialog preferences(m_start->path(), *m_desktop, m_form.get());
    AboutBox about(m_form.get());
    HelpViewer help;
    for (const QWidget *dialog :
         std::initializer_list<const QWidget *>{&preferences, &about, &help})
        found << clashes(dialog->windowTitle(), dialogCaptions(*dialog));

    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
