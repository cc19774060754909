// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "decode/fixturefiles.h"
#include "list/addresslistmodel.h"
#include "list/tabbedlistview.h"
#include "prefs/preferencesdialog.h"
#include "settings/settingsstore.h"
#include "support/mainwindowfixture.h"
#include "support/preferencescontrols.h"
#include "support/scripteddesktop.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringListModel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using trawlix::MainWindowProbe;

using trawlix::DesktopCall;
using trawlix::nineSettings;
using trawlix::readNineSettings;
using trawlix::ScriptedDesktop;
using trawlix::writeNineSettings;

namespace {

// The nine settings in the store's order: autosave, columns, openFrom, saveTo, delimiter,
// maximise, numbers, textId, listMax.
using Nine = QStringList;

// The tenth setting, beside the nine above.
QString readDecode(const QString &root)
{
    // Builds and loads a store for `root` on each call, so the value read is the one saved under
    // `root`, which tests compare apart from the window's own settings object.
    auto pref = trawlix::programStore(root);
    pref->load();
    return pref->decode;
}

void writeDecode(const QString &root, const QString &text)
{
    // Loading before the change means save() writes the other values as they were loaded, with
    // only decode replaced.
    auto pref = trawlix::programStore(root);
    pref->load();
    pref->decode = text;
    pref->save();
}

// Chooses File > Preferences and lets `act` work on the dialog while it is shown; a dialog
// that `act` leaves open is cancelled. Returns whether the dialog was shown.
bool choosePreferences(MainWindow &form, const std::function<void(PreferencesDialog &)> &act)
{
    // Set only inside the timer once a visible dialog is found. It stays false when the action
    // returns without ever showing one.
    bool shown = false;
    // A zero-delay single shot fires on the first pass of an event loop after trigger() starts,
    // which is the dialog's own loop while it is open. If trigger() returns without running one,
    // the timer is destroyed unfired.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        PreferencesDialog *dialog = form.findChild<PreferencesDialog *>();
        if (!dialog || !dialog->isVisible())
            return;
        shown = true;
        act(*dialog);
        // A dialog that `act` leaves open is rejected here so that trigger() can come back instead
        // of waiting on the dialog.
        if (dialog->isVisible())
            dialog->reject();
    });
    timer.start(0);
    MainWindowProbe(form).action("editPreferences")->trigger();
    return shown;
}

// Opens `folder` in a directory list the way the user does: highlight, then Enter.
void openFolder(DirectoryList *list, const QString &folder)
{
    // The folder lists are read as showing a QFileSystemModel, whose index(path) gives the row for
    // a folder path.
    auto *model = qobject_cast<QFileSystemModel *>(list->model());
    list->setCurrentIndex(model->index(folder));
    // Enter on the highlighted row opens it. The tests then see the working directory moved to
    // that folder.
    QTest::keyClick(list, Qt::Key_Return);
}

void clickChoice(RadioGroup *group, int index)
{
    // `index` counts the radio buttons in findChildren order, so 0 is the first button the group
    // owns.
    group->findChildren<QRadioButton *>().at(index)->click();
}

} // namespace

// File > Preferences through the main window: what Close stores and applies, what Cancel
// leaves alone, refusals and errors.
class TestPreferences : public QObject, protected trawlix::MainWindowFixture<>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void closeUntouchedNormalises_data();
    void closeUntouchedNormalises();
    void closeStoresEveryChange();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void oneColumnAppliesAtOnce();
    void badStoredTextShowsErrorAndNoDialog_data();
    void badStoredTextShowsErrorAndNoDialog();
    void unusableNumberOpensWithTheDefault_data();
    void unusableNumberOpensWithTheDefault();
    void refusedWhileScanning();
    void helpAfterOpeningAFolder();
    void decodeBoxStoredAndApplied();

private:
    // Queues `path` with Add Files and scans it; the address list afterwards.
    QStringList scanAdding(MainWindow &form, const QString &path);

    // The window on the stored settings the tests begin with; not shown.
    MainWindow *start();

    // Side by side in the fixture's m_start; the first is the working directory.
    QString m_startPath;
    // The folders stored as openFrom and saveTo. Each has an "inner" subfolder made in init for
    // the folder lists to open.
    QString m_open;
    QString m_save;
};

void TestPreferences::initTestCase()
{
    MainWindowFixture::initTestCase();
}

