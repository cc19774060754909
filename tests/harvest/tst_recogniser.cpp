// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harvest/addressorder.h"
#include "harvest/charset.h"
#include "harvest/queuedfile.h"
#include "harvest/recogniser.h"
#include "harvest/workinglist.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <functional>
#include <new>
#include <random>
#include <set>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace trawlix;

namespace {

// Everything the recogniser keeps from `bytes`, fed in blocks of `blockSize`.
QStringList harvest(const QByteArray &bytes, bool numbers, qsizetype blockSize = 4096)
{
    // Each call builds its own order, batch and recogniser, so nothing carries over from one call
    // to the next.
    const AddressOrder order;
    WorkingList batch(order);
    Recogniser recogniser;
    recogniser.getnumbers(numbers);
    // The input is cut into consecutive blocks and the last one may be shorter: 10 bytes with
    // blockSize 4 are fed as 4, 4 and 2. Empty input feeds nothing but still reaches endOfFile.
    for (qsizetype at = 0; at < bytes.size(); at += blockSize)
        recogniser.feed(QByteArrayView(bytes).sliced(at, std::min(blockSize, bytes.size() - at)),
                        batch);
    // Flushes the token still open at the end of the input. Without it, an address in the last
    // bytes with no separator after it would be lost.
    recogniser.endOfFile(batch);
    return batch.entries();
}

// The rule taken literally: one byte at a time, no skipping, no tricks.
class PlainRecogniser
{
public:
    // Uses the same exported bitmaps the recogniser is checked against, so the two can differ only
    // in how they walk the bytes.
    explicit PlainRecogniser(bool numbers)
        : m_set(numbers ? kAddressCharsWithDigits : kAddressCharsWithoutDigits)
    {}

    void feed(const std::string &block)
    {
        for (char c : block) {
            const unsigned char byte = static_cast<unsigned char>(c);
            // Bit byte % 8 of entry byte / 8 says whether the byte is in the set. A member grows
            // the current token and any other byte closes it.
            if (m_set[byte / 8] & (1 << (byte % 8)))
                m_token += c;
            else
                endToken();
        }
    }
    // Applies the keeping rule to the token gathered so far and starts a new one. It runs for
    // every non-member byte, so a run of separators gives empty tokens that fail the length test.
    void endToken()
    {
        std::string token = m_token;
        m_token.clear();
        // Only A to Z are folded. Every other member of the set is a digit or punctuation, which
        // has only one case.
        for (char &c : token) {
            if (c >= 'A' && c <= 'Z')
                c = char(c + 32);
        }
        while (!token.empty() && token.back() == '.')
            token.pop_back();
        if (token.size() > 7
            && checkstring(QString::fromLatin1(token.data(), qsizetype(token.size()))))
            found.insert(token);
    }

    // A set, so that repeats and case variants count once, as they do in the batch.
    std::set<std::string> found;

private:
    CharsetBitmap m_set;
    // Bytes of the token in progress, kept in their original case until endToken.
    std::string m_token;
};

// What the plain rule keeps from the whole of `text`.
std::set<std::string> plainHarvest(const std::string &text, bool numbers)
{
    // One feed of the whole text and then endToken for the final token, which mirrors feed
    // followed by endOfFile.
    PlainRecogniser plain(numbers);
    plain.feed(text);
    plain.endToken();
    return plain.found;
}

// The batch's entries in a form to compare with the plain rule's.
std::set<std::string> asSet(const QStringList &entries)
{
    // Order and duplicates are dropped, so only which addresses were kept is compared.
    std::set<std::string> set;
    for (const QString &entry : entries)
        set.insert(entry.toStdString());
    return set;
}

// The process's address space now, in bytes (VmSize).
qint64 addressSpace()
{
    // VmSize is reported in kibibytes on a line labelled "VmSize:", and the file is read word by
    // word until that label.
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmSize:") {
            qint64 kib = 0;
            status >> kib;
            return kib * 1024;
        }
    }
    // Gives -1 when the label never appears.
    return -1;
}

