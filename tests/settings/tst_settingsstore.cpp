// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settingsfile.h"
#include "settings/settingsstore.h"

#include "common/trawlixerror.h"
#include "export/filesizelimit.h"
#include "support/unprivileged.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tests a store that keeps ten text properties in an INI file at root/vendor/program.ini, driving
// it only through setRoot, the vendor and programName fields, load, save, filePath and the
// unusableFile signal. init gives each test an empty temporary folder, identify points a store at
// it, and the helpers in the unnamed namespace move the ten properties in and out as one ordered
// QStringList or build raw file bytes. Properties are seeded with numbered texts such as
// old0..old9, so a comparison shows exactly which values a load or save replaced. Errors are
// caught as TrawlixError text through errorOf, and unusable files are checked through the signal's
// message and the renamed copy.
const QString vendor = QStringLiteral("Norvane Software");
const QString program = QStringLiteral("Trawlix");

// The ten values as the file names them, in the order of the store's properties.
const QStringList valueNames = {
    QStringLiteral("Autosave"),         QStringLiteral("Columns"),
    QStringLiteral("Default Open Dir"), QStringLiteral("Default Save Dir"),
    QStringLiteral("Delimiter"),        QStringLiteral("Maximise"),
    QStringLiteral("Numbers"),          QStringLiteral("Textid"),
    QStringLiteral("Listmax"),          QStringLiteral("Decode"),
};
// Count of properties; texts, setTexts, numbered and iniFile all index 0..kValues-1, so it must
// match valueNames and both field lists below.
const qsizetype kValues = 10;

// Reads the properties in valueNames order, so index i of the result pairs with valueNames[i] and
// with the index used in setTexts.
QStringList texts(const SettingsStore &pref)
{
    return {pref.autosave, pref.columns, pref.openFrom, pref.saveTo,  pref.delimiter,
            pref.maximise, pref.numbers, pref.textId,   pref.listMax, pref.decode};
}

void setTexts(SettingsStore &pref, const QStringList &t)
{
    // QCOMPARE returns from this helper on a size mismatch, so a wrong-sized list leaves every
    // property as it was and the failure is recorded against the calling test.
    QCOMPARE(t.size(), kValues);
    pref.autosave = t[0];
    pref.columns = t[1];
    pref.openFrom = t[2];
    pref.saveTo = t[3];
    pref.delimiter = t[4];
    pref.maximise = t[5];
    pref.numbers = t[6];
    pref.textId = t[7];
    pref.listMax = t[8];
    pref.decode = t[9];
}

// Builds prefix0 through prefix9, e.g. "old" gives old0..old9, so every property gets a distinct
// text and a mixed result shows where a load or save stopped.
QStringList numbered(const QString &prefix)
{
    QStringList result;
    for (int i = 0; i < kValues; ++i)
        result << prefix + QString::number(i);
    return result;
}

// The error text a call raised, or empty text when it raised none.
QString errorOf(const std::function<void()> &call)
{
    // Only TrawlixError is caught; any other exception escapes and fails the test, so an empty
    // result means the call returned normally.
    try {
        call();
    } catch (const trawlix::TrawlixError &error) {
        return error.text();
    }
    return {};
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY returns early from this helper, so a file that cannot be opened gets no bytes and
    // the failure is recorded for the test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Comparing the byte count makes a short write fail here rather than as a puzzling mismatch
    // later.
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so a missing file and an empty one
    // compare alike.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// An INI file as QSettings writes one: the values in [General], spaces in names as %20.
QByteArray iniFile(const QStringList &values)
{
    QByteArray ini = "[General]\n";
    for (int i = 0; i < kValues; ++i) {
        // Null entries are left out of the file entirely, while an empty non-null text still
        // writes "Name="; values go in as raw UTF-8 with no escaping, so texts such as
        // "@ByteArray(5000)" reach the file exactly as given.
        if (!values[i].isNull())
            ini += QByteArray(valueNames[i].toLatin1()).replace(" ", "%20") + '='
                + values[i].toUtf8() + '\n';
    }
    return ini;
}

} // namespace

