// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's exports and overflow pages are written through writeTextFile: when the disk
// fails one of its calls, the user is told and the old file stays as it was.
#include "common/textfilewriter.h"
#include "common/trawlixerror.h"
#include "support/faultinjection.h"
#include "support/testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace trawlix;

class TestTextFileFaults : public QObject
{
    Q_OBJECT

private slots:
    void failingCall_data();
    void failingCall();
};

void TestTextFileFaults::failingCall_data()
{
    // %1 is the test's folder: the rule hits whatever is written there.
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("error");
    QTest::newRow("short writes") << QStringLiteral("write:%1/*:short:1000") << QString();
    // The message names the file and the system's reason for the call that failed.
    QTest::newRow("write") << QStringLiteral("write:%1/*:ENOSPC:5000")
                           << QStringLiteral("Stream write error: %2: No space left on device");
    QTest::newRow("fsync") << QStringLiteral("fsync:%1/*:EIO:0")
                           << QStringLiteral("Stream write error: %2: Input/output error");
    QTest::newRow("rename") << QStringLiteral("rename:%1/list.txt:EXDEV:0")
                            << QStringLiteral("Stream write error: %2: Invalid cross-device link");
}

void TestTextFileFaults::failingCall()
{
    QFETCH(QString, rule);
    QFETCH(QString, error);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("list.txt"));
    QVERIFY(writeFile(file, "the old list\r\n"));
    QByteArray bytes;
    for (int i = 0; i < 2000; ++i)
        bytes += "user" + QByteArray::number(i) + "@example.com\r\n";

    QString thrown;
    {
        const test::FaultRule fault(rule.arg(folder.path()).toUtf8());
        QVERIFY(fault.valid());
        try {
            writeTextFile(file, bytes);
        } catch (const TrawlixError &failure) {
            thrown = failure.text();
        }
    }

    QCOMPARE(thrown, error.isEmpty() ? error : error.arg(file));
    QCOMPARE(readFile(file), error.isEmpty() ? bytes : QByteArray("the old list\r\n"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.txt"});
}

QTEST_GUILESS_MAIN(TestTextFileFaults)
#include "tst_textfilefaults.moc"