// Runs `work` in a child process that may map no more than `extra` bytes beyond what it
// has now; true when it finished and gave true.
bool withinAddressSpace(qint64 extra, const std::function<bool()> &work)
{
    // The work runs in a forked child, so the address-space limit and any failed allocation stay
    // out of the test process.
    const pid_t child = ::fork();
    if (child == 0) {
        // The limit is the child's size just after the fork plus the allowance, so only growth
        // beyond the allowance fails.
        const rlim_t most = rlim_t(addressSpace() + extra);
        const struct rlimit limit = {most, most};
        bool done = false;
        if (::setrlimit(RLIMIT_AS, &limit) == 0) {
            try {
                // A std::bad_alloc from hitting the limit is caught and counts as not done,
                // instead of ending the child abnormally.
                done = work();
            } catch (const std::bad_alloc &) {
            }
        }
        ::_exit(done ? 0 : 1);
    }
    // Only a child that exited normally with status 0 counts. A failed fork (-1), a child ended by
    // a signal, or exit status 1 all give false.
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
        && WEXITSTATUS(status) == 0;
}

} // namespace

class TestRecogniser : public QObject
{
    Q_OBJECT

private slots:
    void charsetsMatchTheTable();
    void samples_data();
    void samples();
    void addressAcrossBlocks_data();
    void addressAcrossBlocks();
    void lastAddressWithoutLineBreak_data();
    void lastAddressWithoutLineBreak();
    void utf16YieldsNothing();
    void veryLongTokens();
    void longTokenCostsItsOwnLength_data();
    void longTokenCostsItsOwnLength();
    void removingFileFeedsOnlyTheRemovingBatch();
    void repeatedAndManyDistinctAddresses();
    void pendingTokenEndsWithItsFile();
    void matchesPlainRuleOnRandomBytes();
    void everyByteValueSplitsOrJoinsAsTheSetSays();
    void checkstring_data();
    void checkstring();
};

void TestRecogniser::charsetsMatchTheTable()
{
    const CharsetBitmap off = {0x00, 0x00, 0x00, 0x00, 0x00, 0x60, 0x00, 0x00,
                               0xFF, 0xFF, 0xFF, 0x87, 0xFE, 0xFF, 0xFF, 0x07};
    const CharsetBitmap on = {0x00, 0x00, 0x00, 0x00, 0x00, 0x60, 0xFF, 0x03,
                              0xFF, 0xFF, 0xFF, 0x87, 0xFE, 0xFF, 0xFF, 0x07};
    QCOMPARE(kAddressCharsWithoutDigits, off);
    QCOMPARE(kAddressCharsWithDigits, on);
    // These compare addresses, so addressCharset must hand out the exported constants themselves.
    QCOMPARE(&addressCharset(false), &kAddressCharsWithoutDigits);
    QCOMPARE(&addressCharset(true), &kAddressCharsWithDigits);

    const QByteArray letters = "-.@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    // Checks all 256 byte values through isMember. Without digits only the listed punctuation and
    // letters are members, and with digits 0 to 9 are added; every other byte, including all above
    // 127, is outside.
    for (int byte = 0; byte < 256; ++byte) {
        const bool letter = letters.contains(char(byte));
        const bool digit = byte >= '0' && byte <= '9';
        QCOMPARE(isMember(kAddressCharsWithoutDigits, std::uint8_t(byte)), letter);
        QCOMPARE(isMember(kAddressCharsWithDigits, std::uint8_t(byte)), letter || digit);
    }
}

