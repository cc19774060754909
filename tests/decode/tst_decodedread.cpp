// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/decodedread.h"
#include "decode/decodedtext.h"
#include "decode/filedecoder.h"
#include "fixturefiles.h"
#include "harvest/addressorder.h"
#include "harvest/recogniser.h"
#include "harvest/workinglist.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <thread>
#include <unistd.h>
#include <zlib.h>

using namespace trawlix;
using fixtures::Filter;
using fixtures::Format;

// Registers FileKind with Qt's meta-type system so that
// signatureBelievedOnlyWhenItsHeaderChecksOut_data can use it as a QTest data column.
Q_DECLARE_METATYPE(trawlix::FileKind)

namespace {

// Letters and spaces without an "@": text in which nothing is an address, and which does
// not compress to nothing.
QByteArray filler(qsizetype size, quint32 seed)
{
    // A fixed seed gives the same filler on every run, so each row's compressed size, and so where
    // a cut or a flipped byte lands, stays the same.
    QRandomGenerator random(seed);
    QByteArray bytes(size, ' ');
    for (char &c : bytes)
        c = random.bounded(6) == 0 ? ' ' : char('a' + random.bounded(26));
    return bytes;
}

// "a", "b", ... "ba", ...: a number in letters, as a digit would end an address.
QByteArray serialLetters(int number)
{
    QByteArray letters;
    do {
        // The least significant letter is built first and then prepended: 0 gives "a", 25 gives
        // "z", and 26 gives "ba" (26 % 26 = 0 is "a", then 26 / 26 = 1 is "b"). Different numbers
        // give different strings, so each of the 4000 addresses in damagedStreamsAreNamed_data is
        // distinct.
        letters.prepend(char('a' + number % 26));
        number /= 26;
    } while (number > 0);
    return letters;
}

QByteArray zip(const QByteArray &name, const QByteArray &bytes)
{
    // One member in a zip with no outer filter. Nested calls build containers inside containers
    // for the depth rows.
    return fixtures::archiveOf(Format::Zip, Filter::None, {{name, bytes}});
}

const QByteArray docxDocument
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
      "<w:p><w:r><w:t>Write to jo</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>e@example.zz</w:t></w:r></w:p>"
      "<w:p><w:r><w:t>abc</w:t></w:r></w:p><w:p><w:r><w:t>de@two.zz</w:t></w:r></w:p>"
      "</w:body></w:document>";
const QByteArray docxRelationships
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/hyperlink\" Target=\"mailto:rel@example.zz\" TargetMode=\"External\"/>"
      "</Relationships>";

} // namespace

class TestDecodedRead : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void addressesFound_data();
    void addressesFound();
    void faultsKeepWhatCameBefore_data();
    void faultsKeepWhatCameBefore();
    void signatureBelievedOnlyWhenItsHeaderChecksOut_data();
    void signatureBelievedOnlyWhenItsHeaderChecksOut();
    void neverLessThanThePlainReading_data();
    void neverLessThanThePlainReading();
    void damagedStreamsAreNamed_data();
    void damagedStreamsAreNamed();
    void largeDictionaryIsRefused_data();
    void largeDictionaryIsRefused();
    void bombIsCutAtItsLimit();
    void pdfStreamsCountTowardTheLimit_data();
    void pdfStreamsCountTowardTheLimit();
    void progressFollowsTheFileBytes();
    void readsThroughAPipe();
    void cancelStopsTheDecoding();
    void stepLeavesPlainFilesToThePlainReading_data();
    void stepLeavesPlainFilesToThePlainReading();

private:
    // ok is true only when the read ends Completed. entries is whatever the batch held afterwards,
    // and it is kept when ok is false, so the fault rows can check what survived.
    struct Read
    {
        bool ok = false;
        QStringList entries;
    };
    QString writeFile(const QByteArray &bytes);
    Read readDecoded(int fd, const ReadObserver &observer = {});
    Read readDecoded(const QByteArray &bytes, const ReadObserver &observer = {});

    // Replaced in init, which QTest runs before each test function and each data row, so every row
    // writes into a fresh directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Every WorkingList these tests build is ordered by this one AddressOrder. Each expected list
    // is written in the order the entries come out, which is alphabetical in every row here.
    AddressOrder m_order;
};

