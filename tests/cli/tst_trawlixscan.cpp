// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built trawlix-scan in a fresh temporary folder and compares its exact output.
#include "decode/fixturefiles.h"
#include "harvest/addressorder.h"
#include "harvest/capacity.h"
#include "harvest/queuedfile.h"
#include "harvest/recogniser.h"
#include "harvest/workinglist.h"
#include "support/exportbytes.h"
#include "support/nativetree.h"
#include "support/numberedaddresses.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace trawlix;

namespace {

struct Run
{
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QByteArray out;
    QByteArray err;
};

// The list as the tool writes it by default: one address per line, LF.
QByteArray lines(const QStringList &entries)
{
    QByteArray bytes;
    for (const QString &entry : entries)
        bytes += entry.toUtf8() + '\n';
    return bytes;
}

// A name made of letters only, different for every number.
QByteArray letters(int number)
{
    QByteArray text;
    do {
        text += char('a' + number % 26);
        number /= 26;
    } while (number > 0);
    return text;
}

// A word for sh that gives exactly these bytes, every one in octal through printf: QProcess
// takes its arguments as text, so a name that is not valid UTF-8 goes this way.
QByteArray shellWord(const QByteArray &bytes)
{
    QByteArray escaped;
    for (const char byte : bytes)
        escaped += '\\' + QByteArray::number(uchar(byte), 8).rightJustified(3, '0');
    return "\"$(printf '" + escaped + "')\"";
}

// The bytes a process has read so far ("rchar" in /proc/PID/io); -1 once it is gone.
qint64 readCount(const QString &ioFile)
{
    QFile file(ioFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    }
    return -1;
}

QByteArray usageError(const QString &reason)
{
    return QStringLiteral("trawlix-scan: %1\nTry 'trawlix-scan --help'.\n").arg(reason).toUtf8();
}

} // namespace

class TestTrawlixScan : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addingAndRemovingFollowTheQueue_data();
    void addingAndRemovingFollowTheQueue();
    void standardInput_data();
    void standardInput();
    void standardInputIsReadByOneFileAtATime();
    void folderTree();
    void namesThatAreNotUtf8();
    void followedLinksReadEachFolderOnce();
    void unlistableFolderIsReported();
    void numbersSwitch();
    void unreadableFileIsReportedAndTheRestHarvested();
    void decodeLooksInsideAndNamesWhatFails();
    void pdfOverTheSizeLimitIsReadAsItStands();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion();
    void maxCutsOverflowFiles();
    void overflowFilesRestartEachRun();
    void unwritableOverflowFolderStopsWithoutAList();
    void overflowFileWouldReplaceANeededFile_data();
    void overflowFileWouldReplaceANeededFile();
    void pageThatReplacesNothingNeeded_data();
    void pageThatReplacesNothingNeeded();
    void exportFormats_data();
    void exportFormats();
    void exportsOfEverySize_data();
    void exportsOfEverySize();
    void outputFileHoldsTheSameBytes();
    void listOfManySlices_data();
    void listOfManySlices();
    void outputFileThatCannotBeCreated();
    void fullStandardOutput();
    void outputIntoAPipe();
    void outputIntoADeviceNode();
    void outputOntoAFullDevice();
    void fileSizeLimitNamesTheFileAndKeepsTheOldOne_data();
    void fileSizeLimitNamesTheFileAndKeepsTheOldOne();
    void outputInAFolderTheUserMayNotWrite_data();
    void outputInAFolderTheUserMayNotWrite();
    void brokenPipeEndsQuietly();
    void manyFilesMergeInQueueOrder();
    void largeFileReplacedWhileReadGivesOneVersion();

private:
    Run run(const QStringList &arguments, const QByteArray &input = {});
    // With arguments as bytes, for names that are not valid UTF-8.
    Run runNative(const QList<QByteArray> &arguments);
    // As an ordinary user, for what permissions forbid: root may read and write anything.
    Run runAsUser(const QStringList &arguments);
    Run start(QProcess &process, const QString &program, const QStringList &arguments,
              const QByteArray &input);
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void write(const QString &name, const QByteArray &bytes);
    QByteArray read(const QString &name) const;
    QByteArray nativePath(const QByteArray &name) const
    {
        return QFile::encodeName(m_dir->path()) + '/' + name;
    }
    void writeNative(const QByteArray &name, const QByteArray &bytes);
    QByteArray readNative(const QByteArray &name) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTrawlixScan::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTrawlixScan::cleanup()
{
    test::removeNativeTree(QFile::encodeName(m_dir->path()));
    m_dir.reset();
}

Run TestTrawlixScan::run(const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    return start(process, QStringLiteral(TRAWLIX_SCAN_BINARY), arguments, input);
}

Run TestTrawlixScan::runNative(const QList<QByteArray> &arguments)
{
    QByteArray command = "exec " + shellWord(TRAWLIX_SCAN_BINARY);
    for (const QByteArray &argument : arguments)
        command += ' ' + shellWord(argument);
    QProcess process;
    return start(process, QStringLiteral("sh"),
                 {QStringLiteral("-c"), QString::fromLatin1(command)}, {});
}

Run TestTrawlixScan::runAsUser(const QStringList &arguments)
{
    // The test folder must be open to that user.
    ::chmod(QFile::encodeName(m_dir->path()).constData(), 0755);
    QProcess process;
    if (::geteuid() != 0)
        return start(process, QStringLiteral(TRAWLIX_SCAN_BINARY), arguments, {});
    return start(
        process, QStringLiteral("setpriv"),
        QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", TRAWLIX_SCAN_BINARY}
            + arguments,
        {});
}

