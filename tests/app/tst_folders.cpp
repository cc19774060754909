// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Add Folder and drag and drop: whole folders and dropped files queued as adding files.
#include "app/mainwindow.h"
#include "cli/console.h"
#include "cli/scanrun.h"
#include "list/addresslistmodel.h"
#include "list/entrylistview.h"
#include "list/tabbedlistview.h"
#include "settings/settingsstore.h"
#include "support/mainwindowfixture.h"
#include "support/scripteddesktop.h"
#include "support/testfiles.h"
#include "support/unprivileged.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QScopeGuard>
#include <QStringListModel>
#include <QTemporaryFile>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using trawlix::DesktopCall;

namespace {

// Queue entries are compared as path plus Plus, and after a scan as path plus Plus plus Completed
// or Denied, so these strings must match the window's text exactly, spaces included.
const QString Plus = QStringLiteral(" + Plus ");
const QString Completed = QStringLiteral(" - Scan Completed");
const QString Denied = QStringLiteral(" - Access Denied");

// Builds expected queue text by appending the same suffix to each path; an empty list gives an
// empty list.
QStringList withSuffix(const QStringList &paths, const QString &suffix)
{
    QStringList entries;
    for (const QString &path : paths)
        entries << path + suffix;
    return entries;
}

// Rewinds first, because the tool wrote through the file's handle and reading from the current
// position would give nothing; empty pieces are skipped so a final newline adds no blank entry.
QStringList linesOf(QTemporaryFile &file)
{
    file.seek(0);
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Plain local file URLs, as a file manager's drag carries them; namesAsTheSystemsBytes builds
// percent-encoded URLs by hand instead and passes them to dropUrls directly.
QList<QUrl> urlsOf(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}

} // namespace

// Test class for Add Folder and drag and drop; each test slot gets a freshly built and shown main
// window from init(), so the file queue and address list start empty. Each _data slot supplies the
// rows its test slot of the same name runs once per row.
class TestFolders : public QObject, protected trawlix::MainWindowFixture<>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addFolderQueuesEveryFileInNameOrder();
    void cancelledAddFolderChangesNothing();
    void unreadableFoldersEndDeniedAndTheListIsTrawlixScans();
    void dropsQueueFilesAndFolders_data();
    void dropsQueueFilesAndFolders();
    void dragsAreTakenAsCopies_data();
    void dragsAreTakenAsCopies();
    void duringAScanFoldersAndDropsAreRefused();
    void namesAsTheSystemsBytes_data();
    void namesAsTheSystemsBytes();

private:
    // Resolves `name` under the test's start folder and returns the path makeFile reports, which
    // the tests use as the expected queue text.
    QString writeFile(const QString &name, const QByteArray &bytes);
    // A tree of three levels under `top` with files, a link and a pipe; gives the files
    // that queueing `top` stands for, in their order.
    QStringList makeTree(const QString &top);
    // Drags `paths` over `list` and drops them there, as the desktop delivers a drag from a
    // file manager; true when the drop was taken.
    bool drop(QAbstractItemView *list, const QStringList &paths,
              Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction);
    // Takes URLs rather than paths so a caller can hand over URLs not made by QUrl::fromLocalFile.
    bool dropUrls(QAbstractItemView *list, const QList<QUrl> &urls,
                  Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction);
    // The queue's rows as displayed text, one string per queued path.
    QStringList queueEntries() const { return probe().fileQueue()->stringList(); }
    QStringList listEntries() const { return probe().addresses()->entries(); }
    // Order matters: the _data rows use index 0 for the address list and 1 for the file queue.
    QList<QAbstractItemView *> dropTargets() const
    {
        return {probe().addressView(), probe().fileQueueView()};
    }
};

void TestFolders::initTestCase()
{
    MainWindowFixture::initTestCase();
}

// Settings are stored before the window is built and shown, so every test starts from a new window
// over the stored settings.
void TestFolders::init()
{
    MainWindowFixture::init();
    storeSettings();
    makeWindow();
    showWindow();
}

void TestFolders::cleanup()
{
    MainWindowFixture::cleanup();
}

QString TestFolders::writeFile(const QString &name, const QByteArray &bytes)
{
    return trawlix::makeFile(m_start->filePath(name), bytes);
}

