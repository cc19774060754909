// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Mail read through the decoder. The messages are built at run time by another MIME
// implementation, Python's email package, and each row's expected list is the addresses
// a reader of that message sees, written out by hand.
#include "decode/decodedread.h"
#include "fixturefiles.h"
#include "harvest/addressorder.h"
#include "harvest/recogniser.h"
#include "harvest/workinglist.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace trawlix;
using fixtures::Filter;
using fixtures::Format;

namespace {

// Run before each row's lines: the modules they use, and `attachment`, the bytes of the
// file named on the command line. A row's lines leave the message in `m`, or its bytes in
// `raw`.
const char *const kPrelude = R"(
import sys, gzip, io, zipfile
from email import charset as cs
from email.header import Header
from email.mime.application import MIMEApplication
from email.mime.message import MIMEMessage
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
attachment = open(sys.argv[1], 'rb').read()
from email.message import Message
def text(body, subtype='plain', charset='utf-8', encoding=None):
    c = cs.Charset(charset)
    if encoding: c.body_encoding = encoding
    part = Message()
    part['Content-Type'] = 'text/' + subtype
    part.set_payload(body, c)
    return part
def headed(m):
    m['From'] = 'Ann Sender <ann.sender@example.zz>'
    m['To'] = 'bob.reader@example.zz'
    m['Subject'] = 'rows'
    return m
m = None
raw = None
)";

// Runs after a row's lines. Raw bytes a row set are sent as they stand; otherwise m is serialised
// by the email package. Either way they go to stdout, which built returns.
const char *const kEpilogue = R"(
if raw is None: raw = m.as_bytes()
sys.stdout.buffer.write(raw)
)";

// The From and To addresses headed() puts in each message it wraps.
const QStringList kHeaderAddresses = {"ann.sender@example.zz", "bob.reader@example.zz"};

// Adds the two header addresses to a row's own and sorts the result, since it is compared whole
// with the batch's entries.
QStringList withHeaders(QStringList addresses)
{
    addresses += kHeaderAddresses;
    addresses.sort();
    return addresses;
}

} // namespace

// Builds each message with python3, writes it to the temporary folder and reads it through
// trawlix::readDecoded. It then compares the addresses the WorkingList collected with those
// expected.
class TestDecodedMail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readersAddresses_data();
    void readersAddresses();
    void largeMboxKeepsEveryMessage();

private:
    QByteArray built(const QByteArray &lines, const QByteArray &attachment);
    QStringList readDecoded(const QByteArray &bytes, bool *ok);

    // Holds the attachment, message and mbox files. Each helper call overwrites its file, so rows
    // share the one folder.
    QTemporaryDir m_dir;
    // Shared by every WorkingList made for a read; each read gets a fresh batch and recogniser.
    AddressOrder m_order;
};

// Runs once before any row; every helper writes into m_dir, so an invalid folder stops the whole
// case.
void TestDecodedMail::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Writes the attachment, empty if the row has none, to a file. It then runs prelude, row lines and
// epilogue as one python3 -c script and returns what the script wrote to stdout. Failures are
// fatal because no row can be checked without its message.
QByteArray TestDecodedMail::built(const QByteArray &lines, const QByteArray &attachment)
{
    QFile file(m_dir.filePath("attachment"));
    if (!file.open(QIODevice::WriteOnly) || file.write(attachment) != attachment.size())
        qFatal("cannot write the attachment");
    file.close();
    QProcess python;
    // With -c, the argument after the script becomes sys.argv[1], which the prelude reads as
    // attachment.
    python.start("python3", {"-c", QByteArray(kPrelude) + lines + kEpilogue, file.fileName()});
    // Waits up to 60 s; a failed start, a timeout or a non-zero exit, such as a row's assert
    // failing, aborts with Python's error output.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qFatal("python3 failed: %s", python.readAllStandardError().constData());
    return python.readAllStandardOutput();
}

// Writes the bytes to the message file and reads them from a raw descriptor with a fresh
// WorkingList and Recogniser. *ok is true only if the read reports Completed, and the collected
// addresses are returned.
QStringList TestDecodedMail::readDecoded(const QByteArray &bytes, bool *ok)
{
    const QString path = m_dir.filePath("message");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the message");
    file.close();
    // O_CLOEXEC closes the descriptor on exec, so a python3 started later by built does not
    // inherit it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    WorkingList batch(m_order);
    Recogniser recogniser;
    recogniser.getnumbers(false);
    *ok = trawlix::readDecoded(fd, recogniser, batch, {}, 4096) == ReadOutcome::Completed;
    ::close(fd);
    return batch.entries();
}