void TestDecodedRead::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestDecodedRead::writeFile(const QByteArray &bytes)
{
    // The name is always the same, so each call overwrites the previous fixture in the current
    // directory.
    const QString path = m_dir->filePath(QStringLiteral("file"));
    QFile file(path);
    // A short write would leave a fixture other than the row's bytes, so the whole run stops.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

TestDecodedRead::Read TestDecodedRead::readDecoded(int fd, const ReadObserver &observer)
{
    WorkingList batch(m_order);
    Recogniser recogniser;
    // Numbers are switched off here and in plainReading, so the two readings recognise alike and
    // differ only in the decoding.
    recogniser.getnumbers(false);
    Read read;
    // Failed and Cancelled both leave ok false. The entries are taken either way.
    read.ok = trawlix::readDecoded(fd, recogniser, batch, observer, 4096) == ReadOutcome::Completed;
    read.entries = batch.entries();
    return read;
}

TestDecodedRead::Read TestDecodedRead::readDecoded(const QByteArray &bytes,
                                                   const ReadObserver &observer)
{
    // The descriptor is opened directly, not through QFile, so readDecoded gets a raw fd just as
    // it does from a pipe.
    const int fd = ::open(QFile::encodeName(writeFile(bytes)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        qFatal("cannot open the fixture");
    // The fd is closed only after the read returns; the function does not close it itself here.
    Read read = readDecoded(fd, observer);
    ::close(fd);
    return read;
}

void TestDecodedRead::addressesFound_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    const QByteArray mail = "From: Ann <Ann@Example.zz>.\nTo: bob@example.zz\n";
    const QStringList mailAddresses = {"ann@example.zz", "bob@example.zz"};
    QTest::newRow("gzip") << fixtures::compressed(Filter::Gzip, mail) << mailAddresses;
    QTest::newRow("bzip2") << fixtures::compressed(Filter::Bzip2, mail) << mailAddresses;
    QTest::newRow("xz") << fixtures::compressed(Filter::Xz, mail) << mailAddresses;
    QTest::newRow("zstd") << fixtures::compressed(Filter::Zstd, mail) << mailAddresses;
    QTest::newRow("lz4") << fixtures::compressed(Filter::Lz4, mail) << mailAddresses;
    // An empty gzip decodes to no text and still completes, so ok stays true with no entries.
    QTest::newRow("an empty gzip") << fixtures::compressed(Filter::Gzip, {}) << QStringList();

    // "abc" ends the first member and "de@two.zz" starts the second: read as one stream
    // they would give "abcde@two.zz".
    const QList<fixtures::Member> twoMembers
        = {{"one.txt", "first ann@one.zz\ntail abc"}, {"two.txt", "de@two.zz more"}};
    const QStringList twoMemberAddresses = {"ann@one.zz", "de@two.zz"};
    QTest::newRow("tar.gz, each member ends its last token")
        << fixtures::archiveOf(Format::Tar, Filter::Gzip, twoMembers) << twoMemberAddresses;
    QTest::newRow("zip, each member ends its last token")
        << fixtures::archiveOf(Format::Zip, Filter::None, twoMembers) << twoMemberAddresses;
    QTest::newRow("cpio.xz") << fixtures::archiveOf(Format::Cpio, Filter::Xz, twoMembers)
                             << twoMemberAddresses;
    QTest::newRow("7z") << fixtures::archiveOf(Format::SevenZip, Filter::None, twoMembers)
                        << twoMemberAddresses;

    QTest::newRow("docx: text split over runs, paragraphs apart, a mailto hyperlink")
        << fixtures::archiveOf(Format::Zip, Filter::None,
                               {{"[Content_Types].xml", "<Types/>"},
                                {"word/document.xml", docxDocument},
                                {"word/_rels/document.xml.rels", docxRelationships}})
        << QStringList{"de@two.zz", "joe@example.zz", "rel@example.zz"};
    QTest::newRow("XML in a tar is read as it stands")
        << fixtures::archiveOf(Format::Tar, Filter::None, {{"word/document.xml", docxDocument}})
        << QStringList{"de@two.zz", "e@example.zz"};

    const QByteArray pdf = fixtures::pdfWith("Write to pdf@example.zz", "mailto:link@example.zz");
    const QStringList pdfAddresses = {"link@example.zz", "pdf@example.zz"};
    QTest::newRow("PDF: page text and link target") << pdf << pdfAddresses;
    // The same PDF inside a zip must give the same two addresses, so decoding follows into a
    // member and then into the document.
    QTest::newRow("PDF in a zip") << zip("doc.pdf", pdf) << pdfAddresses;
    QTest::newRow("gzip in a zip")
        << zip("mail.gz", fixtures::compressed(Filter::Gzip, "nested@example.zz"))
        << QStringList{"nested@example.zz"};

    // Deflated, so the innermost address never shows in the bytes of a zip read as it stands.
    const QByteArray deep = "deep@example.zz deep@example.zz deep@example.zz";
    // Four zips wrapped around the deflated text are each opened in turn.
    QTest::newRow("containers four deep are followed")
        << zip("3.zip", zip("2.zip", zip("1.zip", zip("deep.txt", deep))))
        << QStringList{"deep@example.zz"};
    // One more zip and the stack is read raw. The innermost text is still deflated there, so no
    // address is found.
    QTest::newRow("a fifth container is read as it stands")
        << zip("4.zip", zip("3.zip", zip("2.zip", zip("1.zip", zip("deep.txt", deep)))))
        << QStringList();

    QTest::newRow("plain text") << QByteArray("plain@example.zz")
                                << QStringList{"plain@example.zz"};
    // "07070" begins the way the ASCII cpio magic numbers "070701" and "070707" do. The header
    // does not check out, so the line is read as text and only the address is found.
    QTest::newRow("telephone numbers that begin like cpio")
        << QByteArray("07070 123456 07070 654321 tel@example.zz") << QStringList{"tel@example.zz"};
}

void TestDecodedRead::addressesFound()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    const Read read = readDecoded(file);
    // Every row must complete. A fault would leave ok false even if the addresses happened to
    // match.
    QVERIFY(read.ok);
    QCOMPARE(read.entries, expected);
}

// The plain reading of `bytes`, by the recogniser alone.
QStringList plainReading(const QByteArray &bytes)
{
    // A free function with its own order, so the _data functions can call it to build expected
    // lists without using the fixture's members.
    AddressOrder order;
    WorkingList batch(order);
    Recogniser recogniser;
    recogniser.getnumbers(false);
    // All bytes go in one feed and are then closed with endOfFile, with no decoding in between.
    recogniser.feed(bytes, batch);
    recogniser.endOfFile(batch);
    return batch.entries();
}

void TestDecodedRead::faultsKeepWhatCameBefore_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    const QByteArray text = "kept@early.zz\n" + filler(256 * 1024, 1) + "\nlost@late.zz\n";
    const QByteArray gzip = fixtures::compressed(Filter::Gzip, text);
    QTest::newRow("truncated gzip")
        << gzip.left(gzip.size() * 2 / 3) << QStringList{"kept@early.zz"};

    QByteArray damaged = fixtures::archiveOf(Format::Zip, Filter::None,
                                             {{"a.txt", "kept@first.zz"}, {"b.txt", text}});
    // The search starts at 4 to pass the first local header at offset 0 and find the header of
    // b.txt.
    const qsizetype second = damaged.indexOf("PK\x03\x04", 4);
    QVERIFY(second > 0);
    // Inverting 200 bytes from 200 past that header damages b.txt's entry, while a.txt, wholly
    // before it, stays intact.
    for (qsizetype i = second + 200; i < second + 400; ++i)
        damaged[i] = char(~damaged[i]);
    QTest::newRow("corrupt zip") << damaged << QStringList{"kept@first.zz"};

    QTest::newRow("encrypted zip")
        << fixtures::archiveOf(Format::Zip, Filter::None, {{"secret.txt", "hidden@example.zz"}},
                               "zip:encryption=zipcrypt", "password")
        << QStringList();

    const QByteArray pdf = fixtures::pdfWith("Write to pdf@example.zz", "mailto:link@example.zz");
    // poppler repairs a file that has lost its end and shows what is left.
    QTest::newRow("PDF cut short after its trailer")
        << pdf.left(pdf.indexOf("startxref")) << QStringList{"link@example.zz", "pdf@example.zz"};
    for (const auto &[name, filter] : {std::pair{"xz", Filter::Xz}, {"zstd", Filter::Zstd}}) {
        // xz and zstd keep what they decoded before the cut, just as gzip does.
        const QByteArray packed = fixtures::compressed(filter, text);
        QTest::newRow(qPrintable(QStringLiteral("truncated %1").arg(name)))
            << packed.left(packed.size() * 2 / 3) << QStringList{"kept@early.zz"};
    }
    // Cut inside their one block, they give nothing before the cut: read as they stand, and
    // still named.
    for (const auto &[name, filter] : {std::pair{"bzip2", Filter::Bzip2}, {"lz4", Filter::Lz4}}) {
        // 200 bytes fall inside the first block. The expected list is the plain reading of those
        // same cut bytes.
        const QByteArray cut = fixtures::compressed(filter, text).left(200);
        QTest::newRow(qPrintable(QStringLiteral("%1 cut in its first block").arg(name)))
            << cut << plainReading(cut);
    }
}

