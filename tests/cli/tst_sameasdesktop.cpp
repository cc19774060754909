// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's scan (the real main window, offscreen) and trawlix-scan, run on
// the same queue, must give the same list in the same order and the same overflow files.
#include "app/mainwindow.h"
#include "decode/fixturefiles.h"
#include "list/addresslistmodel.h"
#include "settings/settingsstore.h"
#include "support/mainwindowprobe.h"
#include "support/programsettings.h"
#include "support/scripteddesktop.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using trawlix::MainWindowProbe;

namespace {

// Text like a mail archive: addresses in all their dressings (capitals, trailing dots,
// brackets, digits, leading dots and hyphens that fail the test), shared between files so
// that adding and removing files overlap.
QByteArray mailText(QRandomGenerator &random)
{
    static const char *const locals[] = {"ann",  "Bob.Hall", "zoe_k", "x-ray",  "99luft", "ab12cd",
                                         ".dot", "-dash",    "MAX",   "o'neil", "li.wei", "@@ab"};
    static const char *const hosts[]
        = {"example.com", "Example.ORG", "mail.example.zz", "ex4mple.net", "a.b"};
    static const char *const around[]
        = {" ", "\n", "<", ">, ", ". ", "...\r\n", "mailto:", "\"", ";", "\t"};
    QByteArray text;
    const int count = random.bounded(1, 25);
    for (int i = 0; i < count; ++i) {
        text += around[random.bounded(10)];
        text += locals[random.bounded(12)];
        if (random.bounded(3) == 0)
            text += QByteArray::number(random.bounded(100));
        text += '@';
        text += hosts[random.bounded(5)];
        text += around[random.bounded(10)];
    }
    return text;
}

// The same text dressed as the decode switch finds it: as it stands, as a message with a
// base64 body, in an mbox with a quoted-printable body cut by soft line breaks, or gzipped.
QByteArray dressed(const QByteArray &text, QRandomGenerator &random)
{
    switch (random.bounded(4)) {
    case 0:
        return text;
    case 1:
        return "From: Sender <sender@example.com>\nTo: list@example.org\nMIME-Version: 1.0\n"
               "Content-Type: text/plain; charset=us-ascii\n"
               "Content-Transfer-Encoding: base64\n\n"
            + text.toBase64() + "\n";
    case 2: {
        // Quoted-printable by hand: "=" escaped, lines broken softly every 20 characters.
        QByteArray body;
        for (qsizetype at = 0; at < text.size(); ++at) {
            const char c = text[at];
            if (c == '=' || c == '\r' || c == '\t' || quint8(c) >= 0x7f)
                body += '=' + QByteArray(1, c).toHex().toUpper();
            else if (c == '\n')
                body += "=0A";
            else
                body += c;
            if (at % 20 == 19)
                body += "=\n";
        }
        return "From mbox@example.net Mon Jan  1 00:00:00 2024\nFrom: qp.sender@example.net\n"
               "Subject: quoted\nMIME-Version: 1.0\nContent-Type: text/plain\n"
               "Content-Transfer-Encoding: quoted-printable\n\n"
            + body + "\n";
    }
    default:
        return fixtures::compressed(fixtures::Filter::Gzip, text);
    }
}

} // namespace

class TestSameAsDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameListAndPages_data();
    void sameListAndPages();
};

void TestSameAsDesktop::initTestCase()
{
    QApplication::setApplicationDisplayName(QStringLiteral("Email Address Trawlix"));
}

void TestSameAsDesktop::sameListAndPages_data()
{
    QTest::addColumn<bool>("numbers");
    QTest::addColumn<int>("listmax");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("decode");
    QTest::newRow("default list length") << false << 5000 << 1u << false;
    QTest::newRow("numbers switch") << true << 5000 << 2u << false;
    QTest::newRow("overflow pages") << false << 6 << 3u << false;
    QTest::newRow("overflow pages, numbers switch") << true << 4 << 4u << false;
    QTest::newRow("decode switch: mail, mbox, gzip") << false << 5000 << 5u << true;
    QTest::newRow("decode switch, overflow pages, numbers switch") << true << 6 << 6u << true;
}