Run TestTrawlixScan::start(QProcess &process, const QString &program, const QStringList &arguments,
                           const QByteArray &input)
{
    process.setWorkingDirectory(m_dir->path());
    process.start(program, arguments);
    Run result;
    if (!process.waitForStarted()) {
        qWarning("trawlix-scan did not start: %s", qPrintable(process.errorString()));
        return result;
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        qWarning("trawlix-scan did not finish");
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.exitStatus = process.exitStatus();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

void TestTrawlixScan::write(const QString &name, const QByteArray &bytes)
{
    const QString target = path(name);
    QDir().mkpath(QFileInfo(target).path());
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestTrawlixScan::writeNative(const QByteArray &name, const QByteArray &bytes)
{
    const int fd = ::open(nativePath(name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), std::size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

QByteArray TestTrawlixScan::readNative(const QByteArray &name) const
{
    const int fd = ::open(nativePath(name).constData(), O_RDONLY);
    if (fd < 0)
        return "(missing)";
    QByteArray bytes;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, got);
    ::close(fd);
    return bytes;
}

QByteArray TestTrawlixScan::read(const QString &name) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void TestTrawlixScan::addingAndRemovingFollowTheQueue_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("list");
    const QStringList all{"ann.lee@example.com", "bob.hall@example.org", "zoe@mail.example.zz"};
    QTest::newRow("adding only") << QStringList{"add.txt"} << all;
    QTest::newRow("added, then removed")
        << QStringList{"add.txt", "-r", "remove.txt"}
        << QStringList{"ann.lee@example.com", "zoe@mail.example.zz"};
    QTest::newRow("removed, then added") << QStringList{"-r", "remove.txt", "add.txt"} << all;
    QTest::newRow("long option with =")
        << QStringList{"add.txt", "--remove=remove.txt"}
        << QStringList{"ann.lee@example.com", "zoe@mail.example.zz"};
    QTest::newRow("same file twice") << QStringList{"add.txt", "add.txt"} << all;
    QTest::newRow("removed between two adds")
        << QStringList{"add.txt", "-r", "remove.txt", "add.txt"} << all;
    QTest::newRow("-- makes -r a file name")
        << QStringList{"add.txt", "--", "-r"}
        << QStringList{"ann.lee@example.com", "bob.hall@example.org", "minus.r@example.com",
                       "zoe@mail.example.zz"};
    // After --, "-" is the file of that name, not standard input.
    QTest::newRow("-- makes - a file name")
        << QStringList{"add.txt", "--", "-"}
        << QStringList{"ann.lee@example.com", "bob.hall@example.org", "minus@example.com",
                       "zoe@mail.example.zz"};
}

void TestTrawlixScan::addingAndRemovingFollowTheQueue()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, list);
    // Capitals, a trailing dot and brackets: the recogniser's own rules, not the tool's.
    write("add.txt",
          "From: Zoe <ZOE@Mail.Example.zz>\r\nTo: bob.hall@example.org, ann.lee@example.com.\n"
          "cc: bob.hall@example.org\n");
    write("remove.txt", "bounced: <Bob.Hall@Example.org>\n");
    write("-r", "minus.r@example.com");
    write("-", "minus@example.com");
    const Run result = run(arguments, "from.standard.input@example.com");
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, lines(list));
}

void TestTrawlixScan::standardInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("adding") << QStringList{"-"}
                            << QStringList{"in.one@example.com", "in.two@example.com"};
    QTest::newRow("between files")
        << QStringList{"file.txt", "-"}
        << QStringList{"file.only@example.com", "in.one@example.com", "in.two@example.com"};
    QTest::newRow("removing") << QStringList{"file.txt", "-r", "-"}
                              << QStringList{"file.only@example.com"};
    // One stream: what the first "-" has read is gone for the second.
    QTest::newRow("twice, then removed")
        << QStringList{"-", "-r", "-"} << QStringList{"in.one@example.com", "in.two@example.com"};
}

void TestTrawlixScan::standardInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, list);
    write("file.txt", "file.only@example.com in.one@example.com");
    const Run result = run(arguments, "in.two@example.com\nIn.One@example.com");
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, lines(list));
}

void TestTrawlixScan::standardInputIsReadByOneFileAtATime()
{
    // Far more than one block: were the two "-" read at once, the removing one would take
    // blocks from the middle of the stream and strike their addresses.
    const QStringList addresses = numberedRange(0, 99999, 4);
    const QByteArray input = addresses.join(u' ').toLatin1();
    const Run result = run({"-", "-r", "-"}, input);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out == lines(addresses)); // QCOMPARE would print megabytes
}

void TestTrawlixScan::folderTree()
{
    write("tree/a.txt", "top.level@example.com");
    write("tree/sub/deeper/b.txt", "deep.down@example.com");
    write("tree/sub/remove-me.txt", "top.level@example.com");
    write("outside/linked.txt", "only.linked@example.com");
    QVERIFY(QFile::link(path("outside/linked.txt"), path("tree/link-to-file.txt")));
    QVERIFY(QFile::link(path("outside"), path("tree/link-to-folder")));
    QVERIFY(QFile::link(path("tree"), path("tree/sub/loop")));

    Run result = run({"tree"});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, lines({"deep.down@example.com", "top.level@example.com"}));

    // A folder given with -r strikes what all its files hold.
    result = run({"tree", "-r", "tree/sub"});
    QCOMPARE(result.out, QByteArray());

    // Followed, both links count; the link back to "tree" is named and not read again.
    result = run({"--follow", "tree"});
    QCOMPARE(result.err,
             QByteArray("trawlix-scan: tree/sub/loop: symbolic link loop, not followed again\n"));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out,
             lines({"deep.down@example.com", "only.linked@example.com", "top.level@example.com"}));
}

void TestTrawlixScan::followedLinksReadEachFolderOnce()
{
    // Regression: folders that each link twice to the next were read once per way in, so
    // 20 of them took hours. The ctest timeout bounds this test; the last folder links back
    // to the first, a loop that is still named.
    constexpr int kLevels = 20;
    QStringList addresses;
    QString deepest = QStringLiteral("d1");
    for (int n = 1; n <= kLevels; ++n) {
        const QString folder = QStringLiteral("d%1").arg(n);
        const QString address
            = QStringLiteral("level.%1@example.com").arg(QString::fromLatin1(letters(n)));
        write(folder + "/file.txt", address.toUtf8());
        addresses.append(address);
        if (n < kLevels) {
            QVERIFY(QFile::link(QStringLiteral("../d%1").arg(n + 1), path(folder + "/a")));
            QVERIFY(QFile::link(QStringLiteral("../d%1").arg(n + 1), path(folder + "/b")));
            deepest += "/a";
        }
    }
    QVERIFY(QFile::link("../d1", path(QStringLiteral("d%1/up").arg(kLevels))));
    addresses.sort();

    const Run result = run({"--follow", "d1"});
    QCOMPARE(result.err,
             QStringLiteral("trawlix-scan: %1/up: symbolic link loop, not followed again\n")
                 .arg(deepest)
                 .toUtf8());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, lines(addresses));
}

