// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "app/progresswindow.h"
#include "app/statusline.h"
#include "list/addresslistmodel.h"
#include "list/entrylistview.h"
#include "list/tabbedlistview.h"
#include "settings/settingsstore.h"
#include "support/mainwindowfixture.h"
#include "support/scripteddesktop.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include <sys/stat.h>

using trawlix::MainWindowProbe;

using trawlix::ScriptedDesktop;

namespace {

// The nine stored settings, in the store's order.
struct Stored
{
    // One raw text per stored setting, kept exactly as written, so spaces and odd values reach the
    // window unchanged; a default-constructed Stored holds nine empty strings.
    QString autosave, columns, openFrom, saveTo, delimiter, maximise, numbers, textId, listMax;

    // Keeps the field order, so that readSettings(...).at(i) lines up with field i: 1 is columns,
    // 2 openFrom, 3 saveTo, 5 maximise and 8 listMax, as the tests index them.
    QStringList texts() const
    {
        return {autosave, columns, openFrom, saveTo, delimiter, maximise, numbers, textId, listMax};
    }
};

// Hands the nine texts to trawlix::writeNineSettings under the given root, which is the same root
// the window is later built with.
void writeSettings(const QString &root, const Stored &s)
{
    trawlix::writeNineSettings(root, s.texts());
}

// Returns the nine texts found under root, in the same order as Stored::texts(), so that whole
// lists can be compared with QCOMPARE.
QStringList readSettings(const QString &root)
{
    return trawlix::readNineSettings(root);
}

// Gives the y of the widget's top-left corner in the window's coordinates, so that bands with
// different parents can be compared in one space.
int topIn(const QWidget *widget, const QWidget *window)
{
    return widget->mapTo(window, QPoint(0, 0)).y();
}

} // namespace

// Start-up of the main window: settings completed and stored, window state and columns,
// status lines; and the window's fixed layout and menus.
class TestStartup : public QObject, protected trawlix::MainWindowFixture<>
{
    Q_OBJECT

private slots:
    // Each of the three set-up slots runs the fixture's matching step first, so that m_root and
    // m_desktop exist before a test uses them.
    void initTestCase();
    void init();
    void cleanup();

    void firstStartStoresTheDefaults();
    void anyMaximiseTextOpensMaximised_data();
    void anyMaximiseTextOpensMaximised();
    void storedColumnsAreShownFromTheStart_data();
    void storedColumnsAreShownFromTheStart();
    void vanishedFoldersAreReplacedAndWrittenBack();
    void existingFoldersAndSwitchesAreKept();
    void unusableColumnsShowsTheDefault_data();
    void unusableColumnsShowsTheDefault();
    void unusableSettingsFileStartsWithTheDefaults_data();
    void unusableSettingsFileStartsWithTheDefaults();
    void countsLineFollowsTheList();

    void bandsLieTopToBottom();
    void splitterResizesOnlyTheFileScanList();
    void toolButtonsInOrder();
    void menuTable_data();
    void menuTable();
    void menuShortcutsWorkWhereverTheFocusIs_data();
    void menuShortcutsWorkWhereverTheFocusIs();

private:
    // Writes the settings file before building the window, so each window made here finds one;
    // with the default argument every stored text is empty.
    std::unique_ptr<MainWindow> start(const Stored &settings = {});

    QString m_startPath; // m_start as the working directory names it
};

void TestStartup::initTestCase()
{
    MainWindowFixture::initTestCase();
}

void TestStartup::init()
{
    MainWindowFixture::init();
    // Read after the fixture's init, so the expected folder matches the working directory the
    // window itself will see.
    m_startPath = QDir::currentPath();
}

void TestStartup::cleanup()
{
    MainWindowFixture::cleanup();
}

std::unique_ptr<MainWindow> TestStartup::start(const Stored &settings)
{
    // The file must exist before the constructor runs, because the window reads its settings while
    // it is being built.
    writeSettings(m_root->path(), settings);
    return std::make_unique<MainWindow>(*m_desktop, m_root->path());
}

