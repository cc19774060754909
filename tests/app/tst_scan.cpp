// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gauge.h"
#include "app/mainwindow.h"
#include "app/progresswindow.h"
#include "app/realdesktop.h"
#include "app/statusline.h"
#include "desktop/errorboxtext.h"
#include "list/addresslistmodel.h"
#include "list/tabbedlistview.h"
#include "settings/settingsstore.h"
#include "support/exportbytes.h"
#include "support/mainwindowfixture.h"
#include "support/numberedaddresses.h"
#include "support/readhold.h"
#include "support/scripteddesktop.h"
#include "support/testfiles.h"
#include "support/unprivileged.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <memory>

using trawlix::MainWindowProbe;

using trawlix::crlfLines;
using trawlix::DesktopCall;
using trawlix::numbered;
using trawlix::numberedRange;
using trawlix::ScriptedDesktop;

namespace {

const QString Completed = QStringLiteral(" - Scan Completed");
const QString Denied = QStringLiteral(" - Access Denied");
const QString Plus = QStringLiteral(" + Plus ");
const QString Minus = QStringLiteral(" - Minus");
const QString Preparing = QStringLiteral("Preparing to Scan Files....Please Wait");
const QString Scanning = QStringLiteral("Scanning File....Please Wait");
const QString Rebuilding = QStringLiteral("Rebuilding List Indexes....Please Wait");

// Answers like the scripted desktop, and notes how the window looked while each file
// dialog was open.
class ProbingDesktop : public ScriptedDesktop
{
public:
    MainWindow *form = nullptr;
    QList<bool> panelEnabledAtDialog;
    QList<bool> progressShownAtDialog;

    QStringList openFiles(QWidget *owner, const trawlix::FileDialogSetup &setup) override
    {
        note();
        return ScriptedDesktop::openFiles(owner, setup);
    }
    QString saveFile(QWidget *owner, const trawlix::FileDialogSetup &setup) override
    {
        note();
        if (duringSave)
            duringSave();
        if (realSaveDialogs)
            return trawlix::RealDesktop().saveFile(owner, setup);
        return ScriptedDesktop::saveFile(owner, setup);
    }

    // Runs while a save dialog is open, as the user's other doings would.
    std::function<void()> duringSave;
    // The program's own save dialog instead of a scripted answer.
    bool realSaveDialogs = false;

private:
    void note()
    {
        panelEnabledAtDialog << MainWindowProbe(*form).toolPanel()->isEnabled();
        progressShownAtDialog << MainWindowProbe(*form).progress()->isVisible();
    }
};

// Records what the progress window shows each time it is painted: its caption, and the
// file scan list's caption line while a file is read. The progress window is shown and
// exposed beforehand, so that the scan's own paints happen at once (the offscreen
// platform exposes a newly shown window only when events are next processed).
class PaintProbe : public QObject
{
public:
    explicit PaintProbe(MainWindow *form)
        : m_form(form)
    {
        // Events first: an earlier scan's hiding may not have reached the window yet.
        QCoreApplication::processEvents();
        MainWindowProbe(*form).progress()->show();
        if (!QTest::qWaitForWindowExposed(MainWindowProbe(*form).progress()))
            qWarning("progress window not exposed");
        QCoreApplication::processEvents();
        MainWindowProbe(*form).progress()->captionLabel()->installEventFilter(this);
        MainWindowProbe(*form).progress()->gauge()->installEventFilter(this);
    }

    QStringList captions;  // successive distinct captions
    QStringList scanLines; // successive distinct "Scanning File : " lines

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        const QString caption = MainWindowProbe(*m_form).progress()->captionLabel()->text();
        if (watched == MainWindowProbe(*m_form).progress()->captionLabel()
            && (captions.isEmpty() || captions.last() != caption))
            captions << caption;
        // The gauge moves once the line is set.
        const QString line = MainWindowProbe(*m_form).fileQueueCaption()->text();
        if (line.startsWith(QLatin1String("Scanning File : "))
            && (scanLines.isEmpty() || scanLines.last() != line))
            scanLines << line;
        return false;
    }

private:
    MainWindow *m_form;
};

} // namespace

// Queueing files, scanning them into the address list, and cutting a list that outgrows
// Listmax into overflow files. The start folder, m_start, holds the files to scan and is
// the open folder.
class TestScan : public QObject, protected trawlix::MainWindowFixture<ProbingDesktop>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void queueingAsksAndAppends_data();
    void queueingAsksAndAppends();
    void cancelledQueueingChangesNothing();
    void toolButtonsRunTheCommands();
    void clearFileListEmptiesOnlyTheQueue();

    void scanMergesAddingAndRemovingFiles_data();
    void scanMergesAddingAndRemovingFiles();
    void scanShowsProgressAndEndsUsable();
    void emptyQueueKeepsEntriesButNotTheSelection();
    void secondScanDropsMarkedEntriesFirst_data();
    void secondScanDropsMarkedEntriesFirst();
    void unreadableEntriesAreDeniedAndTheScanGoesOn();
    void fileThatCannotBeWrittenIsScanned();
    void commandsDuringAScanDoNothing();
    void helpAnswersWhileAFileIsRead();
    void numbersSwitchAsTheScanStarts();
    void gaugeOfAFileBeyond32Bits();
    void gaugeRunsOverTheWholeScan();
    void cancelStopsTheScan_data();
    void cancelStopsTheScan();
    void cancelWhileAnOverflowPromptWaits();
    void cancelReachableFromARealOverflowQuestion();
    void cancelButtonOnlyDuringAScan();
    void cancelAmongManyInstantFiles();

    void overflowPagesGoToNumberedFiles_data();
    void overflowPagesGoToNumberedFiles();
    void promptedSave_data();
    void promptedSave();
    void secondScanOverwritesFile1();
    void removalsComeAfterTheCut_data();
    void removalsComeAfterTheCut();
    void unwritableOverflowFileLosesNothing();
    void overflowFileNeverReplacesAnUnreadQueuedFile_data();
    void overflowFileNeverReplacesAnUnreadQueuedFile();