// Columns are the Python lines, the attachment bytes (empty where unused) and the sorted expected
// addresses. Several rows assert in Python that the address is absent from the raw bytes, so
// finding it proves the decoding worked.
void TestDecodedMail::readersAddresses_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QByteArray>("attachment");
    QTest::addColumn<QStringList>("expected");

    // The address is cut by a soft line break: the raw text holds "...@exam=" and "ple.zz".
    QTest::newRow("quoted-printable soft break inside an address")
        << QByteArray(
               "m = headed(text('Write to ' + 'x' * 43 + ' soft.break.person@example.zz today',"
               " encoding=cs.QP))\n"
               "assert '@example.zz' not in m.get_payload() and '@exam=\\n' in m.get_payload()\n")
        << QByteArray() << withHeaders({"soft.break.person@example.zz"});
    // The address appears only in base64, so a plain scan of the raw message cannot find it.
    QTest::newRow("base64 body") << QByteArray(
        "m = headed(text('in base64: hidden.body@example.zz', encoding=cs.BASE64))\n")
                                 << QByteArray() << withHeaders({"hidden.body@example.zz"});
    QTest::newRow("html with character references, links and paragraphs")
        << QByteArray("m = headed(text('<html><body><p>Mail html&#64;example.zz or '"
                      "'<a href=\"mailto:link.target@example.zz\">me</a></p>'"
                      "'<p>abc<DIV>def@example.zz</DIV></body></html>', 'html',"
                      " encoding=cs.BASE64))\n")
        << QByteArray()
        << withHeaders({"def@example.zz", "html@example.zz", "link.target@example.zz"});
    // The address comes out only after the part is converted from UTF-16.
    QTest::newRow("UTF-16 part") << QByteArray(
        "m = headed(text('wide.person@example.zz', charset='utf-16'))\n")
                                 << QByteArray() << withHeaders({"wide.person@example.zz"});
    // The address sits next to non-ASCII latin-1 bytes and must still be found after
    // quoted-printable decoding.
    QTest::newRow("latin-1 quoted-printable")
        << QByteArray("m = headed(text('Gr\\u00fc\\u00dfe von latin.person@example.zz', "
                      "charset='iso-8859-1', encoding=cs.QP))\n")
        << QByteArray() << withHeaders({"latin.person@example.zz"});
    // The body holds a begin line, one uuencoded line, a backquote line and end. The
    // Content-Transfer-Encoding header marks it as x-uuencode.
    QTest::newRow("uuencoded part") << QByteArray(
        "import binascii\n"
        "body = 'begin 644 a.txt\\n' + binascii.b2a_uu(b'uu.person@example.zz').decode()"
        " + '`\\nend\\n'\n"
        "p = Message()\n"
        "p['Content-Type'] = 'text/plain'\n"
        "p['Content-Transfer-Encoding'] = 'x-uuencode'\n"
        "p.set_payload(body)\n"
        "m = headed(p)\n"
        "assert b'uu.person' not in m.as_bytes()\n")
                                    << QByteArray() << withHeaders({"uu.person@example.zz"});
    // The Header object turns the Subject into an RFC 2047 encoded word, so the address is found
    // only by decoding the header.
    QTest::newRow("encoded words in the header")
        << QByteArray(
               "m = headed(text('body'))\n"
               "del m['Subject']\n"
               "m['Subject'] = Header('Gr\\u00fc\\u00dfe an encoded.word@example.zz', 'utf-8')\n"
               "assert b'encoded.word' not in m.as_bytes()\n")
        << QByteArray() << withHeaders({"encoded.word@example.zz"});

    // Its text sits in a compressed stream and its link is hex, so neither is visible in the
    // attachment's bytes.
    const QByteArray pdf = fixtures::pdfWith("Write to pdf@example.zz", "mailto:link@example.zz");
    QTest::newRow("PDF attachment")
        << QByteArray("m = headed(MIMEMultipart())\n"
                      "m.attach(text('see the file'))\n"
                      "m.attach(MIMEApplication(attachment, 'pdf', Name='a.pdf'))\n")
        << pdf << withHeaders({"link@example.zz", "pdf@example.zz"});
    // Both archives are made in Python, and each repeats its address 20 times; each address is
    // expected once.
    QTest::newRow("zip and gzip attachments")
        << QByteArray("m = headed(MIMEMultipart())\n"
                      "b = io.BytesIO()\n"
                      "z = zipfile.ZipFile(b, 'w', zipfile.ZIP_DEFLATED)\n"
                      "z.writestr('x.txt', 'zipped.person@example.zz ' * 20)\n"
                      "z.close()\n"
                      "m.attach(MIMEApplication(b.getvalue(), 'zip', Name='x.zip'))\n"
                      "m.attach(MIMEApplication(gzip.compress(b'gzipped.person@example.zz ' * 20),"
                      " 'gzip', Name='x.gz'))\n")
        << QByteArray() << withHeaders({"gzipped.person@example.zz", "zipped.person@example.zz"});
    // Built with libarchive through archiveOf and passed in as the attachment file.
    QTest::newRow("7-Zip attachment")
        << QByteArray("m = headed(MIMEMultipart())\n"
                      "m.attach(MIMEApplication(attachment, 'x-7z-compressed', Name='a.7z'))\n")
        << fixtures::archiveOf(Format::SevenZip, Filter::None,
                               {{"a.txt", "seven.zip.person@example.zz"}})
        << withHeaders({"seven.zip.person@example.zz"});
    // The inner message's From header counts as well as its body.
    QTest::newRow("nested message/rfc822 with a base64 body")
        << QByteArray("inner = text('inner.body@example.zz', encoding=cs.BASE64)\n"
                      "inner['From'] = 'inner.sender@example.zz'\n"
                      "m = headed(MIMEMultipart())\n"
                      "m.attach(text('forwarded'))\n"
                      "m.attach(MIMEMessage(inner))\n")
        << QByteArray() << withHeaders({"inner.body@example.zz", "inner.sender@example.zz"});
    // The nested message is read while its outer message still is: the part after it
    // must still be read from the outer message's bytes.
    QTest::newRow("base64 part after a nested message")
        << QByteArray("inner = text('inner.body@example.zz', encoding=cs.BASE64)\n"
                      "m = headed(MIMEMultipart())\n"
                      "m.attach(MIMEMessage(inner))\n"
                      "m.attach(text('after.nested@example.zz', encoding=cs.BASE64))\n")
        << QByteArray() << withHeaders({"after.nested@example.zz", "inner.body@example.zz"});
    // Python checks that the closing line was present before removing it. Both parts are still
    // expected, so the last part is read to the end of the message.
    QTest::newRow("multipart without its closing boundary")
        << QByteArray("m = headed(MIMEMultipart())\n"
                      "m.attach(text('first.part@example.zz', encoding=cs.BASE64))\n"
                      "m.attach(text('last.part@example.zz', encoding=cs.BASE64))\n"
                      "raw = m.as_bytes()\n"
                      "closing = b'--' + m.get_boundary().encode() + b'--'\n"
                      "assert closing in raw\n"
                      "raw = raw.replace(closing, b'')\n")
        << QByteArray() << withHeaders({"first.part@example.zz", "last.part@example.zz"});
    QTest::newRow("base64 cut short") << QByteArray(
        "m = headed(text('kept.start@example.zz ' + 'y' * 300 + ' lost.end@example.zz',"
        " encoding=cs.BASE64))\n"
        "raw = m.as_bytes()[:-200]\n") << QByteArray()
                                      << withHeaders({"kept.start@example.zz"});
    // set_payload stores the text without encoding it, so the body is not base64 despite its
    // header. The expected address shows the part is also scanned as it stands.
    QTest::newRow("plain text labelled base64: the message as it stands too")
        << QByteArray("p = Message()\n"
                      "p['Content-Type'] = 'text/plain'\n"
                      "p['Content-Transfer-Encoding'] = 'base64'\n"
                      "p.set_payload('not base64 at all: mislabelled@example.zz\\n')\n"
                      "m = headed(p)\n")
        << QByteArray() << withHeaders({"mislabelled@example.zz"});
    // The charset parameter is replaced after the body was written as UTF-8.
    QTest::newRow("unknown charset: the part as it stands")
        << QByteArray("m = headed(text('odd.charset@example.zz'))\n"
                      "m.set_param('charset', 'x-no-such-charset')\n")
        << QByteArray() << withHeaders({"odd.charset@example.zz"});
    // The addresses on each "From " separator line count too. Only the first message has headed's
    // From and To.
    QTest::newRow("mbox of two messages, each with its separator line")
        << QByteArray(
               "one = headed(text('first.message@example.zz', encoding=cs.BASE64))\n"
               "two = text('second.message@example.zz', encoding=cs.BASE64)\n"
               "two['From'] = 'carol.second@example.zz'\n"
               "raw = (b'From envelope.one@example.zz Mon Jan  1 00:00:00 2024\\n' + one.as_bytes()"
               " + b'\\n\\nFrom envelope.two@example.zz Mon Jan  1 00:00:01 2024\\n'"
               " + two.as_bytes() + b'\\n')\n")
        << QByteArray()
        << withHeaders({"carol.second@example.zz", "envelope.one@example.zz",
                        "envelope.two@example.zz", "first.message@example.zz",
                        "second.message@example.zz"});
}

