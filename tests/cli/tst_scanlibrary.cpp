// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line harvester's pieces in-process: the folder walk and the progress line
// that only a terminal would show. (The parallel reader is tested in tests/harvest.)
#include "cli/progress.h"
#include "cli/scanjobs.h"
#include "cli/scanrun.h"

#include <QDir>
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

// Gives each job's path as text relative to base, with the base and its slash cut off, so a walk
// can be compared as one list. For example, with base "/tmp/x", a removing job "/tmp/x/tree/a.txt"
// becomes "tree/a.txt (removing)". Paths outside base, such as "-", stay whole.
QStringList relativePaths(const QList<ScanJob> &jobs, const QString &base)
{
    QStringList paths;
    for (const ScanJob &job : jobs) {
        const QString path = QFile::decodeName(job.path);
        QString text = path.startsWith(base) ? path.mid(base.size() + 1) : path;
        // Both marks can be added to one entry, the loop mark first.
        if (job.kind == ScanJob::Kind::LinkLoop)
            text += QStringLiteral(" (loop)");
        if (job.mode == FileMode::Removing)
            text += QStringLiteral(" (removing)");
        paths.append(text);
    }
    return paths;
}

// Reads everything written through fd so far, in 4096-byte pieces, until read returns 0 or an
// error.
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

// Each test gets its own temporary folder from init, and cleanup removes it, so files from one
// test never show up in another's walk.
class TestScanLibrary : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void folderWalkOrder();
    void folderWalkLinks();
    void progressLineOnlyWhenAsked_data();
    void progressLineOnlyWhenAsked();
    void progressText();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // The encoded bytes that scan operands and jobs carry, rather than Qt text.
    QByteArray nativePath(const QString &name) const { return QFile::encodeName(path(name)); }
    // Creates the missing parent folders first, so nested names such as "tree/a/m/1.txt" can be
    // written directly.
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
    for (const char *name : {"tree/b.txt", "tree/a/z.txt", "tree/a/m/1.txt", "tree/B.txt",
                             "tree/c.txt", "tree/empty/.hidden", "tree/a0.txt"})
        write(QString::fromLatin1(name), "");
    // The pipe sits inside tree: the walk of tree passes over it, but named as an operand it is
    // queued.
    QVERIFY(::mkfifo(QFile::encodeName(path("tree/pipe")).constData(), 0600) == 0);
    // Operands are queued in order: tree adding, tree/a again as removing, the pipe, then standard
    // input.
    const QList<Operand> operands{{nativePath("tree"), FileMode::Adding, false},
                                  {nativePath("tree/a"), FileMode::Removing, false},
                                  {nativePath("tree/pipe"), FileMode::Adding, false},
                                  {"-", FileMode::Adding, true}};
    // "B" (0x42) sorts before "a" (0x61), and folder a's files sit at a's place, before "a0.txt".
    // A folder holding only a hidden file still yields that file.
    QCOMPARE(
        relativePaths(queueJobs(operands, false), m_dir->path()),
        QStringList({"tree/B.txt", "tree/a/m/1.txt", "tree/a/z.txt", "tree/a0.txt", "tree/b.txt",
                     "tree/c.txt", "tree/empty/.hidden", "tree/a/m/1.txt (removing)",
                     "tree/a/z.txt (removing)", "tree/pipe", "-"}));
}

void TestScanLibrary::folderWalkLinks()
{
    write("tree/a.txt", "");
    write("tree/sub/b.txt", "");
    write("elsewhere/c.txt", "");
    // A link to a folder, a link to a file, a dangling link, and a link from tree/sub back up to
    // tree.
    QVERIFY(QFile::link(path("elsewhere"), path("tree/link-folder")));
    QVERIFY(QFile::link(path("elsewhere/c.txt"), path("tree/link-file")));
    QVERIFY(QFile::link(path("nowhere"), path("tree/link-dangling")));
    QVERIFY(QFile::link(path("tree"), path("tree/sub/link-up")));
    const QList<Operand> operands{{nativePath("tree"), FileMode::Adding, false}};

    // Without following, none of the four links appears, only the regular files.
    QCOMPARE(relativePaths(queueJobs(operands, false), m_dir->path()),
             QStringList({"tree/a.txt", "tree/sub/b.txt"}));
    // Followed: a dangling link is queued (and will be denied); the way back up is a loop.
    QCOMPARE(relativePaths(queueJobs(operands, true), m_dir->path()),
             QStringList({"tree/a.txt", "tree/link-dangling", "tree/link-file",
                          "tree/link-folder/c.txt", "tree/sub/b.txt", "tree/sub/link-up (loop)"}));
    // A link named on the command line is followed always.
    QCOMPARE(
        relativePaths(queueJobs({{nativePath("tree/link-folder"), FileMode::Adding, false}}, false),
                      m_dir->path()),
        QStringList({"tree/link-folder/c.txt"}));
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
    // No operand here is "-", so no input descriptor is given.
    console.in = -1;
    console.out = out.handle();
    console.err = err.handle();
    // Stands in for a terminal on standard error, which is what decides whether the line is drawn.
    console.progress = terminal;
    QList<QByteArray> arguments{nativePath("mail.txt"), nativePath("missing.txt")};
    if (quiet)
        arguments.prepend("--quiet");

    // missing.txt cannot be read, so the run ends with the some-unread status, whether or not the
    // line is shown.
    QCOMPARE(runTool(arguments, console), int(kExitSomeUnread));
    QCOMPARE(readAll(out.handle()), QByteArray("ann.lee@example.com\n"));
    const QByteArray denied = path("missing.txt").toUtf8() + " - Access Denied\n";
    if (!shown) {
        QCOMPARE(readAll(err.handle()), denied);
        return;
    }
    // The line is drawn in place, taken away before the message and at the end.
    const QByteArray text = readAll(err.handle());
    // 19 B is the length of mail.txt's one address. The rate that follows depends on timing, so
    // only the text before it is checked.
    QVERIFY2(text.contains("\rtrawlix-scan: 1/2 files, 19 B, "), text.constData());
    // "\r\x1b[K" goes back to the start of the line and erases it, so the denial prints on a clean
    // line. The line is then redrawn at 2/2, still 19 B because the missing file added nothing.
    QVERIFY2(text.contains("\r\x1b[K" + denied + "\rtrawlix-scan: 2/2 files, 19 B, "),
             text.constData());
    // The last redraw is cleared as well, so nothing is left on the terminal.
    QVERIFY2(text.endsWith("/s\x1b[K\r\x1b[K"), text.constData());
}

void TestScanLibrary::progressText()
{
    // The fourth argument is elapsed milliseconds: 1536 bytes in 1000 ms is 1.5 KiB/s. Zero
    // elapsed time gives 0 B/s.
    QCOMPARE(trawlix::cli::progressText(0, 3, 0, 0), QStringLiteral("0/3 files, 0 B, 0 B/s"));
    QCOMPARE(trawlix::cli::progressText(2, 3, 1536, 1000),
             QStringLiteral("2/3 files, 1.5 KiB, 1.5 KiB/s"));
    // 3 << 30 bytes is 3.0 GiB. Over 2000 ms that makes 1.5 GiB/s, shown with one decimal place.
    QCOMPARE(trawlix::cli::progressText(40, 40, 3LL << 30, 2000),
             QStringLiteral("40/40 files, 3.0 GiB, 1.5 GiB/s"));
}

QTEST_GUILESS_MAIN(TestScanLibrary)
#include "tst_scanlibrary.moc"
