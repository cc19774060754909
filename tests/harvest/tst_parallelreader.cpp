// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel reader: queue order, standard input, large files read in two parts through
// one descriptor, files that change while read, the per-file read step, and Cancel.
#include "harvest/parallelreader.h"
#include "support/readhold.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace trawlix;

namespace {

// Turns a list into a set so that checks can ignore order and duplicates: whether each found
// address is a known one, and whether all original addresses are still among those found.
QSet<QString> asSet(const QStringList &entries)
{
    return QSet<QString>(entries.cbegin(), entries.cend());
}

} // namespace

class TestParallelReader : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and before each data row, so every row writes into a new
    // empty folder; replacing the pointer destroys the previous QTemporaryDir, which removes its
    // folder.
    void init();

    void keepsQueueOrder_data();
    void keepsQueueOrder();
    void standardInputReadOnceInOrder();
    void partsOfAFileGiveItsBatch_data();
    void partsOfAFileGiveItsBatch();
    void partsComeFromTheFileFirstOpened();
    void fileChangingWhileRead_data();
    void fileChangingWhileRead();
    void regularFilesOnlyRefusesAPipeAtOnce();
    void readStepTakesTheFilesItWants();
    void cancelStopsWithinABlock_data();
    void cancelStopsWithinABlock();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Raw bytes from QFile::encodeName, the form that ReadJob paths and openQueuedFile take.
    QByteArray native(const QString &name) const { return QFile::encodeName(path(name)); }
    // Creates missing parent folders first, so names with a slash also work.
    void write(const QString &name, const QByteArray &bytes);
    QStringList wholeBatch(const QByteArray &bytes, bool numbers = false);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestParallelReader::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestParallelReader::write(const QString &name, const QByteArray &bytes)
{
    const QString target = path(name);
    QDir().mkpath(QFileInfo(target).path());
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What a plain sequential reading of these bytes yields.
QStringList TestParallelReader::wholeBatch(const QByteArray &bytes, bool numbers)
{
    // Always the same name, so each call overwrites the previous reference and leaves the files
    // under test alone.
    write(QStringLiteral("reference.txt"), bytes);
    AddressOrder order;
    WorkingList batch(order);
    Recogniser recogniser;
    // Matches the switch that the reader under comparison uses, since the switch changes which
    // tokens count.
    recogniser.getnumbers(numbers);
    // qFatal and not QVERIFY, because QVERIFY returns nothing on failure and cannot be used in a
    // function that returns a list.
    if (readQueuedFile(path(QStringLiteral("reference.txt")), OpenAccess::ReadOnly, recogniser,
                       batch)
        != ReadOutcome::Completed)
        qFatal("reference read failed");
    return batch.entries();
}

void TestParallelReader::keepsQueueOrder_data()
{
    QTest::addColumn<int>("workers");
    QTest::addColumn<int>("window");
    // Ordering can only be disturbed when several files are in progress at once, so the rows cover
    // one worker and several workers with different windows.
    QTest::newRow("one worker") << 1 << 4;
    QTest::newRow("two workers, window 1") << 2 << 1;
    QTest::newRow("two workers, window 4") << 2 << 4;
    QTest::newRow("four workers, window 3") << 4 << 3;
}

void TestParallelReader::keepsQueueOrder()
{
    QFETCH(int, workers);
    QFETCH(int, window);
    // Files of very different sizes, so that a later file is often done first; the large
    // ones are split.
    QList<ReadJob> jobs;
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("f%1.txt").arg(i);
        // Every third file (i = 0, 3, … 39, which is 14 files) has 2,000,000 leading spaces, above
        // the split threshold set below; the rest have 10.
        QByteArray bytes((i % 3 == 0) ? 2'000'000 : 10, ' ');
        bytes += "file.";
        // Writes i in base 26 as letters, least significant first, so each file holds a different
        // address made only of letters: i = 0 gives "a", i = 26 gives "ab", i = 27 gives "bb".
        for (int n = i; n >= 0; n /= 26) {
            bytes += char('a' + n % 26);
            if (n < 26)
                break;
        }
        bytes += "@example.com";
        write(name, bytes);
        jobs.append({native(name), ReadJob::Kind::File});
    }
    // Each insert shifts the later jobs, so the three extra jobs end up at positions 5, 9 and 12
    // of 43, among real files whose results must still come out around them in queue order.
    jobs.insert(5, {native(QStringLiteral("missing.txt")), ReadJob::Kind::File});
    jobs.insert(9, {native(QStringLiteral("folder")), ReadJob::Kind::Unreadable});
    jobs.insert(12, {native(QStringLiteral("loop")), ReadJob::Kind::Skipped});

    ReaderOptions options;
    options.workers = workers;
    options.window = window;
    // Splits the 2,000,000-byte files but not the small ones.
    options.splitThreshold = 1'000'000;
    ParallelReader reader(jobs, QLocale(), options);
    // taken() must equal the number of results already handed out, and each takeNext returns job
    // i, even when a later small file finished first.
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        QCOMPARE(reader.taken(), i);
        const std::optional<FileResult> result = reader.takeNext();
        QVERIFY(result);
        const QString name = QFileInfo(QFile::decodeName(jobs.at(i).path)).fileName();
        // A missing file and an Unreadable job both give AccessDenied with nothing opened and an
        // empty batch.
        if (name == u"missing.txt" || name == u"folder") {
            QCOMPARE(result->outcome, ReadOutcome::AccessDenied);
            QVERIFY(!result->opened);
            QCOMPARE(result->batch->size(), 0);
            continue;
        }
        // A Skipped job counts as completed with nothing read.
        if (name == u"loop") {
            QCOMPARE(result->outcome, ReadOutcome::Completed);
            QCOMPARE(result->batch->size(), 0);
            continue;
        }
        QCOMPARE(result->outcome, ReadOutcome::Completed);
        QVERIFY(result->opened);
        QCOMPARE(result->size, QFileInfo(path(name)).size());
        // A split file's two parts together must account for its bytes exactly once.
        QCOMPARE(result->bytesRead, result->size);
        QCOMPARE(result->batch->size(), 1);
        QString expected = QStringLiteral("file.");
        // mid(1) and chopped(4) strip "f" and ".txt" to recover i, then the same letters are
        // rebuilt as when the file was written.
        for (int n = name.mid(1).chopped(4).toInt(); n >= 0; n /= 26) {
            expected += QChar(u'a' + n % 26);
            if (n < 26)
                break;
        }
        QCOMPARE(result->batch->at(0), expected + QStringLiteral("@example.com"));
    }
    // Once all 43 results are taken, takeNext returns nothing and does not wait.
    QVERIFY(!reader.takeNext());
}