void TestSameAsDesktop::sameListAndPages()
{
    QFETCH(bool, numbers);
    QFETCH(int, listmax);
    QFETCH(quint32, seed);
    QFETCH(bool, decode);

    QTemporaryDir settingsRoot;
    QTemporaryDir files;
    QTemporaryDir desktopPages;
    QTemporaryDir toolPages;
    QVERIFY(settingsRoot.isValid() && files.isValid() && desktopPages.isValid()
            && toolPages.isValid());

    // A queue of adding and removing files, in runs as Add Files and Remove Files give them.
    QRandomGenerator random(seed);
    QList<QPair<QStringList, bool>> runs; // paths, adding
    QStringList arguments;
    if (numbers)
        arguments << QStringLiteral("--numbers");
    if (decode)
        arguments << QStringLiteral("--decode");
    arguments << QStringLiteral("--max") << QString::number(listmax)
              << QStringLiteral("--overflow-dir") << toolPages.path();
    int fileNumber = 0;
    for (int run = 0; run < 12; ++run) {
        const bool adding = random.bounded(3) != 0;
        QStringList paths;
        for (int i = random.bounded(1, 4); i > 0; --i) {
            const QString path = files.filePath(QStringLiteral("mail%1.txt").arg(fileNumber++));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray text = mailText(random);
            file.write(decode ? dressed(text, random) : text);
            paths << path;
            if (!adding)
                arguments << QStringLiteral("-r");
            arguments << path;
        }
        runs.append({paths, adding});
    }

    // The desktop program: settings as the preferences would store them, then queue and scan.
    const auto stored = trawlix::programStore(settingsRoot.path());
    stored->openFrom = files.path();
    stored->saveTo = desktopPages.path();
    stored->listMax = QString::number(listmax);
    stored->autosave = QStringLiteral("Yes");
    stored->numbers = numbers ? QStringLiteral("Yes") : QString();
    stored->decode = decode ? QStringLiteral("Yes") : QString();
    stored->save();
    trawlix::ScriptedDesktop desktop;
    QStringList desktopList;
    {
        MainWindow form(desktop, settingsRoot.path());
        for (const auto &[paths, adding] : runs) {
            desktop.answerOpenFiles(paths);
            (adding ? MainWindowProbe(form).action("addFiles")
                    : MainWindowProbe(form).action("removeFiles"))
                ->trigger();
        }
        MainWindowProbe(form).action("scan")->trigger();
        QVERIFY(desktop.errors().isEmpty());
        desktopList = MainWindowProbe(form).addresses()->entries();
    }
    QVERIFY(!desktopList.isEmpty());

    QProcess tool;
    tool.start(QStringLiteral(TRAWLIX_SCAN_BINARY), arguments);
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.readAllStandardError(), QByteArray());
    QCOMPARE(tool.exitCode(), 0);
    QByteArray expected;
    for (const QString &entry : desktopList)
        expected += entry.toUtf8() + '\n';
    QCOMPARE(tool.readAllStandardOutput(), expected);

    const QStringList pages = QDir(desktopPages.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(QDir(toolPages.path()).entryList(QDir::Files, QDir::Name), pages);
    if (listmax < 10)
        QVERIFY(pages.size() > 2);
    for (const QString &page : pages) {
        QFile fromDesktop(desktopPages.filePath(page));
        QFile fromTool(toolPages.filePath(page));
        QVERIFY(fromDesktop.open(QIODevice::ReadOnly) && fromTool.open(QIODevice::ReadOnly));
        QCOMPARE(fromTool.readAll(), fromDesktop.readAll());
    }
}

QTEST_MAIN(TestSameAsDesktop)
#include "tst_sameasdesktop.moc"