void TestDecodedRead::signatureBelievedOnlyWhenItsHeaderChecksOut_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<FileKind>("kind");
    // bytes is taken by value, so each row gets its own copy with one byte changed and the
    // original stays whole for the next row.
    const auto changed = [](QByteArray bytes, qsizetype at, char to) {
        bytes[at] = to;
        return bytes;
    };
    const QList<fixtures::Member> member = {{"a.txt", "member@example.zz"}};
    const QByteArray tar = fixtures::archiveOf(Format::Tar, Filter::None, member);
    QTest::newRow("tar") << tar << FileKind::Archive;
    // Byte 0 is the first byte of the tar header's name, the "a" of "a.txt". The header checksum
    // stored in the header no longer matches.
    QTest::newRow("tar, a name byte changed under its checksum")
        << changed(tar, 0, 'b') << FileKind::Plain;
    const QByteArray cpio = fixtures::archiveOf(Format::Cpio, Filter::None, member);
    QTest::newRow("cpio") << cpio << FileKind::Archive;
    QTest::newRow("cpio, its name not ended where its size says")
        << changed(cpio, 110 + 5, 'x') << FileKind::Plain;
    const QByteArray gzip = fixtures::compressed(Filter::Gzip, "text");
    QTest::newRow("gzip") << gzip << FileKind::Compressed;
    // Byte 3 is gzip's flag byte, and 0xE0 sets its three reserved high bits.
    QTest::newRow("gzip, reserved flags set") << changed(gzip, 3, '\xe0') << FileKind::Plain;
    const QByteArray xz = fixtures::compressed(Filter::Xz, "text");
    QTest::newRow("xz") << xz << FileKind::Compressed;
    // An xz stream header holds six magic bytes and two flag bytes, then a CRC32 at bytes 8 to 11.
    // Flipping one bit there breaks that CRC.
    QTest::newRow("xz, its header CRC wrong") << changed(xz, 8, char(xz[8] ^ 1)) << FileKind::Plain;
    const QByteArray sevenZip = fixtures::archiveOf(Format::SevenZip, Filter::None, member);
    QTest::newRow("7-Zip") << sevenZip << FileKind::Archive;
    QTest::newRow("7-Zip, its start header CRC wrong")
        << changed(sevenZip, 8, char(sevenZip[8] ^ 1)) << FileKind::Plain;
    const QByteArray zip = fixtures::archiveOf(Format::Zip, Filter::None, member);
    QTest::newRow("zip") << zip << FileKind::Archive;
    // Byte 8 of a zip local file header is the low byte of the compression method, which 'M' makes
    // unknown.
    QTest::newRow("zip, an unknown method") << changed(zip, 8, 'M') << FileKind::Plain;
    QTest::newRow("PDF") << fixtures::pdfWith("x", "y") << FileKind::Pdf;
    // An mbox "From " line with a date, followed by header fields.
    QTest::newRow("mbox") << QByteArray("From ann@example.zz Mon Jan  1 00:00:00 2024\n"
                                        "From: ann@example.zz\nSubject: hi\n\nbody\n")
                          << FileKind::Mail;
    // Also begins "From ", but the start word alone does not make it a mailbox.
    QTest::newRow("text beginning From")
        << QByteArray("From the start, write to early.bird@example.zz\nNote: it\n")
        << FileKind::Plain;
    // A Received field with a folded continuation line, plus a To field.
    QTest::newRow("message") << QByteArray("Received: by x\n\tfolded\nTo: b@example.zz\n\nbody\n")
                             << FileKind::Mail;
    // A single "Name: value" line is not enough to make a message.
    QTest::newRow("one field is no message")
        << QByteArray("Note: one\n\nbody\n") << FileKind::Plain;
    // Lines shaped like header fields, but none of their names is one a message has.
    QTest::newRow("fields none of which a message has")
        << QByteArray("Name: x\nColour: y\n\nbody\n") << FileKind::Plain;
}