private:
    // A main window started on settings with these values (others as at a first start).
    void start(const QString &listmax = QString(), bool autosave = false,
               const QString &saveto = QString());
    QString writeFile(const QString &name, const QByteArray &bytes);
    void queue(const QStringList &paths, bool adding = true);
    void scan() { probe().action("scan")->trigger(); }
    QStringList queueEntries() const { return probe().fileQueue()->stringList(); }
    QStringList listEntries() const { return probe().addresses()->entries(); }
    QString countsLine() const { return probe().countsLine()->text(); }
    void verifyUsable();

    std::unique_ptr<QTemporaryDir> m_save; // the save folder
};

void TestScan::initTestCase()
{
    MainWindowFixture::initTestCase();
}

void TestScan::init()
{
    MainWindowFixture::init();
    m_save = std::make_unique<QTemporaryDir>();
    QVERIFY(m_save->isValid());
}

void TestScan::cleanup()
{
    MainWindowFixture::cleanup();
}

void TestScan::start(const QString &listmax, bool autosave, const QString &saveto)
{
    storeSettings([&](SettingsStore &stored) {
        stored.saveTo = saveto.isEmpty() ? m_save->path() : saveto;
        stored.listMax = listmax;
        stored.autosave = autosave ? QStringLiteral("Yes") : QString();
    });

    makeWindow();
    m_desktop->form = m_form.get();
    showWindow();
}

QString TestScan::writeFile(const QString &name, const QByteArray &bytes)
{
    return trawlix::makeFile(m_start->filePath(name), bytes);
}

void TestScan::queue(const QStringList &paths, bool adding)
{
    m_desktop->answerOpenFiles(paths);
    (adding ? probe().action("addFiles") : probe().action("removeFiles"))->trigger();
}

void TestScan::verifyUsable()
{
    QVERIFY(!probe().busy());
    QVERIFY(!probe().progress()->isVisible());
    QVERIFY(probe().toolPanel()->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(probe().fileQueueCaption()->text(), QStringLiteral("File Scan List"));
}

void TestScan::queueingAsksAndAppends_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("panelEnabled");
    QTest::newRow("Add Files") << true << "Select Files to Add Addresses From" << Plus << false;
    QTest::newRow("Remove Files") << false << "Select Files to Remove Addresses From" << Minus
                                  << true;
}

void TestScan::queueingAsksAndAppends()
{
    QFETCH(bool, adding);
    QFETCH(QString, title);
    QFETCH(QString, marker);
    QFETCH(bool, panelEnabled);
    start();
    queue({QStringLiteral("/earlier.txt")}, true);
    m_desktop->clearCalls();
    m_desktop->panelEnabledAtDialog.clear();
    // The open folder setting is read at every use.
    probe().settings()->openFrom = QStringLiteral("/srv/mail");

    // In the order the dialog gives them, not sorted.
    queue({QStringLiteral("/b/second.htm"), QStringLiteral("/a/first.txt")}, adding);

    const QList<DesktopCall> calls = m_desktop->calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].kind, DesktopCall::Kind::OpenFiles);
    QCOMPARE(calls[0].title, title);
    QCOMPARE(
        calls[0].filter,
        QStringLiteral("Text files (*.TXT)|*.TXT|HTML files (*.HTM)|*.HTM|All Files (*.*)|*.*|"));
    QCOMPARE(calls[0].filterIndex, 3);
    QCOMPARE(calls[0].folder, QStringLiteral("/srv/mail"));
    QCOMPARE(calls[0].fileName, QString());
    QVERIFY(calls[0].multiSelect);
    // Add Files disables the tool panel while its dialog is open; Remove Files does not.
    QCOMPARE(m_desktop->panelEnabledAtDialog, QList<bool>{panelEnabled});
    QVERIFY(probe().toolPanel()->isEnabled());
    QVERIFY(!QApplication::overrideCursor());

    const QStringList added
        = {QStringLiteral("/b/second.htm") + marker, QStringLiteral("/a/first.txt") + marker};
    QCOMPARE(queueEntries(), QStringList{QStringLiteral("/earlier.txt") + Plus} + added);
    QCOMPARE(probe().chosenFiles(), added);

    // Read back by position: the last eight characters are the mode.
    QCOMPARE(m_form->isRemovingEntry(added[0]), !adding);
    QCOMPARE(m_form->queuedPath(added[0]), QStringLiteral("/b/second.htm"));
    QVERIFY(!m_form->isRemovingEntry(QStringLiteral("/x - minus")));
}

