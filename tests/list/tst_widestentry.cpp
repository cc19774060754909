// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/widestentry.h"

#include <QApplication>
#include <QFontMetrics>
#include <QRandomGenerator>
#include <QTest>

namespace {

// What measuring every entry in full gives.
int measuredOneByOne(const QFont &font, const QStringList &entries)
{
    // The reference result: every entry measured in full with an 'X' appended, 0 for an empty
    // list.
    int widest = 0;
    for (const QString &entry : entries)
        widest = qMax(widest, QFontMetrics(font).horizontalAdvance(entry + QLatin1Char('X')));
    return widest;
}

// Paths of printable ASCII of many lengths, so that the widest is one among many.
QStringList randomPaths(quint32 seed)
{
    // A fixed seed gives the same 400 paths on every run, so a failure can be repeated.
    QRandomGenerator random(seed);
    QStringList paths;
    for (int i = 0; i < 400; ++i) {
        QString path = QStringLiteral("/home/mail/");
        // Each path gets 5 to 44 random characters after the common prefix.
        const int length = 5 + int(random.bounded(40));
        // 0x20 plus a value below 0x5F gives codes 0x20 to 0x7E, the printable ASCII range
        // including space.
        for (int c = 0; c < length; ++c)
            path += QChar(char16_t(0x20 + random.bounded(0x5F)));
        paths.append(path);
    }
    return paths;
}

} // namespace

class TestWidestEntry : public QObject
{
    Q_OBJECT

private slots:
    void sameAsMeasuringEachEntry_data();
    void sameAsMeasuringEachEntry();
};

void TestWidestEntry::sameAsMeasuringEachEntry_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("pointSize");
    // An empty list must give 0, the same as the reference.
    QTest::newRow("empty") << QStringList{} << 10;
    QTest::newRow("plain paths") << QStringList{"/a/b.txt", "/mail/inbox/message000123.eml", "/x"}
                                 << 10;
    // Equal lengths: only the letters' own widths and their kerning tell them apart.
    QTest::newRow("kerning pairs")
        << QStringList{"AVAVAVAV", "WWWWWWWW", "iiiiiiii", "To.Vo.Ya"} << 14;
    QTest::newRow("ligature letters") << QStringList{"office/affluent", "offline"} << 12;
    QTest::newRow("beyond ASCII widest")
        << QStringList{"/plain/name.txt", "/Müller/Ærø/ŒŒŒŒŒŒŒŒŒŒ"} << 10;
    QTest::newRow("beyond ASCII narrow")
        << QStringList{"/a/much/longer/plain/path.txt", "/ü"} << 10;
    // A tab is measured like any other character here, by the font's own advance.
    QTest::newRow("a tab") << QStringList{"a\tb", "ab"} << 10;
    QTest::newRow("random paths, small font") << randomPaths(7) << 8;
    QTest::newRow("random paths, large font") << randomPaths(11) << 19;
}

void TestWidestEntry::sameAsMeasuringEachEntry()
{
    QFETCH(QStringList, entries);
    QFETCH(int, pointSize);
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    // The function is given only a row count and a callback returning the text of a row, so it may
    // measure as many or as few entries as it needs; the result must still equal the full
    // measurement.
    const int fast = trawlix::widestEntryWidth(font, int(entries.size()),
                                               [&entries](int row) { return entries.at(row); });
    QCOMPARE(fast, measuredOneByOne(font, entries));
}

QTEST_MAIN(TestWidestEntry)
#include "tst_widestentry.moc"