QStringList TestFolders::makeTree(const QString &top)
{
    const QString a = writeFile(top + QStringLiteral("/a.txt"), "anna.lee@example.com");
    // Byte order: capitals before small letters, "deeper" before "e.txt".
    const QString b = writeFile(top + QStringLiteral("/B.txt"), "bob.ross@example.org");
    const QString c = writeFile(top + QStringLiteral("/sub/c.txt"), "carl.west@example.net");
    const QString d = writeFile(top + QStringLiteral("/sub/deeper/d.txt"), "dora.kent@example.com");
    const QString e = writeFile(top + QStringLiteral("/sub/e.txt"), "Emil.Berg@Example.com.");
    const QString z
        = writeFile(top + QStringLiteral("/zz.htm"), "<a href=\"mailto:zoe.king@example.org\">");
    // An empty file is still queued: it appears in the list returned below.
    const QString empty = writeFile(top + QStringLiteral("/sub/deeper/empty"), "");
    // Neither links nor pipes are taken from a folder.
    const QString folder = m_start->filePath(top);
    // One link to a file and one to a parent folder, which would lead back into the tree if
    // followed; neither shows up in the returned list.
    QFile::link(a, folder + QStringLiteral("/sub/link-to-a.txt"));
    QFile::link(folder + QStringLiteral("/sub"),
                folder + QStringLiteral("/sub/deeper/link-to-sub"));
    ::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe")).constData(), 0600);
    // Byte order puts B (0x42) before a (0x61), then sub, whose c.txt, deeper/ and e.txt come in
    // that order before zz.htm; the link and the pipe are left out.
    return {b, a, c, d, empty, e, z};
}

bool TestFolders::drop(QAbstractItemView *list, const QStringList &paths, Qt::DropActions actions)
{
    return dropUrls(list, urlsOf(paths), actions);
}

bool TestFolders::dropUrls(QAbstractItemView *list, const QList<QUrl> &urls,
                           Qt::DropActions actions)
{
    // The mime data lives on the stack and both events point at it, so it must outlast both
    // sendEvent calls.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = list->viewport()->rect().center();
    // The enter event goes first, as in a real drag, so the view sees the offered actions before
    // the drop itself.
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QDropEvent dropped(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &dropped);
    // Whether the view accepted the drop, which the tests compare with whether entries were
    // queued.
    return dropped.isAccepted();
}

void TestFolders::addFolderQueuesEveryFileInNameOrder()
{
    const QStringList files = makeTree(QStringLiteral("mail"));
    // An earlier entry from Add Files shows that a folder is appended after it, not put in its
    // place; clearCalls then leaves only the folder dialog to count.
    m_desktop->answerOpenFiles({QStringLiteral("/earlier.txt")});
    probe().action("addFiles")->trigger();
    m_desktop->clearCalls();
    // The open folder setting is read at every use.
    probe().settings()->openFrom = QStringLiteral("/srv/mail");

    m_desktop->answerOpenFolder(m_start->filePath(QStringLiteral("mail")));
    probe().action("addFolder")->trigger();

    // Exactly one desktop call: the folder dialog, with its title and the folder taken from the
    // setting changed just before.
    const QList<DesktopCall> calls = m_desktop->calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].kind, DesktopCall::Kind::OpenFolder);
    QCOMPARE(calls[0].title, QStringLiteral("Select a Folder to Add Addresses From"));
    QCOMPARE(calls[0].folder, QStringLiteral("/srv/mail"));
    QCOMPARE(queueEntries(), withSuffix(QStringList{QStringLiteral("/earlier.txt")} + files, Plus));
    // The tool panel is enabled and no override cursor is left, so any busy state used while
    // adding has ended.
    QVERIFY(probe().toolPanel()->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
}

