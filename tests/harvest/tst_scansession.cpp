// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// The scan session without a window: the queue entry format, the per-file rule with
// overflow pages and strikes as a sequential scan gives it, failures, and Cancel at each
// stage (the first file, a later file, between overflow pages).
#include "harvest/queueentry.h"
#include "harvest/scansession.h"
#include "support/numberedaddresses.h"
#include "support/readhold.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace trawlix;

namespace {

// Runs a session to its end as a driver does; gives the outcomes in queue order.
QList<ReadOutcome> runToEnd(ScanSession &session)
{
    QList<ReadOutcome> outcomes;
    // Waits up to 10 s for each read, and an empty result ends the run. Each read is applied
    // before the next one is taken.
    while (std::optional<FileRead> read = session.takeNext(std::chrono::milliseconds(10000))) {
        outcomes << read->outcome;
        session.apply(*read);
    }
    return outcomes;
}

} // namespace

class TestScanSession : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void entryFormat();
    void sameAsASequentialScan_data();
    void sameAsASequentialScan();
    void failuresAreDeniedAndTheScanGoesOn();
    void cancel_data();
    void cancel();

private:
    QByteArray write(const QString &name, const QByteArray &bytes);
    std::unique_ptr<QTemporaryDir> m_dir;
    AddressOrder m_order;
};

void TestScanSession::init()
{
    // init runs before each test, so every test gets an empty directory of its own.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QByteArray TestScanSession::write(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir->filePath(name));
    // A failed open or a short write stops the whole run with qFatal, since later checks would be
    // meaningless.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
    // Returns the path in the local 8-bit encoding that QueuedFile paths hold. The QFile closes
    // and flushes when it goes out of scope.
    return QFile::encodeName(file.fileName());
}

void TestScanSession::entryFormat()
{
    QCOMPARE(queueEntry(QStringLiteral("/a/b.txt"), FileMode::Adding),
             QStringLiteral("/a/b.txt + Plus "));
    QCOMPARE(queueEntry(QStringLiteral("/a/b.txt"), FileMode::Removing),
             QStringLiteral("/a/b.txt - Minus"));
    // Both markers are kMarkerLength characters long, so the path is the entry minus a
    // fixed-length tail.
    QCOMPARE(modeMarker(FileMode::Adding).size(), kMarkerLength);
    QCOMPARE(modeMarker(FileMode::Removing).size(), kMarkerLength);
    QCOMPARE(entryMode(u"/x - Minus"), FileMode::Removing);
    QCOMPARE(entryMode(u"/x - minus"), FileMode::Adding); // letter case counts
    QCOMPARE(entryMode(u"/x + Plus "), FileMode::Adding);
    // A marker inside the path does not matter because only the tail is read: "/a - Minus/b.txt +
    // Plus " gives back "/a - Minus/b.txt".
    QCOMPARE(entryPath(u"/a - Minus/b.txt + Plus "), QStringLiteral("/a - Minus/b.txt"));
    // An entry shorter than a marker gives an empty path.
    QCOMPARE(entryPath(u"short"), QString());
    QVERIFY(isScannedEntry(u"/a.txt + Plus  - Scan Completed"));
    QVERIFY(isScannedEntry(u"/y - Access Denied/a.txt + Plus "));
    QVERIFY(!isScannedEntry(u"/a.txt - Minus"));
    QCOMPARE(resultSuffix(ReadOutcome::Completed), QStringLiteral(" - Scan Completed"));
    QCOMPARE(resultSuffix(ReadOutcome::AccessDenied), QStringLiteral(" - Access Denied"));
    QCOMPARE(overflowFileName(12), QStringLiteral("File12.txt"));
}

void TestScanSession::sameAsASequentialScan_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("workers");
    QTest::addColumn<quint32>("seed");
    // Limit 5000 never fills a page, while limits 7, 5 and 1 force pages. The two-worker rows
    // check that the session still matches the one-file-at-a-time result.
    QTest::newRow("no pages, one worker") << 5000 << 1 << 1u;
    QTest::newRow("pages, one worker") << 7 << 1 << 2u;
    QTest::newRow("pages, two workers") << 5 << 2 << 3u;
    QTest::newRow("pages of one, two workers") << 1 << 2 << 4u;
}