void TestRecogniser::samples_data()
{
    // Each row gives the expected entries with digits left out of the set and with digits in it.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("numbersOff");
    QTest::addColumn<QStringList>("numbersOn");

    const QStringList none;
    const QStringList user = {"user@example.com"};
    QTest::newRow("lower-cased, trailing dot, short words")
        << QByteArray("Mail User@Example.COM. today") << user << user;
    QTest::newRow("every trailing dot") << QByteArray("user@example.com...") << user << user;
    // Only dots are stripped from the end, so a trailing hyphen stays part of the entry.
    QTest::newRow("only dots stripped")
        << QByteArray("user@example.com-") << QStringList{"user@example.com-"}
        << QStringList{"user@example.com-"};
    QTest::newRow("leading dot") << QByteArray(".user@example.com") << none << none;
    QTest::newRow("inner dots stay, trailing go")
        << QByteArray("ab..cd@example.zz.... x") << QStringList{"ab..cd@example.zz"}
        << QStringList{"ab..cd@example.zz"};
    QTest::newRow("dots only") << QByteArray("a .... b") << none << none;
    // A 100006-character address followed by 100000 dots, all of which must be stripped from one
    // token that spans many blocks.
    const QByteArray longAddress = "ab@" + QByteArray(100000, 'x') + ".zz";
    QTest::newRow("long, then dots")
        << longAddress + QByteArray(100000, '.') << QStringList{QString::fromLatin1(longAddress)}
        << QStringList{QString::fromLatin1(longAddress)};
    QTest::newRow("leading hyphen") << QByteArray("-user@example.com") << none << none;
    QTest::newRow("leading underscore")
        << QByteArray("_user@example.com") << QStringList{"_user@example.com"}
        << QStringList{"_user@example.com"};
    QTest::newRow("second @ at position 2")
        << QByteArray("@@ab.cd.zz") << QStringList{"@@ab.cd.zz"} << QStringList{"@@ab.cd.zz"};
    QTest::newRow("8 characters") << QByteArray("ab@cd.zz") << QStringList{"ab@cd.zz"}
                                  << QStringList{"ab@cd.zz"};
    QTest::newRow("7 characters") << QByteArray("ab@c.zz") << none << none;
    QTest::newRow("dot at L-2") << QByteArray("abcd@e.zz") << QStringList{"abcd@e.zz"}
                                << QStringList{"abcd@e.zz"};
    QTest::newRow("dot only at L-1") << QByteArray("abc@de.z") << none << none;
    QTest::newRow("no dot") << QByteArray("abcd@mmzz") << none << none;
    QTest::newRow("dot before @") << QByteArray("ab.cd@mmzz") << QStringList{"ab.cd@mmzz"}
                                  << QStringList{"ab.cd@mmzz"};
    QTest::newRow("angle brackets") << QByteArray("<user@example.com>") << user << user;
    QTest::newRow("mailto") << QByteArray("mailto:user@example.com") << user << user;
    QTest::newRow("double quotes") << QByteArray("\"user@example.com\"") << user << user;
    QTest::newRow("plus ends a token") << QByteArray("tag+user@example.com") << user << user;
    QTest::newRow("digit inside") << QByteArray("ab1cd@example.zz") << QStringList{"cd@example.zz"}
                                  << QStringList{"ab1cd@example.zz"};
    QTest::newRow("digit before @")
        << QByteArray("abc1@mmmm.zz") << none << QStringList{"abc1@mmmm.zz"};
    QTest::newRow("digit first") << QByteArray("1abcd@ex.zz") << QStringList{"abcd@ex.zz"} << none;
    QTest::newRow("digit second") << QByteArray("a1bcd@ex.zz") << QStringList{"bcd@ex.zz"} << none;
    QTest::newRow("dot second") << QByteArray("x.y@example.org") << none << none;
    QTest::newRow("case variants once")
        << QByteArray("User@Example.com user@example.com") << user << user;
    // The bytes 0xC3, 0xA9 and 0xFF end tokens, so "caf" is dropped and the address stands alone.
    QTest::newRow("bytes above 127 end tokens")
        << QByteArray("caf\xc3\xa9user@example.com\xff") << user << user;
    // The explicit length 21 keeps the embedded NUL and the final "x": 1 tab, 16 address
    // characters, CR, LF, NUL and x.
    QTest::newRow("control bytes end tokens")
        << QByteArray("\tuser@example.com\r\n\0x", 21) << user << user;
    QTest::newRow("empty") << QByteArray() << none << none;
}

void TestRecogniser::samples()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, numbersOff);
    QFETCH(QStringList, numbersOn);
    // Default 4096-byte blocks hold each sample whole, while the one-byte runs below put a block
    // boundary between every pair of bytes.
    QCOMPARE(harvest(input, false), numbersOff);
    QCOMPARE(harvest(input, true), numbersOn);
    // Fed one byte at a time, the result is the same.
    QCOMPARE(harvest(input, false, 1), numbersOff);
    QCOMPARE(harvest(input, true, 1), numbersOn);
}

void TestRecogniser::addressAcrossBlocks_data()
{
    QTest::addColumn<int>("blockSize");
    QTest::newRow("4 KiB blocks") << 4096;
    // The library's default block size, so the cut is also tested at the boundary real reads use.
    QTest::newRow("default blocks") << int(kReadBlockSize);
}