void TestFolders::cancelledAddFolderChangesNothing()
{
    m_desktop->answerOpenFiles({QStringLiteral("/kept.txt")});
    probe().action("addFiles")->trigger();
    probe().action("addFolder")->trigger(); // no answer: cancelled
    QCOMPARE(queueEntries(), QStringList{QStringLiteral("/kept.txt") + Plus});
    QCOMPARE(m_desktop->unanswered().size(), 1);
    QVERIFY(probe().toolPanel()->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
}

void TestFolders::unreadableFoldersEndDeniedAndTheListIsTrawlixScans()
{
    RUN_AS_UNPRIVILEGED_USER(); // root lists any folder and reads any file
    const QString top = m_start->filePath(QStringLiteral("mail"));
    QStringList files = makeTree(QStringLiteral("mail"));
    // Three unreadable entries of different kinds: a file, a folder directly under sub, and a
    // folder two levels deeper under a folder that is itself readable.
    const QString closedFile
        = writeFile(QStringLiteral("mail/sub/closed.txt"), "hidden.file@example.com");
    const QString locked = top + QStringLiteral("/sub/locked");
    writeFile(QStringLiteral("mail/sub/locked/secret.txt"), "hidden.folder@example.com");
    const QString lockedDeeper = top + QStringLiteral("/sub/deeper/more/locked");
    writeFile(QStringLiteral("mail/sub/deeper/more/locked/secret.txt"),
              "hidden.deeper@example.com");
    // Mode 0 removes every permission, so the unprivileged process can neither read the file nor
    // list the folders.
    for (const QString &path : {closedFile, locked, lockedDeeper})
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0), 0);
    // The temporary folder can be removed again afterwards.
    const auto reopen = qScopeGuard([&] {
        for (const QString &path : {closedFile, locked, lockedDeeper})
            ::chmod(QFile::encodeName(path).constData(), 0700);
    });
    // In name order: B a sub/{c, closed, deeper/{d, empty, more/locked}, e, locked} zz
    files.insert(3, closedFile);
    // Traced: after inserting at 3 the list is B a c closed d empty e zz; at 6 lockedDeeper goes
    // after empty; at 8 locked goes after e, giving the order in the comment above.
    files.insert(6, lockedDeeper);
    files.insert(8, locked);

    m_desktop->answerOpenFolder(top);
    probe().action("addFolder")->trigger();
    // Unreadable folders are queued as entries in their own right, in name order, rather than
    // being left out.
    QCOMPARE(queueEntries(), withSuffix(files, Plus));

    // The comparisons straight after trigger rely on the scan having finished by the time trigger
    // returns.
    probe().action("scan")->trigger();

    QStringList expected;
    for (const QString &file : files) {
        const bool closed = file == closedFile || file == locked || file == lockedDeeper;
        expected << file + Plus + (closed ? Denied : Completed);
    }
    QCOMPARE(queueEntries(), expected);
    // Denied entries are reported only in the queue; no error reaches the desktop.
    QVERIFY(m_desktop->errors().isEmpty());

    // trawlix-scan on the same folder, its code run in this process.
    QTemporaryFile out;
    QTemporaryFile err;
    QVERIFY(out.open() && err.open());
    // The tool gets no input handle, and its output and errors go to the two temporary files so
    // they can be read back.
    trawlix::cli::Console console;
    console.in = -1;
    console.out = out.handle();
    console.err = err.handle();
    QCOMPARE(trawlix::cli::runTool({"-q", QFile::encodeName(top)}, console),
             int(trawlix::cli::kExitSomeUnread));
    // The tool reports the same three unreadable paths with the same suffix, in the same name
    // order as the queue.
    QCOMPARE(linesOf(err),
             (QStringList{closedFile + Denied, lockedDeeper + Denied, locked + Denied}));
    // The window's address list must equal the tool's output line for line, proving both produce
    // one result.
    QCOMPARE(listEntries(), linesOf(out));
    QCOMPARE(
        listEntries(),
        (QStringList{"anna.lee@example.com", "bob.ross@example.org", "carl.west@example.net",
                     "dora.kent@example.com", "emil.berg@example.com", "zoe.king@example.org"}));
}

void TestFolders::dropsQueueFilesAndFolders_data()
{
    QTest::addColumn<int>("target");          // index into dropTargets()
    QTest::addColumn<QStringList>("dropped"); // "tree" stands for the folder made by makeTree
    QTest::newRow("files, on the address list") << 0 << QStringList{"one.txt", "two.txt"};
    QTest::newRow("files, on the file scan list") << 1 << QStringList{"two.txt", "one.txt"};
    QTest::newRow("folder, on the address list") << 0 << QStringList{"tree"};
    QTest::newRow("folder, on the file scan list") << 1 << QStringList{"tree"};
    // Mixed drop: each path keeps its dropped position, and the folder expands to its files in
    // place between the two files.
    QTest::newRow("files and a folder") << 1 << QStringList{"two.txt", "tree", "one.txt"};
}