void TestDecodedRead::signatureBelievedOnlyWhenItsHeaderChecksOut()
{
    QFETCH(QByteArray, start);
    QFETCH(FileKind, kind);
    // Only the first kSniffSize bytes are passed, the same amount the reader sniffs.
    QCOMPARE(sniffFileKind(start.left(kSniffSize)), kind);
}

void TestDecodedRead::neverLessThanThePlainReading_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    // Text that begins like a container or a document, and is none.
    const QList<std::pair<const char *, QByteArray>> contents = {
        {"a C source that mentions %PDF-",
         "/* looks for \"%PDF-\" at the start */\nint isPdf(); // src.author@example.zz\n"},
        {"text that begins PK 5 6", "PK\x05\x06 starts this line, start@example.zz\n"},
        {"a phone list that begins 070701", "070701 555 0100 phone.list@example.zz\n"},
        {"a phone list that begins 070707", "070707 555 0100 phone.list@example.zz\n"},
        {"1 KiB of zeros, then text", QByteArray(1024, '\0') + "\nlate.addr@example.zz\n"},
        {"a PDF header over garbage", "%PDF-1.4\nnot a document at all, gar@bage.zz"},
        {"PDF cut short before its trailer",
         fixtures::pdfWith("pdf@example.zz", "mailto:link@example.zz").left(400)
             + " tail@example.zz"},
        {"text that begins with From",
         "From the start, write to early.bird@example.zz\nNote: it\n"},
        {"ustar at 257 without a valid checksum",
         QByteArray(257, 'x') + "ustar  " + QByteArray(300, ' ') + "tar.like@example.zz"},
    };
    // "plain" leaves the content as it is and the other three compress it. In every case the
    // expected list is the plain reading of the uncompressed content.
    const QList<std::pair<const char *, Filter>> wrappers = {{"plain", Filter::None},
                                                             {"gzip", Filter::Gzip},
                                                             {"xz", Filter::Xz},
                                                             {"zstd", Filter::Zstd}};
    // Four wrappers times nine contents give 36 rows.
    for (const auto &[wrapperName, filter] : wrappers) {
        for (const auto &[contentName, content] : contents) {
            QTest::addRow("%s: %s", wrapperName, contentName)
                << (filter == Filter::None ? content : fixtures::compressed(filter, content))
                << plainReading(content);
        }
    }
    // Containers that hold no content: their names are what the plain reading finds.
    const QList<fixtures::Member> emptyMembers
        = {{"ann@example.zz.txt", ""}, {"bob@example.zz", ""}};
    for (const auto &[name, format] :
         {std::pair{"zip", Format::Zip}, {"tar", Format::Tar}, {"cpio", Format::Cpio}}) {
        // The members are empty, so the only addresses are in the member names inside the headers.
        // The decoded reading must still find what the raw bytes show.
        const QByteArray archive = fixtures::archiveOf(format, Filter::None, emptyMembers);
        QTest::addRow("%s of empty members named by addresses", name)
            << archive << plainReading(archive);
    }
    QTest::newRow("an empty gzip is read as it stands") << fixtures::compressed(Filter::Gzip, {})
            + "after@example.zz" << QStringList{"after@example.zz"};
}

