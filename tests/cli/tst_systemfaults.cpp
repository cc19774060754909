// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// trawlix-scan when the disk or a folder fails it: each row makes one system call fail (the
// fault library, preloaded) and says what the user must see and what must be left on disk.
#include "support/faultinjection.h"
#include "support/numberedaddresses.h"
#include "support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace trawlix;
using test::faultEnvironment;

namespace {

// big.txt is large enough to be read in two parts at once (from 16 MiB): an address at its
// start, one in its second half before `kLateFault` and one after it.
constexpr qint64 kBigSize = 18 * 1024 * 1024;
constexpr qint64 kSecondPart = kBigSize * 5 / 8;
constexpr qint64 kLateFault = kBigSize * 3 / 4;
constexpr qint64 kLastAddress = kBigSize * 7 / 8;
constexpr qint64 kEarlyFault = kBigSize / 4;

QByteArray bigFile()
{
    QByteArray bytes(kBigSize, ' ');
    const auto put = [&bytes](qint64 at, const QByteArray &address) {
        bytes.replace(at, address.size(), address);
    };
    put(0, "early@example.com");
    put(kSecondPart, "second.part@example.com");
    put(kLastAddress, "never.read@example.com");
    return bytes;
}

// The list as the tool writes it by default: one address per line, LF.
QByteArray lines(const QStringList &entries)
{
    QByteArray bytes;
    for (const QString &entry : entries)
        bytes += entry.toUtf8() + '\n';
    return bytes;
}

// Far more than one short write moves.
const QStringList kMany = numberedRange(0, 2999);

const QByteArray kOldList = "the list of an earlier run\n";
const QByteArray kMailList = lines({"ann.lee@example.com", "bob.hall@example.org"});

struct Run
{
    int exitCode = -1;
    QByteArray err;
};

} // namespace

class TestSystemFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void failingCall_data();
    void failingCall();
    void listIsOnDiskBeforeItReplacesTheOldOne();
    void readAheadIsBounded();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    Run run(const QProcessEnvironment &environment, const QStringList &arguments,
            const QByteArray &input = {});

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSystemFaults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSystemFaults::cleanup()
{
    m_dir.reset();
}

// Standard output goes to out.txt.
Run TestSystemFaults::run(const QProcessEnvironment &environment, const QStringList &arguments,
                          const QByteArray &input)
{
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(path(QStringLiteral("out.txt")));
    process.start(QStringLiteral(TRAWLIX_SCAN_BINARY), arguments);
    Run result;
    if (!process.waitForStarted())
        return result;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.err = process.readAllStandardError();
    return result;
}