void TestFolders::dropsQueueFilesAndFolders()
{
    QFETCH(int, target);
    QFETCH(QStringList, dropped);
    const QStringList treeFiles = makeTree(QStringLiteral("tree"));
    writeFile(QStringLiteral("one.txt"), "one@example.com");
    writeFile(QStringLiteral("two.txt"), "two@example.com");
    m_desktop->answerOpenFiles({QStringLiteral("/earlier.txt")});
    probe().action("addFiles")->trigger();

    QStringList paths;
    QStringList expected{QStringLiteral("/earlier.txt")};
    for (const QString &name : dropped) {
        paths << m_start->filePath(name);
        // A plain name expects its own path; the tree stands for every file makeTree returned, in
        // that order.
        expected << (name == u"tree" ? treeFiles : QStringList{m_start->filePath(name)});
    }
    QVERIFY(drop(dropTargets()[target], paths));

    QCOMPARE(queueEntries(), withSuffix(expected, Plus));
    QVERIFY(probe().toolPanel()->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(m_desktop->calls().size(), 1); // only the Add Files dialog: a drop asks nothing
}

void TestFolders::dragsAreTakenAsCopies_data()
{
    QTest::addColumn<int>("actions"); // Qt::DropActions offered by the drag
    QTest::addColumn<bool>("local");  // the drag carries a local file, not a web address
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("action"); // the action the drop is taken as
    QTest::newRow("copy or move") << int(Qt::CopyAction | Qt::MoveAction) << true << true
                                  << int(Qt::CopyAction);
    // When copy is not offered, link is the action taken; move is never chosen when another action
    // is on offer.
    QTest::newRow("link or move") << int(Qt::LinkAction | Qt::MoveAction) << true << true
                                  << int(Qt::LinkAction);
    // Taken as a move, the file manager could delete the files dragged.
    QTest::newRow("move only") << int(Qt::MoveAction) << true << false << 0;
    // A web address is refused even when copy is offered; only local files are taken.
    QTest::newRow("web address") << int(Qt::CopyAction) << false << false << 0;
}

void TestFolders::dragsAreTakenAsCopies()
{
    QFETCH(int, actions);
    QFETCH(bool, local);
    QFETCH(bool, taken);
    QFETCH(int, action);
    const QString file = writeFile(QStringLiteral("one.txt"), "one@example.com");
    // Both targets get the same file; each accepted drop queues it once, so two entries are
    // expected when taken.
    for (QAbstractItemView *list : dropTargets()) {
        QVERIFY(list->viewport()->acceptDrops());
        QMimeData data;
        data.setUrls({local ? QUrl::fromLocalFile(file)
                            : QUrl(QStringLiteral("https://example.com/one.txt"))});
        QDragEnterEvent enter(list->viewport()->rect().center(), Qt::DropActions(actions), &data,
                              Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &enter);
        QCOMPARE(enter.isAccepted(), taken);
        // The drop action is only checked on accepted events, where it is meaningful.
        if (taken)
            QCOMPARE(int(enter.dropAction()), action);
        QDropEvent dropped(QPointF(list->viewport()->rect().center()), Qt::DropActions(actions),
                           &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &dropped);
        QCOMPARE(dropped.isAccepted(), taken);
        if (taken)
            QCOMPARE(int(dropped.dropAction()), action);
    }
    QCOMPARE(queueEntries(), taken ? (QStringList{file + Plus, file + Plus}) : QStringList());
}

void TestFolders::duringAScanFoldersAndDropsAreRefused()
{
    const QString first = writeFile(QStringLiteral("first.txt"), "anna.lee@example.com");
    const QString second = writeFile(QStringLiteral("second.txt"), "bob.ross@example.org");
    const QString more = writeFile(QStringLiteral("more/third.txt"), "carl.west@example.net");
    m_desktop->answerOpenFiles({first, second});
    probe().action("addFiles")->trigger();
    m_desktop->clearCalls();
    m_desktop->answerOpenFolder(QFileInfo(more).path());

    // Delivered where the scan lets events through.
    bool busy = false;
    QList<bool> dragsTaken;
    // A queued call runs only when the event loop next runs, which here is inside the scan; busy
    // records that it really ran while the scan was busy.
    QMetaObject::invokeMethod(
        this,
        [&] {
            busy = probe().busy();
            probe().action("addFolder")->trigger();
            for (QAbstractItemView *list : dropTargets())
                dragsTaken << drop(list, {more, QFileInfo(more).path()});
        },
        Qt::QueuedConnection);

    probe().action("scan")->trigger();

    QVERIFY(busy);
    QCOMPARE(dragsTaken, (QList<bool>{false, false}));
    QCOMPARE(queueEntries(), withSuffix({first, second}, Plus + Completed));
    // No folder dialog was opened during the scan; on failure the first recorded call is printed.
    // The folder answer is left unused as a result.
    QVERIFY2(m_desktop->calls().isEmpty(), qPrintable(m_desktop->calls().value(0).toString()));
    QVERIFY(!m_desktop->allAnswersUsed());

    // Afterwards both work again.
    QVERIFY(drop(probe().fileQueueView(), {more}));
    // After the scan the same kind of drop is taken and appended at the end of the queue.
    QCOMPARE(queueEntries().last(), more + Plus);
}

void TestFolders::namesAsTheSystemsBytes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Add Folder") << "add folder";
    QTest::newRow("Add Files") << "add files";
    QTest::newRow("drop") << "drop";
}