void TestScan::cancelledQueueingChangesNothing()
{
    start();
    queue({QStringLiteral("/kept.txt")});
    queue({}, true);
    queue({}, false);
    QCOMPARE(queueEntries(), QStringList{QStringLiteral("/kept.txt") + Plus});
    QCOMPARE(probe().chosenFiles().size(), 1);
    QVERIFY(probe().toolPanel()->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
}

void TestScan::toolButtonsRunTheCommands()
{
    start();
    const QString file = writeFile(QStringLiteral("a.txt"), "mail anna.lee@example.com now");
    m_desktop->answerOpenFiles({file});
    probe().toolButton("addFilesButton")->click();
    m_desktop->answerOpenFiles({file});
    probe().toolButton("removeFilesButton")->click();
    QCOMPARE(queueEntries(), (QStringList{file + Plus, file + Minus}));
    probe().toolButton("scanButton")->click();
    QCOMPARE(queueEntries(), (QStringList{file + Plus + Completed, file + Minus + Completed}));
    probe().toolButton("clearQueueButton")->click();
    QVERIFY(queueEntries().isEmpty());
}

void TestScan::clearFileListEmptiesOnlyTheQueue()
{
    start();
    probe().addresses()->addEntry(QStringLiteral("kept@example.com"));
    queue({QStringLiteral("/one.txt"), QStringLiteral("/two.txt")});
    probe().action("clearQueue")->trigger();
    QVERIFY(queueEntries().isEmpty());
    QCOMPARE(listEntries(), QStringList{QStringLiteral("kept@example.com")});
    QVERIFY(m_desktop->errors().isEmpty());
}

void TestScan::scanMergesAddingAndRemovingFiles_data()
{
    QTest::addColumn<QStringList>("typed");  // entries added by hand before the scan
    QTest::addColumn<QStringList>("queued"); // "a+" adds file a, "a-" removes with it
    QTest::addColumn<QStringList>("expected");

    // a.txt yields anna.lee@example.com and bob.ross@example.org; b.txt bob.ross@example.org.
    const QString anna = QStringLiteral("anna.lee@example.com");
    const QString bob = QStringLiteral("bob.ross@example.org");
    const QString carl = QStringLiteral("carl.typed@example.net");
    QTest::newRow("adding file") << QStringList{carl} << QStringList{"a+"}
                                 << QStringList{anna, bob, carl};
    QTest::newRow("same file twice")
        << QStringList{} << QStringList{"a+", "a+"} << QStringList{anna, bob};
    QTest::newRow("adding, then removing the same file")
        << QStringList{bob, carl} << QStringList{"a+", "a-"} << QStringList{carl};
    QTest::newRow("removing, then adding the same file")
        << QStringList{bob, carl} << QStringList{"a-", "a+"} << QStringList{anna, bob, carl};
    QTest::newRow("removing strikes only its own addresses")
        << QStringList{} << QStringList{"a+", "b-"} << QStringList{anna};
    // Removal is byte for byte: an entry typed with capitals stays, and a found address
    // equal to it in another case is not added beside it.
    QTest::newRow("typed with capitals, removing file")
        << QStringList{"Bob.Ross@Example.org"} << QStringList{"b-"}
        << QStringList{"Bob.Ross@Example.org"};
    QTest::newRow("typed with capitals, adding file")
        << QStringList{"Bob.Ross@Example.org"} << QStringList{"a+"}
        << QStringList{anna, "Bob.Ross@Example.org"};
}

void TestScan::scanMergesAddingAndRemovingFiles()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, queued);
    QFETCH(QStringList, expected);
    start();
    const QString a = writeFile(QStringLiteral("a.txt"),
                                "From: Anna.Lee@Example.COM\r\nCc: bob.ross@example.org.\r\n"
                                "again anna.lee@example.com, short a@b.cd\r\n");
    const QString b
        = writeFile(QStringLiteral("b.txt"), "<a href=\"mailto:BOB.ROSS@EXAMPLE.ORG\">Bob</a>");
    for (const QString &entry : typed)
        QVERIFY(probe().addresses()->addEntry(entry));
    QStringList queuedEntries;
    for (const QString &item : queued) {
        const QString path = item.startsWith(u'a') ? a : b;
        const bool adding = item.endsWith(u'+');
        queue({path}, adding);
        queuedEntries << path + (adding ? Plus : Minus) + Completed;
    }

    scan();

    QCOMPARE(listEntries(), expected);
    QCOMPARE(queueEntries(), queuedEntries);
    QCOMPARE(countsLine(),
             QStringLiteral("Addresses displayed: %1   Selected: 0   Files Saved:  0")
                 .arg(expected.size()));
    QVERIFY(m_desktop->errors().isEmpty());
    verifyUsable();
}

void TestScan::scanShowsProgressAndEndsUsable()
{
    start();
    const QByteArray text = "one carla.mayer@example.com two\n";
    const QString path = writeFile(QStringLiteral("mail.txt"), text);
    queue({path});
    PaintProbe paints(m_form.get());

    scan();

    QCOMPARE(paints.captions, (QStringList{Preparing, Scanning, Rebuilding}));
    QCOMPARE(paints.scanLines, QStringList{QStringLiteral("Scanning File : ") + path});
    // The gauge ran over the file's bytes to the end.
    QVERIFY(probe().progress()->gauge()->isHidden()); // hidden again for the last caption
    QCOMPARE(probe().progress()->gauge()->maximum(), 0);
    QCOMPARE(listEntries(), QStringList{QStringLiteral("carla.mayer@example.com")});
    QCOMPARE(probe().displayedCount(), 1);
    verifyUsable();
}

void TestScan::emptyQueueKeepsEntriesButNotTheSelection()
{
    start();
    const QStringList kept
        = {QStringLiteral("anna.lee@example.com"), QStringLiteral("Bob@Example.org")};
    for (const QString &entry : kept)
        probe().addresses()->addEntry(entry);
    probe().addressView()->selectAllEntries();
    QCOMPARE(probe().selectedCount(), 2);
    PaintProbe paints(m_form.get());

    scan();

    QCOMPARE(listEntries(), kept);
    QCOMPARE(probe().addressView()->selectedCount(), 0);
    QCOMPARE(countsLine(),
             QStringLiteral("Addresses displayed: 2   Selected: 0   Files Saved:  0"));
    QCOMPARE(paints.captions, (QStringList{Preparing, Rebuilding}));
    verifyUsable();
}

void TestScan::secondScanDropsMarkedEntriesFirst_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain folder") << QStringLiteral("plain");
    // A path holding a suffix leaves the queue unread, like an entry already scanned.
    QTest::newRow("folder named like a completed entry") << QStringLiteral("x - Scan Completed");
    QTest::newRow("folder named like a denied entry") << QStringLiteral("y - Access Denied");
}

void TestScan::secondScanDropsMarkedEntriesFirst()
{
    QFETCH(QString, folder);
    start();
    const QString first = writeFile(QStringLiteral("first.txt"), "anna.lee@example.com");
    const QString gone = m_start->filePath(QStringLiteral("gone.txt"));
    queue({first, gone});
    scan();
    QCOMPARE(queueEntries(), (QStringList{first + Plus + Completed, gone + Plus + Denied}));

    const QString second
        = writeFile(folder + QStringLiteral("/second.txt"), "bob.ross@example.org");
    queue({second});
    PaintProbe paints(m_form.get());
    scan();

    const bool marked = folder != QLatin1String("plain");
    QCOMPARE(queueEntries(), marked ? QStringList() : QStringList{second + Plus + Completed});
    QStringList expected{QStringLiteral("anna.lee@example.com")};
    if (!marked)
        expected << QStringLiteral("bob.ross@example.org");
    QCOMPARE(listEntries(), expected);
    // Nothing of the first scan's files was read again.
    QCOMPARE(paints.scanLines,
             marked ? QStringList() : QStringList{QStringLiteral("Scanning File : ") + second});
}

