// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/textfilewriter.h"
#include "export/codes.h"
#include "export/filesizelimit.h"
#include "export/formats.h"

#include "common/trawlixerror.h"
#include "support/exportbytes.h"
#include "support/numberedaddresses.h"
#include "support/testfiles.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <unistd.h>

using namespace trawlix;

namespace {

// Runs the call and returns the text of a TrawlixError it throws, or an empty string when it
// returns normally. Any other exception passes on to the test framework.
QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const TrawlixError &error) {
        return error.text();
    }
    return {};
}

// Lists every entry, hidden ones included, but not "." and "..", so a hidden temporary file left
// beside the target shows up as a difference.
QStringList folderEntries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestExportFormats : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void codes_data();
    void codes();
    void delimitedFile_data();
    void delimitedFile();
    void webPageFile_data();
    void webPageFile();
    void plainLinesFile();
    void largeLists_data();
    void largeLists();
    void entryHeldAsLatin1OrUtf16_data();
    void entryHeldAsLatin1OrUtf16();
    void streamedInSlices_data();
    void streamedInSlices();
    void streamedSaveDroppedKeepsTheOldFile();
    void existingFileIsReplaced();

    void fileThatCannotBeCreated_data();
    void fileThatCannotBeCreated();
    void readOnlyFolderOrTarget_data();
    void readOnlyFolderOrTarget();
    void writeRunningOutOfSpace_data();
    void writeRunningOutOfSpace();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // A new temporary folder is created by init() before each test function and each data row, so
    // files from one row never meet the next. Replacing the pointer destroys the old
    // QTemporaryDir, which removes its folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestExportFormats::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestExportFormats::codes_data()
{
    QTest::addColumn<bool>("delimiter");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("expected");

    // Code "0" gives empty text even though the output passed in was "x", so it sets the result
    // rather than keeping what came in.
    QTest::newRow("delimiter 0") << true << "0"
                                 << "x"
                                 << "";
    QTest::newRow("delimiter 1") << true << "1"
                                 << ""
                                 << ";";
    QTest::newRow("delimiter 2") << true << "2"
                                 << ""
                                 << ":";
    QTest::newRow("delimiter 3") << true << "3"
                                 << ""
                                 << ",";
    QTest::newRow("specifier 0") << false << "0"
                                 << "x"
                                 << "";
    QTest::newRow("specifier 1") << false << "1"
                                 << ""
                                 << "\"";
    QTest::newRow("specifier 2") << false << "2"
                                 << ""
                                 << "'";
    // A code that matches nothing leaves the output as it was.
    const char *strangers[] = {"", "-1", "4", " 1", "1 ", "01", "+1", "1.0"};
    // Only the exact strings "0" to "3" are recognised. Padding, a sign, a leading zero or a
    // decimal point make a code unknown, as does any number outside that range.
    for (const char *code : strangers) {
        QTest::addRow("delimiter '%s'", code) << true << code << "x"
                                              << "x";
        QTest::addRow("specifier '%s'", code) << false << code << "x"
                                              << "x";
    }
    // Code 3 is known for delimiters, where it gives a comma, but not for specifiers, so here the
    // output stays "x".
    QTest::newRow("specifier 3") << false << "3"
                                 << "x"
                                 << "x";
}

void TestExportFormats::codes()
{
    QFETCH(bool, delimiter);
    QFETCH(QString, code);
    QFETCH(QString, output);
    QFETCH(QString, expected);
    // Sends the row to one of the two converters. Each takes the code and the text to hand back
    // when the code is unknown.
    QCOMPARE(delimiter ? convertdelimiter(code, output) : converttextid(code, output), expected);
}