void TestStartup::firstStartStoresTheDefaults()
{
    // Nothing stored yet: no settings file at all.
    MainWindow form(*m_desktop, m_root->path());

    // A first start must not touch the desktop at all; if it does, the message shows the first
    // recorded call.
    QVERIFY2(m_desktop->calls().isEmpty(), qPrintable(m_desktop->calls().value(0).toString()));
    // The defaults in field order: autosave empty, three columns, both folders set to the working
    // directory, delimiter "0", maximise and numbers empty, textId "0", listMax "5000".
    const QStringList expected = {QString(),   QStringLiteral("3"), m_startPath,
                                  m_startPath, QStringLiteral("0"), QString(),
                                  QString(),   QStringLiteral("0"), QStringLiteral("5000")};
    QCOMPARE(readSettings(m_root->path()), expected);
    // An empty maximise text leaves the window unmaximised.
    QVERIFY(!(form.windowState() & Qt::WindowMaximized));
    QCOMPARE(MainWindowProbe(form).addressView()->columns(), 3);
    QCOMPARE(MainWindowProbe(form).startDirectory(), m_startPath);
    QCOMPARE(MainWindowProbe(form).helpFileName(), QStringLiteral("Trawlix.hlp"));
    QCOMPARE(MainWindowProbe(form).openDialog().initialDir, m_startPath);
    QCOMPARE(MainWindowProbe(form).saveDialog().initialDir, m_startPath);
    QVERIFY(!MainWindowProbe(form).numbers());
    QVERIFY(!MainWindowProbe(form).autosave());
    QCOMPARE(MainWindowProbe(form).pagesSaved(), 0);
    QCOMPARE(form.windowTitle(), QStringLiteral("Email Address Trawlix"));
    // The progress window is built at start-up but stays hidden until there is work to show.
    QVERIFY(MainWindowProbe(form).progress());
    QVERIFY(!MainWindowProbe(form).progress()->isVisible());
}

// Only the empty text means "not maximised"; any other text maximises, even "No" or a single
// space.
void TestStartup::anyMaximiseTextOpensMaximised_data()
{
    QTest::addColumn<QString>("maximise");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("Yes") << QStringLiteral("Yes") << true;
    QTest::newRow("No is not empty") << QStringLiteral("No") << true;
    QTest::newRow("a space") << QStringLiteral(" ") << true;
}

void TestStartup::anyMaximiseTextOpensMaximised()
{
    QFETCH(QString, maximise);
    QFETCH(bool, maximised);
    Stored settings;
    settings.maximise = maximise;
    auto form = start(settings);
    // Checked once on the pending state before show(), then again once the window is on screen.
    QCOMPARE(bool(form->windowState() & Qt::WindowMaximized), maximised);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->isMaximized(), maximised);
    // Stored as it was: only the preferences dialog turns it into "Yes" or empty.
    QCOMPARE(readSettings(m_root->path()).at(5), maximise);
}

// The stored text is read as a number, so " 4" with a leading space still gives four columns.
void TestStartup::storedColumnsAreShownFromTheStart_data()
{
    QTest::addColumn<QString>("columns");
    QTest::addColumn<int>("shown");
    QTest::newRow("5") << QStringLiteral("5") << 5;
    QTest::newRow("1") << QStringLiteral("1") << 1;
    QTest::newRow("leading space") << QStringLiteral(" 4") << 4;
}

void TestStartup::storedColumnsAreShownFromTheStart()
{
    QFETCH(QString, columns);
    QFETCH(int, shown);
    Stored settings;
    settings.columns = columns;
    auto form = start(settings);
    QCOMPARE(MainWindowProbe(*form).addressView()->columns(), shown);
    // The file keeps the text exactly as written; " 4" is not rewritten as "4".
    QCOMPARE(readSettings(m_root->path()).at(1), columns);
    // A usable value raises no error through the scripted desktop.
    QVERIFY(m_desktop->errors().isEmpty());
}

// Folders that no longer exist fall back to the working directory, in the settings, in both
// dialogs and in the file.
void TestStartup::vanishedFoldersAreReplacedAndWrittenBack()
{
    Stored settings;
    // Paths under the temporary root that are never created, so neither folder exists when the
    // window starts.
    settings.openFrom = m_root->filePath(QStringLiteral("unplugged/open"));
    settings.saveTo = m_root->filePath(QStringLiteral("deleted"));
    auto form = start(settings);

    QCOMPARE(MainWindowProbe(*form).settings()->openFrom, m_startPath);
    QCOMPARE(MainWindowProbe(*form).settings()->saveTo, m_startPath);
    QCOMPARE(MainWindowProbe(*form).openDialog().initialDir, m_startPath);
    QCOMPARE(MainWindowProbe(*form).saveDialog().initialDir, m_startPath);
    const QStringList stored = readSettings(m_root->path());
    QCOMPARE(stored.at(2), m_startPath);
    QCOMPARE(stored.at(3), m_startPath);
}