void TestScan::unreadableEntriesAreDeniedAndTheScanGoesOn()
{
    start();
    const QString vanished = writeFile(QStringLiteral("vanished.txt"), "anna.lee@example.com");
    const QString folder = m_start->filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkpath(folder));
    const QString last = writeFile(QStringLiteral("last.txt"), "bob.ross@example.org");
    const QString empty = writeFile(QStringLiteral("empty.txt"), "");
    queue({vanished, folder});
    queue({last}, false);
    queue({last, empty});
    QVERIFY(QFile::remove(vanished));

    scan();

    QCOMPARE(
        queueEntries(),
        (QStringList{vanished + Plus + Denied, folder + Plus + Denied, last + Minus + Completed,
                     last + Plus + Completed, empty + Plus + Completed}));
    QCOMPARE(listEntries(), QStringList{QStringLiteral("bob.ross@example.org")});
    QVERIFY(m_desktop->errors().isEmpty());
    verifyUsable();
}

void TestScan::fileThatCannotBeWrittenIsScanned()
{
    RUN_AS_UNPRIVILEGED_USER(); // root may open any file for writing
    start();
    // Regression: queued files were opened for writing, so a file the user may only read
    // (most files on Linux that are not the user's own) ended as denied.
    const QString readOnly = writeFile(QStringLiteral("readonly.txt"), "anna.lee@example.com");
    const QString unreadable = writeFile(QStringLiteral("unreadable.txt"), "bob.ross@example.org");
    QVERIFY(
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(QFile::setPermissions(unreadable, {}));
    queue({readOnly, unreadable});

    scan();

    QCOMPARE(queueEntries(),
             (QStringList{readOnly + Plus + Completed, unreadable + Plus + Denied}));
    QCOMPARE(listEntries(), QStringList{QStringLiteral("anna.lee@example.com")});
    verifyUsable();
}

void TestScan::commandsDuringAScanDoNothing()
{
    start(QStringLiteral("2"), true);
    const QString first
        = writeFile(QStringLiteral("first.txt"),
                    "anna.lee@example.com bob.ross@example.org carl.west@example.net");
    const QString second = writeFile(QStringLiteral("second.txt"), "dora.kent@example.com");
    queue({first, second});
    m_desktop->clearCalls();
    m_desktop->answerOpenFiles({QStringLiteral("/not/queued.txt")});
    m_desktop->answerConfirm(true);

    const QList<QAction *> commands = {probe().action("scan"),
                                       probe().action("addFiles"),
                                       probe().action("removeFiles"),
                                       probe().action("clearQueue"),
                                       probe().action("editPreferences"),
                                       probe().action("exit")};
    // Shown disabled, shortcuts included; only Help and About answer.
    QStringList enabledDuringScan;
    const auto tryAll = [&] {
        QVERIFY(probe().busy());
        for (QAction *action : m_form->findChildren<QAction *>()) {
            if (!action->objectName().isEmpty() && !action->menu() && action->isEnabled())
                enabledDuringScan << action->objectName();
        }
        QTest::keyClick(probe().addressView(), Qt::Key_A, Qt::ControlModifier); // Select All
        for (QAction *action : commands)
            action->trigger();
        probe().toolButton("scanButton")->click(); // the tool panel is disabled
    };
    // While the first file is being read...
    trawlix::ReadHold hold("first.txt");
    bool triedWhileReading = false;
    hold.onHeld = [&] {
        tryAll();
        triedWhileReading = true;
        hold.release();
    };
    probe().readStep() = hold.step();
    // ...and as the results show, when the first overflow file has been written.
    int savedBefore = -1;
    int savedAfter = -1;
    connect(probe().fileQueue(), &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex &, const QModelIndex &last) {
                if (last.row() != 1 || savedBefore >= 0)
                    return;
                savedBefore = probe().pagesSaved();
                tryAll();
                savedAfter = probe().pagesSaved();
            });

    scan();

    QVERIFY(triedWhileReading);
    enabledDuringScan.removeDuplicates();
    QCOMPARE(enabledDuringScan,
             (QStringList{QStringLiteral("showHelpTopics"), QStringLiteral("showAbout")}));
    for (QAction *action : m_form->findChildren<QAction *>())
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    QCOMPARE(savedBefore, 1);
    QCOMPARE(savedAfter, 1);
    QCOMPARE(queueEntries(), (QStringList{first + Plus + Completed, second + Plus + Completed}));
    QCOMPARE(listEntries(),
             (QStringList{QStringLiteral("carl.west@example.net"),
                          QStringLiteral("dora.kent@example.com")}));
    QCOMPARE(probe().pagesSaved(), 1);
    QVERIFY2(m_desktop->calls().isEmpty(), qPrintable(m_desktop->calls().value(0).toString()));
    QVERIFY(!m_desktop->allAnswersUsed());
    QVERIFY(m_form->isVisible());
    verifyUsable();
}

void TestScan::helpAnswersWhileAFileIsRead()
{
    // What is not refused while busy now works during a file, not only between files.
    start();
    const QString path = writeFile(QStringLiteral("mail.txt"),
                                   "anna.lee@example.com " + QByteArray(64 * 1024, ' '));
    queue({path});
    m_desktop->clearCalls();
    trawlix::ReadHold hold("mail.txt");
    bool busyMeanwhile = false;
    hold.onHeld = [&] {
        busyMeanwhile = probe().busy();
        probe().action("showHelpTopics")->trigger();
        hold.release();
    };
    probe().readStep() = hold.step();

    scan();

    QVERIFY(busyMeanwhile);
    QCOMPARE(m_desktop->calls().size(), 1);
    QCOMPARE(m_desktop->calls().first().kind, DesktopCall::Kind::Help);
    QCOMPARE(queueEntries(), QStringList{path + Plus + Completed});
    QCOMPARE(listEntries(), QStringList{QStringLiteral("anna.lee@example.com")});
    verifyUsable();
}

void TestScan::numbersSwitchAsTheScanStarts()
{
    // Files are read ahead, so every file of a scan is read with the switch as the scan
    // found it; the switch cannot change meanwhile (Preferences is refused while busy).
    start();
    const QString path = writeFile(QStringLiteral("digits.txt"), "write to anna.lee2@example.com");
    queue({path, path});
    probe().numbers() = true;
    connect(probe().fileQueue(), &QAbstractItemModel::dataChanged, this,
            [this] { probe().numbers() = false; });
    scan();
    QCOMPARE(listEntries(), QStringList{QStringLiteral("anna.lee2@example.com")});
    QVERIFY(!probe().numbers());

    // Without digits "2" ends the token and "@example.com" alone is no address.
    queue({path});
    probe().addresses()->clear();
    scan();
    QVERIFY(listEntries().isEmpty());
}