void TestPreferences::init()
{
    MainWindowFixture::init();
    // Compared with the working directory, which names no symbolic links.
    const QDir folders(QFileInfo(m_start->path()).canonicalFilePath());
    // mkpath makes parents too, so "open/inner" also creates "open".
    for (const char *name : {"start", "open/inner", "save/inner"})
        QVERIFY(folders.mkpath(QLatin1String(name)));
    m_startPath = folders.filePath(QStringLiteral("start"));
    m_open = folders.filePath(QStringLiteral("open"));
    m_save = folders.filePath(QStringLiteral("save"));
    // Each test starts in "start". A later working directory equal to a stored folder shows that a
    // folder list moved it there.
    QVERIFY(QDir::setCurrent(m_startPath));
}

void TestPreferences::cleanup()
{
    MainWindowFixture::cleanup();
}

MainWindow *TestPreferences::start()
{
    // Baseline written before the window is made: 3 columns, delimiter 0, textId 0, listMax 5000,
    // and the yes/no settings empty.
    writeNineSettings(m_root->path(), {"", "3", m_open, m_save, "0", "", "", "0", "5000"});
    makeWindow();
    return m_form.get();
}

void TestPreferences::closeUntouchedNormalises_data()
{
    QTest::addColumn<Nine>("stored");
    QTest::addColumn<Nine>("closed");
    // The number of columns the address view shows after Close.
    QTest::addColumn<int>("columns");

    // Written while the program runs; start-up would keep such texts as they are, too.
    QTest::newRow("above the ranges")
        << Nine{"yes", "9", "open", "save", "7", "1", "Yes", "5", "40000"}
        << Nine{"", "5", "open", "save", "3", "", "Yes", "2", "5000"} << 5;
    // Lower ends: columns 0 becomes 1, textId -3 becomes -1 and listMax -40000 becomes 100, while
    // delimiter -1 is kept. "Yes " with a trailing space and "no" are both stored empty.
    QTest::newRow("below the ranges")
        << Nine{"Yes", "0", "open", "save", "-1", "Yes ", "no", "-3", "-40000"}
        << Nine{"Yes", "1", "open", "save", "-1", "", "", "-1", "100"} << 1;
    // The two folders are swapped here to show that Close stores whichever folders were loaded,
    // not the baseline's.
    QTest::newRow("already normal")
        << Nine{"", "2", "save", "open", "1", "Yes", "", "1", "250"}
        << Nine{"", "2", "save", "open", "1", "Yes", "", "1", "250"} << 2;
}

void TestPreferences::closeUntouchedNormalises()
{
    QFETCH(Nine, stored);
    QFETCH(Nine, closed);
    QFETCH(int, columns);
    // The data table holds the words "open" and "save" because the real folder paths exist only
    // once init has made them.
    auto resolve = [this](Nine values) {
        for (QString &value : values) {
            if (value == QLatin1String("open"))
                value = m_open;
            else if (value == QLatin1String("save"))
                value = m_save;
        }
        return values;
    };
    MainWindow *const form = start();
    writeNineSettings(m_root->path(), resolve(stored));

    QVERIFY(
        choosePreferences(*form, [](PreferencesDialog &dialog) { closeButton(dialog)->click(); }));

    // Close writes the normalised values to the file and also leaves them in the window's settings
    // object.
    QCOMPARE(readNineSettings(m_root->path()), resolve(closed));
    QCOMPARE(nineSettings(*MainWindowProbe(*form).settings()), resolve(closed));
    // The window's autosave and numbers flags follow whether the stored text is exactly "Yes".
    QCOMPARE(MainWindowProbe(*form).autosave(), closed.at(0) == QLatin1String("Yes"));
    QCOMPARE(MainWindowProbe(*form).numbers(), closed.at(6) == QLatin1String("Yes"));
    QCOMPARE(MainWindowProbe(*form).addressView()->columns(), columns);
    // Out-of-range values are corrected without any error or help call going to the desktop.
    QVERIFY(m_desktop->calls().isEmpty());
    // The open folder list was filled last and left the working directory on its folder.
    QCOMPARE(QDir::currentPath(), resolve(closed).at(2));
}

