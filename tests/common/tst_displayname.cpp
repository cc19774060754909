// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/displayname.h"

#include <QTest>

using namespace trawlix;

// Table-driven test of displayName: each row pairs a raw path's bytes with the exact text that
// must be shown for it.
class TestDisplayName : public QObject
{
    Q_OBJECT

private slots:
    void validTextStaysOtherBytesAreEscaped_data();
    void validTextStaysOtherBytesAreEscaped();
};

// Well-formed UTF-8 of one to four bytes passes through unchanged, even the three bytes that
// encode U+FFFD. Any byte that is not part of a valid sequence becomes \x and two upper-case hex
// digits.
void TestDisplayName::validTextStaysOtherBytesAreEscaped_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ASCII") << QByteArray("mail/inbox.txt") << QStringLiteral("mail/inbox.txt");
    QTest::newRow("UTF-8 of 2, 3 and 4 bytes")
        << QByteArray("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xa7") << QStringLiteral(u"café € 📧");
    QTest::newRow("U+FFFD itself") << QByteArray("\xef\xbf\xbd") << QStringLiteral(u"\uFFFD");
    QTest::newRow("Latin-1") << QByteArray("caf\xe9.txt") << QStringLiteral("caf\\xE9.txt");
    QTest::newRow("stray continuation") << QByteArray("a\x80z") << QStringLiteral("a\\x80z");
    // Each byte of an invalid sequence is escaped on its own, so this two-byte overlong form gives
    // two escapes and no character.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QStringLiteral("\\xC0\\xAF");
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QStringLiteral("\\xED\\xA0\\x80");
    QTest::newRow("beyond U+10FFFF")
        << QByteArray("\xf4\x90\x80\x80") << QStringLiteral("\\xF4\\x90\\x80\\x80");
    // A sequence cut off at the end is escaped byte by byte, not dropped: "x\xe2\x82" keeps its x
    // and shows both bytes.
    QTest::newRow("cut short at the end")
        << QByteArray("x\xe2\x82") << QStringLiteral("x\\xE2\\x82");
    // These bytes are valid UTF-8 but are still escaped, as 0x0A, 0x09 and 0x7F.
    QTest::newRow("line break, tab, DEL")
        << QByteArray("a\nb\tc\x7f") << QStringLiteral("a\\x0Ab\\x09c\\x7F");
}

void TestDisplayName::validTextStaysOtherBytesAreEscaped()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, shown);
    QCOMPARE(displayName(path), shown);
}

QTEST_GUILESS_MAIN(TestDisplayName)
#include "tst_displayname.moc"