void TestExportFormats::delimitedFile_data()
{
    QTest::addColumn<QString>("delimiterCode");
    QTest::addColumn<QString>("textidCode");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("expected");

    const QStringList two = {"alpha@example.zz", "beta@example.zz"};
    // Each line is the specifier, the entry, the specifier, the delimiter, then CRLF. Code 0 on
    // both sides leaves the bare entry.
    QTest::newRow("default codes")
        << "0"
        << "0" << two << QByteArray("alpha@example.zz\r\nbeta@example.zz\r\n");
    QTest::newRow("comma and double quote")
        << "3"
        << "1" << two << QByteArray("\"alpha@example.zz\",\r\n\"beta@example.zz\",\r\n");
    QTest::newRow("semicolon and apostrophe")
        << "1"
        << "2" << two << QByteArray("'alpha@example.zz';\r\n'beta@example.zz';\r\n");
    QTest::newRow("colon") << "2"
                           << "0" << two << QByteArray("alpha@example.zz:\r\nbeta@example.zz:\r\n");
    QTest::newRow("empty codes") << ""
                                 << "" << two
                                 << QByteArray("alpha@example.zz\r\nbeta@example.zz\r\n");
    QTest::newRow("-1 and 4") << "-1"
                              << "4" << two
                              << QByteArray("alpha@example.zz\r\nbeta@example.zz\r\n");
    QTest::newRow("4 and 3") << "4"
                             << "3" << two << QByteArray("alpha@example.zz\r\nbeta@example.zz\r\n");
    QTest::newRow("space-padded and leading zero")
        << " 1"
        << "01" << two << QByteArray("alpha@example.zz\r\nbeta@example.zz\r\n");
    QTest::newRow("one entry") << "3"
                               << "2" << QStringList{"solo@example.zz"}
                               << QByteArray("'solo@example.zz',\r\n");
    // A specifier inside an entry is written as it stands, neither doubled nor escaped.
    QTest::newRow("entry holding the specifier")
        << "0"
        << "1" << QStringList{"o\"brien@example.zz"} << QByteArray("\"o\"brien@example.zz\"\r\n");
    QTest::newRow("typed non-ASCII entry is UTF-8")
        << "0"
        << "0" << QStringList{"jürgen@example.zz"} << QByteArray("j\xC3\xBCrgen@example.zz\r\n");
    // No entries give an empty file, not a lone line end.
    QTest::newRow("no entries") << "3"
                                << "1" << QStringList() << QByteArray();
}

void TestExportFormats::delimitedFile()
{
    QFETCH(QString, delimiterCode);
    QFETCH(QString, textidCode);
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, expected);
    // As the export does it: each character starts from empty text.
    const QString delimiter = convertdelimiter(delimiterCode, QString());
    const QString specifier = converttextid(textidCode, QString());
    const QString file = path(QStringLiteral("list.txt"));

    // With an unknown code the converter returns the empty text it was given. So rows like "4 and
    // 3" write bare entries with no delimiter and no specifier.
    writeTextFile(file, delimitedText(entries, delimiter, specifier));

    QCOMPARE(readFile(file), expected);
}

void TestExportFormats::webPageFile_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("links");

    // Each entry becomes one mailto link whose target and text are the same escaped entry,
    // followed by <br> and CRLF.
    QTest::newRow("one entry")
        << QStringList{"user@example.com"}
        << QByteArray("<a href=\"mailto:user@example.com\">user@example.com</a><br>\r\n");
    QTest::newRow("two entries")
        << QStringList{"alpha@example.zz", "beta@example.zz"}
        << QByteArray("<a href=\"mailto:alpha@example.zz\">alpha@example.zz</a><br>\r\n"
                      "<a href=\"mailto:beta@example.zz\">beta@example.zz</a><br>\r\n");
    // Double quote, less-than and ampersand are escaped in the attribute and in the link text
    // alike.
    QTest::newRow("typed quote, less-than and ampersand")
        << QStringList{"a\"b<c&d@example.zz"}
        << QByteArray("<a href=\"mailto:a&quot;b&lt;c&amp;d@example.zz\">"
                      "a&quot;b&lt;c&amp;d@example.zz</a><br>\r\n");
    QTest::newRow("typed greater-than alone")
        << QStringList{"a>b@example.zz"}
        << QByteArray("<a href=\"mailto:a&gt;b@example.zz\">a&gt;b@example.zz</a><br>\r\n");
    QTest::newRow("typed attempt to add markup")
        << QStringList{"x@y.zz\"><script>alert(1)</script>"}
        << QByteArray("<a href=\"mailto:x@y.zz&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">"
                      "x@y.zz&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;</a><br>\r\n");
    // The apostrophe stays as typed. An ampersand is escaped even when it already starts an
    // entity, so "&amp;" becomes "&amp;amp;".
    QTest::newRow("apostrophe and existing entity text")
        << QStringList{"o'neil&amp;@example.zz"}
        << QByteArray(
               "<a href=\"mailto:o'neil&amp;amp;@example.zz\">o'neil&amp;amp;@example.zz</a><br>\r\n");
    // Regression: the page declared iso-8859-1 but was written in UTF-8.
    QTest::newRow("typed Latin-1 letters as ISO-8859-1 bytes")
        << QStringList{"jörg@exämple.de"}
        << QByteArray("<a href=\"mailto:j\xF6rg@ex\xE4mple.de\">j\xF6rg@ex\xE4mple.de</a><br>\r\n");
    QTest::newRow("beyond Latin-1 as character references")
        << QStringList{"用户@例子.广告"}
        << QByteArray("<a href=\"mailto:&#29992;&#25143;@&#20363;&#23376;.&#24191;&#21578;\">"
                      "&#29992;&#25143;@&#20363;&#23376;.&#24191;&#21578;</a><br>\r\n");
    // A surrogate pair gives one decimal reference for the whole code point, while an unpaired low
    // surrogate is written as reference 65533.
    QTest::newRow("beyond the BMP as one reference, a lone surrogate as U+FFFD")
        << QStringList{QStringLiteral("\U0001F600@example.zz") + QChar(0xDC00)}
        << QByteArray(
               "<a href=\"mailto:&#128512;@example.zz&#65533;\">&#128512;@example.zz&#65533;</a><br>\r\n");
    // With no entries the page still consists of its head and tail.
    QTest::newRow("no entries") << QStringList() << QByteArray();
}