void TestPreferences::closeStoresEveryChange()
{
    MainWindow *const form = start();
    // The baseline has both yes/no settings empty, so each click below turns one on.
    QVERIFY(!MainWindowProbe(*form).autosave() && !MainWindowProbe(*form).numbers());
    const QString openInner = QDir(m_open).filePath(QStringLiteral("inner"));
    const QString saveInner = QDir(m_save).filePath(QStringLiteral("inner"));

    QVERIFY(choosePreferences(*form, [&](PreferencesDialog &dialog) {
        // One Down on listMax steps 5000 to 4900, and one Up on columns steps 3 to 4.
        QTest::keyClick(listMaxBox(dialog), Qt::Key_Down);
        QTest::keyClick(columnsBox(dialog), Qt::Key_Up);
        // The delimiter choice at index 2 is stored as "2", and the qualifier choice at index 1
        // lands in the textId slot as "1".
        clickChoice(delimiterGroup(dialog), 2);
        clickChoice(qualifierGroup(dialog), 1);
        autosaveBox(dialog)->click();
        numbersBox(dialog)->click();
        maximiseBox(dialog)->click();
        openFolder(openFolderList(dialog), openInner);
        openFolder(saveFolderList(dialog), saveInner);
        closeButton(dialog)->click();
    }));

    // Traced from the clicks above: each tick box stored as "Yes", 4 columns, the inner folders,
    // delimiter 2, textId 1, listMax 4900.
    const Nine expected = {"Yes", "4", openInner, saveInner, "2", "Yes", "Yes", "1", "4900"};
    QCOMPARE(readNineSettings(m_root->path()), expected);
    QCOMPARE(nineSettings(*MainWindowProbe(*form).settings()), expected);
    QVERIFY(MainWindowProbe(*form).autosave());
    QVERIFY(MainWindowProbe(*form).numbers());
    QCOMPARE(MainWindowProbe(*form).addressView()->columns(), 4);
    // Maximise waits for the next start.
    QVERIFY(!(form->windowState() & Qt::WindowMaximized));
    // The save folder list was opened last, so the working directory is left on its inner folder.
    QCOMPARE(QDir::currentPath(), saveInner);
}

void TestPreferences::cancelChangesNothing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void TestPreferences::cancelChangesNothing()
{
    QFETCH(bool, closeBox);
    MainWindow *const form = start();
    // The numbers value "x" is neither "Yes" nor empty. Cancel must leave even such text exactly
    // as stored.
    const Nine stored = {"Yes", "2", m_open, m_save, "3", "Yes", "x", "2", "1000"};
    writeNineSettings(m_root->path(), stored);
    // Reloading makes the window's settings match the file, and the flags are set by hand, so any
    // write by Cancel would show as a difference.
    MainWindowProbe(*form).settings()->load();
    MainWindowProbe(*form).autosave() = true;
    MainWindowProbe(*form).numbers() = true;
    const int columns = MainWindowProbe(*form).addressView()->columns();

    QVERIFY(choosePreferences(*form, [&](PreferencesDialog &dialog) {
        QTest::keyClick(listMaxBox(dialog), Qt::Key_Up);
        QTest::keyClick(columnsBox(dialog), Qt::Key_Down);
        clickChoice(delimiterGroup(dialog), 0);
        clickChoice(qualifierGroup(dialog), 0);
        autosaveBox(dialog)->click();
        numbersBox(dialog)->click();
        maximiseBox(dialog)->click();
        openFolder(openFolderList(dialog), QDir(m_open).filePath(QStringLiteral("inner")));
        openFolder(saveFolderList(dialog), QDir(m_save).filePath(QStringLiteral("inner")));
        // Stored columns are 2 and one Down gives 1, which shows the edits reached the dialog
        // before they are discarded.
        QCOMPARE(columnsBox(dialog)->value(), 1);
        if (closeBox)
            dialog.close();
        else
            cancelButton(dialog)->click();
    }));

    QCOMPARE(readNineSettings(m_root->path()), stored);
    QCOMPARE(nineSettings(*MainWindowProbe(*form).settings()), stored);
    QVERIFY(MainWindowProbe(*form).autosave());
    QVERIFY(MainWindowProbe(*form).numbers());
    QCOMPARE(MainWindowProbe(*form).addressView()->columns(), columns);
    QVERIFY(m_desktop->calls().isEmpty());
}