void TestTrawlixScan::unlistableFolderIsReported()
{
    write("tree/a.txt", "first.file@example.com");
    write("tree/locked/inside.txt", "never.read@example.com");
    write("tree/z.txt", "last.file@example.com");
    QCOMPARE(::chmod(QFile::encodeName(path("tree/locked")).constData(), 0700), 0);
    const Run result = runAsUser({"tree"});
    QCOMPARE(result.err, QByteArray("tree/locked - Access Denied\n"));
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, lines({"first.file@example.com", "last.file@example.com"}));
}

void TestTrawlixScan::namesThatAreNotUtf8()
{
    // Regression: such names were decoded to U+FFFD, so the files were "Access Denied" and
    // -o wrote another file. Latin-1 names, named and inside a folder; a missing one is
    // named with its odd byte escaped.
    writeNative("caf\xe9.txt", "named.file@example.com");
    QCOMPARE(::mkdir(nativePath("d\xfcr").constData(), 0755), 0);
    writeNative("d\xfcr/\xe0 lire.txt", "in.folder@example.com first.page@example.com");
    QCOMPARE(::mkdir(nativePath("pages\xe9").constData(), 0755), 0);
    const Run result = runNative({"--max", "2", "--overflow-dir", "pages\xe9", "caf\xe9.txt",
                                  "d\xfcr", "gone\xe9\n.txt", "-o", "list\xe9.txt"});
    QCOMPARE(result.err, QByteArray("gone\\xE9\\x0A.txt - Access Denied\n"));
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(readNative("pages\xe9/File1.txt"),
             crlfLines({"first.page@example.com", "in.folder@example.com"}));
    QCOMPARE(readNative("list\xe9.txt"), lines({"named.file@example.com"}));
}

void TestTrawlixScan::numbersSwitch()
{
    // Without the switch a digit ends a token; with it, a digit first still fails the test.
    write("digits.txt", "ab12cd@example.com 99.problems@example.com");
    QCOMPARE(run({"digits.txt"}).out, lines({"cd@example.com"}));
    QCOMPARE(run({"--numbers", "digits.txt"}).out, lines({"ab12cd@example.com"}));
}

void TestTrawlixScan::unreadableFileIsReportedAndTheRestHarvested()
{
    // Tests run as root, where permissions do not stop reading: a missing file, and a path
    // through a file, cannot be read by anyone.
    write("first.txt", "first.file@example.com");
    write("last.txt", "last.file@example.com first.file@example.com");
    const Run result = run({"first.txt", "missing.txt", "-r", "first.txt/inside", "last.txt"});
    QCOMPARE(result.err,
             QByteArray("missing.txt - Access Denied\nfirst.txt/inside - Access Denied\n"));
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, lines({"first.file@example.com", "last.file@example.com"}));
}

void TestTrawlixScan::decodeLooksInsideAndNamesWhatFails()
{
    using fixtures::Filter;
    const QByteArray gzip = fixtures::compressed(Filter::Gzip, "From: Ann@Example.com");
    write("mail.gz", gzip);
    // Letters that do not compress, so that cutting the end of the zip cuts into b.txt.
    QByteArray noise(100000, ' ');
    QRandomGenerator random(7);
    for (char &c : noise)
        c = char('a' + random.bounded(26));
    const QByteArray zip = fixtures::archiveOf(
        fixtures::Format::Zip, Filter::None,
        {{"a.txt", "kept@example.com"}, {"b.txt", noise + " lost@example.com"}});
    write("cut.zip", zip.left(zip.size() - 200));
    write("plain.txt", "plain@example.com");
    // Its CRC is wrong: named, and nothing of it counts.
    QByteArray damaged = fixtures::compressed(Filter::Gzip, "altered@example.com");
    damaged[damaged.size() - 8] = char(damaged[damaged.size() - 8] ^ 1);
    write("crc.gz", damaged);
    // A message whose body only a MIME reader sees, and a source that merely mentions "%PDF-".
    write("message.eml",
          "From: Bob <bob@example.com>\nSubject: hi\nMIME-Version: 1.0\n"
          "Content-Transfer-Encoding: base64\n\n"
              + QByteArray("write to body@example.com").toBase64() + "\n");
    write("pdfcheck.c", "/* \"%PDF-\" starts a PDF */ // source@example.com\n");

    Run result = run(
        {"--decode", "mail.gz", "cut.zip", "plain.txt", "crc.gz", "message.eml", "pdfcheck.c"});
    QCOMPARE(result.err, QByteArray("cut.zip - Access Denied\ncrc.gz - Access Denied\n"));
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out,
             lines({"ann@example.com", "bob@example.com", "body@example.com", "kept@example.com",
                    "plain@example.com", "source@example.com"}));

    // Standard input is decoded too.
    result = run({"--decode", "-"}, gzip);
    QCOMPARE(result.out, lines({"ann@example.com"}));
    QCOMPARE(result.exitCode, 0);

    // Without --decode every file is read byte for byte, as before.
    result = run({"mail.gz", "plain.txt"});
    QCOMPARE(result.out, lines({"plain@example.com"}));
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
}

