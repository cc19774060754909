// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// The folder walk on real folders: byte order of raw names, links followed or not, each
// real folder once.
#include "harvest/folderwalk.h"
#include "support/nativetree.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace trawlix;

namespace {

// The walk's entries relative to `base`, a loop or an unreadable folder marked.
QList<QByteArray> relative(const QList<WalkEntry> &entries, const QByteArray &base)
{
    QList<QByteArray> paths;
    for (const WalkEntry &entry : entries) {
        QByteArray text
            = entry.path.startsWith(base + '/') ? entry.path.mid(base.size() + 1) : entry.path;
        if (entry.kind == WalkEntry::Kind::LinkLoop)
            text += " (loop)";
        else if (entry.kind == WalkEntry::Kind::Unreadable)
            text += " (unreadable)";
        paths.append(text);
    }
    return paths;
}

} // namespace

class TestFolderWalk : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void namesInByteOrderAsTheSystemGaveThem();
    void linksSkippedUnlessFollowed();
    void eachRealFolderWalkedOnce();

private:
    QByteArray path(const QByteArray &name) const { return m_base + '/' + name; }
    void makeFolder(const QByteArray &name);
    void makeFile(const QByteArray &name);
    void makeLink(const QByteArray &target, const QByteArray &name);

    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_base;
};

void TestFolderWalk::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_base = QFile::encodeName(m_dir->path());
}

void TestFolderWalk::cleanup()
{
    test::removeNativeTree(m_base);
    m_dir.reset();
}

void TestFolderWalk::makeFolder(const QByteArray &name)
{
    QCOMPARE(::mkdir(path(name).constData(), 0755), 0);
}

void TestFolderWalk::makeFile(const QByteArray &name)
{
    const int fd = ::open(path(name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
}

void TestFolderWalk::makeLink(const QByteArray &target, const QByteArray &name)
{
    QCOMPARE(::symlink(target.constData(), path(name).constData()), 0);
}

void TestFolderWalk::namesInByteOrderAsTheSystemGaveThem()
{
    // Latin-1 and broken UTF-8 names come back as their bytes, sorted as bytes after the
    // ASCII ones; a pipe in a folder is skipped, since reading it could block.
    makeFolder("tree");
    makeFolder("tree/caf\xe9");
    makeFile("tree/caf\xe9/menu.txt");
    makeFile("tree/\xff\xfe.txt");
    makeFile("tree/B.txt");
    makeFile("tree/a.txt");
    makeFile("tree/caf\xc3\xa9.txt");
    QCOMPARE(::mkfifo(path("tree/pipe").constData(), 0600), 0);
    QCOMPARE(relative(walkFolder(path("tree"), false), m_base),
             QList<QByteArray>({"tree/B.txt", "tree/a.txt", "tree/caf\xc3\xa9.txt",
                                "tree/caf\xe9/menu.txt", "tree/\xff\xfe.txt"}));
}

void TestFolderWalk::linksSkippedUnlessFollowed()
{
    makeFolder("tree");
    makeFolder("tree/sub");
    makeFolder("elsewhere");
    makeFile("tree/sub/b.txt");
    makeFile("elsewhere/c.txt");
    makeLink("../elsewhere", "tree/link-folder");
    makeLink("../elsewhere/c.txt", "tree/link-file");
    makeLink("../nowhere", "tree/link-dangling");
    makeLink("..", "tree/sub/link-up");
    QCOMPARE(relative(walkFolder(path("tree"), false), m_base),
             QList<QByteArray>({"tree/sub/b.txt"}));
    // Followed: a dangling link is taken (reading it will fail); the way back up is a loop.
    QCOMPARE(relative(walkFolder(path("tree"), true), m_base),
             QList<QByteArray>({"tree/link-dangling", "tree/link-file", "tree/link-folder/c.txt",
                                "tree/sub/b.txt", "tree/sub/link-up (loop)"}));
}

void TestFolderWalk::eachRealFolderWalkedOnce()
{
    // Regression: 20 folders, each linking twice to the next, were walked once per way in,
    // 2^20 times for the last one. The last links back to the first: still a loop.
    constexpr int kLevels = 20;
    const auto level = [](int n) { return QByteArray("d") + QByteArray::number(n); };
    for (int n = 1; n <= kLevels; ++n) {
        makeFolder(level(n));
        makeFile(level(n) + "/file.txt");
        if (n < kLevels) {
            makeLink("../" + level(n + 1), level(n) + "/a");
            makeLink("../" + level(n + 1), level(n) + "/b");
        }
    }
    makeLink("../" + level(1), level(kLevels) + "/up");

    QList<QByteArray> expected;
    QByteArray deepest = level(1);
    for (int n = 2; n <= kLevels; ++n)
        deepest += "/a";
    expected << deepest + "/file.txt" << deepest + "/up (loop)";
    for (int n = kLevels - 1; n >= 1; --n) {
        deepest.chop(2);
        expected << deepest + "/file.txt";
    }
    QCOMPARE(relative(walkFolder(path(level(1)), true), m_base), expected);
    QCOMPARE(relative(walkFolder(path(level(1)), false), m_base),
             QList<QByteArray>({level(1) + "/file.txt"}));
}

QTEST_GUILESS_MAIN(TestFolderWalk)
#include "tst_folderwalk.moc"