void TestScanSession::sameAsASequentialScan()
{
    // Random adding and removing files, some large enough to be split, some missing: the
    // session gives the list and the pages of reading the files one after the other and
    // applying the rule after each.
    QFETCH(int, limit);
    QFETCH(int, workers);
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    QList<QueuedFile> files;
    for (int i = 0; i < 30; ++i) {
        QByteArray text;
        // Each file gets 0 to 11 numbered addresses, each followed by a newline or 3000 spaces;
        // the spaces push some files past splitThreshold 2000.
        const int count = random.bounded(0, 12);
        for (int n = 0; n < count; ++n)
            text += numbered(random.bounded(60)).toLatin1()
                + (random.bounded(2) ? "\n" : QByteArray(3000, ' '));
        // One file in four removes addresses, and one in ten points to a name that is never
        // written.
        const FileMode mode = random.bounded(4) == 0 ? FileMode::Removing : FileMode::Adding;
        if (random.bounded(10) == 0)
            files.append(
                {QFile::encodeName(m_dir->filePath(QStringLiteral("missing%1").arg(i))), mode});
        else
            files.append({write(QStringLiteral("f%1.txt").arg(i), text), mode});
    }
    // Two typed entries seed both lists, one of them a numbered address that files may add again
    // or remove.
    const QStringList typed = {QStringLiteral("Typed.Entry@Example.com"), numbered(3)};

    // Sequentially, with the rule of capacity.h.
    WorkingList expected(m_order);
    for (const QString &entry : typed)
        expected.add(entry);
    QList<QStringList> expectedPages;
    QList<ReadOutcome> expectedOutcomes;
    // One recogniser serves all the files, with getnumbers called before each one.
    Recogniser recogniser;
    for (const QueuedFile &file : files) {
        WorkingList adding(m_order);
        WorkingList removing(m_order);
        recogniser.getnumbers(false);
        // Each file's addresses go into a fresh adding or removing batch, which applyBatches
        // merges into expected, recording any pages it cuts.
        expectedOutcomes << readQueuedFile(QFile::decodeName(file.path), OpenAccess::ReadOnly,
                                           recogniser, batchFor(file.mode, adding, removing));
        applyBatches(expected, adding, removing, limit,
                     [&](const QStringList &page) { expectedPages << page; });
    }

    WorkingList master(m_order);
    for (const QString &entry : typed)
        master.add(entry);
    QList<QStringList> pages;
    ReaderOptions options;
    options.workers = workers;
    options.splitThreshold = 2000;
    // The session gets the same starting list, files, limit and page sink, plus a worker count and
    // splitting. It must end with the same outcomes, list and pages.
    ScanSession session(
        master, files, QLocale(), limit, [&](const QStringList &page) { pages << page; }, options);
    QCOMPARE(session.fileCount(), files.size());
    QCOMPARE(runToEnd(session), expectedOutcomes);
    QVERIFY(session.atEnd());
    QCOMPARE(master.entries(), expected.entries());
    QCOMPARE(pages, expectedPages);
    // With a small limit the 30 files must really produce several pages, so the page comparison is
    // not trivially empty.
    if (limit < 10)
        QVERIFY(pages.size() > 2);
}

void TestScanSession::failuresAreDeniedAndTheScanGoesOn()
{
    const QByteArray good = write(QStringLiteral("good.txt"), "anna.lee@example.com");
    const QByteArray remove = write(QStringLiteral("remove.txt"), "Bob.Ross@example.org");
    // Three kinds of failure come first: a missing file, a folder refused by regularFilesOnly, and
    // /dev/null marked Unreadable.
    const QList<QueuedFile> files = {
        {QFile::encodeName(m_dir->filePath(QStringLiteral("missing.txt"))), FileMode::Adding},
        {QFile::encodeName(m_dir->path()), FileMode::Adding}, // a folder
        {"/dev/null", FileMode::Adding, ReadJob::Kind::Unreadable},
        {good, FileMode::Adding},
        {remove, FileMode::Removing},
    };
    WorkingList master(m_order);
    // remove.txt's address, once lower-cased, matches this entry and takes it out.
    master.add(QStringLiteral("bob.ross@example.org"));
    ReaderOptions options;
    options.regularFilesOnly = true;
    // Limit 100 is never reached here, so any page call fails the test.
    ScanSession session(
        master, files, QLocale(), 100, [](const QStringList &) { QFAIL("no page"); }, options);
    // The first read is taken by hand to check that it is entry 0 and was never opened; runToEnd
    // then gives the other four.
    std::optional<FileRead> read = session.takeNext(std::chrono::milliseconds(10000));
    QCOMPARE(read->index, 0);
    QCOMPARE(read->outcome, ReadOutcome::AccessDenied);
    QVERIFY(!read->opened);
    session.apply(*read);
    QCOMPARE(runToEnd(session),
             (QList<ReadOutcome>{ReadOutcome::AccessDenied, ReadOutcome::AccessDenied,
                                 ReadOutcome::Completed, ReadOutcome::Completed}));
    QCOMPARE(master.entries(), QStringList{QStringLiteral("anna.lee@example.com")});
}