void TestTrawlixScan::pdfOverTheSizeLimitIsReadAsItStands()
{
    // A valid PDF a byte past 128 MiB, mostly a hole in a sparse file: not opened as a PDF
    // (its text would show the address inside), but read as it stands (which finds the one
    // in its comment) and named.
    const fixtures::PdfParts pdf
        = fixtures::pdfParts("Write to inside@example.com", "https://example.com/",
                             128 * 1024 * 1024, "raw.bytes@example.com");
    const int fd = ::open(QFile::encodeName(path("big.pdf")).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, pdf.head.constData(), std::size_t(pdf.head.size())),
             ssize_t(pdf.head.size()));
    QCOMPARE(::pwrite(fd, pdf.body.constData(), std::size_t(pdf.body.size()),
                      off_t(pdf.head.size() + pdf.gap)),
             ssize_t(pdf.body.size()));
    ::close(fd);
    // The same PDF small is opened, so it is the size that makes the difference.
    write("small.pdf",
          fixtures::pdfWith("Write to small.inside@example.com", "https://example.com/"));

    const Run result = run({"--decode", "big.pdf", "small.pdf"});
    QCOMPARE(result.err, QByteArray("big.pdf - Access Denied\n"));
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, lines({"raw.bytes@example.com", "small.inside@example.com"}));
}

void TestTrawlixScan::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no files") << QStringList{} << "no files given (use - to read standard input)";
    QTest::newRow("only options") << QStringList{"--numbers", "-q"}
                                  << "no files given (use - to read standard input)";
    QTest::newRow("unknown option")
        << QStringList{"--colour", "a.txt"} << "unrecognised option '--colour'";
    QTest::newRow("unknown short option")
        << QStringList{"-x", "a.txt"} << "unrecognised option '-x'";
    QTest::newRow("-r without a file")
        << QStringList{"a.txt", "-r"} << "option '-r' needs an argument";
    QTest::newRow("-o without a file")
        << QStringList{"a.txt", "-o"} << "option '-o' needs an argument";
    QTest::newRow("-o empty") << QStringList{"a.txt", "--output="}
                              << "option '--output' needs a file name";
    QTest::newRow("--decode with a value")
        << QStringList{"--decode=yes", "a.txt"} << "option '--decode' takes no argument";
    QTest::newRow("--max zero") << QStringList{"--max", "0", "a.txt"}
                                << "--max needs a positive whole number, not '0'";
    QTest::newRow("--max negative")
        << QStringList{"--max=-5", "a.txt"} << "--max needs a positive whole number, not '-5'";
    QTest::newRow("--max text") << QStringList{"--max", "lots", "a.txt"}
                                << "--max needs a positive whole number, not 'lots'";
    // Regression: an option that took the file as its value was reported as "no files given".
    QTest::newRow("--max without its number")
        << QStringList{"--max", "a.txt"} << "--max needs a positive whole number, not 'a.txt'";
    QTest::newRow("--delimiter without its code")
        << QStringList{"--delimited", "--delimiter", "a.txt"}
        << "'a.txt' is not a delimiter code (0 none, 1 ';', 2 ':', 3 ',')";
    QTest::newRow("--max beyond 32 bits")
        << QStringList{"--max", "99999999999", "a.txt"}
        << "--max needs a positive whole number, not '99999999999'";
    QTest::newRow("--overflow-dir alone")
        << QStringList{"--overflow-dir", ".", "a.txt"} << "--overflow-dir needs --max";
    QTest::newRow("--overflow-dir not a folder")
        << QStringList{"--max", "5", "--overflow-dir", "a.txt", "a.txt"}
        << "'a.txt' is not a folder (--overflow-dir)";
    QTest::newRow("--delimiter unknown")
        << QStringList{"--delimited", "--delimiter", ",", "a.txt"}
        << "',' is not a delimiter code (0 none, 1 ';', 2 ':', 3 ',')";
    QTest::newRow("--quote unknown") << QStringList{"--delimited", "--quote", "3", "a.txt"}
                                     << "'3' is not a quote code (0 none, 1 '\"', 2 \"'\")";
    QTest::newRow("--delimiter without --delimited")
        << QStringList{"--delimiter", "1", "a.txt"} << "--delimiter and --quote need --delimited";
    QTest::newRow("--quote without --delimited")
        << QStringList{"--quote", "1", "a.txt"} << "--delimiter and --quote need --delimited";
    QTest::newRow("--quote with --web")
        << QStringList{"--web", "--quote=2", "a.txt"} << "--delimiter and --quote need --delimited";
    QTest::newRow("--web and --delimited") << QStringList{"--web", "--delimited", "a.txt"}
                                           << "--delimited and --web cannot be used together";
    QTest::newRow("flag with a value")
        << QStringList{"--numbers=yes", "a.txt"} << "option '--numbers' takes no argument";
}

void TestTrawlixScan::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    write("a.txt", "never.read@example.com");
    const Run result = run(arguments);
    QCOMPARE(result.err, usageError(reason));
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QByteArray());
    QVERIFY(!QFile::exists(path("File1.txt")));
}

void TestTrawlixScan::helpAndVersion()
{
    Run result = run({"--version"});
    QCOMPARE(result.out, QByteArray("trawlix-scan 3.01\n"));
    QCOMPARE(result.exitCode, 0);

    // Help wins over the files: nothing is read.
    result = run({"--help", "missing.txt"});
    QVERIFY(result.out.startsWith("Usage: trawlix-scan [OPTION]... FILE...\n"));
    QVERIFY(result.out.contains("LF"));
    QVERIFY(result.out.contains("--decode"));
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
}

void TestTrawlixScan::maxCutsOverflowFiles()
{
    // Eight addresses in the first file, three in a second one: with --max 3 the first file
    // leaves 8 entries, cut into two pages; the second brings 2 + 3 = 5, cut once more.
    write("one.txt",
          "hh.one@example.com gg.one@example.com ff.one@example.com ee.one@example.com "
          "dd.one@example.com cc.one@example.com bb.one@example.com aa.one@example.com");
    write("two.txt", "zz.two@example.com yy.two@example.com xx.two@example.com");
    QVERIFY(QDir(m_dir->path()).mkdir("pages"));
    const Run result = run({"--max", "3", "--overflow-dir", "pages", "one.txt", "two.txt"});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(QDir(path("pages")).entryList(QDir::Files),
             QStringList({"File1.txt", "File2.txt", "File3.txt"}));
    QCOMPARE(read("pages/File1.txt"),
             crlfLines({"aa.one@example.com", "bb.one@example.com", "cc.one@example.com"}));
    QCOMPARE(read("pages/File2.txt"),
             crlfLines({"dd.one@example.com", "ee.one@example.com", "ff.one@example.com"}));
    QCOMPARE(read("pages/File3.txt"),
             crlfLines({"gg.one@example.com", "hh.one@example.com", "xx.two@example.com"}));
    QCOMPARE(result.out, lines({"yy.two@example.com", "zz.two@example.com"}));
}

