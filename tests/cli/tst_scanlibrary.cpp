// The command-line harvester's pieces in-process: the folder walk, the parallel reader's
// order, and the progress line that only a terminal would show.
#include "cli/filesplit.h"
#include "cli/parallelreader.h"
#include "cli/progress.h"
#include "cli/scanjobs.h"
#include "cli/scanrun.h"

#include <QDir>
#include <QRandomGenerator>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace trawlix;
using namespace trawlix::cli;

namespace {

QStringList relativePaths(const QList<ScanJob> &jobs, const QString &base)
{
    QStringList paths;
    for (const ScanJob &job : jobs) {
        QString text = job.path.startsWith(base) ? job.path.mid(base.size() + 1) : job.path;
        if (job.kind == ScanJob::Kind::LinkLoop)
            text += QStringLiteral(" (loop)");
        if (job.mode == FileMode::Removing)
            text += QStringLiteral(" (removing)");
        paths.append(text);
    }
    return paths;
}

QByteArray readAll(int fd)
{
    QByteArray bytes;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, got);
    return bytes;
}

} // namespace

class TestScanLibrary : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void folderWalkOrder();
    void folderWalkLinks();
    void readerKeepsQueueOrder_data();
    void readerKeepsQueueOrder();
    void standardInputReadOnceInOrder();
    void halvesOfAFileGiveItsBatch_data();
    void halvesOfAFileGiveItsBatch();
    void progressLineOnlyWhenAsked_data();
    void progressLineOnlyWhenAsked();
    void progressText();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void write(const QString &name, const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestScanLibrary::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestScanLibrary::cleanup()
{
    m_dir.reset();
}

void TestScanLibrary::write(const QString &name, const QByteArray &bytes)
{
    const QString target = path(name);
    QDir().mkpath(QFileInfo(target).path());
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestScanLibrary::folderWalkOrder()
{
    // Byte order of the names, capitals first; a sub-folder's files at its place among its
    // siblings; a pipe in a folder is skipped (it could block), a named one is queued.
    for (const char *name : {"tree/b.txt", "tree/a/z.txt", "tree/a/m/1.txt", "tree/B.txt", "tree/c.txt",
                             "tree/empty/.hidden", "tree/a0.txt"})
        write(QString::fromLatin1(name), "");
    QVERIFY(::mkfifo(QFile::encodeName(path("tree/pipe")).constData(), 0600) == 0);
    const QList<Operand> operands{{path("tree"), FileMode::Adding, false},
                                  {path("tree/a"), FileMode::Removing, false},
                                  {path("tree/pipe"), FileMode::Adding, false},
                                  {QStringLiteral("-"), FileMode::Adding, true}};
    QCOMPARE(relativePaths(queueJobs(operands, false), m_dir->path()),
             QStringList({"tree/B.txt", "tree/a/m/1.txt", "tree/a/z.txt", "tree/a0.txt", "tree/b.txt",
                          "tree/c.txt", "tree/empty/.hidden", "tree/a/m/1.txt (removing)",
                          "tree/a/z.txt (removing)", "tree/pipe", "-"}));
}

void TestScanLibrary::folderWalkLinks()
{
    write("tree/a.txt", "");
    write("tree/sub/b.txt", "");
    write("elsewhere/c.txt", "");
    QVERIFY(QFile::link(path("elsewhere"), path("tree/link-folder")));
    QVERIFY(QFile::link(path("elsewhere/c.txt"), path("tree/link-file")));
    QVERIFY(QFile::link(path("nowhere"), path("tree/link-dangling")));
    QVERIFY(QFile::link(path("tree"), path("tree/sub/link-up")));
    const QList<Operand> operands{{path("tree"), FileMode::Adding, false}};

    QCOMPARE(relativePaths(queueJobs(operands, false), m_dir->path()),
             QStringList({"tree/a.txt", "tree/sub/b.txt"}));
    // Followed: a dangling link is queued (and will be denied); the way back up is a loop.
    QCOMPARE(relativePaths(queueJobs(operands, true), m_dir->path()),
             QStringList({"tree/a.txt", "tree/link-dangling", "tree/link-file", "tree/link-folder/c.txt",
                          "tree/sub/b.txt", "tree/sub/link-up (loop)"}));
    // A link named on the command line is followed always.
    QCOMPARE(relativePaths(queueJobs({{path("tree/link-folder"), FileMode::Adding, false}}, false), m_dir->path()),
             QStringList({"tree/link-folder/c.txt"}));
}

void TestScanLibrary::readerKeepsQueueOrder_data()
{
    QTest::addColumn<int>("workers");
    QTest::addColumn<int>("window");
    QTest::newRow("one worker") << 1 << 4;
    QTest::newRow("two workers, window 1") << 2 << 1;
    QTest::newRow("two workers, window 4") << 2 << 4;
    QTest::newRow("four workers, window 3") << 4 << 3;
}

void TestScanLibrary::readerKeepsQueueOrder()
{
    QFETCH(int, workers);
    QFETCH(int, window);
    // Files of very different sizes, so that a later file is often done first.
    QList<ScanJob> jobs;
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("f%1.txt").arg(i);
        QByteArray bytes((i % 3 == 0) ? 2'000'000 : 10, ' ');
        bytes += "file.";
        for (int n = i; n >= 0; n /= 26) {
            bytes += char('a' + n % 26);
            if (n < 26)
                break;
        }
        bytes += "@example.com";
        write(name, bytes);
        jobs.append({path(name), FileMode::Adding, ScanJob::Kind::File});
    }
    jobs.insert(5, {path("missing.txt"), FileMode::Adding, ScanJob::Kind::File});
    jobs.insert(9, {path("folder"), FileMode::Adding, ScanJob::Kind::Unreadable});

    ParallelReader reader(jobs, false, QLocale(), 0, workers, window);
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        const FileResult result = reader.takeNext();
        const QString name = QFileInfo(jobs.at(i).path).fileName();
        if (name == u"missing.txt" || name == u"folder") {
            QCOMPARE(result.outcome, ReadOutcome::AccessDenied);
            QCOMPARE(result.batch->size(), 0);
            continue;
        }
        QCOMPARE(result.outcome, ReadOutcome::Completed);
        QCOMPARE(result.batch->size(), 1);
        QString expected = QStringLiteral("file.");
        for (int n = name.mid(1).chopped(4).toInt(); n >= 0; n /= 26) {
            expected += QChar(u'a' + n % 26);
            if (n < 26)
                break;
        }
        QCOMPARE(result.batch->at(0), expected + QStringLiteral("@example.com"));
    }
}