void TestRecogniser::addressAcrossBlocks()
{
    QFETCH(int, blockSize);
    // Addresses cut by the block boundary at every possible place, read from real files.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray address = "someone.else@example.zz";
    for (qsizetype cut = 0; cut <= address.size(); ++cut) {
        // The filler ends at offset blockSize - cut, so the first cut characters of the address
        // lie in the first block. Cut 0 starts the address exactly at the second block, and cut 23
        // (the whole address) ends it exactly at the boundary.
        QByteArray bytes(blockSize - cut, 'x');
        // The space separates the run of x, a token with no "@" that is dropped, from the address.
        bytes[bytes.size() - 1] = ' ';
        bytes += address + " trailing words";
        const QString path = dir.filePath(QStringLiteral("cut%1").arg(cut));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        const AddressOrder order;
        WorkingList batch(order);
        Recogniser recogniser;
        recogniser.getnumbers(false);
        // The explicit block size puts the boundary exactly where the filler expects it.
        QCOMPARE(readQueuedFile(path, OpenAccess::ReadWrite, recogniser, batch, {}, blockSize),
                 ReadOutcome::Completed);
        QCOMPARE(batch.entries(), QStringList{QString::fromLatin1(address)});
    }
}

void TestRecogniser::lastAddressWithoutLineBreak_data()
{
    QTest::addColumn<int>("fileSize");
    QTest::newRow("one block exactly") << 4096;
    QTest::newRow("two blocks exactly") << 8192;
    QTest::newRow("sixteen blocks exactly") << 65536;
    QTest::newRow("not a multiple") << 5000;
}

void TestRecogniser::lastAddressWithoutLineBreak()
{
    QFETCH(int, fileSize);
    const QByteArray address = "last@example.zz";
    // Spaces fill the file so the address ends at its last byte. For 4096, 8192 and 65536 that is
    // also the end of a block, so no byte follows to close the token.
    QByteArray bytes(fileSize - address.size(), ' ');
    bytes += address;
    QCOMPARE(bytes.size(), fileSize);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("tail.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Both block sizes read the same file, and only the end-of-file flush can deliver the address.
    for (int blockSize : {4096, int(kReadBlockSize)}) {
        const AddressOrder order;
        WorkingList batch(order);
        Recogniser recogniser;
        recogniser.getnumbers(false);
        QCOMPARE(readQueuedFile(path, OpenAccess::ReadWrite, recogniser, batch, {}, blockSize),
                 ReadOutcome::Completed);
        QCOMPARE(batch.entries(), QStringList{QString::fromLatin1(address)});
    }
}

void TestRecogniser::utf16YieldsNothing()
{
    const QString text = QStringLiteral("Mail user@example.com or Other.Person@Example.ORG today");
    // As Latin-1 the text gives its two addresses, which shows that the empty results below come
    // from the encoding alone.
    QCOMPARE(harvest(text.toLatin1(), false).size(), 2);
    // The QChar storage is copied as is, after the FF FE mark.
    QByteArray utf16le("\xff\xfe");
    utf16le.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QByteArray utf16be("\xfe\xff");
    // Big-endian bytes are written out explicitly, high byte first.
    for (QChar c : text) {
        utf16be.append(char(c.unicode() >> 8));
        utf16be.append(char(c.unicode() & 0xff));
    }
    // Every ASCII character now sits next to a zero byte, which is outside both sets, so every
    // token is one character long and falls below the length floor.
    for (bool numbers : {false, true}) {
        QCOMPARE(harvest(utf16le, numbers), QStringList());
        QCOMPARE(harvest(utf16be, numbers), QStringList());
    }
}

void TestRecogniser::veryLongTokens()
{
    // A token of several megabytes across many blocks is one token, kept or not by the
    // same rules as a short one, and it stops nothing after it.
    const QByteArray longLocal(3 * 1024 * 1024 + 17, 'Q');
    // Besides the long address, the input holds a lone run of Qs and a run of Qs joined by a dot
    // to another that ends in "@x"; neither is expected as an entry.
    const QByteArray bytes = "start " + longLocal + "@Example.ZZ. then other@example.zz and "
        + longLocal + " no-at-sign " + longLocal + "." + longLocal + "@x";
    // Entries come back in the batch's order, not the input's: the short address is expected first
    // although the long one occurs earlier.
    const QStringList expected = {QStringLiteral("other@example.zz"),
                                  QString::fromLatin1(longLocal.toLower() + "@example.zz")};
    // Block size 7 cuts each 3 MiB run into roughly 450000 pieces.
    for (qsizetype blockSize : {qsizetype(4096), kReadBlockSize, qsizetype(7)}) {
        const QStringList found = harvest(bytes, false, blockSize);
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.at(0), expected.at(0));
        QVERIFY(found.at(1) == expected.at(1)); // too long to print
    }
    // A long run of dots alone is stripped to nothing; a long run then an address is one token.
    QCOMPARE(harvest(QByteArray(100000, '.'), false), QStringList());
    // The 100000 dots sit between "ab" and the rest, so they are inner dots and stay in the entry.
    const QByteArray dotsThenAddress = "ab" + QByteArray(100000, '.') + "x@example.zz";
    QCOMPARE(harvest(dotsThenAddress, false, 4096),
             QStringList{QString::fromLatin1(dotsThenAddress)});
}