void TestScan::gaugeOfAFileBeyond32Bits()
{
    start();
    // Sparse: 2.5 GiB of zeros that take no disk, with one address at the end.
    const QString path = m_start->filePath(QStringLiteral("huge.bin"));
    const qint64 size = (qint64(5) << 29) + 64;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size - 32));
        QVERIFY(file.seek(size - 32));
        QCOMPARE(file.write(" ellen.ford@example.com ........", 32), qint64(32));
    }
    queue({path});
    int maximum = -1;
    int position = -1;
    // Read when the file's entry gets its suffix, right after the file.
    connect(probe().fileQueue(), &QAbstractItemModel::dataChanged, this, [&] {
        maximum = probe().progress()->gauge()->maximum();
        position = probe().progress()->gauge()->position();
    });

    scan();

    QCOMPARE(queueEntries(), QStringList{path + Plus + Completed});
    QCOMPARE(listEntries(), QStringList{QStringLiteral("ellen.ford@example.com")});
    // The file's bytes fit the gauge's 32 bits, and the end reads 100%.
    QVERIFY(maximum > 0);
    QCOMPARE(position, maximum);
}

void TestScan::gaugeRunsOverTheWholeScan()
{
    start();
    QStringList paths;
    for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        paths << writeFile(QString::fromLatin1(name), "anna.lee@example.com");
    queue(paths);
    // As each file's result shows: how far the gauge is, and the file the status line names.
    QList<double> shares;
    QStringList lines;
    connect(probe().fileQueue(), &QAbstractItemModel::dataChanged, this, [&] {
        shares << double(probe().gauge()->position()) / probe().gauge()->maximum();
        lines << probe().fileQueueCaption()->text();
    });
    // The third file is held a while: the first two show their results before it is read.
    trawlix::ReadHold hold("c.txt");
    hold.onHeld = [&] { QTimer::singleShot(50, this, [&] { hold.release(); }); };
    probe().readStep() = hold.step();

    scan();

    QVERIFY(shares.size() >= 2);
    QVERIFY(std::is_sorted(shares.cbegin(), shares.cend()));
    QVERIFY2(shares.constFirst() < 1, qPrintable(QString::number(shares.constFirst())));
    QCOMPARE(shares.constLast(), 1.0);
    QVERIFY(lines.contains(QStringLiteral("Scanning File : ") + paths[2]));
}

void TestScan::cancelStopsTheScan_data()
{
    QTest::addColumn<bool>("laterFile"); // a first file is read and merged before the held one
    QTest::addColumn<QString>("how");
    QTest::newRow("first file, Cancel button") << false << "button";
    QTest::newRow("first file, Escape in the progress window") << false << "escape progress";
    QTest::newRow("first file, Escape in the main window") << false << "escape main";
    QTest::newRow("later file, Cancel button") << true << "button";
    QTest::newRow("later file, Escape in the progress window") << true << "escape progress";
    QTest::newRow("first file, the progress window's close box") << false << "close box";
    QTest::newRow("later file, the progress window's close box") << true << "close box";
}

void TestScan::cancelStopsTheScan()
{
    QFETCH(bool, laterFile);
    QFETCH(QString, how);
    start(QStringLiteral("2"), true);
    const QString typed = QStringLiteral("kept.typed@example.net");
    probe().addresses()->addEntry(typed);
    // Three addresses and the typed one: one overflow page of two, two left.
    const QString one
        = writeFile(QStringLiteral("one.txt"),
                    "anna.lee@example.com bob.ross@example.org carl.west@example.net");
    // Many blocks: the held read stops in the middle.
    QByteArray bigText = "dora.kent@example.com ";
    bigText += QByteArray(256 * 1024, ' ') + "ed.north@example.com";
    const QString big = writeFile(QStringLiteral("big.txt"), bigText);
    const QString after = writeFile(QStringLiteral("after.txt"), "fay.wray@example.com");
    queue(laterFile ? QStringList{one, big, after} : QStringList{big, after});

    trawlix::ReadHold hold("big.txt");
    QElapsedTimer sinceCancel;
    bool progressShown = false;
    hold.onHeld = [&] {
        // The first file may still be on its way to the list (files are read two at once):
        // Cancel comes once its suffix shows, as the user would see it.
        if (laterFile)
            QTRY_VERIFY(queueEntries().constFirst().endsWith(Completed));
        progressShown
            = probe().progress()->isVisible() && probe().progress()->cancelButton()->isVisible();
        sinceCancel.start();
        if (how == QLatin1String("button"))
            probe().progress()->cancelButton()->click();
        else if (how == QLatin1String("escape progress"))
            QTest::keyClick(probe().progress(), Qt::Key_Escape);
        else if (how == QLatin1String("close box"))
            probe().progress()->close();
        else {
            QApplication::setActiveWindow(m_form.get()); // as a click on it would
            QTest::keyClick(probe().addressView(), Qt::Key_Escape);
        }
    };
    probe().readStep() = hold.step();

    scan();

    QVERIFY(sinceCancel.isValid());
    QVERIFY2(sinceCancel.elapsed() < 200, qPrintable(QString::number(sinceCancel.elapsed())));
    QVERIFY(progressShown);
    QVERIFY(hold.stopped);
    // The file being read adds nothing and keeps no suffix, nor do the later ones; what came
    // before stays, overflow file included.
    const QStringList earlier = laterFile ? QStringList{one + Plus + Completed} : QStringList();
    QCOMPARE(queueEntries(), earlier + (QStringList{big + Plus, after + Plus}));
    if (laterFile) {
        QCOMPARE(listEntries(), (QStringList{QStringLiteral("carl.west@example.net"), typed}));
        QFile page(m_save->filePath(QStringLiteral("File1.txt")));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QCOMPARE(page.readAll(), QByteArray("anna.lee@example.com\r\nbob.ross@example.org\r\n"));
        QCOMPARE(probe().pagesSaved(), 1);
    } else {
        QCOMPARE(listEntries(), QStringList{typed});
        QVERIFY(QDir(m_save->path()).isEmpty());
    }
    QCOMPARE(countsLine(),
             QStringLiteral("Addresses displayed: %1   Selected: 0   Files Saved:  %2")
                 .arg(listEntries().size())
                 .arg(laterFile ? 1 : 0));
    QVERIFY(!probe().progress()->cancelButton()->isVisible());
    QVERIFY(m_desktop->errors().isEmpty());
    QCOMPARE(probe().statusLine()->text(), QStringLiteral("Scan cancelled"));
    verifyUsable();

    // The next Scan reads the file again.
    probe().readStep() = {};
    probe().settings()->listMax = QStringLiteral("100");
    scan();
    QCOMPARE(probe().statusLine()->text(), QString());
    QCOMPARE(queueEntries(), (QStringList{big + Plus + Completed, after + Plus + Completed}));
    QVERIFY(listEntries().contains(QStringLiteral("ed.north@example.com")));
    QVERIFY(listEntries().contains(QStringLiteral("fay.wray@example.com")));
}