void TestExportFormats::webPageFile()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, links);
    const QString file = path(QStringLiteral("page.htm"));

    writeTextFile(file, webPage(entries));

    const QByteArray page = readFile(file);
    QCOMPARE(page, PageHead + links + PageTail);
    // Counts line ends: the test expects ten from PageHead and PageTail together and one for each
    // link.
    QCOMPARE(page.count("\r\n"), 10 + entries.size());
    QCOMPARE(page.count('\n'), page.count("\r\n")); // no bare line feeds
}

void TestExportFormats::plainLinesFile()
{
    const QString file = path(QStringLiteral("File1.txt"));
    writeTextFile(file, plainLines({"alpha@example.zz", "beta@example.zz"}));
    QCOMPARE(readFile(file), QByteArray("alpha@example.zz\r\nbeta@example.zz\r\n"));
}

void TestExportFormats::largeLists_data()
{
    // Each writer's bytes, put together here, for lists just below, at and past the sizes
    // where a writer might work in blocks; the last entry is typed, not ASCII.
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("expected");
    for (const int count : {4095, 4096, 4097, 8193, 65537}) {
        // The typed entry is appended last, so the non-ASCII path runs at the very end of each
        // list, after any block boundary.
        QStringList entries = numberedRange(0, count - 2, 4);
        entries.append(QStringLiteral("zoë@example.zz"));
        QByteArray delimited;
        QByteArray plain;
        QList<QByteArray> shown;
        for (const QString &entry : entries) {
            // This uses ";" as delimiter and "'" as specifier, matching the call made in
            // largeLists.
            delimited += "'" + entry.toUtf8() + "';\r\n";
            plain += entry.toUtf8() + "\r\n";
            // The page expects Latin-1 bytes for letters inside Latin-1, so "zoë" stays one byte
            // per character. page() builds the expected whole page from these shown forms.
            shown.append(entry.toLatin1());
        }
        QTest::addRow("delimited, %d", count) << "delimited" << entries << delimited;
        QTest::addRow("plain lines, %d", count) << "plain" << entries << plain;
        QTest::addRow("web page, %d", count) << "web" << entries << page(shown);
    }
}

void TestExportFormats::largeLists()
{
    QFETCH(QString, writer);
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, expected);
    const QByteArray bytes = writer == "delimited"
        ? delimitedText(entries, QStringLiteral(";"), QStringLiteral("'"))
        : writer == "plain" ? plainLines(entries)
                            : webPage(entries);
    // Comparing sizes first gives a short, readable failure when only the length differs.
    QCOMPARE(bytes.size(), expected.size());
    QVERIFY(bytes == expected); // QCOMPARE would print megabytes
}