void TestScanLibrary::standardInputReadOnceInOrder()
{
    // Two workers, three "-": the first in the queue gets the stream, the others its end.
    QTemporaryFile input;
    QVERIFY(input.open());
    input.write("from.standard@input.com");
    input.flush();
    const int fd = ::open(QFile::encodeName(input.fileName()).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    const QList<ScanJob> jobs{{"-", FileMode::Adding, ScanJob::Kind::StandardInput},
                              {"-", FileMode::Removing, ScanJob::Kind::StandardInput},
                              {"-", FileMode::Adding, ScanJob::Kind::StandardInput}};
    {
        ParallelReader reader(jobs, false, QLocale(), fd, 2, 3);
        QCOMPARE(reader.takeNext().batch->entries(), QStringList({"from.standard@input.com"}));
        QCOMPARE(reader.takeNext().batch->size(), 0);
        QCOMPARE(reader.takeNext().batch->size(), 0);
    }
    ::close(fd);
}

void TestScanLibrary::halvesOfAFileGiveItsBatch_data()
{
    QTest::addColumn<bool>("numbers");
    QTest::addColumn<int>("separatorPercent");
    QTest::newRow("mostly tokens") << false << 3;
    QTest::newRow("mostly tokens, numbers on") << true << 3;
    QTest::newRow("many separators") << false << 10;
}

void TestScanLibrary::halvesOfAFileGiveItsBatch()
{
    // Files cut at every kind of place (inside addresses, trailing dots, digits, runs of
    // separators) must give, read in halves, exactly the batch of reading them whole.
    QFETCH(bool, numbers);
    QFETCH(int, separatorPercent);
    QRandomGenerator random(7 + separatorPercent);
    const QByteArray alphabet = "abcXYZ.-_@@..1290";
    const QByteArray separators = " \n,<>:\x80";
    int split = 0;
    qsizetype found = 0;
    for (int round = 0; round < 60; ++round) {
        QByteArray bytes;
        const int size = random.bounded(2, 3000);
        for (int i = 0; i < size; ++i) {
            const QByteArray &from = random.bounded(100) < separatorPercent ? separators : alphabet;
            bytes += from.at(random.bounded(from.size()));
        }
        write(QStringLiteral("f.txt"), bytes);

        AddressOrder order;
        WorkingList whole(order);
        Recogniser recogniser;
        recogniser.getnumbers(numbers);
        QCOMPARE(readQueuedFile(path("f.txt"), OpenAccess::ReadOnly, recogniser, whole), ReadOutcome::Completed);
        found += whole.size();

        const qint64 middle = splitPoint(path("f.txt"), numbers, 1);
        if (middle > 0) {
            ++split;
            QVERIFY(middle > size / 2 && middle < size);
            WorkingList first(order);
            WorkingList second(order);
            recogniser.getnumbers(numbers);
            QCOMPARE(readFileRange(path("f.txt"), 0, middle, recogniser, first, {}, 7), ReadOutcome::Completed);
            recogniser.getnumbers(numbers);
            QCOMPARE(readFileRange(path("f.txt"), middle, -1, recogniser, second, {}, 5), ReadOutcome::Completed);
            first.addAll(second);
            QCOMPARE(first.entries(), whole.entries());
        }

        ParallelReader reader({{path("f.txt"), FileMode::Adding, ScanJob::Kind::File}}, numbers, QLocale(), 0, 2, 4, 1);
        const FileResult result = reader.takeNext();
        QCOMPARE(result.outcome, ReadOutcome::Completed);
        QCOMPARE(result.batch->entries(), whole.entries());
    }
    QVERIFY(split > 20);
    QVERIFY(found > 100);
    // A file below the threshold, or a middle with no separator near it, is read whole.
    QCOMPARE(splitPoint(path("f.txt"), numbers, 1'000'000), -1);
    write(QStringLiteral("token.txt"), "x " + QByteArray(200'000, 'a') + " y");
    QCOMPARE(splitPoint(path("token.txt"), numbers, 1), -1);
    QCOMPARE(splitPoint(path("missing.txt"), numbers, 1), -1);
}

void TestScanLibrary::progressLineOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("shown");
    QTest::newRow("terminal") << true << false << true;
    QTest::newRow("terminal, --quiet") << true << true << false;
    QTest::newRow("no terminal") << false << false << false;
}

void TestScanLibrary::progressLineOnlyWhenAsked()
{
    QFETCH(bool, terminal);
    QFETCH(bool, quiet);
    QFETCH(bool, shown);
    write("mail.txt", "ann.lee@example.com");
    QTemporaryFile out;
    QTemporaryFile err;
    QVERIFY(out.open() && err.open());
    Console console;
    console.in = -1;
    console.out = out.handle();
    console.err = err.handle();
    console.progress = terminal;
    QStringList arguments{path("mail.txt"), path("missing.txt")};
    if (quiet)
        arguments.prepend(QStringLiteral("--quiet"));

    QCOMPARE(runTool(arguments, console), int(kExitSomeUnread));
    QCOMPARE(readAll(out.handle()), QByteArray("ann.lee@example.com\n"));
    const QByteArray denied = path("missing.txt").toUtf8() + " - Access Denied\n";
    if (!shown) {
        QCOMPARE(readAll(err.handle()), denied);
        return;
    }
    // The line is drawn in place, taken away before the message and at the end.
    const QByteArray text = readAll(err.handle());
    QVERIFY2(text.contains("\rtrawlix-scan: 1/2 files, 19 B, "), text.constData());
    QVERIFY2(text.contains("\r\x1b[K" + denied + "\rtrawlix-scan: 2/2 files, 19 B, "), text.constData());
    QVERIFY2(text.endsWith("/s\x1b[K\r\x1b[K"), text.constData());
}

void TestScanLibrary::progressText()
{
    QCOMPARE(trawlix::cli::progressText(0, 3, 0, 0), QStringLiteral("0/3 files, 0 B, 0 B/s"));
    QCOMPARE(trawlix::cli::progressText(2, 3, 1536, 1000), QStringLiteral("2/3 files, 1.5 KiB, 1.5 KiB/s"));
    QCOMPARE(trawlix::cli::progressText(40, 40, 3LL << 30, 2000), QStringLiteral("40/40 files, 3.0 GiB, 1.5 GiB/s"));
}

QTEST_GUILESS_MAIN(TestScanLibrary)
#include "tst_scanlibrary.moc"