void TestScan::cancelAmongManyInstantFiles()
{
    // Regression: files read faster than the window applies them were applied all in one
    // go, so the window stopped answering and Cancel was seen only once every file was in.
    // Each file here reads in a fifth of a millisecond, and showing each result takes a
    // millisecond (a slow redraw, however many are shown at a time), so once the first are
    // shown a result is always waiting.
    start();
    const QString tiny = writeFile(QStringLiteral("tiny.txt"), "tiny@example.com");
    constexpr int Files = 1000;
    queue(QStringList(Files, tiny));
    connect(probe().fileQueue(), &QAbstractItemModel::dataChanged, this,
            [](const QModelIndex &first, const QModelIndex &last) {
                QThread::msleep(last.row() - first.row() + 1);
            });
    std::atomic<int> reads{0};
    probe().readStep()
        = [&](const trawlix::OpenedFile &, trawlix::Recogniser &, trawlix::WorkingList &,
              const trawlix::ReadObserver &) -> std::optional<trawlix::ReadOutcome> {
        // Just slow enough that the first results are shown before the last are read.
        QThread::usleep(200);
        if (++reads == 20)
            QMetaObject::invokeMethod(
                m_form.get(), [this] { probe().progress()->cancelButton()->click(); },
                Qt::QueuedConnection);
        return trawlix::ReadOutcome::Completed;
    };

    scan();

    const QStringList entries = queueEntries();
    const auto done = std::count_if(entries.cbegin(), entries.cend(),
                                    [](const QString &entry) { return entry.endsWith(Completed); });
    QVERIFY2(done < Files / 2, qPrintable(QStringLiteral("%1 files applied").arg(done)));
    QCOMPARE(entries.mid(done), QStringList(Files - done, tiny + Plus));
    verifyUsable();
}

void TestScan::cancelWhileAnOverflowPromptWaits()
{
    start(QStringLiteral("100"), false);
    const QString many
        = writeFile(QStringLiteral("many.txt"), numberedRange(1, 250).join(u'\n').toLatin1());
    const QString after = writeFile(QStringLiteral("after.txt"), "zed.last@example.com");
    queue({many, after});
    m_desktop->clearCalls();
    m_desktop->answerSaveFile(m_save->filePath(QStringLiteral("chosen.txt")));
    m_desktop->answerSaveFile(m_save->filePath(QStringLiteral("never.txt")));
    // Cancel comes while the first page's question is open.
    m_desktop->duringSave = [this] { probe().progress()->cancelButton()->click(); };

    scan();

    // That page is saved as answered; no further page is cut or asked for, and its entries
    // stay in the list, for the next scan to cut; the next file is not read.
    QCOMPARE(m_desktop->calls().size(), 1);
    QFile page(m_save->filePath(QStringLiteral("chosen.txt")));
    QVERIFY(page.open(QIODevice::ReadOnly));
    QCOMPARE(page.readAll(), crlfLines(numberedRange(1, 100)));
    QVERIFY(!QFile::exists(m_save->filePath(QStringLiteral("never.txt"))));
    QCOMPARE(queueEntries(), (QStringList{many + Plus + Completed, after + Plus}));
    QCOMPARE(listEntries(), numberedRange(101, 250));
    QCOMPARE(probe().pagesSaved(), 1);
    verifyUsable();
}

void TestScan::cancelReachableFromARealOverflowQuestion()
{
    start(QStringLiteral("100"), false);
    const QString many
        = writeFile(QStringLiteral("many.txt"), numberedRange(1, 250).join(u'\n').toLatin1());
    const QString after = writeFile(QStringLiteral("after.txt"), "zed.last@example.com");
    queue({many, after});
    m_desktop->realSaveDialogs = true;
    int questions = 0;
    bool progressShown = false;
    m_desktop->duringSave = [&] {
        ++questions;
        // Once the question is up: a click on Cancel the way the window system delivers it
        // (a window blocked by a modal dialog never gets it), then Escape in the question.
        QTimer::singleShot(0, this, [&] {
            auto *question = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ProgressWindow *progress = probe().progress();
            progressShown = progress->isVisible();
            QTest::mouseClick(progress->windowHandle(), Qt::LeftButton, {},
                              progress->cancelButton()->geometry().center());
            if (question)
                QTest::keyClick(question->windowHandle(), Qt::Key_Escape);
        });
    };

    scan();

    // The first page is dropped and the user told so; the scan ends there, the rest kept.
    QCOMPARE(questions, 1);
    QVERIFY(progressShown);
    QCOMPARE(queueEntries(), (QStringList{many + Plus + Completed, after + Plus}));
    QCOMPARE(listEntries(), numberedRange(101, 250));
    QCOMPARE(m_desktop->messages(),
             QStringList{QStringLiteral("100 addresses were not saved: their overflow pages were "
                                        "cancelled, and they are no longer in the list.")});
    QCOMPARE(probe().statusLine()->text(), QStringLiteral("Scan cancelled"));
    verifyUsable();
}