void TestRecogniser::longTokenCostsItsOwnLength_data()
{
    QTest::addColumn<QByteArray>("middle");
    QTest::addColumn<int>("copies");
    // copies is how many times the token's length the work may take: once for the token in
    // progress, and twice when it is also kept as an entry.
    QTest::addColumn<qsizetype>("entries");
    // Regression: a token of 1 GiB took 2.1 GB while it ran over blocks, 5.3 GB once kept.
    QTest::newRow("no @: only the token") << QByteArray("aaaa") << 1 << qsizetype(0);
    // "@b.c" joins the two halves into one address-shaped token, expected as a single entry.
    QTest::newRow("an address: the token and its entry") << QByteArray("@b.c") << 2 << qsizetype(1);
}

void TestRecogniser::longTokenCostsItsOwnLength()
{
    QFETCH(QByteArray, middle);
    QFETCH(int, copies);
    QFETCH(qsizetype, entries);
    // Two halves of 128 MiB make one token of 256 MiB plus the middle.
    constexpr qint64 kHalf = 128 * 1024 * 1024;
    constexpr qint64 kSlack = 48 * 1024 * 1024;
    const QByteArray block(kReadBlockSize, 'a');
    // The allowance is copies times 256 MiB plus 48 MiB of slack: 304 MiB without an address and
    // 560 MiB with one. A recogniser that copied the token more often would hit the limit and
    // fail.
    const bool done = withinAddressSpace(copies * 2 * kHalf + kSlack, [&] {
        const AddressOrder order;
        WorkingList batch(order);
        Recogniser recogniser;
        recogniser.getnumbers(false);
        // Every block is all 'a', so every feed grows the same token.
        for (qint64 fed = 0; fed < kHalf; fed += block.size())
            recogniser.feed(block, batch);
        recogniser.feed(middle, batch);
        for (qint64 fed = 0; fed < kHalf; fed += block.size())
            recogniser.feed(block, batch);
        recogniser.endOfFile(batch);
        // The count is checked inside the child because only the exit status carries the result
        // back.
        return batch.size() == entries;
    });
    QVERIFY(done);
}

void TestRecogniser::removingFileFeedsOnlyTheRemovingBatch()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("remove.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Short words and the separators ":", "," and CR LF end tokens, leaving three addresses.
    file.write("To: First@Example.zz\r\nCc: second@example.zz, third@example.zz\r\n");
    file.close();

    const AddressOrder order;
    WorkingList adding(order);
    WorkingList removing(order);
    Recogniser recogniser;
    recogniser.getnumbers(false);
    // batchFor picks the removing batch for a removing file, so every address lands there and
    // adding stays empty.
    QCOMPARE(readQueuedFile(path, OpenAccess::ReadWrite, recogniser,
                            batchFor(FileMode::Removing, adding, removing), {}),
             ReadOutcome::Completed);
    QVERIFY(adding.isEmpty());
    QCOMPARE(removing.entries(),
             (QStringList{"first@example.zz", "second@example.zz", "third@example.zz"}));
    // This compares addresses: for adding files batchFor returns the adding batch object itself.
    QCOMPARE(&batchFor(FileMode::Adding, adding, removing), &adding);
}