void TestTrawlixScan::overflowFilesRestartEachRun()
{
    // Exactly --max entries are not cut; with no --overflow-dir pages go to the current folder.
    write("three.txt", "aa.three@example.com bb.three@example.com cc.three@example.com");
    write("four.txt",
          "aa.four@example.com bb.four@example.com cc.four@example.com dd.four@example.com");
    Run result = run({"--max", "3", "three.txt"});
    QCOMPARE(result.out,
             lines({"aa.three@example.com", "bb.three@example.com", "cc.three@example.com"}));
    QVERIFY(!QFile::exists(path("File1.txt")));

    result = run({"--max=3", "four.txt"});
    QCOMPARE(result.out, lines({"dd.four@example.com"}));
    QCOMPARE(read("File1.txt"),
             crlfLines({"aa.four@example.com", "bb.four@example.com", "cc.four@example.com"}));

    // The next run counts from File1.txt again and replaces what is there.
    write("File2.txt", "from an earlier run");
    result = run({"--max=3", "three.txt", "four.txt"});
    QCOMPARE(result.out, lines({"dd.four@example.com"}));
    QCOMPARE(read("File1.txt"),
             crlfLines({"aa.four@example.com", "aa.three@example.com", "bb.four@example.com"}));
    QCOMPARE(read("File2.txt"),
             crlfLines({"bb.three@example.com", "cc.four@example.com", "cc.three@example.com"}));
}

void TestTrawlixScan::unwritableOverflowFolderStopsWithoutAList()
{
    // A folder where File1.txt should go: the page cannot be saved, the run stops with the
    // writer's message, and no list is written, since it would lack the page.
    write("many.txt", "aa.many@example.com bb.many@example.com cc.many@example.com");
    QVERIFY(QDir(m_dir->path()).mkpath("pages/File1.txt"));
    const Run result = run({"--max", "1", "--overflow-dir", "pages", "many.txt", "-o", "out.txt"});
    QCOMPARE(result.err,
             QByteArray("trawlix-scan: cannot write pages/File1.txt: Is a directory\n"));
    QCOMPARE(result.exitCode, 3);
    QCOMPARE(result.out, QByteArray());
    QVERIFY(!QFile::exists(path("out.txt")));
}

void TestTrawlixScan::overflowFileWouldReplaceANeededFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("error");
    const QByteArray unread = ", which is queued and not yet read; nothing written\n";
    QTest::newRow("queued, not read yet")
        << QStringList{"--max", "1", "two.txt", "File2.txt"}
        << "trawlix-scan: overflow file ./File2.txt would replace File2.txt" + unread;
    QTest::newRow("queued, not there yet")
        << QStringList{"--max", "1", "two.txt", "File3.txt"}
        << "trawlix-scan: overflow file ./File3.txt would replace File3.txt" + unread;
    QTest::newRow("queued in the overflow folder")
        << QStringList{"--max", "1", "--overflow-dir", "pages", "two.txt", "pages/File1.txt"}
        << "trawlix-scan: overflow file pages/File1.txt would replace pages/File1.txt" + unread;
    QTest::newRow("-o")
        << QStringList{"--max", "1", "two.txt", "-o", "File1.txt"}
        << QByteArray(
               "trawlix-scan: overflow file ./File1.txt would replace the output file File1.txt; nothing written\n");
    QTest::newRow("-o through a link")
        << QStringList{"--max", "1", "two.txt", "-o", "link.txt"}
        << QByteArray(
               "trawlix-scan: overflow file ./File2.txt would replace the output file link.txt; nothing written\n");
}

void TestTrawlixScan::overflowFileWouldReplaceANeededFile()
{
    // Regression: pages File1.txt, File2.txt, ... replaced queued files before they were
    // read, and the -o file, with exit status 0.
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, error);
    write("two.txt", "aa.two@example.com bb.two@example.com");
    write("File1.txt", "cc.old@example.com\r\n");
    write("File2.txt", "dd.old@example.com\r\n");
    QVERIFY(QFile::link("File2.txt", path("link.txt")));
    QVERIFY(QDir(m_dir->path()).mkdir("pages"));
    const Run result = run(arguments);
    QCOMPARE(result.err, error);
    QCOMPARE(result.exitCode, 3);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(read("File1.txt"), QByteArray("cc.old@example.com\r\n"));
    QCOMPARE(read("File2.txt"), QByteArray("dd.old@example.com\r\n"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({"File1.txt", "File2.txt", "link.txt", "two.txt"}));
    QCOMPARE(QDir(path("pages")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestTrawlixScan::pageThatReplacesNothingNeeded_data()
{
    const QByteArray oldFile2
        = crlfLines({"dd.old@example.com", "gg.old@example.com", "hh.old@example.com"});
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<QByteArray>>("pages"); // File1.txt, File2.txt afterwards
    QTest::addColumn<QByteArray>("out");
    // Already read when the page is cut: replaced, as the files of an earlier run are.
    QTest::newRow("queued, read before")
        << QStringList{"--max", "2", "File1.txt", "two.txt"}
        << QList<QByteArray>{crlfLines({"aa.two@example.com", "bb.two@example.com"}), oldFile2}
        << lines({"cc.old@example.com"});
    // The page cut while merging the file it replaces: that file has been read.
    QTest::newRow("the file being merged")
        << QStringList{"--max", "1", "File2.txt"}
        << QList<QByteArray>{crlfLines({"dd.old@example.com"}), crlfLines({"gg.old@example.com"})}
        << lines({"hh.old@example.com"});
    // Pages are numbered File1.txt, File2.txt, ...: File01.txt is none of them.
    QTest::newRow("queued File01.txt")
        << QStringList{"--max", "1", "two.txt", "File01.txt"}
        << QList<QByteArray>{crlfLines({"aa.two@example.com"}), crlfLines({"bb.two@example.com"})}
        << lines({"ee.zero@example.com"});
}

void TestTrawlixScan::pageThatReplacesNothingNeeded()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<QByteArray>, pages);
    QFETCH(QByteArray, out);
    write("two.txt", "aa.two@example.com bb.two@example.com");
    write("File1.txt", "cc.old@example.com\r\n");
    write("File2.txt",
          crlfLines({"dd.old@example.com", "gg.old@example.com", "hh.old@example.com"}));
    write("File01.txt", "ee.zero@example.com\r\n");
    const Run result = run(arguments);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, out);
    QCOMPARE(read("File1.txt"), pages.at(0));
    QCOMPARE(read("File2.txt"), pages.at(1));
    QCOMPARE(read("File01.txt"), QByteArray("ee.zero@example.com\r\n"));
}