void TestSystemFaults::failingCall_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("list"); // list.txt afterwards

    const QByteArray denied = " - Access Denied\n";
    const QString temporary = QStringLiteral("*/.trawlix-*");

    // Reading: the file is named, what was found before the fault is kept, the rest is read.
    QTest::newRow("pread, second part of a split file")
        << QStringLiteral("pread:*/big.txt:EIO:%1").arg(kLateFault) << QStringList{"big.txt"}
        << "big.txt" + denied << 1 << lines({"early@example.com", "second.part@example.com"})
        << kOldList;
    // The same failure met reading a mapping of the file (SIGBUS, the file as long as before).
    QTest::newRow("mmap, second part of a split file")
        << QStringLiteral("mmap:*/big.txt:EIO:%1").arg(kLateFault) << QStringList{"big.txt"}
        << "big.txt" + denied << 1 << lines({"early@example.com", "second.part@example.com"})
        << kOldList;
    // Reading whole, it would have stopped there: what the second part found does not count.
    QTest::newRow("pread, first part of a split file")
        << QStringLiteral("pread:*/big.txt:EIO:%1-%2").arg(kEarlyFault).arg(kBigSize / 2)
        << QStringList{"big.txt", "mail.txt"} << "big.txt" + denied << 1
        << lines({"ann.lee@example.com", "bob.hall@example.org", "early@example.com"}) << kOldList;
    QTest::newRow("pread, short reads")
        << QStringLiteral("pread:*/big.txt:short:4000") << QStringList{"big.txt"} << QByteArray()
        << 0 << lines({"early@example.com", "never.read@example.com", "second.part@example.com"})
        << kOldList;
    QTest::newRow("read, standard input")
        << QStringLiteral("read:pipe*:EIO:50000") << QStringList{"-", "mail.txt"} << "-" + denied
        << 1 << lines({"ann.lee@example.com", "bob.hall@example.org", "in.one@example.com"})
        << kOldList;
    // A listing cut short loses names: the folder is named, not passed over in silence.
    QTest::newRow("readdir, folder given")
        << QStringLiteral("readdir:*/tree:EIO:1") << QStringList{"tree", "mail.txt"}
        << "tree" + denied << 1 << kMailList << kOldList;
    QTest::newRow("readdir, sub-folder")
        << QStringLiteral("readdir:*/tree/sub:EIO:1") << QStringList{"tree"} << "tree/sub" + denied
        << 1 << lines({"tree.a@example.com", "tree.z@example.com"}) << kOldList;

    // Writing: a short write goes on with the rest; a failure names the file, exits 3 and
    // leaves the old list as it was.
    QTest::newRow("write, short, standard output")
        << QStringLiteral("write:*/out.txt:short:1000") << QStringList{"many.txt"} << QByteArray()
        << 0 << lines(kMany) << kOldList;
    QTest::newRow("write, short, -o")
        << "write:" + temporary + ":short:1000" << QStringList{"many.txt", "-o", "list.txt"}
        << QByteArray() << 0 << QByteArray() << lines(kMany);
    QTest::newRow("write, standard output")
        << QStringLiteral("write:*/out.txt:EIO:5000") << QStringList{"many.txt"}
        << QByteArray("trawlix-scan: cannot write standard output: Input/output error\n") << 3
        << lines(kMany).left(5000) << kOldList;
    // A reader that went away (EPIPE; the tool ignores SIGPIPE) is no error of the tool's.
    QTest::newRow("write, reader gone")
        << QStringLiteral("write:*/out.txt:EPIPE:5000") << QStringList{"many.txt"} << QByteArray()
        << 0 << lines(kMany).left(5000) << kOldList;
    QTest::newRow("write, -o")
        << "write:" + temporary + ":ENOSPC:5000" << QStringList{"many.txt", "-o", "list.txt"}
        << QByteArray("trawlix-scan: cannot write list.txt: No space left on device\n") << 3
        << QByteArray() << kOldList;
    QTest::newRow("fsync, -o") << "fsync:" + temporary + ":EIO:0"
                               << QStringList{"mail.txt", "-o", "list.txt"}
                               << QByteArray("trawlix-scan: cannot write list.txt: Input/output "
                                             "error\n")
                               << 3 << QByteArray() << kOldList;
    QTest::newRow("rename, -o") << QStringLiteral("rename:*/list.txt:EXDEV:0")
                                << QStringList{"mail.txt", "-o", "list.txt"}
                                << QByteArray("trawlix-scan: cannot write list.txt: Invalid "
                                              "cross-device link\n")
                                << 3 << QByteArray() << kOldList;
    // An overflow page that is not on disk: no list, which would lack its addresses.
    QTest::newRow("fsync, overflow page")
        << "fsync:" + temporary + ":EIO:0"
        << QStringList{"--max", "1", "mail.txt", "-o", "list.txt"}
        << QByteArray("trawlix-scan: cannot write ./File1.txt: Input/output error\n") << 3
        << QByteArray() << kOldList;
}

void TestSystemFaults::failingCall()
{
    QFETCH(QString, rule);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, error);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, list);
    makeFile(path("big.txt"), bigFile());
    makeFile(path("mail.txt"), "ann.lee@example.com bob.hall@example.org");
    makeFile(path("many.txt"), kMany.join(u' ').toLatin1());
    makeFile(path("tree/a.txt"), "tree.a@example.com");
    makeFile(path("tree/sub/b.txt"), "tree.b@example.com");
    makeFile(path("tree/sub/c.txt"), "tree.c@example.com");
    makeFile(path("tree/z.txt"), "tree.z@example.com");
    makeFile(path("list.txt"), kOldList);
    const QByteArray input = "in.one@example.com" + QByteArray(100000, ' ') + "in.two@example.com";

    const Run result = run(faultEnvironment(rule), arguments, input);

    QCOMPARE(result.err, error);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(readFile(path("out.txt")), out);
    QCOMPARE(readFile(path("list.txt")), list);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({"big.txt", "list.txt", "mail.txt", "many.txt", "out.txt"}));
}