void TestFolders::namesAsTheSystemsBytes()
{
    QFETCH(QString, how);
    // A Latin-1 name, which Qt cannot read as text, and one with a line break and a tab.
    const QByteArray folder = QFile::encodeName(m_start->filePath(QStringLiteral("names")));
    // The folder and files are made through raw system calls on bytes, so the names are created
    // exactly as written without passing through QString.
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    const QByteArray latin = folder + "/caf\xe9.txt";
    const QByteArray control = folder + "/new\nline\ttab.txt";
    for (const auto &[path, text] : {std::pair{latin, QByteArray("anna.lee@example.com")},
                                     std::pair{control, QByteArray("bob.ross@example.org")}}) {
        // O_EXCL makes the open fail if the name already exists, so the test always writes new
        // files.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, text.constData(), size_t(text.size())), ssize_t(text.size()));
        ::close(fd);
    }

    if (how == QLatin1String("add folder")) {
        m_desktop->answerOpenFolder(QFile::decodeName(folder));
        probe().action("addFolder")->trigger();
    } else if (how == QLatin1String("add files")) {
        // As Qt's file dialog gives them: the Latin-1 byte read as a replacement character.
        m_desktop->answerOpenFiles({QFile::decodeName(latin), QFile::decodeName(control)});
        probe().action("addFiles")->trigger();
    } else {
        // As a file manager sends them: percent-encoded bytes.
        QVERIFY(
            dropUrls(probe().fileQueueView(),
                     QList<QUrl>{QUrl::fromEncoded("file://" + latin.toPercentEncoding("/")),
                                 QUrl::fromEncoded("file://" + control.toPercentEncoding("/"))}));
    }
    // Shown as trawlix-scan's messages show them.
    const QString shown = QFile::decodeName(folder);
    // The expected text is the same for all three rows: bytes that are not text, and control
    // characters, show as backslash-x with two capital hex digits, so each way of adding must keep
    // the files' bytes.
    const QStringList queued{shown + QStringLiteral("/caf\\xE9.txt"),
                             shown + QStringLiteral("/new\\x0Aline\\x09tab.txt")};
    QCOMPARE(queueEntries(), withSuffix(queued, Plus));

    probe().action("scan")->trigger();

    // Both files scan to Completed, so the queued names still reach the files on disk.
    QCOMPARE(queueEntries(), withSuffix(queued, Plus + Completed));
    QCOMPARE(listEntries(),
             (QStringList{QStringLiteral("anna.lee@example.com"),
                          QStringLiteral("bob.ross@example.org")}));
}

// Creates the application object the widgets need and runs every private slot as a test, each
// framed by init and cleanup.
QTEST_MAIN(TestFolders)
#include "tst_folders.moc"