void TestTrawlixScan::exportFormats_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("delimited, default codes")
        << QStringList{"--delimited"}
        << QByteArray("ann.lee@example.com\r\nbob.hall@example.org\r\nzoe@example.zz\r\n");
    QTest::newRow("comma and double quote")
        << QStringList{"--delimited", "--delimiter", "3", "--quote", "1"}
        << QByteArray(
               "\"ann.lee@example.com\",\r\n\"bob.hall@example.org\",\r\n\"zoe@example.zz\",\r\n");
    QTest::newRow("semicolon and apostrophe")
        << QStringList{"--delimited", "--delimiter=1", "--quote=2"}
        << QByteArray("'ann.lee@example.com';\r\n'bob.hall@example.org';\r\n'zoe@example.zz';\r\n");
    QTest::newRow("colon, no quote")
        << QStringList{"--delimiter", "2", "--delimited"}
        << QByteArray("ann.lee@example.com:\r\nbob.hall@example.org:\r\nzoe@example.zz:\r\n");
    QTest::newRow("web page") << QStringList{"--web"}
                              << trawlix::page({"ann.lee@example.com", "bob.hall@example.org",
                                                "zoe@example.zz"});
}

void TestTrawlixScan::exportFormats()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, expected);
    write("mail.txt",
          "\"Ann\" <ann.lee@example.com>; mailto:bob.hall@example.org, Zoe@example.zz...");
    const Run result = run(options + QStringList{"mail.txt"});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expected);
}

void TestTrawlixScan::exportsOfEverySize_data()
{
    // Each format's bytes, put together here, for lists just below, at and past the sizes
    // where a writer might work in blocks (4096 and its multiples).
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("expected");
    for (const int count : {1, 4095, 4096, 4097, 8192, 8193, 65537}) {
        const QStringList entries = numberedRange(0, count - 1, 4);
        QByteArray plain;
        QByteArray delimited;
        QList<QByteArray> shown;
        for (const QString &entry : entries) {
            plain += entry.toLatin1() + "\n";
            delimited += "\"" + entry.toLatin1() + "\",\r\n";
            shown.append(entry.toLatin1());
        }
        QTest::addRow("lines, %d", count) << QStringList{} << count << plain;
        QTest::addRow("delimited, %d", count)
            << QStringList{"--delimited", "--delimiter", "3", "--quote", "1"} << count << delimited;
        QTest::addRow("web, %d", count) << QStringList{"--web"} << count << trawlix::page(shown);
    }
}

void TestTrawlixScan::exportsOfEverySize()
{
    // Regression: the delimited text lost one address in every 4096.
    QFETCH(QStringList, options);
    QFETCH(int, count);
    QFETCH(QByteArray, expected);
    // Backwards, so that the list is sorted, not copied.
    QByteArray mail;
    for (int i = count - 1; i >= 0; --i)
        mail += numbered(i, 4).toLatin1() + ' ';
    write("mail.txt", mail);
    const Run result = run(options + QStringList{"mail.txt"});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out.size(), expected.size());
    QVERIFY(result.out == expected); // QCOMPARE would print megabytes
}

void TestTrawlixScan::outputFileHoldsTheSameBytes()
{
    write("mail.txt", "ann.lee@example.com bob.hall@example.org");
    write("old.htm", "an older page that is replaced");
    // A list kept private stays private when it is replaced.
    const QByteArray old = QFile::encodeName(path("old.htm"));
    QCOMPARE(::chmod(old.constData(), 0600), 0);
    for (const QStringList &format :
         {QStringList{}, QStringList{"--web"}, QStringList{"--delimited", "--quote", "1"}}) {
        const Run toStandardOutput = run(format + QStringList{"mail.txt"});
        const Run toFile = run(format + QStringList{"mail.txt", "-o", "old.htm"});
        QCOMPARE(toFile.exitCode, 0);
        QCOMPARE(toFile.out, QByteArray());
        QCOMPARE(read("old.htm"), toStandardOutput.out);
    }
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({"mail.txt", "old.htm"}));
    struct stat status;
    QCOMPARE(::stat(old.constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0600));
}

void TestTrawlixScan::listOfManySlices_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("lines") << QStringList{} << QByteArray() << QByteArray("\n");
    QTest::newRow("delimited") << QStringList{"--delimited", "--delimiter", "3", "--quote", "2"}
                               << QByteArray("'") << QByteArray("',\r\n");
    QTest::newRow("web page") << QStringList{"--web"} << QByteArray() << QByteArray();
}