void TestStartup::existingFoldersAndSwitchesAreKept()
{
    // QTemporaryDir creates real folders, so both stored paths exist and must be kept as they are.
    QTemporaryDir open;
    QTemporaryDir save;
    Stored settings;
    settings.openFrom = open.path();
    settings.saveTo = save.path();
    // A non-empty text such as "x" is enough to switch autosave on.
    settings.autosave = QStringLiteral("x");
    settings.numbers = QStringLiteral("Yes");
    settings.listMax = QStringLiteral("300");
    settings.delimiter = QStringLiteral("3");
    settings.textId = QStringLiteral("2");
    auto form = start(settings);

    QCOMPARE(MainWindowProbe(*form).openDialog().initialDir, open.path());
    QCOMPARE(MainWindowProbe(*form).saveDialog().initialDir, save.path());
    QVERIFY(MainWindowProbe(*form).autosave());
    QVERIFY(MainWindowProbe(*form).numbers());
    // Everything written is kept: the delimiter "3", textId "2" and listMax "300", and the empty
    // maximise stays empty.
    const QStringList expected
        = {QStringLiteral("x"),   QStringLiteral("3"), open.path(),
           save.path(),           QStringLiteral("3"), QString(),
           QStringLiteral("Yes"), QStringLiteral("2"), QStringLiteral("300")};
    QCOMPARE(readSettings(m_root->path()), expected);
}

// Three unusable texts, all of which must fall back to three columns: one that is not a number,
// one too large, and zero.
void TestStartup::unusableColumnsShowsTheDefault_data()
{
    QTest::addColumn<QString>("columns");
    QTest::newRow("not a number") << "x";
    QTest::newRow("beyond the up-down's range") << "99";
    QTest::newRow("none") << "0";
}

void TestStartup::unusableColumnsShowsTheDefault()
{
    QFETCH(QString, columns);
    Stored settings;
    settings.columns = columns;
    // Maximise is set as well, so the test can show that the rest of the settings still apply
    // after the bad column value.
    settings.maximise = QStringLiteral("Yes");
    auto form = start(settings);

    // Three columns, no error, and the rest of the start-up done; the file keeps the
    // hand-edited value until Preferences are saved.
    QVERIFY(m_desktop->errors().isEmpty());
    QVERIFY(form->windowState() & Qt::WindowMaximized);
    QCOMPARE(MainWindowProbe(*form).addressView()->columns(), 3);
    QCOMPARE(readSettings(m_root->path()).at(1), columns);
    // listMax was empty in the written file, yet "5000" is read back, so an empty list limit is
    // filled with the default and stored.
    QCOMPARE(readSettings(m_root->path()).at(8), QStringLiteral("5000"));
    // An enabled tool panel and no override cursor show that start-up ran to the end and left no
    // busy state behind.
    QVERIFY(MainWindowProbe(*form).toolPanel()->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
}

// Two ways the settings file can be unusable, and the reason text that each one must put into the
// error message.
void TestStartup::unusableSettingsFileStartsWithTheDefaults_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::addColumn<QString>("reason");
    QTest::newRow("random bytes") << false << "is damaged";
    QTest::newRow("pipe") << true << "is not a regular file"; // regression: the start hung
}