void TestSystemFaults::listIsOnDiskBeforeItReplacesTheOldOne()
{
    // A crash between the rename and the data reaching the disk could leave neither list:
    // the new file is synced, and only then renamed over the old one.
    makeFile(path("mail.txt"), "ann.lee@example.com");
    makeFile(path("list.txt"), kOldList);
    const QString log = path("calls.log");
    const Run result = run(faultEnvironment({}, log), {"mail.txt", "-o", "list.txt"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(path("list.txt")), QByteArray("ann.lee@example.com\n"));

    const QList<QByteArray> calls = readFile(log).split('\n');
    const QByteArray target = QFile::encodeName(path("list.txt"));
    qsizetype renamed = -1;
    for (qsizetype i = 0; i < calls.size(); ++i) {
        if (calls[i].startsWith("rename ") && calls[i].endsWith(' ' + target))
            renamed = i;
    }
    QVERIFY2(renamed >= 0, readFile(log).constData());
    const QByteArray temporary = calls[renamed].mid(7, calls[renamed].size() - 8 - target.size());
    const qsizetype synced = calls.indexOf("fsync " + temporary);
    QVERIFY2(synced >= 0 && synced < renamed, readFile(log).constData());
}

void TestSystemFaults::readAheadIsBounded()
{
    // While the first queued file (a pipe nobody writes yet) holds the reading up, the files
    // behind it may be read ahead only a few at a time: each read file's addresses stay in
    // memory until their turn, so an unbounded read-ahead grows with the queue.
    constexpr int kFiles = 60;
    QStringList arguments{"pipe"};
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        makeFile(path(name), numbered(i).toLatin1());
        arguments << name;
    }
    QCOMPARE(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    const QString log = path("calls.log");

    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    process.setProcessEnvironment(faultEnvironment({}, log));
    process.setStandardOutputFile(path(QStringLiteral("out.txt")));
    process.start(QStringLiteral(TRAWLIX_SCAN_BINARY), arguments);
    QVERIFY(process.waitForStarted());
    // Until the reader has opened whatever it will ahead: no more for a second, or all 60,
    // which an unbounded one opens in far less.
    const auto opened = [&log] { return readFile(log).count(".txt\n"); };
    QElapsedTimer steady;
    steady.start();
    qsizetype seen = 0;
    while (steady.elapsed() < 1000 && seen < kFiles) {
        QThread::msleep(50);
        if (const qsizetype now = opened(); now != seen) {
            seen = now;
            steady.restart();
        }
    }
    // Without blocking: a tool that died has no reader on the pipe.
    int writer = -1;
    for (int tries = 0; writer < 0 && tries < 200; ++tries) {
        writer = ::open(QFile::encodeName(path("pipe")).constData(), O_WRONLY | O_NONBLOCK);
        if (writer < 0)
            QThread::msleep(50);
    }
    QVERIFY(writer >= 0);
    const QByteArray fromPipe = "from.pipe@example.com";
    QCOMPARE(::write(writer, fromPipe.constData(), std::size_t(fromPipe.size())),
             ssize_t(fromPipe.size()));
    ::close(writer);
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);
    QVERIFY2(seen <= 8, qPrintable(QStringLiteral("%1 files opened ahead").arg(seen)));
    QCOMPARE(opened(), qsizetype(kFiles)); // and every file was read in the end
    QCOMPARE(readFile(path("out.txt")).count('\n'), kFiles + 1);
}

QTEST_GUILESS_MAIN(TestSystemFaults)
#include "tst_systemfaults.moc"
