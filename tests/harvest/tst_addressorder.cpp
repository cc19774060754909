// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harvest/addressorder.h"

#include <QCollator>
#include <QTest>

#include <random>

using namespace trawlix;

namespace {

// Reduces a comparison result to -1, 0 or 1, because the collator and the order may return
// different magnitudes.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

// Random strings shaped like addresses, some with characters beyond plain ASCII, and
// partners that are case variants or near misses of them.
class Samples
{
public:
    // A fixed seed makes every run draw the same strings, so a failure can be reproduced.
    explicit Samples(unsigned seed)
        : m_random(seed)
    {}

    QString address(bool plainOnly)
    {
        static const QString ascii = QStringLiteral("abcdeiklmxyzABCDEIKLMXYZ0129.@-_.@ +!~[`{");
        static const QString wide = QStringLiteral(
            "\u00e9\u00c9\u0131\u0130\u00df\u00e5\u00c5\u00f8\u00e4\uff41\u0301\u0001\u00a0");
        QString text;
        // Lengths run from 0 to 13, so empty strings are drawn as well.
        const int length = pick(14);
        for (int i = 0; i < length; ++i) {
            // Characters from the wide set appear only when plainOnly is false, at about one draw
            // in six.
            if (!plainOnly && pick(6) == 0)
                text += wide.at(pick(int(wide.size())));
            else if (pick(3) == 0)
                text += QLatin1Char("aaeio"[pick(5)]); // pairs like "aa" matter to some locales
            else
                text += ascii.at(pick(int(ascii.size())));
        }
        return text;
    }

    QString variant(const QString &text)
    {
        QString other = text;
        switch (pick(4)) {
        case 0: // the same letters in other cases
            for (QChar &c : other)
                c = pick(2) ? c.toUpper() : c.toLower();
            break;
        case 1: // one character changed
            if (!other.isEmpty())
                other[pick(int(other.size()))] = address(pick(2)).append(QLatin1Char('q')).at(0);
            break;
        case 2: // a prefix or an extension
            // left() takes anywhere from none to all of the characters, so the prefix may be empty
            // or the whole text.
            other = pick(2) ? other.left(pick(int(other.size()) + 1)) : other + address(pick(2));
            break;
        default:
            other = address(pick(2));
        }
        return other;
    }

    // Returns a uniform value from 0 to bound - 1. bound must be at least 1, which the + 1 in the
    // prefix case ensures for empty text.
    int pick(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }

private:
    std::mt19937 m_random;
};

} // namespace

class TestAddressOrder : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithCollator_data();
    void agreesWithCollator();
    void fastPathWhereTheLocaleAllows_data();
    void fastPathWhereTheLocaleAllows();
    void defaultIsUserLocale();
    void hashOfBytesAgreesWithText_data();
    void hashOfBytesAgreesWithText();
};