void TestStartup::unusableSettingsFileStartsWithTheDefaults()
{
    QFETCH(bool, pipe);
    QFETCH(QString, reason);
    // The path of the settings file the window is expected to open under the temporary root; its
    // folder is created first.
    const QString file = m_root->filePath(QStringLiteral("Norvane Software/Trawlix.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    // The length is given explicitly, so the embedded zero bytes are kept and all sixteen bytes
    // are written.
    const QByteArray damage("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16);
    if (pipe) {
        // mkfifo makes a named pipe in place of the file, so the window meets something that
        // exists but is not a regular file.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(damage) == damage.size());
    }

    // Built directly and not through start(), which would overwrite the damaged file with a usable
    // one.
    MainWindow form(*m_desktop, m_root->path());

    // One message naming the file; the defaults, stored in a new file; the old one kept.
    const QString kept = file + QStringLiteral(".damaged");
    // Exactly one error, with both paths in native separators; the kept copy is the old path with
    // ".damaged" added.
    QCOMPARE(
        m_desktop->errors(),
        QStringList{
            QStringLiteral("The settings file %1 %2, so its settings are not used.\n"
                           "It has been kept as %3, and new settings will be saved in its place.")
                .arg(QDir::toNativeSeparators(file), reason, QDir::toNativeSeparators(kept))});
    const QStringList defaults = {QString(),   QStringLiteral("3"), m_startPath,
                                  m_startPath, QStringLiteral("0"), QString(),
                                  QString(),   QStringLiteral("0"), QStringLiteral("5000")};
    // The new file holds the same defaults that a first start stores.
    QCOMPARE(readSettings(m_root->path()), defaults);
    QCOMPARE(MainWindowProbe(form).addressView()->columns(), 3);
    // The pipe is moved aside and is still not a regular file; damaged bytes are kept unchanged,
    // byte for byte.
    if (pipe) {
        QVERIFY(QFileInfo(kept).exists() && !QFileInfo(kept).isFile());
    } else {
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), damage);
    }
}

void TestStartup::countsLineFollowsTheList()
{
    auto form = start();
    // Note the two spaces before the saved count; the text is compared character for character.
    QCOMPARE(MainWindowProbe(*form).countsLine()->text(),
             QStringLiteral("Addresses displayed: 0   Selected: 0   Files Saved:  0"));
    QCOMPARE(MainWindowProbe(*form).fileQueueCaption()->text(), QStringLiteral("File Scan List"));

    // A selection change by the user is counted at once (selectionChanged).
    MainWindowProbe(*form).addresses()->setEntries({QStringLiteral("a@example.com"),
                                                    QStringLiteral("b@example.com"),
                                                    QStringLiteral("c@example.com")});
    // The window must be shown so that visualRect gives real geometry for the mouse clicks.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QRect first = MainWindowProbe(*form).addressView()->visualRect(
        MainWindowProbe(*form).addresses()->index(0));
    const QRect third = MainWindowProbe(*form).addressView()->visualRect(
        MainWindowProbe(*form).addresses()->index(2));
    // A plain click selects the first address and a Ctrl-click adds the third, which gives 2
    // selected out of 3 displayed.
    QTest::mouseClick(MainWindowProbe(*form).addressView()->viewport(), Qt::LeftButton, {},
                      first.center());
    QTest::mouseClick(MainWindowProbe(*form).addressView()->viewport(), Qt::LeftButton,
                      Qt::ControlModifier, third.center());
    QCOMPARE(MainWindowProbe(*form).countsLine()->text(),
             QStringLiteral("Addresses displayed: 3   Selected: 2   Files Saved:  0"));
    // The probe's counters must agree with the numbers shown in the counts line.
    QCOMPARE(MainWindowProbe(*form).displayedCount(), 3);
    QCOMPARE(MainWindowProbe(*form).selectedCount(), 2);
}