void TestDecodedRead::neverLessThanThePlainReading()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    // Guards the data: an empty expectation would let a reading that finds nothing pass.
    QVERIFY(!expected.isEmpty());
    const Read read = readDecoded(file);
    QVERIFY(read.ok);
    QCOMPARE(read.entries, expected);
    // Through a pipe, where the file cannot be read again from its start.
    int fds[2];
    QCOMPARE(::pipe2(fds, O_CLOEXEC), 0);
    // A writer thread fills the pipe while readDecoded drains it. Writing everything first could
    // block once the pipe's buffer is full.
    std::thread writer([&] {
        for (qsizetype done = 0; done < file.size();) {
            const ssize_t wrote
                = ::write(fds[1], file.constData() + done, std::size_t(file.size() - done));
            // Stops on an error instead of spinning. Closing the write end afterwards gives the
            // reader end of file.
            if (wrote <= 0)
                break;
            done += wrote;
        }
        ::close(fds[1]);
    });
    // A pipe cannot seek, so this shows the outcome does not depend on rewinding after the sniff.
    const Read piped = readDecoded(fds[0]);
    writer.join();
    ::close(fds[0]);
    QVERIFY(piped.ok);
    QCOMPARE(piped.entries, expected);
}

void TestDecodedRead::damagedStreamsAreNamed_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    // Large enough that decoding hands over text before it reaches the fault.
    QByteArray text;
    // 4000 lines, each with a distinct address and 60 bytes of its own filler.
    for (int i = 0; i < 4000; ++i)
        text += "first.person" + serialLetters(i) + "@example.zz " + filler(60, quint32(i)) + "\n";
    const auto flipped = [](QByteArray bytes, qsizetype at) {
        // Negative positions count back from the end. For gzip, -8 is the first byte of the
        // trailer's CRC32, which comes before the four-byte length.
        at = at < 0 ? bytes.size() + at : at;
        bytes[at] = char(bytes[at] ^ 0x01);
        return bytes;
    };
    const QByteArray gzip = fixtures::compressed(Filter::Gzip, text);
    // The text is handed over before the check fails, yet the expected list is empty: a stream
    // whose check fails gives up every address it gave.
    QTest::newRow("gzip, its CRC wrong") << flipped(gzip, -8) << QStringList();
    // The middle of the file lies inside the deflated data.
    QTest::newRow("gzip, a data bit flipped") << flipped(gzip, gzip.size() / 2) << QStringList();
    const QByteArray tarGz = fixtures::archiveOf(Format::Tar, Filter::Gzip,
                                                 {{"a.txt", "kept@first.zz"}, {"b.txt", text}});
    // The gzip's CRC covers both members: neither counts.
    QTest::newRow("tar.gz, its CRC wrong") << flipped(tarGz, -8) << QStringList();
    QTest::newRow("tar.gz, a data bit flipped")
        << flipped(tarGz, tarGz.size() / 2) << QStringList();
    const QByteArray bzip2 = fixtures::compressed(Filter::Bzip2, text);
    QTest::newRow("bzip2, a data bit flipped") << flipped(bzip2, bzip2.size() / 2) << QStringList();
    const QByteArray xz = fixtures::compressed(Filter::Xz, text);
    QTest::newRow("xz, a data bit flipped") << flipped(xz, xz.size() / 2) << QStringList();
    QTest::newRow("xz, its check wrong") << flipped(xz, -13 - 12) << QStringList();
    const QByteArray lz4 = fixtures::compressed(Filter::Lz4, text);
    // The last byte of an lz4 frame belongs to its content checksum when the frame carries one, as
    // the row name says this one does.
    QTest::newRow("lz4, its content checksum wrong") << flipped(lz4, -1) << QStringList();
    QByteArray storedZip = fixtures::archiveOf(Format::Zip, Filter::None,
                                               {{"a.txt", "kept@first.zz"}, {"b.txt", text}},
                                               "zip:compression=store");
    // Flipping a byte inside b.txt's data breaks only that member's CRC. a.txt comes before it and
    // still counts.
    QTest::newRow("zip, a member's CRC wrong")
        << flipped(storedZip, storedZip.indexOf("first.person") + 2)
        << QStringList{"kept@first.zz"};
}