void TestScan::cancelButtonOnlyDuringAScan()
{
    start();
    QVERIFY(probe().progress()->cancelButton()->isHidden());
    QCOMPARE(probe().progress()->size(), QSize(262, 43));
    bool shownDuringScan = false;
    QSize sizeDuringScan;
    connect(probe().fileQueue(), &QAbstractItemModel::dataChanged, this, [&] {
        shownDuringScan = probe().progress()->cancelButton()->isVisible();
        sizeDuringScan = probe().progress()->size();
    });
    queue({writeFile(QStringLiteral("a.txt"), "anna.lee@example.com")});
    scan();
    QVERIFY(shownDuringScan);
    QCOMPARE(sizeDuringScan.width(), 262);
    QVERIFY(sizeDuringScan.height() > 43);
    QVERIFY(probe().progress()->cancelButton()->isHidden());
    QCOMPARE(probe().progress()->size(), QSize(262, 43));
    // Without a scan, Cancel does nothing (another long command's progress has no button).
    m_form->cancelScan();
    verifyUsable();
}

void TestScan::overflowPagesGoToNumberedFiles_data()
{
    QTest::addColumn<QString>("listmax");
    QTest::addColumn<int>("found");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("pageLength");

    QTest::newRow("250 over 100") << "100" << 250 << 2 << 100;
    QTest::newRow("exactly Listmax") << "100" << 100 << 0 << 100;
    QTest::newRow("Listmax + 1") << "100" << 101 << 1 << 100;
    QTest::newRow("Listmax 1") << "1" << 3 << 2 << 1;
    // A damaged setting counts as 5000: neither an endless loop nor an error mid-scan.
    QTest::newRow("zero") << "0" << 250 << 0 << 5000;
    QTest::newRow("negative") << "-100" << 250 << 0 << 5000;
    QTest::newRow("not a number") << "lots" << 250 << 0 << 5000;
}

void TestScan::overflowPagesGoToNumberedFiles()
{
    QFETCH(QString, listmax);
    QFETCH(int, found);
    QFETCH(int, pages);
    QFETCH(int, pageLength);
    start(listmax, true);
    QStringList shuffled = numberedRange(1, found);
    std::reverse(shuffled.begin(), shuffled.end());
    queue({writeFile(QStringLiteral("many.txt"), shuffled.join(QLatin1Char(' ')).toLatin1())});
    PaintProbe paints(m_form.get());

    scan();

    QStringList captions = {Preparing, Scanning};
    for (int page = 1; page <= pages; ++page) {
        const QString name = QStringLiteral("File%1.txt").arg(page);
        QFile file(m_save->filePath(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        QCOMPARE(file.readAll(),
                 crlfLines(numberedRange((page - 1) * pageLength + 1, page * pageLength)));
        captions << QStringLiteral("Saving Excess Entrees to ") + name << Rebuilding;
    }
    if (pages == 0)
        captions << Rebuilding;
    QVERIFY(!QFile::exists(m_save->filePath(QStringLiteral("File%1.txt").arg(pages + 1))));
    QCOMPARE(paints.captions, captions);
    QCOMPARE(listEntries(), numberedRange(pages * pageLength + 1, found));
    QCOMPARE(probe().pagesSaved(), pages);
    QCOMPARE(countsLine(),
             QStringLiteral("Addresses displayed: %1   Selected: 0   Files Saved:  %2")
                 .arg(found - pages * pageLength)
                 .arg(pages));
    QVERIFY(m_desktop->calls().size() == 1); // the open dialog only
    verifyUsable();
}

void TestScan::promptedSave_data()
{
    QTest::addColumn<QStringList>("answers"); // per page: a file name, or empty to cancel
    QTest::newRow("first saved, second cancelled") << QStringList{"chosen.txt", ""};
    QTest::newRow("both cancelled") << QStringList{"", ""};
    QTest::newRow("both saved") << QStringList{"one.txt", "two.txt"};
}

void TestScan::promptedSave()
{
    QFETCH(QStringList, answers);
    start(QStringLiteral("100"), false);
    queue({writeFile(QStringLiteral("many.txt"), numberedRange(1, 250).join(u'\n').toLatin1())});
    m_desktop->clearCalls();
    probe().saveDialog().fileName = QStringLiteral("left over.txt"); // from an earlier export
    m_desktop->progressShownAtDialog.clear();
    for (const QString &answer : answers)
        m_desktop->answerSaveFile(answer.isEmpty() ? QString() : m_save->filePath(answer));

    scan();

    const QList<DesktopCall> calls = m_desktop->calls(DesktopCall::Kind::SaveFile);
    QCOMPARE(calls.size(), 2);
    int saved = 0;
    for (int page = 0; page < 2; ++page) {
        QCOMPARE(calls[page].kind, DesktopCall::Kind::SaveFile);
        QCOMPARE(calls[page].title, QStringLiteral("List too large save to file!"));
        QCOMPARE(calls[page].fileName, QString());
        QCOMPARE(calls[page].defaultExt, QStringLiteral(".txt"));
        QCOMPARE(calls[page].filter, QStringLiteral("text (*.txt)|*.txt"));
        if (answers[page].isEmpty())
            continue;
        ++saved;
        QFile file(m_save->filePath(answers[page]));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), crlfLines(numberedRange(page * 100 + 1, page * 100 + 100)));
    }
    // The progress window stays beside the dialog; a cancelled page is gone all the same,
    // and the user is told how many addresses went with it.
    QCOMPARE(m_desktop->progressShownAtDialog, (QList<bool>{true, true}));
    const int dropped = 100 * int(answers.count(QString()));
    QCOMPARE(m_desktop->messages(),
             dropped ? QStringList{QStringLiteral("%1 addresses were not saved: their overflow "
                                                  "pages were cancelled, and they are no longer "
                                                  "in the list.")
                                       .arg(dropped)}
                     : QStringList());
    QCOMPARE(QDir(m_save->path()).entryList(QDir::Files).size(), saved);
    QCOMPARE(listEntries(), numberedRange(201, 250));
    QCOMPARE(probe().pagesSaved(), saved);
    QCOMPARE(countsLine(),
             QStringLiteral("Addresses displayed: 50   Selected: 0   Files Saved:  %1").arg(saved));
    verifyUsable();
}