void TestRecogniser::repeatedAndManyDistinctAddresses()
{
    // Addresses met again are recognised without a second look; more distinct ones than
    // that memory holds must all still arrive, in every spelling the file uses.
    QByteArray bytes;
    const int distinct = 150000;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < distinct; ++i) {
            // Base-26 digits are mapped to letters: '0'-'9' become 'a'-'j' and 'a'-'p' become
            // 'k'-'z'. So 0 gives "a", 25 gives "z" and 26 gives "ba", and every local part is
            // distinct and all letters.
            QByteArray local = QByteArray::number(i, 26);
            for (char &c : local)
                c = c <= '9' ? char('a' + c - '0') : char(c + 10);
            // The second round repeats every address in capitals, separated by ";". After
            // lower-casing it adds nothing, so the count stays at 150000.
            bytes += (round == 0 ? "mail " + local + "@example.zz, "
                                 : "MAIL " + local.toUpper() + "@EXAMPLE.zz; ");
        }
    }
    const QStringList found = harvest(bytes, false, 4096);
    QCOMPARE(found.size(), distinct);
    QCOMPARE(found.first(), QStringLiteral("a@example.zz"));
    for (const QString &address : found)
        QVERIFY(address == address.toLower());

    const AddressOrder order;
    WorkingList first(order);
    WorkingList second(order);
    Recogniser recogniser;
    recogniser.getnumbers(false);
    // The trailing space completes both addresses inside this feed, so both land in first.
    recogniser.feed("one@example.zz two@example.zz ", first);
    recogniser.getnumbers(false);
    recogniser.feed("one@example.zz ", second);
    recogniser.endOfFile(second);
    QCOMPARE(second.entries(), QStringList{"one@example.zz"});
}

void TestRecogniser::pendingTokenEndsWithItsFile()
{
    // A token cut short by the end of one file (or a failed read) never joins the next file.
    const AddressOrder order;
    WorkingList batch(order);
    Recogniser recogniser;
    recogniser.getnumbers(false);
    recogniser.feed("text abcd@example", batch);
    recogniser.getnumbers(false);
    recogniser.feed(".zz", batch);
    recogniser.endOfFile(batch);
    QVERIFY(batch.isEmpty());

    recogniser.feed("abcd@example.zz", batch);
    // The address has no separator after it and is still pending. discardPending drops it, so
    // endOfFile has nothing to flush.
    recogniser.discardPending();
    recogniser.endOfFile(batch);
    QVERIFY(batch.isEmpty());

    // The set follows the switch of the file in hand.
    recogniser.getnumbers(true);
    recogniser.feed("abc1@mmmm.zz ", batch);
    recogniser.getnumbers(false);
    // With digits off, the "2" splits the token into "abc" and "@nnnn.zz", and both are rejected.
    recogniser.feed("abc2@nnnn.zz ", batch);
    recogniser.endOfFile(batch);
    QCOMPARE(batch.entries(), QStringList{"abc1@mmmm.zz"});
}