void TestTrawlixScan::listOfManySlices()
{
    // The list is written a few thousand entries at a time: the joins must not show.
    QFETCH(QStringList, options);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QByteArray mail;
    QList<QByteArray> sorted;
    for (int i = 0; i < 10000; ++i) {
        const QByteArray address = "pq" + QByteArray::number(10000 + i) + "@example.com";
        mail.prepend(address + ' ');
        sorted.append(address);
    }
    write("mail.txt", mail);
    QByteArray expected;
    if (options.contains("--web")) {
        expected = trawlix::page(sorted);
    } else {
        for (const QByteArray &address : sorted)
            expected += before + address + after;
    }

    const Run toStandardOutput = run(options + QStringList{"--numbers", "mail.txt"});
    const Run toFile = run(options + QStringList{"--numbers", "mail.txt", "-o", "list.txt"});

    QCOMPARE(toStandardOutput.exitCode, 0);
    QCOMPARE(toStandardOutput.out, expected);
    QCOMPARE(toFile.exitCode, 0);
    QCOMPARE(read("list.txt"), expected);
}

void TestTrawlixScan::outputFileThatCannotBeCreated()
{
    write("mail.txt", "ann.lee@example.com");
    const Run result = run({"mail.txt", "-o", "no-such-folder/list.txt"});
    QCOMPARE(
        result.err,
        QByteArray(
            "trawlix-scan: cannot write no-such-folder/list.txt: No such file or directory\n"));
    QCOMPARE(result.exitCode, 3);
}

void TestTrawlixScan::fullStandardOutput()
{
    write("mail.txt", "ann.lee@example.com");
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(TRAWLIX_SCAN_BINARY), {"mail.txt"});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.readAllStandardError(),
             QByteArray("trawlix-scan: cannot write standard output: No space left on device\n"));
    QCOMPARE(process.exitCode(), 3);
}

void TestTrawlixScan::outputIntoAPipe()
{
    // Regression: -o replaced a named pipe with a plain file; now its reader gets the list.
    write("mail.txt", "ann.lee@example.com bob.hall@example.org");
    QCOMPARE(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    QProcess reader;
    reader.start(QStringLiteral("cat"), {path("pipe")});
    QVERIFY(reader.waitForStarted());
    const Run result = run({"mail.txt", "-o", "pipe"});
    QVERIFY(reader.waitForFinished());
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(reader.readAllStandardOutput(),
             lines({"ann.lee@example.com", "bob.hall@example.org"}));
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(path("pipe")).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
}

void TestTrawlixScan::outputIntoADeviceNode()
{
    // Regression: as root, -o /dev/null replaced the device with a plain file. A null
    // device of our own (1,3) stands in for it; only root may make one.
    if (::geteuid() != 0)
        QSKIP("making a device node needs root");
    write("mail.txt", "ann.lee@example.com");
    const QByteArray node = QFile::encodeName(path("null"));
    QCOMPARE(::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    const Run result = run({"mail.txt", "-o", "null"});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    struct stat status;
    QCOMPARE(::stat(node.constData(), &status), 0);
    QVERIFY(S_ISCHR(status.st_mode));
    QCOMPARE(status.st_rdev, makedev(1, 3));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::System),
             QStringList({"mail.txt", "null"}));
}

void TestTrawlixScan::outputOntoAFullDevice()
{
    write("mail.txt", "ann.lee@example.com");
    const Run result = run({"mail.txt", "-o", "/dev/full"});
    QCOMPARE(result.err,
             QByteArray("trawlix-scan: cannot write /dev/full: No space left on device\n"));
    QCOMPARE(result.exitCode, 3);
}

void TestTrawlixScan::fileSizeLimitNamesTheFileAndKeepsTheOldOne_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("toStandardOutput");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("list") << QStringList{"many.txt", "-o", "list.txt"} << false
                          << QByteArray("trawlix-scan: cannot write list.txt: File too large\n");
    QTest::newRow("overflow page")
        << QStringList{"--max", "500", "many.txt", "-o", "list.txt"} << false
        << QByteArray("trawlix-scan: cannot write ./File1.txt: File too large\n");
    QTest::newRow("standard output into a file")
        << QStringList{"many.txt"} << true
        << QByteArray("trawlix-scan: cannot write standard output: File too large\n");
}