// Each private slot is one test, and init runs before every one of them, so no test sees files
// left by another.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void firstStartReadsEmptyTexts();
    void valuesLiveUnderTheirNames();
    void saveThenLoadKeepsEveryText_data();
    void saveThenLoadKeepsEveryText();
    void loadSeesEveryChangeOnDisk();
    void notTextGivesInvalidDataType_data();
    void notTextGivesInvalidDataType();
    void cutShortFileReadsWhatSurvives_data();
    void cutShortFileReadsWhatSurvives();
    void unusableFileIsSetAside_data();
    void unusableFileIsSetAside();
    void earlierDamagedCopyIsKept();
    void damagedFileThatCannotBeRenamedIsNotCalledKept();
    void fileOfOneMiBIsRead();
    void uncreatableFolderGivesCreateKeyFailure();
    void unwritableFileGivesSetDataFailure();
    void readOnlyFolderGivesSetDataFailure();
    void fileThatCannotBeReplacedStaysAsItWas();
    void saveFallingShortKeepsEarlierValues();
    void textThatCannotBeStoredGivesSetDataFailure();
    void emptyNamesTouchNothing_data();
    void emptyNamesTouchNothing();

private:
    // Points a store at root, or at the per-test folder when root is empty, and sets both names,
    // so its file is the one settingsFile() returns.
    void identify(SettingsStore &pref, const QString &root = {}) const;
    QString vendorFolder() const { return m_dir->filePath(vendor); }
    QString settingsFile() const { return vendorFolder() + QStringLiteral("/Trawlix.ini"); }

    // Replaced in init for each test; QTemporaryDir removes its folder when destroyed, so the
    // previous test's files go with it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettingsStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSettingsStore::identify(SettingsStore &pref, const QString &root) const
{
    // Only uncreatableFolderGivesCreateKeyFailure passes a root of its own, one that cannot be
    // created.
    pref.setRoot(root.isEmpty() ? m_dir->path() : root);
    pref.vendor = vendor;
    pref.programName = program;
}

void TestSettingsStore::firstStartReadsEmptyTexts()
{
    SettingsStore pref;
    identify(pref);
    // Seeded with old texts so the comparison proves load cleared them rather than left them.
    setTexts(pref, numbered(QStringLiteral("old")));

    pref.load();

    QCOMPARE(texts(pref), QStringList(kValues, QString()));
    QCOMPARE(pref.filePath(), settingsFile());
    // Load creates the vendor folder but writes no file when none exists.
    QVERIFY(QFileInfo(vendorFolder()).isDir());
    QVERIFY(!QFile::exists(settingsFile()));
}

void TestSettingsStore::valuesLiveUnderTheirNames()
{
    QVERIFY(QDir().mkpath(vendorFolder()));
    writeFile(settingsFile(), iniFile(numbered(QStringLiteral("v"))));
    SettingsStore pref;
    identify(pref);

    pref.load();
    QCOMPARE(texts(pref), numbered(QStringLiteral("v")));

    setTexts(pref, numbered(QStringLiteral("w")));
    pref.save();
    // Reading back through QSettings itself checks that the stored names match the ones valueNames
    // gives, with spaces decoded.
    QSettings written(settingsFile(), QSettings::IniFormat);
    for (int i = 0; i < kValues; ++i)
        QCOMPARE(written.value(valueNames[i]), QVariant(QStringLiteral("w%1").arg(i)));
}