void TestStartup::bandsLieTopToBottom()
{
    auto form = start();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    // The bands in their expected order, from the tool panel at the top down to the status line.
    const QList<QWidget *> bands
        = {MainWindowProbe(*form).toolPanel(),     MainWindowProbe(*form).countsLine(),
           MainWindowProbe(*form).addressView(),   MainWindowProbe(*form).fileQueueCaption(),
           MainWindowProbe(*form).fileQueueView(), MainWindowProbe(*form).statusLine()};
    // Each band's bottom edge, its top plus its height, must not go below the next band's top; on
    // failure the message names the lower band.
    for (qsizetype i = 1; i < bands.size(); ++i) {
        QVERIFY2(topIn(bands[i - 1], form.get()) + bands[i - 1]->height()
                     <= topIn(bands[i], form.get()),
                 qPrintable(bands[i]->objectName()));
    }
    // Fixed heights; the address list is left out because it takes up whatever room is left.
    QCOMPARE(MainWindowProbe(*form).toolPanel()->height(), 46);
    QCOMPARE(MainWindowProbe(*form).countsLine()->height(), 22);
    QCOMPARE(MainWindowProbe(*form).fileQueueCaption()->height(), 19);
    QCOMPARE(MainWindowProbe(*form).fileQueueView()->height(), 56);
    QCOMPARE(MainWindowProbe(*form).statusLine()->height(), 19);
    // The splitter lies between the caption bar and the file scan list.
    QCOMPARE(topIn(MainWindowProbe(*form).fileQueueView(), form.get())
                 - (topIn(MainWindowProbe(*form).fileQueueCaption(), form.get()) + 19),
             3);
    // The two lists are the window's only item views: nothing lies hidden beneath them.
    QCOMPARE(form->findChildren<QAbstractItemView *>().size(), 2);
    // The file scan list cannot be reached with Tab, though the shortcut test below still gives it
    // focus directly.
    QCOMPARE(MainWindowProbe(*form).fileQueueView()->focusPolicy() & Qt::TabFocus, 0);
    // The address list allows extended multi-selection, while the file scan list takes one item at
    // a time.
    QCOMPARE(MainWindowProbe(*form).addressView()->selectionMode(),
             QAbstractItemView::ExtendedSelection);
    QCOMPARE(MainWindowProbe(*form).fileQueueView()->selectionMode(),
             QAbstractItemView::SingleSelection);
}

void TestStartup::splitterResizesOnlyTheFileScanList()
{
    auto form = start();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    // A taller window gives the room to the address list.
    const int listHeight = MainWindowProbe(*form).addressView()->height();
    // The window grows by 100, and all 100 pixels must go to the address list while the file scan
    // list stays at 56; QTRY waits for the layout to settle.
    form->resize(form->width(), form->height() + 100);
    QTRY_COMPARE(MainWindowProbe(*form).addressView()->height(), listHeight + 100);
    QCOMPARE(MainWindowProbe(*form).fileQueueView()->height(), 56);

    // Dragging the splitter gives it to the file scan list.
    const QList<int> sizes = MainWindowProbe(*form).splitter()->sizes();
    // Moving 40 pixels from the first pane to the second must grow the file scan list from 56 to
    // 96, while its caption stays at 19.
    MainWindowProbe(*form).splitter()->setSizes({sizes[0] - 40, sizes[1] + 40});
    QTRY_COMPARE(MainWindowProbe(*form).fileQueueView()->height(), 96);
    QCOMPARE(MainWindowProbe(*form).fileQueueCaption()->height(), 19);
}

void TestStartup::toolButtonsInOrder()
{
    auto form = start();
    // The caption comparison below depends on the order in which findChildren returns the buttons.
    const QList<QToolButton *> buttons
        = MainWindowProbe(*form).toolPanel()->findChildren<QToolButton *>();
    QStringList captions;
    for (const QToolButton *button : buttons) {
        captions << button->text();
        // Every button must be 45 by 38, auto-raised, with its text under a non-null icon; a
        // failure names the button.
        QCOMPARE(button->size(), QSize(45, 38));
        QVERIFY(button->autoRaise());
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY2(!button->icon().isNull(), qPrintable(button->text()));
    }
    QCOMPARE(captions,
             (QStringList{"Add", "Remove", "Scan", "Clear", "Copy", "Find", "All", "None", "Invert",
                          "Delete"}));
    QVERIFY(!form->windowIcon().isNull());
}