void TestExportFormats::entryHeldAsLatin1OrUtf16_data()
{
    QTest::addColumn<QByteArray>("latin1");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("shown");
    // Entries are checked and copied 8 or 16 characters at a time: a character that needs
    // more than a copy, before, on and after each such boundary.
    for (const int length : {7, 8, 9, 15, 16, 17, 31, 32, 33}) {
        const QByteArray plain(length, 'a');
        QTest::addRow("%d plain", length) << plain << plain << plain;
        for (const int at : {0, length / 2, length - 1}) {
            // For example, length 8 with '&' at 4 gives "aaaa&aaa" in the delimited line and
            // "aaaa&amp;aaa" on the page.
            QByteArray amp = plain;
            amp[at] = '&';
            QByteArray ampShown = plain;
            ampShown.replace(at, 1, "&amp;");
            QTest::addRow("%d, & at %d", length, at) << amp << amp << ampShown;
            QByteArray umlaut = plain;
            // That character becomes two UTF-8 bytes in the delimited line but stays a single byte
            // on the Latin-1 page.
            umlaut[at] = '\xF6';
            QByteArray umlautLine = plain;
            umlautLine.replace(at, 1, "\xC3\xB6");
            QTest::addRow("%d, o-umlaut at %d", length, at) << umlaut << umlautLine << umlaut;
            QByteArray first = plain; // the first character beyond ASCII
            first[at] = '\x80';
            QByteArray firstLine = plain;
            firstLine.replace(at, 1, "\xC2\x80");
            QTest::addRow("%d, U+0080 at %d", length, at) << first << firstLine << first;
        }
    }
}

void TestExportFormats::entryHeldAsLatin1OrUtf16()
{
    QFETCH(QByteArray, latin1);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, shown);
    // Delimiter "," and specifier "\"" give lines shaped as quote, entry, quote, comma, CRLF.
    const ExportEncoder lines(ExportFormat::delimited(QStringLiteral(","), QStringLiteral("\"")));
    const ExportEncoder web(ExportFormat::webPage());
    const QString utf16 = QString::fromLatin1(latin1);
    // The same characters go in once as a Latin-1 view and once as UTF-16 text, and both must
    // produce identical bytes.
    for (const QAnyStringView entry :
         {QAnyStringView(QLatin1StringView(latin1)), QAnyStringView(utf16)}) {
        // appendEntry adds to what the buffer already holds. The "before " prefix shows that
        // nothing is cleared or overwritten.
        QByteArray bytes = "before ";
        lines.appendEntry(entry, bytes);
        QCOMPARE(bytes, "before \"" + line + "\",\r\n");
        bytes = "before ";
        web.appendEntry(entry, bytes);
        QCOMPARE(bytes, "before <a href=\"mailto:" + shown + "\">" + shown + "</a><br>\r\n");
    }
}

void TestExportFormats::streamedInSlices_data()
{
    QTest::addColumn<bool>("web");
    QTest::addColumn<int>("count");
    // Entries go out kExportSlice at a time, the head with the first, the tail with the last.
    for (const bool web : {false, true}) {
        // The counts cover empty, a single entry, just under, at and just over one slice, and two
        // full slices plus one.
        for (const int count : {0, 1, int(kExportSlice) - 1, int(kExportSlice),
                                int(kExportSlice) + 1, 2 * int(kExportSlice) + 1}) {
            QTest::addRow("%s, %d entries", web ? "web page" : "delimited", count) << web << count;
        }
    }
}