void TestSettingsStore::saveThenLoadKeepsEveryText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Most rows expect the text back unchanged; only the NUL row expects something else.
    auto same = [](const char *name, const QString &text) { QTest::newRow(name) << text << text; };
    same("empty", QString());
    same("leading and trailing spaces", QStringLiteral("  C:\\Mail Archive  "));
    same("only spaces", QStringLiteral("   "));
    same("comma and space", QStringLiteral("a, b"));
    same("commas", QStringLiteral("1,2,3"));
    same("lone comma", QStringLiteral(","));
    same("semicolon", QStringLiteral("a;b"));
    same("leading at", QStringLiteral("@home"));
    same("lone at", QStringLiteral("@"));
    same("at at", QStringLiteral("@@"));
    same("variant escape as text", QStringLiteral("@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)"));
    same("byte array escape as text", QStringLiteral("@ByteArray(5000)"));
    same("string escape as text", QStringLiteral("@String(x)"));
    same("double quotes", QStringLiteral("\"quoted\" and \""));
    same("apostrophe", QStringLiteral("it's"));
    same("backslashes", QStringLiteral("\\\\server\\share\\"));
    same("equals, hash and brackets", QStringLiteral("=a#b[General]"));
    same("percent", QStringLiteral("100%20 off"));
    same("tab and line breaks", QStringLiteral("a\tb\nc\r\nd"));
    same("latin-1", QStringLiteral("Müller ß é"));
    same("beyond latin-1", QStringLiteral("Ελληνικά 日本 😀"));
    same("path", QStringLiteral("/home/user/Mail Archive/2024"));
    // Everything after the embedded NUL is dropped: "500", NUL, "0" comes back as "500".
    QTest::newRow("text ends at its first NUL")
        << QStringLiteral("500") + QChar(u'\0') + QStringLiteral("0") << QStringLiteral("500");
}

void TestSettingsStore::saveThenLoadKeepsEveryText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    SettingsStore pref;
    identify(pref);
    // All ten properties get the same text, so each name's encoding is exercised with it.
    setTexts(pref, QStringList(kValues, text));

    pref.save();
    // Already after save the properties hold the expected text, e.g. "500" in the NUL row, so save
    // leaves them matching what was stored.
    QCOMPARE(texts(pref), QStringList(kValues, expected));

    // A second store reads the file from disk, so the round trip does not depend on anything the
    // first store holds.
    SettingsStore fresh;
    identify(fresh);
    fresh.load();
    QCOMPARE(texts(fresh), QStringList(kValues, expected));
}

void TestSettingsStore::loadSeesEveryChangeOnDisk()
{
    // Regression: QSettings' per-path cache served the first reading again after another
    // program rewrote the file with the same size within the same millisecond.
    SettingsStore pref;
    identify(pref);
    setTexts(pref, QStringList(kValues, QStringLiteral("one")));
    pref.save();

    const QFileInfo before(settingsFile());
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Replacing "one" with "two" keeps every line the same length, so the file size does not
    // change.
    const QByteArray changed = file.readAll().replace("one", "two");
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(changed), changed.size());
    QVERIFY(file.flush());
    // Restoring the old modification time means neither size nor time reveals the change; load
    // must still pick up the new bytes.
    QVERIFY(file.setFileTime(before.lastModified(), QFileDevice::FileModificationTime));
    file.close();
    const QFileInfo after(settingsFile());
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.lastModified(), before.lastModified());

    pref.load();
    QCOMPARE(texts(pref), QStringList(kValues, QStringLiteral("two")));
}

void TestSettingsStore::notTextGivesInvalidDataType_data()
{
    // index is the position in valueNames: 0 Autosave, 1 Columns, 8 Listmax, 9 Decode; each stored
    // text is written raw and uses QSettings' own @-forms or comma lists, which it reads back as
    // non-string values.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("stored");

    QTest::newRow("Listmax as a number")
        << 8 << QStringLiteral("@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)");
    QTest::newRow("Listmax as a list") << 8 << QStringLiteral("100, 200");
    QTest::newRow("Listmax as bytes") << 8 << QStringLiteral("@ByteArray(5000)");
    QTest::newRow("Listmax as an unknown variant") << 8 << QStringLiteral("@Variant(garbage)");
    QTest::newRow("Listmax invalid") << 8 << QStringLiteral("@Invalid()");
    QTest::newRow("Decode as a number")
        << 9 << QStringLiteral("@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)");
    QTest::newRow("Columns as a list") << 1 << QStringLiteral("3,4");
    QTest::newRow("Autosave as a rectangle") << 0 << QStringLiteral("@Rect(0 0 1 1)");
}