void TestPreferences::oneColumnAppliesAtOnce()
{
    MainWindow *const form = start();
    // Shown and exposed, so the column change is applied to a view that is on screen.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(MainWindowProbe(*form).addressView()->columns(), 3);

    QVERIFY(choosePreferences(*form, [](PreferencesDialog &dialog) {
        QTest::keyClick(columnsBox(dialog), Qt::Key_Down);
        QTest::keyClick(columnsBox(dialog), Qt::Key_Down);
        QTest::keyClick(columnsBox(dialog), Qt::Key_Down); // held at 1
        closeButton(dialog)->click();
    }));

    // Three Downs from 3 go to 2, then 1, then stay at 1, and the view takes that count on Close.
    QCOMPARE(MainWindowProbe(*form).addressView()->columns(), 1);
    QCOMPARE(readNineSettings(m_root->path()).at(1), QStringLiteral("1"));
}

void TestPreferences::badStoredTextShowsErrorAndNoDialog_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    // "gone" is a placeholder. The test swaps it for a missing folder inside the open folder, and
    // the error must name that path.
    QTest::newRow("Saveto vanished") << 3 << "gone"
                                     << "gone";
    QTest::newRow("Openfrom vanished") << 2 << "gone"
                                       << "gone";
}

void TestPreferences::badStoredTextShowsErrorAndNoDialog()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    MainWindow *const form = start();
    if (text == QLatin1String("gone")) {
        text = QDir(m_open).filePath(QStringLiteral("gone"));
        error = text;
    }
    Nine stored = readNineSettings(m_root->path());
    stored[field] = text;
    writeNineSettings(m_root->path(), stored);

    // The empty action never runs; the return value must show that no dialog appeared.
    QVERIFY(!choosePreferences(*form, [](PreferencesDialog &) {}));

    QCOMPARE(m_desktop->errors().size(), 1);
    QVERIFY2(m_desktop->errors().at(0).contains(error), qPrintable(m_desktop->errors().at(0)));
    QCOMPARE(readNineSettings(m_root->path()), stored);
    // No dialog object is left as a child of the window after the refusal.
    QVERIFY(!form->findChild<PreferencesDialog *>());
    // The tool panel stays enabled after the error, so the window is not left looking busy.
    QVERIFY(MainWindowProbe(*form).toolPanel()->isEnabled());
}

void TestPreferences::unusableNumberOpensWithTheDefault_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("saved"); // what Close stores: the default the dialog showed
    // Unreadable numbers show their defaults: "abc" for listMax shows 5000, an empty columns value
    // shows 3, "1 " with a trailing space for delimiter shows 0, and "two" for textId shows 0.
    QTest::newRow("Listmax") << 8 << "abc"
                             << "5000";
    QTest::newRow("Columns") << 1 << ""
                             << "3";
    QTest::newRow("Delimiter") << 4 << "1 "
                               << "0";
    QTest::newRow("Textid") << 7 << "two"
                            << "0";
}

void TestPreferences::unusableNumberOpensWithTheDefault()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, saved);
    MainWindow *const form = start();
    Nine stored = readNineSettings(m_root->path());
    stored[field] = text;
    writeNineSettings(m_root->path(), stored);

    // Cancel: the file stays as the user left it.
    QVERIFY(
        choosePreferences(*form, [](PreferencesDialog &dialog) { cancelButton(dialog)->click(); }));
    // Even the unusable text survives Cancel, byte for byte.
    QCOMPARE(readNineSettings(m_root->path()), stored);
    // Close: the value shown is stored.
    QVERIFY(
        choosePreferences(*form, [](PreferencesDialog &dialog) { closeButton(dialog)->click(); }));
    QCOMPARE(readNineSettings(m_root->path()).at(field), saved);
    // Unlike a missing folder, an unusable number raises no error.
    QVERIFY(m_desktop->errors().isEmpty());
}

void TestPreferences::refusedWhileScanning()
{
    MainWindow *const form = start();
    // Snapshot of the window's settings before the file is changed behind its back.
    const Nine before = nineSettings(*MainWindowProbe(*form).settings());
    // A change made behind the program's back: load() would pick it up.
    writeNineSettings(m_root->path(), {"", "3", m_open, m_save, "0", "", "", "0", "700"});
    // The busy flag is set by hand to stand for a scan in progress.
    MainWindowProbe(*form).busy() = true;

    QVERIFY(!choosePreferences(*form, [](PreferencesDialog &) {}));

    // The window's settings still match the snapshot, so the refusal comes before any reload of
    // the file.
    QCOMPARE(nineSettings(*MainWindowProbe(*form).settings()), before);
    QVERIFY(m_desktop->calls().isEmpty());
    QVERIFY(MainWindowProbe(*form).busy());
    MainWindowProbe(*form).busy() = false;
}