void TestParallelReader::standardInputReadOnceInOrder()
{
    // Two workers, three "-": the first in the queue gets the stream, the others its end.
    QTemporaryFile input;
    QVERIFY(input.open());
    input.write("from.standard@input.com");
    input.flush();
    // A separate descriptor on the temporary file serves as standard input; the inner block
    // destroys the reader before that descriptor is closed.
    const int fd = ::open(QFile::encodeName(input.fileName()).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    const QList<ReadJob> jobs{{"-", ReadJob::Kind::StandardInput},
                              {"-", ReadJob::Kind::StandardInput},
                              {"-", ReadJob::Kind::StandardInput}};
    {
        ReaderOptions options;
        options.standardInput = fd;
        options.workers = 2;
        options.window = 3;
        ParallelReader reader(jobs, QLocale(), options);
        QCOMPARE(reader.takeNext()->batch->entries(), QStringList({"from.standard@input.com"}));
        // The later "-" jobs see the stream already at its end, so their batches are empty.
        QCOMPARE(reader.takeNext()->batch->size(), 0);
        QCOMPARE(reader.takeNext()->batch->size(), 0);
    }
    ::close(fd);
}

void TestParallelReader::partsOfAFileGiveItsBatch_data()
{
    QTest::addColumn<bool>("numbers");
    QTest::addColumn<int>("separatorPercent");
    QTest::newRow("mostly tokens") << false << 3;
    QTest::newRow("mostly tokens, numbers on") << true << 3;
    QTest::newRow("many separators") << false << 10;
}

void TestParallelReader::partsOfAFileGiveItsBatch()
{
    // Files cut at every kind of place (inside addresses, trailing dots, digits, runs of
    // separators) must give, read in two parts, exactly the batch of reading them whole.
    QFETCH(bool, numbers);
    QFETCH(int, separatorPercent);
    // A fixed seed for each row, so a failing input comes back on the next run.
    QRandomGenerator random(7 + separatorPercent);
    // Dots and "@" appear more than once, so addresses, trailing dots and double dots turn up
    // often.
    const QByteArray alphabet = "abcXYZ.-_@@..1290";
    const QByteArray separators = " \n,<>:\x80";
    int split = 0;
    qsizetype found = 0;
    for (int round = 0; round < 60; ++round) {
        QByteArray bytes;
        const int size = random.bounded(2, 3000);
        for (int i = 0; i < size; ++i) {
            // Each byte is a separator with separatorPercent chance; at 3, about 3 in every 100
            // bytes.
            const QByteArray &from = random.bounded(100) < separatorPercent ? separators : alphabet;
            bytes += from.at(random.bounded(from.size()));
        }
        const QStringList whole = wholeBatch(bytes, numbers);
        found += whole.size();
        write(QStringLiteral("f.txt"), bytes);

        OpenedFile file;
        QVERIFY(openQueuedFile(native(QStringLiteral("f.txt")), true, &file));
        // With threshold 1 every file qualifies; a cut, when one is found, lies strictly after the
        // middle and before the end, e.g. for 2000 bytes somewhere in 1001 to 1999.
        const qint64 middle = splitPoint(file, file.size, numbers, 1);
        if (middle > 0) {
            ++split;
            QVERIFY(middle > size / 2 && middle < size);
            AddressOrder order;
            WorkingList first(order);
            WorkingList second(order);
            Recogniser recogniser;
            recogniser.getnumbers(numbers);
            QCOMPARE(readFileRange(file, 0, middle, recogniser, first, {}, 7),
                     ReadOutcome::Completed);
            // The switch is set again before the second range, as before every separate read in
            // these tests.
            recogniser.getnumbers(numbers);
            QCOMPARE(readFileRange(file, middle, -1, recogniser, second, {}, 5),
                     ReadOutcome::Completed);
            // Both lists share one AddressOrder, so the merged entries come out in the same order
            // as those of the whole read.
            first.addAll(second);
            QCOMPARE(first.entries(), whole);
        }
        // Files under 3000 bytes never reach a threshold of 1,000,000.
        QCOMPARE(splitPoint(file, file.size, numbers, 1'000'000), -1); // below the threshold
        ::close(file.fd);

        ReaderOptions options;
        options.numbersSwitch = numbers;
        options.workers = 2;
        // Threshold 1 makes the reader split whenever splitPoint finds a cut.
        options.splitThreshold = 1;
        ParallelReader reader({{native(QStringLiteral("f.txt")), ReadJob::Kind::File}}, QLocale(),
                              options);
        const std::optional<FileResult> result = reader.takeNext();
        QCOMPARE(result->outcome, ReadOutcome::Completed);
        QCOMPARE(result->batch->entries(), whole);
        QCOMPARE(result->bytesRead, qint64(size));
    }
    // At least 21 of 60 rounds must have been split and over 100 addresses found, so the
    // comparisons are not passing on empty or unsplit input.
    QVERIFY(split > 20);
    QVERIFY(found > 100);
    // A middle with no separator near it is read whole.
    write(QStringLiteral("token.txt"), "x " + QByteArray(200'000, 'a') + " y");
    OpenedFile token;
    QVERIFY(openQueuedFile(native(QStringLiteral("token.txt")), true, &token));
    QCOMPARE(splitPoint(token, token.size, numbers, 1), -1);
    ::close(token.fd);
}

void TestParallelReader::partsComeFromTheFileFirstOpened()
{
    // Regression: the two parts of a large file were each opened by name, so a file
    // replaced by rename meanwhile gave a mix of both versions (addresses found in neither).
    QByteArray before;
    QByteArray replacement;
    for (int i = 0; i < 20000; ++i) {
        before += "old" + QByteArray::number(i).replace('0', 'o') + ".sender@example.com\n";
        // The replacement holds an address absent from the original, so any byte read from it
        // would show in the batch.
        replacement += QByteArray(30, ' ') + "new.sender@example.net\n";
    }
    const QStringList expected = wholeBatch(before);
    write(QStringLiteral("mail.txt"), before);
    write(QStringLiteral("replacement.txt"), replacement);
    const QByteArray target = native(QStringLiteral("mail.txt"));
    const QByteArray other = native(QStringLiteral("replacement.txt"));

    ReaderOptions options;
    options.workers = 2;
    options.splitThreshold = 1;
    // Atomic because the read step runs on a worker thread, while the test thread reads the flag
    // after takeNext.
    std::atomic<bool> replaced{false};
    options.readStep
        = [&](const OpenedFile &file, Recogniser &, WorkingList &, const ReadObserver &) {
              // Opened, not yet split or read: now the path gets another file.
              if (file.path == target && ::rename(other.constData(), target.constData()) == 0)
                  replaced.store(true);
              // An empty optional hands the file on to the plain reading, which must then split
              // and read it through the descriptor already open on the old file.
              return std::optional<ReadOutcome>();
          };
    ParallelReader reader({{target, ReadJob::Kind::File}}, QLocale(), options);
    const std::optional<FileResult> result = reader.takeNext();
    // The rename really happened, so the comparison below proves something.
    QVERIFY(replaced);
    QCOMPARE(result->outcome, ReadOutcome::Completed);
    QCOMPARE(result->batch->entries(), expected);
    QCOMPARE(result->bytesRead, qint64(before.size()));
}

void TestParallelReader::fileChangingWhileRead_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("workers");
    QTest::addColumn<int>("addresses");
    // Two worker counts, four changes and two sizes give 16 rows.
    for (int workers : {1, 2}) {
        for (const char *change : {"shrinks", "grows", "vanishes", "replaced"}) {
            // 100,000 addresses make a file long enough to be read through a mapping, whose
            // lost pages raise SIGBUS when it shrinks.
            for (const int addresses : {5000, 100000})
                QTest::addRow("%s, %d workers, %d addresses", change, workers, addresses)
                    << QString::fromLatin1(change) << workers << addresses;
        }
    }
}

void TestParallelReader::fileChangingWhileRead()
{
    // Changed after the first block: a completed or denied result, made only of addresses
    // that one of the versions holds, never a crash or a hang.
    QFETCH(QString, change);
    QFETCH(int, workers);
    QFETCH(int, addresses);
    QByteArray before;
    for (int i = 0; i < addresses; ++i)
        before += "first" + QByteArray::number(i).replace('0', 'o').replace('1', 'l')
            + "@example.com ";
    const QByteArray appended = " appended.later@example.org ";
    // The replacement's address is in neither list, so reading the new file through the path, not
    // the open descriptor, would fail the check below.
    const QSet<QString> known = asSet(wholeBatch(before + appended));
    const QStringList original = wholeBatch(before);
    write(QStringLiteral("mail.txt"), before);
    write(QStringLiteral("other.txt"), "new.version@example.net");
    const QString target = path(QStringLiteral("mail.txt"));

    ReaderOptions options;
    options.workers = workers;
    options.readStep = [&](const OpenedFile &file, Recogniser &recogniser, WorkingList &batch,
                           const ReadObserver &observer) {
        // Wraps the observer so that the change happens at the first progress report, after the
        // first 4096-byte block, and the original report still goes through.
        ReadObserver changing = observer;
        bool first = true;
        // Captures first by reference; it lives in the step's frame, which lasts for the whole
        // readOpenedFile call.
        changing.advanced = [&](qint64 done) {
            if (observer.advanced)
                observer.advanced(done);
            if (!first)
                return;
            first = false;
            if (change == u"shrinks") {
                ::truncate(file.path.constData(),
                           before.indexOf(' ', 4096 * 3) + 1); // after a separator
            } else if (change == u"grows") {
                QFile grow(target);
                if (grow.open(QIODevice::Append))
                    grow.write(appended);
            } else if (change == u"vanishes") {
                // The open descriptor still reads the removed file.
                QFile::remove(target);
            } else {
                ::rename(QFile::encodeName(path(QStringLiteral("other.txt"))).constData(),
                         file.path.constData());
            }
        };
        // 4096 as the block size sets when the first advance, and so the change, happens.
        return std::optional<ReadOutcome>(readOpenedFile(file, recogniser, batch, changing, 4096));
    };
    ParallelReader reader({{QFile::encodeName(target), ReadJob::Kind::File}}, QLocale(), options);
    const std::optional<FileResult> result = reader.takeNext();
    QVERIFY(result);
    QVERIFY(result->outcome == ReadOutcome::Completed
            || result->outcome == ReadOutcome::AccessDenied);
    const QStringList found = result->batch->entries();
    // Every address found must come from one of the versions, never a mix of both.
    for (const QString &address : found)
        QVERIFY2(known.contains(address), qPrintable(address));
    if (change == u"shrinks") {
        // A file cut shorter ends there; that is no read error, mapped or not.
        QCOMPARE(result->outcome, ReadOutcome::Completed);
        QVERIFY(found.size() < original.size());
    } else {
        // Except after a shrink, every address of the original must still be found.
        QVERIFY(asSet(found).contains(asSet(original)));
    }
}

void TestParallelReader::regularFilesOnlyRefusesAPipeAtOnce()
{
    // A pipe with no writer, whose opening for reading would wait for one.
    const QByteArray pipe = native(QStringLiteral("pipe"));
    QVERIFY(::mkfifo(pipe.constData(), 0600) == 0);
    write(QStringLiteral("a.txt"), "anna.lee@example.com");
    ReaderOptions options;
    options.regularFilesOnly = true;
    QElapsedTimer timer;
    timer.start();
    ParallelReader reader({{pipe, ReadJob::Kind::File},
                           {native(QStringLiteral("a.txt")), ReadJob::Kind::File},
                           {native(QStringLiteral(".")), ReadJob::Kind::File}},
                          QLocale(), options);
    QCOMPARE(reader.takeNext()->outcome, ReadOutcome::AccessDenied);
    QCOMPARE(reader.takeNext()->batch->entries(),
             QStringList{QStringLiteral("anna.lee@example.com")});
    QCOMPARE(reader.takeNext()->outcome, ReadOutcome::AccessDenied); // a folder
    // The pipe must be refused at once and not waited on.
    QVERIFY(timer.elapsed() < 5000);
}

void TestParallelReader::readStepTakesTheFilesItWants()
{
    // A decoding step sees each opened file first; what it leaves goes to the plain reading.
    write(QStringLiteral("plain.txt"), "anna.lee@example.com");
    // Its first byte is the one the read step checks for.
    write(QStringLiteral("packed.gz"), "\x1f\x8b not text");
    QByteArray big;
    for (int i = 0; i < 3000; ++i)
        big += "big" + QByteArray::number(i).replace('0', 'o') + ".one@example.com ";
    write(QStringLiteral("big.txt"), big);
    ReaderOptions options;
    options.workers = 2;
    options.splitThreshold = 1; // the plain reading splits what it gets
    // Atomic because workers call the step concurrently.
    std::atomic<int> seen{0};
    options.readStep = [&](const OpenedFile &file, Recogniser &recogniser, WorkingList &batch,
                           const ReadObserver &) -> std::optional<ReadOutcome> {
        ++seen;
        char magic[2] = {};
        // pread at offset 0 leaves the descriptor's position alone, so a file passed on with
        // nullopt is still read from its start.
        if (::pread(file.fd, magic, 2, 0) != 2 || magic[0] != '\x1f')
            return std::nullopt;
        recogniser.feed("decoded.text@example.org ", batch);
        recogniser.endOfFile(batch);
        // Completed means the plain reading never sees this file, so the batch holds only the fed
        // text.
        return ReadOutcome::Completed;
    };
    ParallelReader reader({{native(QStringLiteral("plain.txt")), ReadJob::Kind::File},
                           {native(QStringLiteral("packed.gz")), ReadJob::Kind::File},
                           {native(QStringLiteral("big.txt")), ReadJob::Kind::File}},
                          QLocale(), options);
    QCOMPARE(reader.takeNext()->batch->entries(),
             QStringList{QStringLiteral("anna.lee@example.com")});
    QCOMPARE(reader.takeNext()->batch->entries(),
             QStringList{QStringLiteral("decoded.text@example.org")});
    // big.txt went through the step unchanged and then was split by the plain reading, yet gives
    // the whole-file batch.
    QCOMPARE(reader.takeNext()->batch->entries(), wholeBatch(big));
    QCOMPARE(seen.load(), 3);
}

void TestParallelReader::cancelStopsWithinABlock_data()
{
    QTest::addColumn<int>("workers");
    QTest::newRow("one worker") << 1;
    QTest::newRow("two workers") << 2;
}

void TestParallelReader::cancelStopsWithinABlock()
{
    QFETCH(int, workers);
    write(QStringLiteral("first.txt"), "anna.lee@example.com");
    // An address followed by 1 MiB of spaces.
    write(QStringLiteral("held.txt"), "bob.ross@example.org " + QByteArray(1 << 20, ' '));
    write(QStringLiteral("later.txt"), "carl.west@example.net");
    ReadHold hold("held.txt");
    ReaderOptions options;
    options.workers = workers;
    options.readStep = hold.step();
    std::atomic<int> wakeUps{0};
    // Counts wake-ups so that cancel can be shown to send one.
    options.resultReady = [&] { ++wakeUps; };
    QElapsedTimer stopping;
    {
        ParallelReader reader({{native(QStringLiteral("first.txt")), ReadJob::Kind::File},
                               {native(QStringLiteral("held.txt")), ReadJob::Kind::File},
                               {native(QStringLiteral("later.txt")), ReadJob::Kind::File}},
                              QLocale(), options);
        QCOMPARE(reader.takeNext()->batch->entries(),
                 QStringList{QStringLiteral("anna.lee@example.com")});
        // Polls until the read step reports that it holds the second file.
        QTRY_VERIFY(hold.held);
        // The held file's result is not ready within 20 ms, though progress shows it opened and
        // partly read.
        QVERIFY(!reader.takeNext(std::chrono::milliseconds(20)));
        QVERIFY(reader.progress(1).opened);
        QVERIFY(reader.progress(1).done > 0);
        const int before = wakeUps;
        stopping.start();
        reader.cancel();
        QVERIFY(reader.isCancelled());
        QVERIFY(wakeUps > before);
        // After cancel, takeNext returns nothing at once, with a zero wait and with no wait given,
        // instead of waiting for the held or later file.
        QVERIFY(!reader.takeNext(std::chrono::milliseconds(0)));
        QVERIFY(!reader.takeNext());
    }
    // The time includes destroying the reader, so cancel, stopping the workers and ending must all
    // fit in 200 ms.
    QVERIFY2(stopping.elapsed() < 200, qPrintable(QString::number(stopping.elapsed())));
    QVERIFY(hold.stopped);
}

QTEST_GUILESS_MAIN(TestParallelReader)
#include "tst_parallelreader.moc"