void TestSettingsStore::notTextGivesInvalidDataType()
{
    QFETCH(int, index);
    QFETCH(QString, stored);
    // For index 8 the file holds new0..new7, the stored text, then new9; the expected properties
    // are new0..new7, old8 and old9.
    QStringList onDisk = numbered(QStringLiteral("new"));
    onDisk[index] = stored;
    QVERIFY(QDir().mkpath(vendorFolder()));
    writeFile(settingsFile(), iniFile(onDisk));
    SettingsStore pref;
    identify(pref);
    setTexts(pref, numbered(QStringLiteral("old")));

    const QString error = errorOf([&] { pref.load(); });

    QCOMPARE(error, QStringLiteral("Invalid data type for '%1'").arg(valueNames[index]));
    // Values before the bad one have been replaced; it and those after keep their old text.
    const QStringList expected = numbered(QStringLiteral("new")).mid(0, index)
        + numbered(QStringLiteral("old")).mid(index);
    QCOMPARE(texts(pref), expected);
}

void TestSettingsStore::cutShortFileReadsWhatSurvives_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    // The unfinished last line still yields "/ho", and names absent from the file read as empty
    // rather than keeping their old text.
    QTest::newRow("half-written") << QByteArray(
        "[General]\nAutosave=Yes\nColumns=3\nDefault%20Open%20Dir=/ho")
                                  << QStringList{"Yes", "3", "/ho", "", "", "", "", "", "", ""};
    // An unclosed quote yields the text up to the end of the file, without the quote.
    QTest::newRow("cut inside a quoted text")
        << QByteArray("[General]\nAutosave=Yes\nDelimiter=\"a, b")
        << QStringList{"Yes", "", "", "", "a, b", "", "", "", "", ""};
}

void TestSettingsStore::cutShortFileReadsWhatSurvives()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QVERIFY(QDir().mkpath(vendorFolder()));
    writeFile(settingsFile(), bytes);
    SettingsStore pref;
    identify(pref);
    setTexts(pref, numbered(QStringLiteral("old")));
    // A file that is merely cut short must not raise the unusable-file message.
    QSignalSpy unusable(&pref, &SettingsStore::unusableFile);

    pref.load();
    QCOMPARE(texts(pref), expected);
    QCOMPARE(unusable.count(), 0);

    // Saving writes a sound file again.
    setTexts(pref, numbered(QStringLiteral("fixed")));
    pref.save();
    SettingsStore fresh;
    identify(fresh);
    fresh.load();
    QCOMPARE(texts(fresh), numbered(QStringLiteral("fixed")));
}

void TestSettingsStore::unusableFileIsSetAside_data()
{
    // reason is the phrase placed in the message after the file name.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    // Regressions: a pipe hung the start, a link to /dev/zero read until memory ran out,
    // random bytes were silently taken for empty settings and then written over.
    QTest::newRow("binary garbage") << "garbage"
                                    << "is damaged";
    QTest::newRow("NUL bytes") << "nul"
                               << "is damaged";
    QTest::newRow("garbage between good lines") << "mixed"
                                                << "is damaged";
    QTest::newRow("broken section header") << "header"
                                           << "is damaged";
    // Regression: Latin-1 text was read, and later written over.
    QTest::newRow("not UTF-8") << "latin1"
                               << "is damaged";
    QTest::newRow("pipe") << "pipe"
                          << "is not a regular file";
    QTest::newRow("link to /dev/zero") << "device"
                                       << "is not a regular file";
    QTest::newRow("folder") << "folder"
                            << "is not a regular file";
    QTest::newRow("larger than 1 MiB") << "large"
                                       << "is larger than 1 MiB";
    QTest::newRow("unreadable") << "unreadable"
                                << "cannot be read (Permission denied)";
}

