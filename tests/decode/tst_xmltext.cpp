// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/decodedtext.h"
#include "decode/xmltext.h"

#include <QTest>

using namespace trawlix;

namespace {

// Collects what the XML filter hands over.
struct Collected : DecodedText
{
    QByteArray bytes;
    void text(QByteArrayView more) override { bytes += more; }
    // Marks each member end in the collected text. No expected text here holds "<end>", so these
    // rows expect no member end from the filter.
    void memberEnd() override { bytes += "<end>"; }
};

// Feeds the XML in pieces of pieceSize bytes, with the last piece possibly shorter, then calls
// finish, and returns everything handed over.
QByteArray textOf(const QByteArray &xml, qsizetype pieceSize)
{
    Collected collected;
    XmlText filter(collected);
    for (qsizetype at = 0; at < xml.size(); at += pieceSize)
        filter.feed(QByteArrayView(xml).sliced(at, std::min(pieceSize, xml.size() - at)));
    filter.finish();
    return collected.bytes;
}

} // namespace

class TestXmlText : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
};

void TestXmlText::text_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QByteArray>("expected");

    // Runs join, a paragraph gives a newline on each side, and rPr and proofErr add nothing.
    QTest::newRow("a word cut into runs comes out whole") << QByteArray(
        "<?xml version=\"1.0\"?><w:document><w:body><w:p><w:r><w:rPr><w:b/></w:rPr>"
        "<w:t>jo</w:t></w:r><w:proofErr w:type=\"spellStart\"/><w:r>"
        "<w:t xml:space=\"preserve\">e@example.zz</w:t></w:r></w:p></w:body></w:document>")
                                                          << QByteArray("\njoe@example.zz\n");
    // Breaks and tabs each give one newline, and table cells end words just as paragraphs do.
    QTest::newRow("paragraphs, breaks, tabs and cells keep words apart")
        << QByteArray("<w:p><w:r><w:t>abc</w:t></w:r></w:p><w:p><w:r><w:t>de@two.zz</w:t><w:br/>"
                      "<w:t>x</w:t><w:tab/><w:t>y</w:t></w:r></w:p><w:tc>c1</w:tc><w:tc>c2</w:tc>")
        << QByteArray("\nabc\n\nde@two.zz\nx\ny\n\nc1\n\nc2\n");
    QTest::newRow("OpenDocument paragraphs and spans") << QByteArray(
        "<text:p>Mail <text:span text:style-name=\"T1\">ann</text:span>@odf.zz</text:p>"
        "<text:p>next</text:p>") << QByteArray("\nMail ann@odf.zz\n\nnext\n");
    // Only attribute values that hold "@" are kept, each on its own line. Id, Type and TargetMode
    // are left out.
    QTest::newRow("attribute values with an @ on their own lines, others left out")
        << QByteArray("<Relationships><Relationship Id=\"rId5\" Type=\"http://x/hyperlink\" "
                      "Target=\"mailto:rel@example.zz?subject=Hi\" TargetMode='External'/>"
                      "</Relationships>")
        << QByteArray("\nmailto:rel@example.zz?subject=Hi\n");
    // Named and numeric references decode, in decimal or hex. An unknown entity and a bare "&"
    // stay as written.
    QTest::newRow("character references decoded")
        << QByteArray(
               "<t>ann&#64;ref.zz &amp; bob&#x40;hex.zz &lt;x&gt; &quot;q&apos; &unknown; & a</t>")
        << QByteArray("ann@ref.zz & bob@hex.zz <x> \"q' &unknown; & a");
    QTest::newRow("references in attribute values")
        << QByteArray("<a href=\"mailto:cy&#64;attr.zz\" title=\"none\">link</a>")
        << QByteArray("\nmailto:cy@attr.zz\nlink");
    QTest::newRow("comments and CDATA are text on their own lines")
        << QByteArray("<t>a<!-- note: dee@comment.zz --- -->b<![CDATA[ee@cdata.zz]]] <x> ]]>c</t>")
        << QByteArray("a\n note: dee@comment.zz --- \nb\nee@cdata.zz]]] <x> \nc");
    // The entity declared in the internal subset is neither shown nor expanded.
    QTest::newRow("a document type with an internal subset says nothing")
        << QByteArray("<!DOCTYPE t [<!ENTITY e \"x@y.zz\">]><t>z</t>") << QByteArray("z");
    QTest::newRow("a stray < in text stays text")
        << QByteArray("<t>1 < 2 and ff@lt.zz</t>") << QByteArray("1 < 2 and ff@lt.zz");
    // A reference cut off at end of input is passed through as written.
    QTest::newRow("cut off inside a reference") << QByteArray("<t>x &am") << QByteArray("x &am");
}

void TestXmlText::text()
{
    QFETCH(QByteArray, xml);
    QFETCH(QByteArray, expected);
    // A piece one byte longer than the input makes a single feed.
    QCOMPARE(textOf(xml, xml.size() + 1), expected);
    // A stream cut anywhere gives the same text: one byte at a time and in threes.
    QCOMPARE(textOf(xml, 1), expected);
    QCOMPARE(textOf(xml, 3), expected);
}

QTEST_GUILESS_MAIN(TestXmlText)
#include "tst_xmltext.moc"