void TestAddressOrder::agreesWithCollator_data()
{
    QTest::addColumn<QString>("locale");
    for (const char *name :
         {"C", "en_US", "de_DE", "da_DK", "tr_TR", "sv_SE", "fr_FR", "hu_HU", "ja_JP", "lt_LT"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestAddressOrder::agreesWithCollator()
{
    QFETCH(QString, locale);
    const AddressOrder order{QLocale(locale)};
    QCollator collator{QLocale(locale)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);

    Samples samples(7);
    // Even rounds draw plain-only pairs, so the plain comparison and hash branches get exercised
    // often.
    for (int round = 0; round < 20000; ++round) {
        const QString a = samples.address(round % 2 == 0);
        const QString b = samples.variant(a);
        const int expected = sign(collator.compare(a, b));
        // Checks both directions, so an order that is not antisymmetric fails and names the
        // offending pair.
        if (sign(order.compare(a, b)) != expected || sign(order.compare(b, a)) != -expected)
            QFAIL(qPrintable(
                QStringLiteral("\"%1\" vs \"%2\": collator says %3").arg(a, b).arg(expected)));
        // lessThan and equal must agree with the same collator verdict as compare.
        QCOMPARE(order.lessThan(a, b), expected < 0);
        QCOMPARE(order.equal(a, b), expected == 0);
        if (order.isPlain(a) && order.isPlain(b)) {
            QCOMPARE(sign(order.comparePlain(a, b)), expected);
            // Equal addresses must hash alike, and the Latin-1 bytes of a plain address must hash
            // the same as its UTF-16 text.
            std::uint32_t hashA = 0;
            std::uint32_t hashB = 0;
            QVERIFY(order.plainHash(a, &hashA) && order.plainHash(b, &hashB));
            if (expected == 0)
                QCOMPARE(hashA, hashB);
            const QByteArray latin1 = a.toLatin1();
            std::uint32_t hashLatin1 = 0;
            QVERIFY(order.plainHash(QLatin1StringView(latin1), &hashLatin1));
            QCOMPARE(hashLatin1, hashA);
        }
    }
}

void TestAddressOrder::fastPathWhereTheLocaleAllows_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("fast");
    QTest::addColumn<bool>("dottedIEqualsI");
    QTest::addColumn<bool>("bytewise");
    // fast means a plain fast order exists; bytewise means plain text compares by raw bytes.
    QTest::newRow("C: the bytes are the weights") << QStringLiteral("C") << true << true << true;
    QTest::newRow("en_US: punctuation before digits")
        << QStringLiteral("en_US") << true << true << false;
    QTest::newRow("de_DE") << QStringLiteral("de_DE") << true << true << false;
    QTest::newRow("tr_TR: I is the capital of dotless i")
        << QStringLiteral("tr_TR") << true << false << false;
    QTest::newRow("da_DK: aa sorts as a letter of its own")
        << QStringLiteral("da_DK") << false << true << false;
}

void TestAddressOrder::fastPathWhereTheLocaleAllows()
{
    QFETCH(QString, locale);
    QFETCH(bool, fast);
    QFETCH(bool, dottedIEqualsI);
    QFETCH(bool, bytewise);
    const AddressOrder order{QLocale(locale)};
    QCOMPARE(order.hasPlainOrder(), fast);
    QCOMPARE(order.plainIsBytewise(), bytewise);
    QCOMPARE(order.isPlain(u"user@example.com"), fast);
    // An accented letter or a tab is not plain in any of these locales.
    QVERIFY(!order.isPlain(u"us\u00e9r@example.com"));
    QVERIFY(!order.isPlain(u"tab\there"));
    QCOMPARE(order.equal(u"i", u"I"), dottedIEqualsI);
    QVERIFY(order.equal(u"User@Example.COM", u"user@example.com"));
    QVERIFY(order.lessThan(u"abc@example.zz", u"ABD@example.zz"));
}

void TestAddressOrder::defaultIsUserLocale()
{
    QCOMPARE(AddressOrder().locale(), QLocale());
}

QTEST_GUILESS_MAIN(TestAddressOrder)
void TestAddressOrder::hashOfBytesAgreesWithText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("C, eight bytes at a time") << QStringLiteral("C");
    QTest::newRow("en_US, by weights") << QStringLiteral("en_US");
}

void TestAddressOrder::hashOfBytesAgreesWithText()
{
    // Harvested addresses are hashed as bytes, typed ones as text: one hash for one address
    // in either form, and the same answer on what is plain, for bytes at the edges of the
    // plain range in every place of a word.
    QFETCH(QString, locale);
    const AddressOrder order{QLocale(locale)};
    // The odd bytes sit on each side of the plain range's edges: below and at space, around the
    // letters, and at and above 127.
    for (const char odd :
         {'\x1F', ' ', 'A', 'Z', '[', '@', 'a', 'z', '~', '\x7F', '\x80', '\xFF'}) {
        // Lengths up to 17 span two eight-byte blocks plus one byte left over, with the odd byte
        // placed at every position.
        for (int length = 1; length <= 17; ++length) {
            for (int at = 0; at < length; ++at) {
                QByteArray bytes(length, 'k');
                bytes[at] = odd;
                std::uint32_t fromBytes = 0;
                std::uint32_t fromText = 0;
                const bool plainBytes = order.plainHash(QLatin1StringView(bytes), &fromBytes);
                const QString text = QString::fromLatin1(bytes);
                const bool plainText = order.plainHash(QStringView(text), &fromText);
                QCOMPARE(plainBytes, plainText);
                QCOMPARE(plainText, order.isPlain(text));
                QCOMPARE(fromBytes, fromText);
                std::uint32_t lower = 0;
                // A lowercased form that is still plain must hash like the original, matching
                // case-insensitive equality.
                if (plainText && order.plainHash(QStringView(text.toLower()), &lower))
                    QCOMPARE(lower, fromText);
            }
        }
    }
}

#include "tst_addressorder.moc"