void TestSettingsStore::unusableFileIsSetAside()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    if (kind == QLatin1String("unreadable"))
        RUN_AS_UNPRIVILEGED_USER(); // root reads any file
    QVERIFY(QDir().mkpath(vendorFolder()));
    // mkfifo and symlink take local 8-bit paths, hence the encoded form.
    const QByteArray path = QFile::encodeName(settingsFile());
    QByteArray bytes;
    if (kind == QLatin1String("garbage")) {
        bytes.resize(8192);
        // A fixed seed makes the bytes, and any failure, the same on every run.
        QRandomGenerator random(4711);
        for (char &byte : bytes)
            byte = char(random.bounded(256));
    } else if (kind == QLatin1String("nul")) {
        bytes = QByteArray(1000, '\0');
    } else if (kind == QLatin1String("mixed")) {
        static const char mixed[]
            = "[General]\n\x01\x02\xff\nColumns=4\n\xfe\xfe=\x00\x01\nListmax=900\n";
        // sizeof minus one keeps the embedded zero bytes and drops only the terminator; building
        // from a plain char pointer would stop at the first zero.
        bytes = QByteArray(mixed, sizeof mixed - 1);
    } else if (kind == QLatin1String("latin1")) {
        bytes = "[General]\nSaveto=/home/j\xf6rg\nColumns=4\n";
    } else if (kind == QLatin1String("header")) {
        bytes = "[Gen\neral]\nAutosave=Yes\n[General]\nColumns=5\n";
    } else if (kind == QLatin1String("large")) {
        // A comment line of MaxSettingsFileSize characters pushes the file past the limit by the
        // INI text plus one byte, while its settings lines stay well formed.
        bytes = iniFile(numbered(QStringLiteral("stored"))) + ';'
            + QByteArray(trawlix::MaxSettingsFileSize, 'x');
    } else if (kind == QLatin1String("unreadable")) {
        bytes = iniFile(numbered(QStringLiteral("stored")));
    }
    // The pipe, link and folder rows put something other than a written file at the settings path;
    // the other rows write bytes.
    if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    else if (kind == QLatin1String("device"))
        QCOMPARE(::symlink("/dev/zero", path.constData()), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(settingsFile()));
    else
        writeFile(settingsFile(), bytes);
    if (kind == QLatin1String("unreadable"))
        QVERIFY(QFile::setPermissions(settingsFile(), {}));
    // Taken before load so the renamed copy can be compared with what stood under the original
    // name.
    const QFileInfo before(settingsFile());
    const bool wasLink = before.isSymLink();
    const bool wasFolder = before.isDir();
    const qint64 size = before.size();

    SettingsStore pref;
    identify(pref);
    setTexts(pref, numbered(QStringLiteral("old")));
    QSignalSpy unusable(&pref, &SettingsStore::unusableFile);
    pref.load();

    // One message naming the file and why; the properties as they were (the defaults at a start).
    const QString kept = settingsFile() + QStringLiteral(".damaged");
    QCOMPARE(unusable.count(), 1);
    // Paths appear with native separators, and the name of the copy is the settings path plus
    // ".damaged".
    QCOMPARE(
        unusable.first().first().toString(),
        QStringLiteral("The settings file %1 %2, so its settings are not used.\n"
                       "It has been kept as %3, and new settings will be saved in its place.")
            .arg(QDir::toNativeSeparators(settingsFile()), reason, QDir::toNativeSeparators(kept)));
    QCOMPARE(texts(pref), numbered(QStringLiteral("old")));
    // Kept as it was, under the new name.
    QVERIFY(!QFileInfo::exists(settingsFile()) && !QFileInfo(settingsFile()).isSymLink());
    const QFileInfo after(kept);
    QCOMPARE(after.isSymLink(), wasLink);
    QCOMPARE(after.isDir(), wasFolder);
    QCOMPARE(after.size(), size);
    // Byte contents are compared only where bytes were written and can be read back; the pipe,
    // link and folder rows leave bytes empty.
    if (!bytes.isEmpty() && kind != QLatin1String("unreadable"))
        QCOMPARE(readFile(kept), bytes);

    // A sound file is written in its place, and read without a word.
    setTexts(pref, numbered(QStringLiteral("fixed")));
    pref.save();
    SettingsStore fresh;
    identify(fresh);
    fresh.load();
    QCOMPARE(texts(fresh), numbered(QStringLiteral("fixed")));
    // pref's save raised no further message.
    QCOMPARE(unusable.count(), 1);
    // Either check suffices, since exists follows the link while isSymLink sees the link itself.
    QVERIFY(QFileInfo(kept).isSymLink() || QFileInfo::exists(kept));
    // Restores owner access so the temporary folder can delete the copy.
    QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner); // so it can be cleaned up
}