void TestExportFormats::streamedInSlices()
{
    QFETCH(bool, web);
    QFETCH(int, count);
    // Typed entries that leave the fast path now and then, one on each side of a join.
    QStringList entries;
    QList<QByteArray> shown;
    QByteArray lines;
    for (int i = 0; i < count; ++i) {
        const int slot = i % int(kExportSlice);
        // Slots 0 and kExportSlice - 1 hold an entry with a non-ASCII letter and '&'. So every
        // join between slices has such an entry on both sides.
        if (slot == 0 || slot == int(kExportSlice) - 1) {
            entries << QStringLiteral("j\u00F6rg&%1@example.zz").arg(i);
            shown << "j\xF6rg&amp;" + QByteArray::number(i) + "@example.zz";
            lines += "\"j\xC3\xB6rg&" + QByteArray::number(i) + "@example.zz\";\r\n";
        } else {
            entries << QStringLiteral("user%1@example.zz").arg(i);
            shown << "user" + QByteArray::number(i) + "@example.zz";
            lines += "\"user" + QByteArray::number(i) + "@example.zz\";\r\n";
        }
    }
    const ExportFormat format = web
        ? ExportFormat::webPage()
        : ExportFormat::delimited(QStringLiteral(";"), QStringLiteral("\""));
    // The page expects Latin-1 bytes and an escaped '&'. The delimited lines keep '&' as typed and
    // write UTF-8.
    const QByteArray expected = web ? page(shown) : lines;

    QList<QByteArray> pieces;
    QList<qsizetype> asked;
    // writeExport asks the first callback for entries by start and count, and hands each finished
    // piece to the second. Returning true from the second lets the export go on.
    const bool written = writeExport(
        format, entries.size(),
        [&](qsizetype first, qsizetype many, const std::function<void(QAnyStringView)> &visit) {
            // Records each request as a first/many pair for the checks at the end.
            asked << first << many;
            for (qsizetype i = first; i < first + many; ++i)
                visit(entries.at(i));
        },
        [&](QByteArrayView bytes) {
            pieces << bytes.toByteArray();
            return true;
        });

    QVERIFY(written);
    QCOMPARE(pieces.join(), expected);
    // The one-shot exportBytes must give the same bytes as the streamed pieces joined together.
    QCOMPARE(exportBytes(format, entries), expected);
    // One piece per slice, rounded up: 2 * kExportSlice + 1 entries give 3 pieces. The check is
    // skipped when there are no entries.
    if (count > 0)
        QCOMPARE(pieces.size(), (count + kExportSlice - 1) / kExportSlice);
    // Requests come in order, each starting at the next multiple of kExportSlice and asking for at
    // most one slice.
    for (qsizetype i = 0; i < asked.size(); i += 2) {
        QCOMPARE(asked.at(i), i / 2 * kExportSlice);
        QVERIFY(asked.at(i + 1) <= kExportSlice);
    }
}

void TestExportFormats::streamedSaveDroppedKeepsTheOldFile()
{
    // A save given up half-way (the writer stopped the export) leaves no trace.
    const QString file = path(QStringLiteral("list.txt"));
    QVERIFY(writeFile(file, "old\r\n"));
    {
        // The save object goes out of scope after a single write with no further call, and its
        // partial content must be discarded.
        TextFileSave save(file);
        QVERIFY(save.write("half of a "));
    }
    QCOMPARE(readFile(file), QByteArray("old\r\n"));
    // Only list.txt remains, so no temporary file was left in the folder.
    QCOMPARE(folderEntries(m_dir->path()), QStringList{"list.txt"});
}

void TestExportFormats::existingFileIsReplaced()
{
    const QString file = path(QStringLiteral("list.txt"));
    // The old file is far longer than the new text, so a write that only overwrote its start would
    // leave 'o' bytes behind.
    QVERIFY(writeFile(file, QByteArray(10000, 'o')));
    writeTextFile(file, plainLines({"new@example.zz"}));
    QCOMPARE(readFile(file), QByteArray("new@example.zz\r\n"));
    QCOMPARE(folderEntries(m_dir->path()), QStringList{"list.txt"});
}

void TestExportFormats::fileThatCannotBeCreated_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason"); // the system's, after the program's own text
    QTest::newRow("folder missing") << "missing/list.txt"
                                    << "No such file or directory";
    QTest::newRow("name of a folder") << "folder"
                                      << "Permission denied";
    QTest::newRow("folder below a regular file") << "plain/list.txt"
                                                 << "Not a directory";
}

void TestExportFormats::fileThatCannotBeCreated()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    // "folder" is a directory and "plain" a regular file; they make the second and third rows
    // fail.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    QVERIFY(writeFile(path(QStringLiteral("plain")), "untouched"));
    // This snapshot of the folder lets the test show that the failed call created nothing.
    const QStringList before = folderEntries(m_dir->path());

    const QString error = errorOf([&] { writeTextFile(path(name), plainLines({"a@example.zz"})); });

    // The expected text shows the path with native separators, followed by the system's reason.
    QCOMPARE(error,
             QStringLiteral("Cannot create file %1: %2")
                 .arg(QDir::toNativeSeparators(path(name)), reason));
    QCOMPARE(folderEntries(m_dir->path()), before);
    // Nothing, not even a temporary file, may appear inside the directory that the name pointed
    // at.
    QVERIFY(folderEntries(path(QStringLiteral("folder"))).isEmpty());
    QCOMPARE(readFile(path(QStringLiteral("plain"))), QByteArray("untouched"));
}