void TestPreferences::helpAfterOpeningAFolder()
{
    MainWindow *const form = start();
    QVERIFY(choosePreferences(*form, [&](PreferencesDialog &dialog) {
        openFolder(openFolderList(dialog), QDir(m_open).filePath(QStringLiteral("inner")));
        helpButton(dialog)->click();
    }));

    // Help is asked for once, with the file "Trawlix.hlp" and topic 1.
    const QList<DesktopCall> help = m_desktop->calls(DesktopCall::Kind::Help);
    QCOMPARE(help.size(), 1);
    QCOMPARE(help.at(0).text, QStringLiteral("Trawlix.hlp"));
    QCOMPARE(help.at(0).topic, 1);
    // The folder passed is the start folder, even though opening the inner folder moved the
    // working directory.
    QCOMPARE(help.at(0).folder, m_startPath);
}

QStringList TestPreferences::scanAdding(MainWindow &form, const QString &path)
{
    // The scripted desktop answers the open-files request made by Add Files with `path`.
    m_desktop->answerOpenFiles({path});
    MainWindowProbe(form).action("addFiles")->trigger();
    MainWindowProbe(form).action("scan")->trigger();
    // QTRY_VERIFY ends with a plain return on failure, which cannot compile in a function
    // returning QStringList. The lambda gives it a void function to return from.
    [&] { QTRY_VERIFY(!MainWindowProbe(form).busy()); }();
    return MainWindowProbe(form).addresses()->entries();
}

void TestPreferences::decodeBoxStoredAndApplied()
{
    // The same baseline as start(), but decode is also written before the window is made so
    // start-up reads it.
    writeNineSettings(m_root->path(), {"", "3", m_open, m_save, "0", "", "", "0", "5000"});
    // Any text switches decoding on at start-up; the box is ticked only for exactly "Yes".
    writeDecode(m_root->path(), QStringLiteral("yes"));
    makeWindow();
    MainWindow *const form = m_form.get();
    QVERIFY(MainWindowProbe(*form).decode());

    QVERIFY(choosePreferences(*form, [](PreferencesDialog &dialog) {
        // The box is unticked because "yes" is not exactly "Yes".
        QVERIFY(!decodeBox(dialog)->isChecked());
        decodeBox(dialog)->click();
        closeButton(dialog)->click();
    }));
    // Ticking and closing stores exactly "Yes".
    QCOMPARE(readDecode(m_root->path()), QStringLiteral("Yes"));
    QCOMPARE(MainWindowProbe(*form).settings()->decode, QStringLiteral("Yes"));
    QVERIFY(MainWindowProbe(*form).decode());

    // Writes `text` gzip-compressed into the start folder and returns its path. A failed write
    // ends the run with qFatal, since this lambda returns a value and QVERIFY's plain return
    // cannot be used in it.
    const auto writeGzip = [&](const QString &name, const QByteArray &text) {
        const QString path = QDir(m_startPath).filePath(name);
        QFile file(path);
        const QByteArray bytes = fixtures::compressed(fixtures::Filter::Gzip, text);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    };
    // With decoding on, the address inside the compressed file is found.
    QCOMPARE(scanAdding(*form, writeGzip(QStringLiteral("on.gz"), "Mail from inside@example.zz")),
             QStringList{"inside@example.zz"});

    QVERIFY(choosePreferences(*form, [](PreferencesDialog &dialog) {
        QVERIFY(decodeBox(dialog)->isChecked());
        decodeBox(dialog)->click();
        closeButton(dialog)->click();
    }));
    // Unticking stores an empty text, and the window's decode flag goes off.
    QCOMPARE(readDecode(m_root->path()), QString());
    QVERIFY(!MainWindowProbe(*form).decode());
    // Off: the compressed bytes are read as they stand, and hold no address.
    QCOMPARE(scanAdding(*form, writeGzip(QStringLiteral("off.gz"), "Mail from outside@example.zz")),
             QStringList{"inside@example.zz"});
    // The queue's last line reports the off.gz scan as completed, so the scan did run and simply
    // found nothing new.
    QCOMPARE(MainWindowProbe(*form).fileQueue()->stringList().last(),
             QDir(m_startPath).filePath(QStringLiteral("off.gz")) + " + Plus  - Scan Completed");
}

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