void TestTrawlixScan::fileSizeLimitNamesTheFileAndKeepsTheOldOne()
{
    // Regression: past the limit SIGXFSZ killed the tool without a word.
    QFETCH(QStringList, arguments);
    QFETCH(bool, toStandardOutput);
    QFETCH(QByteArray, error);
    QByteArray many;
    for (int i = 0; i < 1000; ++i)
        many += "person." + letters(i) + "@example.com\n";
    write("many.txt", many);
    write("list.txt", "the list of an earlier run\n");
    write("File1.txt", "a page of an earlier run\n");
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    process.setChildProcessModifier([] {
        const struct rlimit limit
        {
            4096, 4096
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    if (toStandardOutput)
        process.setStandardOutputFile(path("out.txt"));
    process.start(QStringLiteral(TRAWLIX_SCAN_BINARY), arguments);
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.readAllStandardError(), error);
    QCOMPARE(process.exitCode(), 3);
    QCOMPARE(read("list.txt"), QByteArray("the list of an earlier run\n"));
    QCOMPARE(read("File1.txt"), QByteArray("a page of an earlier run\n"));
    QStringList files{"File1.txt", "list.txt", "many.txt"};
    if (toStandardOutput)
        files.append("out.txt");
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
}

void TestTrawlixScan::outputInAFolderTheUserMayNotWrite_data()
{
    QTest::addColumn<bool>("fileWritable");
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<int>("exitCode");
    // No file can be made beside it, so it is written in place.
    QTest::newRow("writable file") << true << QByteArray() << 0;
    QTest::newRow("read-only file")
        << false << QByteArray("trawlix-scan: cannot write locked/list.txt: Permission denied\n")
        << 3;
}

void TestTrawlixScan::outputInAFolderTheUserMayNotWrite()
{
    QFETCH(bool, fileWritable);
    QFETCH(QByteArray, error);
    QFETCH(int, exitCode);
    write("mail.txt", "ann.lee@example.com bob.hall@example.org");
    write("locked/list.txt", "the list of an earlier run, longer than the new one\n");
    const QByteArray file = QFile::encodeName(path("locked/list.txt"));
    if (::geteuid() == 0)
        QCOMPARE(::chown(file.constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(file.constData(), fileWritable ? 0644 : 0444), 0);
    QCOMPARE(::chmod(QFile::encodeName(path("locked")).constData(), 0555), 0);
    const Run result = runAsUser({"mail.txt", "-o", "locked/list.txt"});
    QCOMPARE(result.err, error);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(read("locked/list.txt"),
             fileWritable ? lines({"ann.lee@example.com", "bob.hall@example.org"})
                          : QByteArray("the list of an earlier run, longer than the new one\n"));
    QCOMPARE(QDir(path("locked")).entryList(QDir::Files | QDir::Hidden), QStringList({"list.txt"}));
}

void TestTrawlixScan::brokenPipeEndsQuietly()
{
    // Far more than a pipe holds, so the tool is still writing when the reader goes away.
    QByteArray many;
    for (int i = 0; i < 100000; ++i)
        many += "person." + letters(i) + "@example.com\n";
    write("many.txt", many);
    // head reads a little and closes the pipe (QProcess's closeReadChannel() would only
    // discard what comes); bash gives the tool's own exit status, a signal's as 128 + it.
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    process.start(QStringLiteral("bash"),
                  {"-c",
                   "\"$0\" many.txt 2>err.txt | head -c 100 >/dev/null; exit ${PIPESTATUS[0]}",
                   TRAWLIX_SCAN_BINARY});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(read("err.txt"), QByteArray());
    QCOMPARE(process.exitCode(), 0);
}

void TestTrawlixScan::manyFilesMergeInQueueOrder()
{
    // Files read on several threads must give the list and the pages of reading them one
    // by one: random files of overlapping addresses, random modes, a small --max, against
    // the core run sequentially here.
    QRandomGenerator random(20240611);
    QStringList arguments{"--max", "7"};
    struct Queued
    {
        QString name;
        FileMode mode;
    };
    QList<Queued> queue;
    for (int file = 0; file < 60; ++file) {
        QByteArray bytes;
        const int count = random.bounded(0, 12);
        for (int i = 0; i < count; ++i)
            bytes += "name." + letters(random.bounded(40)) + "@host" + letters(random.bounded(3))
                + ".example.com, ";
        const QString name = QStringLiteral("f%1.txt").arg(file);
        write(name, bytes);
        const FileMode mode = random.bounded(4) == 0 ? FileMode::Removing : FileMode::Adding;
        queue.append({name, mode});
        if (mode == FileMode::Removing)
            arguments << "-r";
        arguments << name;
    }

    AddressOrder order;
    WorkingList master(order);
    WorkingList adding(order);
    WorkingList removing(order);
    Recogniser recogniser;
    QList<QByteArray> pages;
    for (const Queued &queued : queue) {
        recogniser.getnumbers(false);
        QCOMPARE(readQueuedFile(path(queued.name), OpenAccess::ReadOnly, recogniser,
                                batchFor(queued.mode, adding, removing)),
                 ReadOutcome::Completed);
        applyBatches(master, adding, removing, 7,
                     [&pages](const QStringList &page) { pages.append(crlfLines(page)); });
    }
    QVERIFY(pages.size() > 3);

    const Run result = run(arguments);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.out, lines(master.entries()));
    for (int n = 1; n <= pages.size(); ++n)
        QCOMPARE(read(QStringLiteral("File%1.txt").arg(n)), pages.at(n - 1));
    QVERIFY(!QFile::exists(path(QStringLiteral("File%1.txt").arg(pages.size() + 1))));
}

void TestTrawlixScan::largeFileReplacedWhileReadGivesOneVersion()
{
    // Regression: the two parts of a large file were each opened by name, so a file replaced
    // meanwhile gave addresses of both versions, some found in neither. Here the name flips
    // between two versions (hard links renamed over it) until the tool has read as many
    // bytes as the file holds; a pipe queued first, held open, keeps the other reader
    // thread waiting meanwhile (or, as a large file is mapped and its reading does not show,
    // for two seconds). The list must be that of one version. (tst_parallelreader
    // replaces the file at one exact moment, in-process.)
    const auto version = [](const QByteArray &tag) {
        const QByteArray half(9 * 1024 * 1024, ' ');
        return half + " first." + tag + "@example.com " + half + " second." + tag + "@example.com ";
    };
    write("one.txt", version("one"));
    write("two.txt", version("two"));
    const qint64 size = QFileInfo(path("one.txt")).size();
    const QByteArray target = QFile::encodeName(path("big.txt"));
    const QByteArray next = QFile::encodeName(path("next.txt"));
    const QByteArray versions[2]
        = {QFile::encodeName(path("one.txt")), QFile::encodeName(path("two.txt"))};
    const QByteArray pipe = QFile::encodeName(path("pipe"));
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);

    for (int round = 0; round < 4; ++round) {
        ::unlink(target.constData());
        QCOMPARE(::link(versions[0].constData(), target.constData()), 0);
        // Open for reading and writing, so that this does not wait for the tool.
        const int held = ::open(pipe.constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(held >= 0);
        QProcess process;
        process.setWorkingDirectory(m_dir->path());
        process.start(QStringLiteral(TRAWLIX_SCAN_BINARY), {"pipe", "big.txt"});
        QVERIFY(process.waitForStarted());
        const QString io = QStringLiteral("/proc/%1/io").arg(process.processId());
        // Reads show in the count, the pages of a mapped file do not: two seconds at most.
        QElapsedTimer flipping;
        flipping.start();
        for (int flip = 1; readCount(io) < size && flipping.elapsed() < 2000
             && process.state() == QProcess::Running;
             ++flip) {
            QCOMPARE(::link(versions[flip % 2].constData(), next.constData()), 0);
            QCOMPARE(::rename(next.constData(), target.constData()), 0);
        }
        ::close(held);
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.readAllStandardError(), QByteArray());
        QCOMPARE(process.exitCode(), 0);
        const QByteArray out = process.readAllStandardOutput();
        QVERIFY2(out == lines({"first.one@example.com", "second.one@example.com"})
                     || out == lines({"first.two@example.com", "second.two@example.com"}),
                 out.constData());
    }
}

QTEST_GUILESS_MAIN(TestTrawlixScan)
#include "tst_trawlixscan.moc"