// Each item is an object name, then the action text, then any shortcut, joined by single spaces; a
// submenu entry is named by its submenu's objectName.
void TestStartup::menuTable_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items"); // caption, tab, shortcut; "-" for a separator

    QTest::newRow("menu bar") << QStringLiteral("menuBar")
                              << QStringList{"&File", "&Edit", "&Help"};
    // For example, "addFiles &Add Files... Ctrl+R" is the action named addFiles with the text
    // "&Add Files..." and the shortcut Ctrl+R.
    QTest::newRow("File") << QStringLiteral("fileMenu")
                          << QStringList{"addFiles &Add Files... Ctrl+R",
                                         "addFolder Add F&older...",
                                         "removeFiles &Remove Files... Ctrl+O",
                                         "scan &Scan Files Ctrl+D",
                                         "clearQueue &Clear File List",
                                         "-",
                                         "saveListAsMenu Save &List As",
                                         "saveSelectionAsMenu Sa&ve Selected As",
                                         "-",
                                         "editPreferences &Preferences...",
                                         "-",
                                         "exit E&xit"};
    QTest::newRow("Save List As") << QStringLiteral("saveListAsMenu")
                                  << QStringList{"saveListAsText D&elimited Text...",
                                                 "saveListAsWebPage &Web Page..."};
    QTest::newRow("Save Selected As") << QStringLiteral("saveSelectionAsMenu")
                                      << QStringList{"saveSelectionAsText &Delimited Text...",
                                                     "saveSelectionAsWebPage &Web Page..."};
    // The double and trailing spaces are part of the action texts and must match exactly.
    QTest::newRow("Edit") << QStringLiteral("editMenu")
                          << QStringList{"addAddress &Add  Address... ",
                                         "-",
                                         "copySelection C&opy  Ctrl+C",
                                         "find &Find... Ctrl+F",
                                         "deleteSelection &Delete Del",
                                         "-",
                                         "selectNone Select &None",
                                         "invertSelection &Invert Selection Ctrl+I",
                                         "-",
                                         "selectAll &Select All Ctrl+A"};
    QTest::newRow("Help") << QStringLiteral("helpMenu")
                          << QStringList{"showHelpTopics H&elp Topics...", "-", "showAbout &About"};
}

void TestStartup::menuTable()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    auto form = start();

    QStringList found;
    // The menu-bar row compares only the top-level texts, with no names and no shortcuts.
    if (menu == QLatin1String("menuBar")) {
        for (const QAction *action : form->menuBar()->actions())
            found << action->text();
    } else {
        // The popup is found by its objectName anywhere below the window; a missing menu fails
        // here, not at the comparison.
        const auto *popup = form->findChild<QMenu *>(menu);
        QVERIFY(popup);
        for (const QAction *action : popup->actions()) {
            if (action->isSeparator()) {
                found << QStringLiteral("-");
                continue;
            }
            // A submenu entry takes its submenu's objectName, which is how "saveListAsMenu"
            // appears in the File row.
            const QString name
                = action->menu() ? action->menu()->objectName() : action->objectName();
            QString item = name + QLatin1Char(' ') + action->text();
            if (!action->shortcut().isEmpty())
                item += QLatin1Char(' ') + action->shortcut().toString();
            found << item;
        }
    }
    QCOMPARE(found, items);
}

// Pairs of widget to focus, action to expect and keys to press, including Del in both lists and
// Ctrl+D from the file scan list.
void TestStartup::menuShortcutsWorkWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Del in the file scan list") << "fileQueueView"
                                               << "deleteSelection" << QKeySequence(Qt::Key_Delete);
    QTest::newRow("Del in the address list") << "addressView"
                                             << "deleteSelection" << QKeySequence(Qt::Key_Delete);
    QTest::newRow("Ctrl+A in the address list")
        << "addressView"
        << "selectAll" << QKeySequence(Qt::CTRL | Qt::Key_A);
    QTest::newRow("Ctrl+C in the address list")
        << "addressView"
        << "copySelection" << QKeySequence(Qt::CTRL | Qt::Key_C);
    QTest::newRow("Ctrl+D in the file scan list") << "fileQueueView"
                                                  << "scan" << QKeySequence(Qt::CTRL | Qt::Key_D);
}

void TestStartup::menuShortcutsWorkWhereverTheFocusIs()
{
    QFETCH(QString, focus);
    QFETCH(QString, action);
    QFETCH(QKeySequence, keys);
    auto form = start();
    form->show();
    // Waits until the window is active, not just exposed, so the key events reach the focused
    // widget.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));

    auto *command = form->findChild<QAction *>(action);
    QVERIFY(command);
    command->setEnabled(true); // whether its group is built yet or not
    // Counts the triggers, so the test can show that the key sequence fires the action exactly
    // once.
    QSignalSpy triggered(command, &QAction::triggered);
    auto *target = form->findChild<QWidget *>(focus);
    target->setFocus();
    // Focus can arrive after the call returns, so QTRY waits for it before the keys are sent.
    QTRY_VERIFY(target->hasFocus());
    QTest::keySequence(target, keys);
    QCOMPARE(triggered.count(), 1);
}

// QTEST_MAIN creates the application and runs every private slot in turn; the moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
