#include "common/textfilewriter.h"
#include "export/codes.h"
#include "export/filesizelimit.h"
#include "export/formats.h"

#include "common/trawlixerror.h"
#include "support/exportbytes.h"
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

QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const TrawlixError &error) {
        return error.text();
    }
    return {};
}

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
    void existingFileIsReplaced();

    void fileThatCannotBeCreated_data();
    void fileThatCannotBeCreated();
    void readOnlyFolderOrTarget_data();
    void readOnlyFolderOrTarget();
    void writeRunningOutOfSpace_data();
    void writeRunningOutOfSpace();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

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
    for (const char *code : strangers) {
        QTest::addRow("delimiter '%s'", code) << true << code << "x"
                                              << "x";
        QTest::addRow("specifier '%s'", code) << false << code << "x"
                                              << "x";
    }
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
    QCOMPARE(delimiter ? convertdelimiter(code, output) : converttextid(code, output), expected);
}

void TestExportFormats::delimitedFile_data()
{
    QTest::addColumn<QString>("delimiterCode");
    QTest::addColumn<QString>("textidCode");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("expected");

    const QStringList two = {"alpha@example.zz", "beta@example.zz"};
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
    QTest::newRow("entry holding the specifier")
        << "0"
        << "1" << QStringList{"o\"brien@example.zz"} << QByteArray("\"o\"brien@example.zz\"\r\n");
    QTest::newRow("typed non-ASCII entry is UTF-8")
        << "0"
        << "0" << QStringList{"jürgen@example.zz"} << QByteArray("j\xC3\xBCrgen@example.zz\r\n");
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

    writeTextFile(file, delimitedText(entries, delimiter, specifier));

    QCOMPARE(readFile(file), expected);
}

void TestExportFormats::webPageFile_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("links");

    QTest::newRow("one entry")
        << QStringList{"user@example.com"}
        << QByteArray("<a href=\"mailto:user@example.com\">user@example.com</a><br>\r\n");
    QTest::newRow("two entries")
        << QStringList{"alpha@example.zz", "beta@example.zz"}
        << QByteArray("<a href=\"mailto:alpha@example.zz\">alpha@example.zz</a><br>\r\n"
                      "<a href=\"mailto:beta@example.zz\">beta@example.zz</a><br>\r\n");
    QTest::newRow("typed quote, less-than and ampersand")
        << QStringList{"a\"b<c&d@example.zz"}
        << QByteArray("<a href=\"mailto:a&quot;b&lt;c&amp;d@example.zz\">"
                      "a&quot;b&lt;c&amp;d@example.zz</a><br>\r\n");
    QTest::newRow("typed attempt to add markup")
        << QStringList{"x@y.zz\"><script>alert(1)</script>"}
        << QByteArray("<a href=\"mailto:x@y.zz&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">"
                      "x@y.zz&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;</a><br>\r\n");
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
    QTest::newRow("beyond the BMP as one reference, a lone surrogate as U+FFFD")
        << QStringList{QStringLiteral("\U0001F600@example.zz") + QChar(0xDC00)}
        << QByteArray(
               "<a href=\"mailto:&#128512;@example.zz&#65533;\">&#128512;@example.zz&#65533;</a><br>\r\n");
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
    QCOMPARE(page.count("\r\n"), 10 + entries.size());
    QCOMPARE(page.count('\n'), page.count("\r\n")); // no bare line feeds
}

void TestExportFormats::plainLinesFile()
{
    const QString file = path(QStringLiteral("File1.txt"));
    writeTextFile(file, plainLines({"alpha@example.zz", "beta@example.zz"}));
    QCOMPARE(readFile(file), QByteArray("alpha@example.zz\r\nbeta@example.zz\r\n"));
}

void TestExportFormats::existingFileIsReplaced()
{
    const QString file = path(QStringLiteral("list.txt"));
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
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    QVERIFY(writeFile(path(QStringLiteral("plain")), "untouched"));
    const QStringList before = folderEntries(m_dir->path());

    const QString error = errorOf([&] { writeTextFile(path(name), plainLines({"a@example.zz"})); });

    QCOMPARE(error,
             QStringLiteral("Cannot create file %1: %2")
                 .arg(QDir::toNativeSeparators(path(name)), reason));
    QCOMPARE(folderEntries(m_dir->path()), before);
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
    QVERIFY(QFile::setPermissions(locked, permissions & ~(QFile::WriteOwner | QFile::WriteUser)));

    const QString error = errorOf([&] { writeTextFile(file, plainLines({"new@example.zz"})); });
    QFile::setPermissions(locked, permissions);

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
    QVERIFY(bytes.size() > 4096);

    QString error;
    {
        FileSizeLimit limit(4096);
        if (!limit.active())
            QSKIP("cannot limit the file size");
        error = errorOf([&] { writeTextFile(file, bytes); });
    }

    QCOMPARE(error,
             QStringLiteral("Stream write error: %1: File too large")
                 .arg(QDir::toNativeSeparators(file)));
    QCOMPARE(QFile::exists(file), fileExists);
    if (fileExists)
        QCOMPARE(readFile(file), QByteArray("old@example.zz\r\n"));
    QCOMPARE(folderEntries(m_dir->path()), fileExists ? QStringList{"list.txt"} : QStringList());
}

QTEST_GUILESS_MAIN(TestExportFormats)
#include "tst_exportformats.moc"