void TestDecodedRead::damagedStreamsAreNamed()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    const Read read = readDecoded(file);
    // Damage must make the read fail, not just lose addresses quietly.
    QVERIFY(!read.ok);
    QCOMPARE(read.entries, expected);
}

void TestDecodedRead::faultsKeepWhatCameBefore()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    const Read read = readDecoded(file);
    // Failure is still required, even when the rows expect what came before the fault to be kept.
    QVERIFY(!read.ok);
    QCOMPARE(read.entries, expected);
}

void TestDecodedRead::largeDictionaryIsRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray text = "refused@example.zz";

    // The LZMA2 dictionary byte of the first block header, 36: 1 GiB; then the header's CRC.
    QByteArray xz = fixtures::compressed(Filter::Xz, text);
    // An xz stream header is 12 bytes, so the first block header starts at 12.
    const qsizetype header = 12;
    // The block header's first byte encodes its size as (byte + 1) × 4, with the CRC included.
    const qsizetype headerSize = (quint8(xz[header]) + 1) * 4;
    const quint8 flags = quint8(xz[header + 1]);
    qsizetype at = header + 2;
    // Flag 0x40 marks a compressed-size field and 0x80 an uncompressed-size field. Each is a
    // variable-length integer whose bytes with the high bit set continue, so skipping them reaches
    // the filter flags.
    for (const quint8 present : {quint8(0x40), quint8(0x80)}) {
        if (flags & present) {
            while (quint8(xz[at]) & 0x80)
                ++at;
            ++at;
        }
    }
    // Filter ID 0x21 (LZMA2) with one property byte. The dictionary byte follows at at + 2.
    QCOMPARE(xz.mid(at, 2), QByteArray("\x21\x01", 2));
    xz[at + 2] = char(36);
    // The block header's CRC32 covers everything but its last four bytes and is stored
    // little-endian. Rewriting it keeps the header valid, so the only thing left to refuse is the
    // dictionary size.
    const quint32 crc = quint32(
        crc32(0, reinterpret_cast<const Bytef *>(xz.constData() + header), uInt(headerSize - 4)));
    for (int i = 0; i < 4; ++i)
        xz[header + headerSize - 4 + i] = char(crc >> (8 * i));
    QTest::newRow("xz declaring 1 GiB") << xz;

    // lzip keeps the dictionary in its sixth byte, unchecked: 2^29, 512 MiB.
    QByteArray lzip = fixtures::compressed(Filter::Lzip, text);
    // The lzip magic "LZIP" and version 1 fill bytes 0 to 4.
    QVERIFY(lzip.startsWith("LZIP\x01"));
    lzip[5] = char(29);
    QTest::newRow("lzip declaring 512 MiB") << lzip;
}

void TestDecodedRead::largeDictionaryIsRefused()
{
    QFETCH(QByteArray, file);
    const Read read = readDecoded(file);
    QVERIFY(!read.ok);
    // Refused before any text is handed over, so there are no entries at all.
    QCOMPARE(read.entries, QStringList());
}