void TestRecogniser::matchesPlainRuleOnRandomBytes()
{
    // A small alphabet rich in address characters makes many tokens pass, fail at the
    // edges and cross block boundaries.
    const std::string alphabet = "@@@...--__abcxyzABCXYZ0159 \t\n+<\xe9\x80";
    // A fixed seed makes any failure reproducible from the printed input.
    std::mt19937 random(4242);
    const auto pick
        = [&random](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
    const AddressOrder order;
    std::size_t addressesSeen = 0;
    for (int round = 0; round < 6000; ++round) {
        std::string text;
        // One round in four draws up to 1999 bytes and the rest up to 119.
        const int length = pick(4) == 0 ? pick(2000) : pick(120);
        for (int i = 0; i < length; ++i)
            text += alphabet[std::size_t(pick(int(alphabet.size())))];
        for (bool numbers : {false, true}) {
            const std::set<std::string> plain = plainHarvest(text, numbers);

            WorkingList batch(order);
            Recogniser recogniser;
            recogniser.getnumbers(numbers);
            const int style = pick(3); // random splits, single bytes, or one block
            std::size_t at = 0;
            while (at < text.size()) {
                // The pieces are random sizes of 1 to 40 bytes, single bytes, or the whole text in
                // one feed.
                const std::size_t size = style == 0 ? std::size_t(1 + pick(40))
                    : style == 1                    ? 1
                                                    : text.size();
                const std::size_t take = std::min(size, text.size() - at);
                recogniser.feed(QByteArrayView(text.data() + at, qsizetype(take)), batch);
                at += take;
            }
            recogniser.endOfFile(batch);

            addressesSeen += plain.size();
            const std::set<std::string> fast = asSet(batch.entries());
            // Sets are compared because the plain rule keeps no order. On a mismatch the input is
            // printed percent-encoded, with space, "@", ".", "-" and "_" left readable.
            if (fast != plain) {
                qWarning("input (numbers %s): %s", numbers ? "on" : "off",
                         QByteArray::fromStdString(text).toPercentEncoding(" @.-_").constData());
                QCOMPARE(fast.size(), plain.size());
                QFAIL("the recogniser and the plain rule disagree");
            }
        }
    }
    // The inputs must really exercise keeping, not only dropping.
    QVERIFY2(addressesSeen > 2000, QByteArray::number(qulonglong(addressesSeen)).constData());
}

void TestRecogniser::everyByteValueSplitsOrJoinsAsTheSetSays()
{
    // Tokens are grown many bytes at a time; each byte value, on either side of the "@"
    // and at every place within such a step, must still end a token or join it exactly
    // as the set says (bytes such as "/", "`", "[", "{" and 0xC1 sit next to members).
    for (bool numbers : {false, true}) {
        for (int byte = 0; byte < 256; ++byte) {
            for (int shift = 0; shift < 40; ++shift) {
                // Leading spaces move both test bytes across 40 different offsets from the start
                // of the input.
                std::string text(std::size_t(shift), ' ');
                // The test byte appears once before the "@" and once inside the domain. If it is a
                // member the pieces join into one long address; otherwise they split into
                // fragments.
                text += "Local.part";
                text += char(byte);
                text += "name@exam";
                text += char(byte);
                text += "ple.example.zz; mail";
                const QByteArray bytes = QByteArray::fromStdString(text);
                // The whole input goes in as one feed, so only the recogniser's own stepping
                // decides where each byte falls, not block boundaries.
                if (asSet(harvest(bytes, numbers, bytes.size())) != plainHarvest(text, numbers)) {
                    qWarning("byte %d, shift %d, numbers %s", byte, shift, numbers ? "on" : "off");
                    QFAIL("the recogniser and the plain rule disagree");
                }
            }
        }
    }
}

void TestRecogniser::checkstring_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("address");
    // checkstring sees text as typed: it accepts 7 characters, does not fold capitals and does not
    // strip a trailing dot, unlike the recogniser's token handling.
    QTest::newRow("7 characters (typed)") << QStringLiteral("ab@c.zz") << true;
    QTest::newRow("6 characters") << QStringLiteral("a@c.zz") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("capitals as typed") << QStringLiteral("ABC@Example.ZZ") << true;
    QTest::newRow("@ at position 1 only") << QStringLiteral("@abcde.zz") << false;
    QTest::newRow("@ at L-1 only") << QStringLiteral("abc.de@z") << false;
    QTest::newRow("@ at L-2") << QStringLiteral("ab.cde@zz") << true;
    QTest::newRow("dot at position 1 only") << QStringLiteral(".abc@dezz") << false;
    QTest::newRow("digit first") << QStringLiteral("1bc@de.zz") << false;
    QTest::newRow("digit second") << QStringLiteral("a9c@de.zz") << false;
    // ':' is the byte just above '9', so only the digits themselves are refused in the first two
    // places.
    QTest::newRow("colon first (above 9)") << QStringLiteral(":bc@de.zz") << true;
    QTest::newRow("non-ASCII first two") << QStringLiteral("\u00e9\u00df@de.zz") << true;
    // checkstring does not reject a space itself; tokens never contain one because the recogniser
    // splits on it.
    QTest::newRow("space inside") << QStringLiteral("ab c@d.zz") << true;
    QTest::newRow("trailing dot not stripped") << QStringLiteral("abcd@ef.") << false;
    QTest::newRow("dot and @ far from ends") << QStringLiteral("ab@c.defghij") << true;
}

void TestRecogniser::checkstring()
{
    QFETCH(QString, text);
    QFETCH(bool, address);
    // The call is qualified with the namespace because the slot of the same name hides the free
    // function inside the class.
    QCOMPARE(trawlix::checkstring(text), address);
}

QTEST_GUILESS_MAIN(TestRecogniser)
#include "tst_recogniser.moc"