// Each row is read twice, as built and inside a gzip stream from compressed; both reads must give
// the same list and complete.
void TestDecodedMail::readersAddresses()
{
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, attachment);
    QFETCH(QStringList, expected);
    const QByteArray message = built(lines, attachment);
    bool ok = false;
    QCOMPARE(readDecoded(message, &ok), expected);
    QVERIFY(ok);
    // The same message inside a gzip gives the same.
    QCOMPARE(readDecoded(fixtures::compressed(Filter::Gzip, message), &ok), expected);
    QVERIFY(ok);
}

// An mbox larger than the messages read ahead at once (some MB), each message's address
// only in its base64 body; the progress follows the file's bytes.
void TestDecodedMail::largeMboxKeepsEveryMessage()
{
    // Writes number as three base-26 letters, last letter least significant: 0 gives "aaa" and 27
    // gives "abb". So 2000 messages, fewer than 17576, get distinct addresses.
    const auto letters = [](int number) {
        QByteArray text;
        for (int i = 0; i < 3; ++i, number /= 26)
            text.prepend(char('a' + number % 26));
        return text;
    };
    QByteArray mbox;
    QStringList expected;
    // 6000 bytes in base64 make an 8000-character line, so 2000 messages pass the 12 MiB check
    // below.
    const QByteArray padding = QByteArray(6000, 'x').toBase64();
    for (int i = 0; i < 2000; ++i) {
        const QByteArray address = "person" + letters(i) + "@example.zz";
        // The body is the base64 of "to <address> " followed by the padding line, so each address
        // is found only by decoding.
        mbox += "From sender@example.zz Mon Jan  1 00:00:00 2024\n"
                "From: someone@example.zz\nMIME-Version: 1.0\n"
                "Content-Type: text/plain; charset=us-ascii\n"
                "Content-Transfer-Encoding: base64\n\n"
            + ("to " + address + " ").toBase64() + "\n" + padding + "\n\n";
        expected << QString::fromLatin1(address);
    }
    // These addresses appear in all 2000 messages but are expected once.
    expected << "sender@example.zz"
             << "someone@example.zz";
    expected.sort();
    const QString path = m_dir.filePath("large.mbox");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(mbox) == mbox.size());
    file.close();
    // Keeps the file larger than the amount read ahead at once, as the comment above this test
    // requires.
    QVERIFY(mbox.size() > 12 * 1024 * 1024);

    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    WorkingList batch(m_order);
    Recogniser recogniser;
    recogniser.getnumbers(false);
    QList<qint64> advanced;
    ReadObserver observer;
    // Records every progress value the read reports.
    observer.advanced = [&](qint64 done) { advanced.append(done); };
    QCOMPARE(trawlix::readDecoded(fd, recogniser, batch, observer), ReadOutcome::Completed);
    ::close(fd);
    QCOMPARE(batch.entries(), expected);
    // More than two reports, never decreasing and ending at the file's size, show that progress
    // follows the bytes to the end.
    QVERIFY(advanced.size() > 2);
    QVERIFY(std::is_sorted(advanced.cbegin(), advanced.cend()));
    QCOMPARE(advanced.last(), mbox.size());
}

QTEST_GUILESS_MAIN(TestDecodedMail)
#include "tst_decodedmail.moc"