void TestDecodedRead::bombIsCutAtItsLimit()
{
    // Concatenated gzip members decode to the concatenation of their contents: 17 times
    // 64 MiB of zeros from a file of about 1 MiB, past the least limit of 1 GiB.
    const QByteArray zeros = fixtures::compressed(Filter::Gzip, QByteArray(64 << 20, '\0'));
    // The first member carries an address, so the check can see that decoding began before the
    // cut.
    QByteArray bomb = fixtures::compressed(Filter::Gzip, "early@bomb.zz ");
    for (int i = 0; i < 17; ++i)
        bomb += zeros;
    const int fd = ::open(QFile::encodeName(writeFile(bomb)).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);

    // Keeps the first bytes and a running total rather than the gigabyte itself.
    struct Counted : DecodedText
    {
        qint64 bytes = 0;
        QByteArray start;
        void text(QByteArrayView more) override
        {
            if (start.size() < 64)
                start += more.first(std::min<qsizetype>(more.size(), 64));
            bytes += more.size();
        }
        void memberEnd() override {}
    } counted;
    DecoderInput input;
    input.fd = fd;
    input.size = bomb.size();
    input.blockSize = 64 * 1024;
    // The first kSniffSize bytes are read ahead into start, as a sniff would be, so the fd sits
    // past them.
    input.start.resize(kSniffSize);
    QCOMPARE(::read(fd, input.start.data(), std::size_t(kSniffSize)), ssize_t(kSniffSize));
    input.seekable = true;
    // bytesRead already counts the sniffed bytes, to match the fd's position.
    std::atomic<qint64> bytesRead{kSniffSize};
    // Reaching the limit ends the decoding as Failed, not Completed.
    QCOMPARE(decodeFile(FileKind::Compressed, input, counted, bytesRead), DecodeEnd::Failed);
    ::close(fd);
    QVERIFY(counted.start.startsWith("early@bomb.zz "));
    // At most the limit and within 1 MiB below it, so decoding is cut at the limit and not
    // earlier.
    QVERIFY2(counted.bytes <= kLeastDecodedLimit, qPrintable(QString::number(counted.bytes)));
    QVERIFY2(counted.bytes > kLeastDecodedLimit - (1 << 20),
             qPrintable(QString::number(counted.bytes)));
}

// A zlib stream of `mebibytes` MiB of zeros, built from one fully flushed chunk repeated,
// as no chunk after a full flush refers to the one before it.
QByteArray zerosDeflated(int mebibytes)
{
    z_stream stream{};
    deflateInit(&stream, 9);
    const QByteArray zeros(1 << 20, '\0');
    // Each deflate call writes into this 64 KiB chunk and returns only the filled part. Output
    // larger than that would be lost, so this relies on a MiB of zeros deflating far below it.
    QByteArray chunk(64 * 1024, '\0');
    const auto deflated = [&](int flush, const QByteArray &input) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
        stream.avail_in = uInt(input.size());
        stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
        stream.avail_out = uInt(chunk.size());
        deflate(&stream, flush);
        return chunk.left(chunk.size() - qsizetype(stream.avail_out));
    };
    QByteArray out = deflated(Z_FULL_FLUSH, zeros); // with the zlib header
    // Deflated after a full flush, so these bytes stand alone and can be repeated verbatim.
    const QByteArray repeated = deflated(Z_FULL_FLUSH, zeros);
    for (int i = 2; i < mebibytes; ++i)
        out += repeated;
    // Z_FINISH with no input ends the stream and adds the zlib trailer.
    out += deflated(Z_FINISH, {});
    deflateEnd(&stream);
    return out;
}

void TestDecodedRead::pdfStreamsCountTowardTheLimit_data()
{
    QTest::addColumn<int>("mebibytes");
    QTest::addColumn<bool>("read");
    QTest::newRow("an image stream of 2 MiB") << 2 << true;
    // 1100 MiB from a deflated stream of about 1 MB is past the 1 GiB least limit.
    QTest::newRow("an image stream of 1.1 GiB from 1 MB") << 1100 << false;
}

void TestDecodedRead::pdfStreamsCountTowardTheLimit()
{
    QFETCH(int, mebibytes);
    QFETCH(bool, read);
    QByteArray pdf = fixtures::pdfWith("Write to pdf@example.zz", "mailto:link@example.zz");
    // An object no page uses, before the others: poppler finds them by their numbers.
    const QByteArray image = zerosDeflated(mebibytes);
    // /Length is the deflated size, which is the number of bytes between "stream" and "endstream".
    pdf.insert(pdf.indexOf("1 0 obj"),
               "9 0 obj\n<< /Length " + QByteArray::number(image.size())
                   + " /Filter /FlateDecode >>\nstream\n" + image + "\nendstream\nendobj\n");
    const Read result = readDecoded(pdf);
    // Over the limit, the whole PDF fails and yields no addresses, not just the image stream.
    QCOMPARE(result.ok, read);
    const QStringList expected
        = read ? QStringList{"link@example.zz", "pdf@example.zz"} : QStringList();
    QCOMPARE(result.entries, expected);
}