void TestSettingsStore::earlierDamagedCopyIsKept()
{
    QVERIFY(QDir().mkpath(vendorFolder()));
    // With .damaged and .damaged.2 taken, the copy must go to .damaged.3 and the earlier ones stay
    // untouched.
    const QString kept = settingsFile() + QStringLiteral(".damaged");
    writeFile(kept, "earlier");
    writeFile(kept + QStringLiteral(".2"), "earlier still");
    // A line that is not INI text, so the file counts as damaged.
    writeFile(settingsFile(), "now\n");
    SettingsStore pref;
    identify(pref);
    QSignalSpy unusable(&pref, &SettingsStore::unusableFile);

    pref.load();

    QCOMPARE(unusable.count(), 1);
    QVERIFY(unusable.first().first().toString().contains(
        QDir::toNativeSeparators(kept + QStringLiteral(".3"))));
    QCOMPARE(readFile(kept), QByteArray("earlier"));
    QCOMPARE(readFile(kept + QStringLiteral(".2")), QByteArray("earlier still"));
    QCOMPARE(readFile(kept + QStringLiteral(".3")), QByteArray("now\n"));
}

void TestSettingsStore::damagedFileThatCannotBeRenamedIsNotCalledKept()
{
    RUN_AS_UNPRIVILEGED_USER(); // root renames in read-only folders
    QVERIFY(QDir().mkpath(vendorFolder()));
    writeFile(settingsFile(), "now\n");
    // Read and search only: the file can be read but not renamed within the folder.
    QVERIFY(QFile::setPermissions(vendorFolder(), QFile::ReadOwner | QFile::ExeOwner));
    SettingsStore pref;
    identify(pref);
    QSignalSpy unusable(&pref, &SettingsStore::unusableFile);

    pref.load();
    // Write access is restored before the checks, since a failing QCOMPARE returns at once and
    // would otherwise leave the folder undeletable.
    QFile::setPermissions(vendorFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(unusable.count(), 1);
    QCOMPARE(unusable.first().first().toString(),
             QStringLiteral("The settings file %1 is damaged, so its settings are not used.\n"
                            "It could not be renamed %1.damaged, so no new settings can be saved "
                            "until it is moved away.")
                 .arg(QDir::toNativeSeparators(settingsFile())));
    QCOMPARE(readFile(settingsFile()), QByteArray("now\n"));
    // No copy was made, and the file stays under its own name with its bytes unchanged.
    QVERIFY(!QFileInfo::exists(settingsFile() + QStringLiteral(".damaged")));
}

void TestSettingsStore::fileOfOneMiBIsRead()
{
    QVERIFY(QDir().mkpath(vendorFolder()));
    QByteArray bytes = iniFile(numbered(QStringLiteral("stored"))) + ';';
    // Pads to exactly MaxSettingsFileSize, e.g. an INI text of L bytes plus ';' gets Max minus (L
    // + 1) x's; the largest size still read, one below the oversize row.
    bytes += QByteArray(trawlix::MaxSettingsFileSize - bytes.size(), 'x');
    writeFile(settingsFile(), bytes);
    SettingsStore pref;
    identify(pref);
    QSignalSpy unusable(&pref, &SettingsStore::unusableFile);

    pref.load();

    QCOMPARE(texts(pref), numbered(QStringLiteral("stored")));
    QCOMPARE(unusable.count(), 0);
}

void TestSettingsStore::uncreatableFolderGivesCreateKeyFailure()
{
    // A root below a regular file cannot be created, not even by root.
    writeFile(m_dir->filePath(QStringLiteral("plain")), "x");
    SettingsStore pref;
    // plain is a regular file, so no folder can be made beneath it.
    identify(pref, m_dir->filePath(QStringLiteral("plain/config")));
    setTexts(pref, numbered(QStringLiteral("mine")));

    // save and load raise the same error naming the vendor folder, and neither changes the
    // properties.
    QCOMPARE(errorOf([&] { pref.save(); }),
             QStringLiteral("Failed to create key Norvane Software"));
    QCOMPARE(errorOf([&] { pref.load(); }),
             QStringLiteral("Failed to create key Norvane Software"));
    QCOMPARE(texts(pref), numbered(QStringLiteral("mine")));
}

void TestSettingsStore::unwritableFileGivesSetDataFailure()
{
    // A folder standing where the file belongs: it can be neither read nor written.
    QVERIFY(QDir().mkpath(settingsFile()));
    SettingsStore pref;
    identify(pref);
    setTexts(pref, numbered(QStringLiteral("mine")));

    QCOMPARE(errorOf([&] { pref.save(); }), QStringLiteral("Failed to set data for 'Autosave'"));
    QCOMPARE(texts(pref), numbered(QStringLiteral("mine"))); // no final Loadprefs
    QVERIFY(QFileInfo(settingsFile()).isDir());              // nothing written over it

    // Loading sets it aside, so the next save succeeds.
    QSignalSpy unusable(&pref, &SettingsStore::unusableFile);
    // Load renames the folder aside and signals once, keeping the properties, after which save
    // succeeds in its place.
    pref.load();
    QCOMPARE(unusable.count(), 1);
    QCOMPARE(texts(pref), numbered(QStringLiteral("mine")));
    pref.save();
    QCOMPARE(texts(pref), numbered(QStringLiteral("mine")));
}

void TestSettingsStore::readOnlyFolderGivesSetDataFailure()
{
    RUN_AS_UNPRIVILEGED_USER(); // root writes into read-only folders
    SettingsStore pref;
    identify(pref);
    setTexts(pref, numbered(QStringLiteral("old")));
    // A first save writes the file that the failed save must leave intact.
    pref.save();
    const QByteArray oldFile = readFile(settingsFile());
    QVERIFY(QFile::setPermissions(vendorFolder(), QFile::ReadOwner | QFile::ExeOwner));

    setTexts(pref, numbered(QStringLiteral("new")));
    const QString error = errorOf([&] { pref.save(); });
    // Write access is restored before the checks, since a failing QCOMPARE returns at once.
    QFile::setPermissions(vendorFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The file is replaced in one step, so nothing was written: the first value is named.
    QCOMPARE(error, QStringLiteral("Failed to set data for 'Autosave'"));
    // Both the bytes on disk and a later load show the old values unchanged.
    QCOMPARE(readFile(settingsFile()), oldFile);
    pref.load();
    QCOMPARE(texts(pref), numbered(QStringLiteral("old")));
}

void TestSettingsStore::fileThatCannotBeReplacedStaysAsItWas()
{
    // A file name so long that no temporary name fits beside it: the file can be read but
    // not replaced, not even by root.
    SettingsStore pref;
    identify(pref);
    // With ".ini" the name is exactly NAME_MAX long, so any longer name built beside it for
    // replacing the file is too long.
    pref.programName = QString(NAME_MAX - 4, u'T'); // room for ".ini" and nothing more
    setTexts(pref, numbered(QStringLiteral("old")));
    QVERIFY(QDir().mkpath(vendorFolder()));
    const QByteArray oldFile = iniFile(numbered(QStringLiteral("old")));
    // filePath is used because the program name no longer matches settingsFile().
    writeFile(pref.filePath(), oldFile);

    setTexts(pref, numbered(QStringLiteral("new")));
    QCOMPARE(errorOf([&] { pref.save(); }), QStringLiteral("Failed to set data for 'Autosave'"));

    QCOMPARE(readFile(pref.filePath()), oldFile);
    // Hidden files are counted too, so no leftover temporary file can pass unseen.
    QCOMPARE(QDir(vendorFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    pref.load();
    QCOMPARE(texts(pref), numbered(QStringLiteral("old")));
}

void TestSettingsStore::saveFallingShortKeepsEarlierValues()
{
    SettingsStore pref;
    identify(pref);
    setTexts(pref, numbered(QStringLiteral("old")));
    pref.save();

    // "Default Save Dir" is too long for the space left; the three values before it fit. The
    // copy that is checked before the file is replaced falls short at it, so the file gets
    // the values before it and keeps the old text of the rest.
    QStringList wanted = numbered(QStringLiteral("new"));
    // 16384 characters cannot fit under the 4096-byte limit set below.
    wanted[3] = QString(16384, u'x');
    setTexts(pref, wanted);
    QString error;
    {
        // If active() reports the limit could not be set, the test is skipped; the object's life
        // ends with this block, before the loads below.
        FileSizeLimit limit(4096);
        if (!limit.active())
            QSKIP("cannot limit the file size");
        error = errorOf([&] { pref.save(); });
    }

    QCOMPARE(error, QStringLiteral("Failed to set data for 'Default Save Dir'"));
    // For this case: new0, new1, new2, then old3..old9.
    const QStringList expected
        = numbered(QStringLiteral("new")).mid(0, 3) + numbered(QStringLiteral("old")).mid(3);
    // Regression: QSettings kept the unsaved value in its cache and served it to later reads.
    pref.load();
    QCOMPARE(texts(pref), expected);
    SettingsStore fresh;
    identify(fresh);
    fresh.load();
    QCOMPARE(texts(fresh), expected);
    // Only the settings file remains, with no temporary or damaged copy beside it.
    QCOMPARE(QDir(vendorFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Trawlix.ini")});
}

void TestSettingsStore::textThatCannotBeStoredGivesSetDataFailure()
{
    // A lone UTF-16 surrogate has no UTF-8 form; QSettings would write something else.
    SettingsStore pref;
    identify(pref);
    QStringList wanted = numbered(QStringLiteral("new"));
    // Index 2 is "Default Open Dir", the name the error must give.
    wanted[2] = QStringLiteral("C:") + QChar(0xD800);
    setTexts(pref, wanted);

    QCOMPARE(errorOf([&] { pref.save(); }),
             QStringLiteral("Failed to set data for 'Default Open Dir'"));
    pref.load();
    // No file existed before, so only new0 and new1, written ahead of the failing value, are read
    // back; the rest were never stored and read as empty.
    QCOMPARE(texts(pref), QStringList({"new0", "new1", "", "", "", "", "", "", "", ""}));
}

void TestSettingsStore::emptyNamesTouchNothing_data()
{
    QTest::addColumn<QString>("vendorName");
    QTest::addColumn<QString>("programName");
    QTest::newRow("no vendor") << QString() << program;
    QTest::newRow("no program name") << vendor << QString();
    QTest::newRow("neither") << QString() << QString();
}

void TestSettingsStore::emptyNamesTouchNothing()
{
    QFETCH(QString, vendorName);
    QFETCH(QString, programName);
    SettingsStore pref;
    // The root folder is never created, so any write there would show up in the check below.
    pref.setRoot(m_dir->filePath(QStringLiteral("root")));
    pref.vendor = vendorName;
    pref.programName = programName;
    setTexts(pref, numbered(QStringLiteral("kept")));

    pref.load();
    pref.save();

    QCOMPARE(texts(pref), numbered(QStringLiteral("kept")));
    // With either name empty, load and save change no property and create nothing, not even the
    // root.
    QVERIFY(!QFileInfo::exists(pref.root()));
}

// Runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