void TestScanSession::cancel_data()
{
    QTest::addColumn<QString>("stage");
    QTest::newRow("during the first file") << "first";
    QTest::newRow("during a later file") << "later";
    QTest::newRow("between pages") << "pages";
}

void TestScanSession::cancel()
{
    QFETCH(QString, stage);
    // one.txt: 25 addresses (two pages of 10 with the limit 10); held.txt: many blocks.
    const QByteArray one
        = write(QStringLiteral("one.txt"), numberedRange(1, 25).join(u' ').toLatin1());
    // The address comes first and 1 MiB of spaces follows, so the file needs many reads and can be
    // held part way through.
    const QByteArray held
        = write(QStringLiteral("held.txt"), "zed.held@example.com" + QByteArray(1 << 20, ' '));
    const QByteArray after = write(QStringLiteral("after.txt"), "zz.after@example.com");
    QList<QueuedFile> files;
    if (stage != u"first")
        files.append({one, FileMode::Adding});
    files.append({held, FileMode::Adding});
    files.append({after, FileMode::Adding});

    WorkingList master(m_order);
    master.add(QStringLiteral("kept@example.com"));
    // ReadHold, installed as the read step, lets the test wait until held.txt is in mid-read.
    ReadHold hold("held.txt");
    ReaderOptions options;
    options.readStep = hold.step();
    QList<QStringList> pages;
    // The page callback is built before the session exists, so it reaches the session through this
    // pointer, filled right after construction.
    ScanSession *running = nullptr;
    ScanSession session(
        master, files, QLocale(), 10,
        [&](const QStringList &page) {
            pages << page;
            // In the pages stage, cancelling from inside the page callback tests Cancel while a
            // page is being saved.
            if (stage == u"pages")
                running->cancel(); // while the first page is being saved
        },
        options);
    running = &session;

    // In the later and pages stages, one.txt is read and applied first. In the pages stage that
    // apply produces the first page and, with it, the cancel.
    if (stage != u"first") {
        std::optional<FileRead> read = session.takeNext(std::chrono::milliseconds(10000));
        QCOMPARE(read->outcome, ReadOutcome::Completed);
        session.apply(*read);
    }
    if (stage != u"pages") {
        // In the other stages the test waits until held.txt is open and held, then cancels from
        // outside.
        QTRY_VERIFY(hold.held);
        QVERIFY(session.currentProgress().opened);
        QVERIFY(!session.atEnd());
        session.cancel();
    }
    QVERIFY(session.isCancelled());
    QVERIFY(session.atEnd());
    // After Cancel no further read is handed out, even without waiting.
    QVERIFY(!session.takeNext(std::chrono::milliseconds(0)));

    if (stage == u"first") {
        QVERIFY(pages.isEmpty());
        QCOMPARE(master.entries(), QStringList{QStringLiteral("kept@example.com")});
    } else if (stage == u"later") {
        // 26 entries: two pages cut, the last 6 kept.
        QCOMPARE(pages.size(), 2);
        QCOMPARE(master.size(), 6);
    } else {
        // The page being saved is cut; no further one.
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.first(),
                 QStringList{QStringLiteral("kept@example.com")} + numberedRange(1, 9));
        QCOMPARE(master.size(), 16);
    }
    // Neither the cancelled held.txt nor the never-read after.txt adds anything in any stage.
    QVERIFY(!master.entries().contains(QStringLiteral("zed.held@example.com")));
    QVERIFY(!master.entries().contains(QStringLiteral("zz.after@example.com")));
}

QTEST_GUILESS_MAIN(TestScanSession)
#include "tst_scansession.moc"