void TestScan::secondScanOverwritesFile1()
{
    start(QStringLiteral("2"), true);
    queue({writeFile(QStringLiteral("one.txt"),
                     "anna.lee@example.com bob.ross@example.org carl.west@example.net")});
    scan();
    QCOMPARE(probe().pagesSaved(), 1);

    queue({writeFile(QStringLiteral("two.txt"), "dora.kent@example.com ed.north@example.com")});
    scan();

    // The counter starts again at 0, so the first page of this scan is File1.txt again.
    QFile file(m_save->filePath(QStringLiteral("File1.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("carl.west@example.net\r\ndora.kent@example.com\r\n"));
    QVERIFY(!QFile::exists(m_save->filePath(QStringLiteral("File2.txt"))));
    QCOMPARE(probe().pagesSaved(), 1);
    QCOMPARE(listEntries(), QStringList{QStringLiteral("ed.north@example.com")});
}

void TestScan::removalsComeAfterTheCut_data()
{
    QTest::addColumn<bool>("queueRemovals");
    QTest::newRow("removing file") << true;
    // A list made too long by hand is cut by the first file of a scan, not by the scan.
    QTest::newRow("empty queue") << false;
}

void TestScan::removalsComeAfterTheCut()
{
    QFETCH(bool, queueRemovals);
    start(QStringLiteral("100"), true);
    // Typed in by hand, one more than Listmax allows.
    for (const QString &entry : numberedRange(1, 101))
        probe().addresses()->addEntry(entry);
    if (queueRemovals) {
        // Would bring the list back to 96, but the cut comes first.
        queue({writeFile(QStringLiteral("remove.txt"), numberedRange(1, 5).join(u' ').toLatin1())},
              false);
    }

    scan();

    if (queueRemovals) {
        QFile file(m_save->filePath(QStringLiteral("File1.txt")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), crlfLines(numberedRange(1, 100)));
        QCOMPARE(listEntries(), numberedRange(101, 101));
    } else {
        QVERIFY(QDir(m_save->path()).isEmpty());
        QCOMPARE(listEntries(), numberedRange(1, 101));
    }
}

void TestScan::unwritableOverflowFileLosesNothing()
{
    QTemporaryDir blockedParent;
    const QString saveto = blockedParent.filePath(QStringLiteral("save"));
    QVERIFY(QDir().mkpath(saveto));
    start(QStringLiteral("100"), true, saveto);
    // Root may write anywhere, but not into a folder that has become a plain file.
    QVERIFY(QDir(saveto).removeRecursively());
    QFile blocker(saveto);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    probe().addresses()->addEntry(QStringLiteral("Zoe@Example.com"));
    const QString first
        = writeFile(QStringLiteral("first.txt"), numberedRange(1, 250).join(u' ').toLatin1());
    const QString second = writeFile(QStringLiteral("second.txt"), "zed.last@example.com");
    queue({first, second});
    probe().addressView()->selectAllEntries();

    scan();

    const QString target = saveto + QStringLiteral("/File1.txt");
    QCOMPARE(m_desktop->errors(),
             QStringList{trawlix::errorBoxText(QStringLiteral("Cannot create file ") + target
                                               + QStringLiteral(": Not a directory"))});
    // The scan stopped at the page that could not be saved, and kept it.
    QCOMPARE(queueEntries(), (QStringList{first + Plus + Completed, second + Plus}));
    QCOMPARE(listEntries(), numberedRange(1, 250) << QStringLiteral("Zoe@Example.com"));
    QCOMPARE(probe().pagesSaved(), 0);
    QCOMPARE(countsLine(),
             QStringLiteral("Addresses displayed: 251   Selected: 0   Files Saved:  0"));
    verifyUsable();

    // Usable again: with a folder to save in, the next scan goes on with what is left.
    probe().settings()->saveTo = m_save->path();
    scan();
    QCOMPARE(queueEntries(), QStringList{second + Plus + Completed});
    QCOMPARE(probe().pagesSaved(), 2);
    QCOMPARE(listEntries(),
             numberedRange(201, 250)
                 << QStringLiteral("zed.last@example.com") << QStringLiteral("Zoe@Example.com"));
    verifyUsable();
}

void TestScan::overflowFileNeverReplacesAnUnreadQueuedFile_data()
{
    QTest::addColumn<bool>("queuedFirst"); // File1.txt is read before the page is cut
    QTest::addColumn<bool>("removing");
    QTest::newRow("queued after, adding") << false << false;
    QTest::newRow("queued after, removing") << false << true;
    QTest::newRow("read before the page") << true << false;
}

void TestScan::overflowFileNeverReplacesAnUnreadQueuedFile()
{
    QFETCH(bool, queuedFirst);
    QFETCH(bool, removing);
    start(QStringLiteral("2"), true);
    const QString one
        = writeFile(QStringLiteral("one.txt"),
                    "anna.lee@example.com bob.ross@example.org carl.west@example.net");
    // The user's own file, in the save folder under the first overflow file's name.
    const QByteArray own = "zed.last@example.com";
    const QString file1 = trawlix::makeFile(m_save->filePath(QStringLiteral("File1.txt")), own);
    if (queuedFirst) {
        queue({file1, one});
    } else {
        queue({one});
        queue({file1}, !removing);
    }

    scan();

    QFile kept(file1);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    if (queuedFirst) {
        // Read already: the page may replace it.
        QVERIFY(m_desktop->errors().isEmpty());
        QCOMPARE(kept.readAll(), QByteArray("anna.lee@example.com\r\nbob.ross@example.org\r\n"));
        return;
    }
    QCOMPARE(m_desktop->errors(),
             QStringList{QStringLiteral("The overflow file %1 would replace %2, which is queued "
                                        "and not yet read; the scan stopped there.")
                             .arg(file1, file1)});
    QCOMPARE(kept.readAll(), own);
    QCOMPARE(queueEntries(),
             (QStringList{one + Plus + Completed, file1 + (removing ? Minus : Plus)}));
    QCOMPARE(
        listEntries(),
        (QStringList{QStringLiteral("anna.lee@example.com"), QStringLiteral("bob.ross@example.org"),
                     QStringLiteral("carl.west@example.net")}));
    QCOMPARE(probe().pagesSaved(), 0);
    verifyUsable();
}

QTEST_MAIN(TestScan)
#include "tst_scan.moc"