void TestExportFormats::readOnlyFolderOrTarget_data()
{
    QTest::addColumn<bool>("folderReadOnly");
    QTest::newRow("read-only folder") << true;
    QTest::newRow("read-only file") << false;
}

void TestExportFormats::readOnlyFolderOrTarget()
{
    RUN_AS_UNPRIVILEGED_USER(); // root writes into read-only folders and files
    QFETCH(bool, folderReadOnly);
    const QString folder = path(QStringLiteral("out"));
    const QString file = folder + QStringLiteral("/list.txt");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(file, "old\r\n"));
    const QString locked = folderReadOnly ? folder : file;
    const QFile::Permissions permissions = QFile::permissions(locked);
    // Clears only the owner and user write bits and keeps the rest, so the exact old permissions
    // can be restored.
    QVERIFY(QFile::setPermissions(locked, permissions & ~(QFile::WriteOwner | QFile::WriteUser)));

    const QString error = errorOf([&] { writeTextFile(file, plainLines({"new@example.zz"})); });
    // Permissions are restored before any check. A failing QCOMPARE returns early, and a read-only
    // folder would stop QTemporaryDir from removing its contents.
    QFile::setPermissions(locked, permissions);

    // Both rows expect the same refusal, and the old content must survive it.
    QCOMPARE(error,
             QStringLiteral("Cannot create file %1: Permission denied")
                 .arg(QDir::toNativeSeparators(file)));
    QCOMPARE(readFile(file), QByteArray("old\r\n"));
    QCOMPARE(folderEntries(folder), QStringList{"list.txt"});
}

void TestExportFormats::writeRunningOutOfSpace_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<int>("entryCount");
    // Regression: a small write stays in Qt's buffer until commit, whose failed flush
    // QSaveFile 6.4 ignored, committing a cut-short file. Large writes go straight through.
    QTest::newRow("small, over an old file") << true << 300;
    QTest::newRow("large, over an old file") << true << 5000;
    QTest::newRow("small, new file") << false << 300;
    QTest::newRow("large, new file") << false << 5000;
}

void TestExportFormats::writeRunningOutOfSpace()
{
    QFETCH(bool, fileExists);
    QFETCH(int, entryCount);
    const QString file = path(QStringLiteral("list.txt"));
    if (fileExists)
        QVERIFY(writeFile(file, "old@example.zz\r\n"));
    QStringList entries;
    for (int i = 0; i < entryCount; ++i)
        entries << QStringLiteral("user%1@example.zz").arg(i);
    const QByteArray bytes = delimitedText(entries, QStringLiteral(","), QStringLiteral("\""));
    // With 300 entries the text is 10*21 + 90*22 + 200*23 = 6790 bytes, so even the small rows go
    // past the 4096-byte limit.
    QVERIFY(bytes.size() > 4096);

    QString error;
    {
        // The limit lives only in this block and is lifted before the checks below, which may log.
        // QSKIP returns from inside the block, and the destructor still restores the old limit and
        // handler.
        FileSizeLimit limit(4096);
        if (!limit.active())
            QSKIP("cannot limit the file size");
        error = errorOf([&] { writeTextFile(file, bytes); });
    }

    // The failure shows as a stream write error carrying the system's reason for the short write.
    QCOMPARE(error,
             QStringLiteral("Stream write error: %1: File too large")
                 .arg(QDir::toNativeSeparators(file)));
    // A new file must not be left behind half-written, and an old file keeps its bytes.
    QCOMPARE(QFile::exists(file), fileExists);
    if (fileExists)
        QCOMPARE(readFile(file), QByteArray("old@example.zz\r\n"));
    // No temporary file from the failed save may stay in the folder.
    QCOMPARE(folderEntries(m_dir->path()), fileExists ? QStringList{"list.txt"} : QStringList());
}

QTEST_GUILESS_MAIN(TestExportFormats)
#include "tst_exportformats.moc"