void TestDecodedRead::progressFollowsTheFileBytes()
{
    const QByteArray gzip
        = fixtures::compressed(Filter::Gzip, filler(1 << 20, 2) + " end@example.zz");
    QList<qint64> advanced;
    ReadObserver observer;
    observer.advanced = [&](qint64 done) { advanced.append(done); };
    const Read read = readDecoded(gzip, observer);
    QVERIFY(read.ok);
    QCOMPARE(read.entries, QStringList{"end@example.zz"});
    // More than two calls, never decreasing, and ending at the compressed size: progress counts
    // file bytes consumed, not decoded text.
    QVERIFY(advanced.size() > 2);
    QVERIFY(std::is_sorted(advanced.cbegin(), advanced.cend()));
    QCOMPARE(advanced.last(), gzip.size());
}

void TestDecodedRead::readsThroughAPipe()
{
    const QByteArray gzip
        = fixtures::compressed(Filter::Gzip, filler(300 * 1024, 3) + " piped@example.zz");
    int fds[2];
    QCOMPARE(::pipe2(fds, O_CLOEXEC), 0);
    // The same writer pattern as in neverLessThanThePlainReading, with the reader draining the
    // pipe concurrently.
    std::thread writer([&] {
        qsizetype done = 0;
        while (done < gzip.size()) {
            const ssize_t wrote
                = ::write(fds[1], gzip.constData() + done, std::size_t(gzip.size() - done));
            if (wrote <= 0)
                break;
            done += wrote;
        }
        ::close(fds[1]);
    });
    const Read read = readDecoded(fds[0]);
    writer.join();
    ::close(fds[0]);
    QVERIFY(read.ok);
    QCOMPARE(read.entries, QStringList{"piped@example.zz"});
}

void TestDecodedRead::cancelStopsTheDecoding()
{
    const QByteArray gzip
        = fixtures::compressed(Filter::Gzip, "first@example.zz " + filler(1 << 20, 4));
    std::atomic<bool> cancelled{false};
    ReadObserver observer;
    // The reader checks this flag, which is set inside the first progress callback.
    observer.cancelled = &cancelled;
    qint64 lastDone = 0;
    observer.advanced = [&](qint64 done) {
        lastDone = done;
        cancelled = true; // after the first block
    };
    const int fd = ::open(QFile::encodeName(writeFile(gzip)).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    WorkingList batch(m_order);
    Recogniser recogniser;
    recogniser.getnumbers(false);
    // Called directly instead of through the helper, because the helper reduces the outcome to ok
    // and cannot tell Cancelled from Failed.
    QCOMPARE(trawlix::readDecoded(fd, recogniser, batch, observer, 4096), ReadOutcome::Cancelled);
    ::close(fd);
    // Progress stopped short of the file's end, so cancelling cut the decoding before it reached
    // the end.
    QVERIFY(lastDone < gzip.size());
}

void TestDecodedRead::stepLeavesPlainFilesToThePlainReading_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QStringList>("expected");
    // Plain text is not taken, and the step leaves the batch empty.
    QTest::newRow("plain text") << QByteArray("plain@example.zz") << false << QStringList();
    QTest::newRow("gzip") << fixtures::compressed(Filter::Gzip, "packed@example.zz") << true
                          << QStringList{"packed@example.zz"};
    QTest::newRow("PDF") << fixtures::pdfWith("text@example.zz", "mailto:link@example.zz") << true
                         << QStringList{"link@example.zz", "text@example.zz"};
}

void TestDecodedRead::stepLeavesPlainFilesToThePlainReading()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, taken);
    QFETCH(QStringList, expected);
    OpenedFile opened;
    // The file is opened the same way a queued file is opened.
    QVERIFY(openQueuedFile(QFile::encodeName(writeFile(file)), true, &opened));
    WorkingList batch(m_order);
    Recogniser recogniser;
    recogniser.getnumbers(false);
    QList<qint64> started;
    ReadObserver observer;
    observer.started = [&](qint64 size) { started.append(size); };
    // No value means the step declined the file and left it to the plain reading.
    const std::optional<ReadOutcome> outcome = decodingStep(opened, recogniser, batch, observer);
    QCOMPARE(outcome.has_value(), taken);
    if (taken) {
        QCOMPARE(*outcome, ReadOutcome::Completed);
        // started is told once, with the file's size on disk, which for gzip is the compressed
        // size.
        QCOMPARE(started, QList<qint64>{file.size()});
    } else {
        // Nothing read, nothing told: the plain reading starts from the beginning.
        QVERIFY(started.isEmpty());
        QCOMPARE(::lseek(opened.fd, 0, SEEK_CUR), off_t(0));
    }
    QCOMPARE(batch.entries(), expected);
    ::close(opened.fd);
}

QTEST_GUILESS_MAIN(TestDecodedRead)
#include "tst_decodedread.moc"
