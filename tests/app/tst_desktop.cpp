// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/checkedfiledialog.h"
#include "app/filefilter.h"
#include "app/helpviewer.h"
#include "app/mainwindow.h"
#include "app/realdesktop.h"
#include "common/trawlixerror.h"
#include "prefs/preferencesdialog.h"
#include "support/scripteddesktop.h"
#include "support/toplevelwindows.h"
#include "support/unprivileged.h"

#include "testpaths.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <memory>

#include <sys/stat.h>

namespace {

QString sourceHelpFile()
{
    return QStringLiteral(TRAWLIX_FIXTURES_DIR "/../../resources/Trawlix.hlp");
}

} // namespace

// The real desktop services: file filters, the folder dialog, the help file and its window,
// the clipboard.
class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void barFilterBecomesNameFilters_data();
    void barFilterBecomesNameFilters();
    void fileDialogOpensOnItsFilter_data();
    void fileDialogOpensOnItsFilter();
    void fileDialogDecides_data();
    void fileDialogDecides();

    void helpFileIsLookedForInOrder();
    void helpFileHasItsTopics_data();
    void helpFileHasItsTopics();
    void helpFileLiesNextToTheProgram();
    void helpNamesEveryCommandAndPreference();
    void helpWindowOpensOnTheTopicAndIsReused();

    void clipboardTakesTheText();
    void folderDialogStartsInTheFolderAndGivesTheChosenOne();
    void scriptedDesktopAnswersInOrderAndCancelsTheRest();

private:
    QString m_savedCurrent;
    QTemporaryDir m_config; // where Qt's file dialog keeps its history in these tests
};

void TestDesktop::initTestCase()
{
    // The working directory is saved once so that cleanup can put it back after tests that change
    // it, such as helpFileIsLookedForInOrder and helpWindowOpensOnTheTopicAndIsReused.
    m_savedCurrent = QDir::currentPath();
    QVERIFY(m_config.isValid());
    // This is set before any dialog exists, so every dialog in this run keeps its settings under
    // the temporary directory, which is removed with the test object.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestDesktop::cleanup()
{
    // The directory is restored before the window check, because a failing QVERIFY2 returns at
    // once and would otherwise leave the next test running in a deleted temporary folder.
    QDir::setCurrent(m_savedCurrent);
    // Any top-level window still alive after a test fails that test and is named in the message,
    // so each test must close and delete what it opens.
    const QStringList left = trawlix::leftoverTopLevelWindows();
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
}

// Each filter is a bar-separated run of description|patterns pairs. The expected name filter is
// the description with the pattern part in parentheses, where semicolons become spaces and "*.*"
// becomes "*".
void TestDesktop::barFilterBecomesNameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("nameFilters");
    // The trailing bar adds no empty fourth filter, and "All Files (*.*)|*.*" comes out as "All
    // Files (*)".
    QTest::newRow("open dialog")
        << "Text files (*.TXT)|*.TXT|HTML files (*.HTM)|*.HTM|All Files (*.*)|*.*|"
        << QStringList{"Text files (*.TXT)", "HTML files (*.HTM)", "All Files (*)"};
    QTest::newRow("delimited text") << "text (*.txt)|*.txt" << QStringList{"text (*.txt)"};
    QTest::newRow("web page") << "HTML (*.htm)|*.htm" << QStringList{"HTML (*.htm)"};
    // A description with no parentheses gets the patterns appended: "Pages|*.htm;*.html" becomes
    // "Pages (*.htm *.html)".
    QTest::newRow("description without patterns")
        << "Pages|*.htm;*.html" << QStringList{"Pages (*.htm *.html)"};
    // The description's own parenthesised list is replaced by the pattern part, so "(*.htm)" turns
    // into "(*.htm *.html)".
    QTest::newRow("description naming other patterns")
        << "Web (*.htm)|*.htm;*.html" << QStringList{"Web (*.htm *.html)"};
    // An empty filter gives no name filters at all, not one empty entry.
    QTest::newRow("empty") << "" << QStringList{};
}

void TestDesktop::barFilterBecomesNameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, nameFilters);
    QCOMPARE(trawlix::nameFiltersFromBarFilter(filter), nameFilters);
}

namespace {

// Answers every message box that opens while it lives, and keeps their texts.
class BoxAnswerer
{
public:
    // A zero-interval timer fires each time any event loop runs, including the nested loop of a
    // modal box's exec. This lets the answerer click boxes that the code under test opens and
    // waits on synchronously.
    explicit BoxAnswerer(QMessageBox::StandardButton answer)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // A box can stay visible and modal for a moment after its button is clicked, until its
            // loop returns. Remembering it stops a second tick from recording and clicking the
            // same box again.
            if (!box || !box->isVisible() || m_answered.contains(box))
                return;
            // The box is recorded before the click, because the click ends the box's loop and
            // control goes back to the code that opened it.
            m_answered << box;
            texts << box->text();
            // If the box has no button of the requested kind, its first button is clicked, so that
            // no box is ever left waiting.
            QAbstractButton *button = box->button(answer);
            (button ? button : box->buttons().value(0))->click();
        });
        // The timer starts in the constructor and stops when the object is destroyed. The answerer
        // must therefore exist before the call that opens a box, and it answers nothing once its
        // scope ends.
        m_timer.start(0);
    }

    // Each answered box's text is kept once, in the order the boxes appeared.
    QStringList texts;

private:
    QTimer m_timer;
    // These pointers are only compared with the active modal widget and are never dereferenced.
    QList<QMessageBox *> m_answered;
};

} // namespace

void TestDesktop::fileDialogOpensOnItsFilter_data()
{
    // Counted from 1, as the window gives it: Add Files and Remove Files ask for the third.
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("selected");
    QTest::newRow("first") << 1 << "Text files (*.TXT)";
    QTest::newRow("second") << 2 << "HTML files (*.HTM)";
    // The third filter is the converted "All Files (*.*)", shown as "All Files (*)".
    QTest::newRow("third, as Add Files asks") << 3 << "All Files (*)";
}

// The dialog is never shown. Reading the selected filter right after construction proves that the
// constructor itself applies filterIndex, taken as counted from 1.
void TestDesktop::fileDialogOpensOnItsFilter()
{
    QFETCH(int, filterIndex);
    QFETCH(QString, selected);
    trawlix::FileDialogSetup setup;
    setup.title = QStringLiteral("Title");
    setup.filter
        = QStringLiteral("Text files (*.TXT)|*.TXT|HTML files (*.HTM)|*.HTM|All Files (*.*)|*.*|");
    setup.filterIndex = filterIndex;
    setup.multiSelect = true;
    // Sets up an open-mode dialog with multi-selection on.
    trawlix::CheckedFileDialog dialog(nullptr, setup, QFileDialog::AcceptOpen);
    QCOMPARE(dialog.selectedNameFilter(), selected);
}

void TestDesktop::fileDialogDecides_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("accepted");
    // The expected question is matched with contains, so a row names only a telling part of the
    // box text.
    QTest::addColumn<QString>("question"); // a part of the one box shown, or empty for none
    QTest::addColumn<QString>("folder");   // the folder the dialog shows afterwards

    // Answers are kept as plain ints in the data table and cast back to StandardButton where the
    // answerer is made.
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    // Regression: the open dialogs refused files that cannot be written, also those that
    // cannot be read ("read-only"), and a typed folder as "write-protected".
    QTest::newRow("open, readable file that cannot be written")
        << false << "readonly.txt" << no << true << ""
        << "";
    // When opening, no row asks anything: a file that cannot be read or written is still accepted
    // as typed.
    QTest::newRow("open, unreadable file") << false << "unreadable.txt" << no << true << ""
                                           << "";
    QTest::newRow("open, file in a write-protected folder")
        << false << "locked/inside.txt" << no << true << ""
        << "";
    // A typed folder is never accepted. The dialog moves into it instead, which the folder column
    // checks.
    QTest::newRow("open, typed folder") << false << "locked" << no << false << ""
                                        << "locked";
    QTest::newRow("save, typed folder") << true << "locked" << no << false << ""
                                        << "locked";
    // Yes is clicked, yet the row expects refusal: for a read-only target the box is shown and the
    // dialog stays open whatever the answer.
    QTest::newRow("save, read-only file")
        << true << "readonly.txt" << yes << false << "\nThis file is read-only.\n"
        << "";
    QTest::newRow("save, file in a write-protected folder")
        << true << "locked/inside.txt" << yes << false << "\nThis folder is write-protected.\n"
        << "";
    // For a new file the answer decides the outcome: Yes accepts the typed path, and No keeps the
    // dialog open.
    QTest::newRow("save, new file, created")
        << true << "new.txt" << yes << true
        << "\nThis file does not exist.\nDo you want to create it?"
        << "";
    QTest::newRow("save, new file, not created")
        << true << "new.txt" << no << false
        << "\nThis file does not exist.\nDo you want to create it?"
        << "";
    // Replacing an existing, writable file asks once and accepts on Yes.
    QTest::newRow("save, existing file replaced")
        << true << "plain.txt" << yes << true << "already exists"
        << "";
}

void TestDesktop::fileDialogDecides()
{
    RUN_AS_UNPRIVILEGED_USER(); // root may write what is read-only to everyone else
    QFETCH(bool, save);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, accepted);
    QFETCH(QString, question);
    QFETCH(QString, folder);

    QTemporaryDir dir;
    // Each file is created empty and then given its permission bits by name. The QFile closes when
    // the lambda returns.
    auto make = [&dir](const char *name, mode_t mode) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(::chmod(QFile::encodeName(file.fileName()).constData(), mode) == 0);
    };
    // The folder is made first and is still writable here, so that locked/inside.txt can be
    // created in it before it is protected.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    make("plain.txt", 0644);
    make("readonly.txt", 0444);
    make("unreadable.txt", 0000);
    make("locked/inside.txt", 0644);
    const QByteArray locked = QFile::encodeName(dir.filePath(QStringLiteral("locked")));
    // At 0555 the folder can be listed and entered but not written, which is the write-protected
    // case.
    QVERIFY(::chmod(locked.constData(), 0555) == 0);
    // The guard is declared after dir and so is destroyed before it. Write permission comes back
    // just before QTemporaryDir removes the folder's contents.
    const auto unlock = qScopeGuard([&locked] { ::chmod(locked.constData(), 0755); });

    trawlix::FileDialogSetup setup;
    setup.title = QStringLiteral("Title");
    setup.initialDir = dir.path();
    setup.filter = QStringLiteral("text (*.txt)|*.txt");
    setup.defaultExt = QStringLiteral(".txt");
    // Multi-selection is turned on only for open dialogs, as a save dialog takes a single name.
    setup.multiSelect = !save;
    trawlix::CheckedFileDialog dialog(nullptr, setup,
                                      save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.show();
    // accepted is emitted only when the dialog's check lets it close, so the spy counts real
    // acceptances.
    QSignalSpy taken(&dialog, &QDialog::accepted);
    const QString path = dir.filePath(typed);
    // The full path goes into the dialog's name box as a user would type it, and accept then reads
    // it from there.
    dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
    {
        // The answerer is scoped to the accept call, so its timer is stopped before the later
        // checks and the close.
        BoxAnswerer answerer{QMessageBox::StandardButton(answer)};
        // accept runs synchronously. Any message box it opens runs its own loop, and the
        // answerer's timer clicks the box during that loop.
        dialog.accept(); // what Return or the dialog's Open / Save button does
        // At most one box may appear, and none where the row expects none.
        QCOMPARE(answerer.texts.size(), question.isEmpty() ? 0 : 1);
        if (!question.isEmpty())
            QVERIFY2(answerer.texts.first().contains(question), qPrintable(answerer.texts.first()));
    }
    QCOMPARE(taken.count(), accepted ? 1 : 0);
    if (accepted)
        QCOMPARE(dialog.selectedFiles(), QStringList{path});
    if (!folder.isEmpty()) {
        // Opened, the folder leaves the name box empty.
        QCOMPARE(dialog.directory().absolutePath(), dir.filePath(folder));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text(), QString());
    }
    dialog.close();
}

void TestDesktop::helpFileIsLookedForInOrder()
{
    QTemporaryDir working;
    QTemporaryDir program;
    QTemporaryDir installed;
    // An empty file is enough, because locate is satisfied by the file's presence alone.
    auto put = [](const QTemporaryDir &dir) {
        QFile file(dir.filePath(QStringLiteral("Trawlix.hlp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    };
    const QStringList folders = {working.path(), program.path(), installed.path()};
    const QString name = QStringLiteral("Trawlix.hlp");

    // The name is not in any folder yet, so the result is an empty string.
    QCOMPARE(HelpViewer::locate(name, folders), QString());
    // The file is added from the last folder to the first. Each new copy must then win over those
    // in later folders.
    put(installed);
    QCOMPARE(HelpViewer::locate(name, folders), installed.filePath(name));
    put(program);
    QCOMPARE(HelpViewer::locate(name, folders), program.filePath(name));
    put(working);
    QCOMPARE(HelpViewer::locate(name, folders), working.filePath(name));
    // A full path is taken as it stands.
    QCOMPARE(HelpViewer::locate(installed.filePath(name), {}), installed.filePath(name));

    // The working directory comes first.
    QVERIFY(QDir::setCurrent(working.path()));
    // Only the first two search folders are checked: the working directory, then the program's own
    // folder.
    QCOMPARE(HelpViewer::searchFolders().first(), QDir::currentPath());
    QCOMPARE(HelpViewer::searchFolders().value(1), QCoreApplication::applicationDirPath());
}

void TestDesktop::helpFileHasItsTopics_data()
{
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("heading");
    QTest::newRow("contents") << int(trawlix::HelpContents) << "Contents";
    QTest::newRow("topic 1: preferences") << 1 << "Preferences";
}

// The heading must appear after its anchor in the file, and the anchor must be written exactly as
// <a name="..."></a>.
void TestDesktop::helpFileHasItsTopics()
{
    QFETCH(int, topic);
    QFETCH(QString, heading);
    QFile file(sourceHelpFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // anchorFor maps a topic number to its anchor name, for example 1 to "topic1" and HelpContents
    // to "contents", as the help window test also shows.
    const QString anchor = QStringLiteral("<a name=\"%1\"></a>").arg(HelpViewer::anchorFor(topic));
    const qsizetype at = html.indexOf(anchor);
    QVERIFY2(at >= 0, qPrintable(anchor));
    QVERIFY(html.indexOf(heading, at) > at);
    // Every link inside the file leads to an anchor it has.
    qsizetype link = 0;
    while ((link = html.indexOf(QStringLiteral("href=\"#"), link)) >= 0) {
        // Seven is the length of href="#, so link now points at the first character of the target.
        // In href="#topic1" the target read is topic1.
        link += 7;
        const QString target = html.mid(link, html.indexOf(QLatin1Char('"'), link) - link);
        QVERIFY2(html.contains(QStringLiteral("<a name=\"%1\">").arg(target)), qPrintable(target));
    }
}

// The copy placed next to the built program must match the source help file byte for byte.
void TestDesktop::helpFileLiesNextToTheProgram()
{
    QFile built(QStringLiteral(TRAWLIX_BINARY_DIR "/src/gui/app/Trawlix.hlp"));
    QFile source(sourceHelpFile());
    QVERIFY(built.open(QIODevice::ReadOnly));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QCOMPARE(built.readAll(), source.readAll());
}

namespace {

// topLevelWidgets lists hidden widgets too, so a viewer that is closed but not yet deleted still
// counts here.
QList<HelpViewer *> helpWindows()
{
    QList<HelpViewer *> viewers;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *viewer = qobject_cast<HelpViewer *>(widget))
            viewers << viewer;
    }
    return viewers;
}

} // namespace

// The help file is copied into a fresh working directory, the first place searched, so that the
// bare name "Trawlix.hlp" finds this copy.
void TestDesktop::helpWindowOpensOnTheTopicAndIsReused()
{
    QTemporaryDir start;
    QVERIFY(QFile::copy(sourceHelpFile(), start.filePath(QStringLiteral("Trawlix.hlp"))));
    QVERIFY(QDir::setCurrent(start.path()));
    // The owner is held by pointer so that it can be destroyed partway through, while the help
    // window must live on.
    auto owner = std::make_unique<QWidget>();
    trawlix::RealDesktop desktop;

    // Topic 1 opens on the "topic1" anchor.
    desktop.showHelp(owner.get(), QStringLiteral("Trawlix.hlp"), 1);
    QList<HelpViewer *> viewers = helpWindows();
    QCOMPARE(viewers.size(), 1);
    HelpViewer *viewer = viewers.first();
    QVERIFY(viewer->isVisible());
    // A window of its own: no dialog modal to the asking window blocks it.
    QCOMPARE(viewer->parentWidget(), nullptr);
    QCOMPARE(viewer->browser()->source().fragment(), QStringLiteral("topic1"));
    // The source is the copy in the working directory, which shows that the working directory was
    // searched first.
    QCOMPARE(viewer->browser()->source().toLocalFile(),
             start.filePath(QStringLiteral("Trawlix.hlp")));
    // Read as HTML, whatever the file's name says.
    QVERIFY(viewer->browser()->toPlainText().contains(QStringLiteral("Set Maximum List Length")));
    QVERIFY(!viewer->browser()->toPlainText().contains(QStringLiteral("<h2>")));

    // A second request must reuse the same window and only move it to the contents anchor.
    desktop.showHelp(owner.get(), QStringLiteral("Trawlix.hlp"), trawlix::HelpContents);
    QCOMPARE(helpWindows(), viewers);
    QCOMPARE(viewer->browser()->source().fragment(), QStringLiteral("contents"));

    // Regression: opened from the preferences dialog, it vanished with the dialog.
    owner.reset();
    QCOMPARE(helpWindows(), viewers);
    QVERIFY(viewer->isVisible());

    viewer->close(); // deletes itself
    // QTRY_VERIFY runs the event loop until the viewer has gone from the top-level list, so the
    // leftover check in cleanup passes.
    QTRY_VERIFY(helpWindows().isEmpty());
}

void TestDesktop::clipboardTakesTheText()
{
    trawlix::RealDesktop desktop;
    // The CR LF line ends must reach the clipboard unchanged.
    const QString text = QStringLiteral("a@example.com\r\nb@example.com\r\n");
    desktop.setClipboardText(text);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

void TestDesktop::folderDialogStartsInTheFolderAndGivesTheChosenOne()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("mail")));
    trawlix::FileDialogSetup setup;
    setup.title = QStringLiteral("Select a Folder to Add Addresses From");
    setup.initialDir = dir.path();
    QString title;
    QString shownFolder;
    bool foldersOnly = false;
    // Runs inside the dialog's own event loop, once it is up.
    QTimer::singleShot(0, this, [&] {
        // The lambda runs only if the active modal widget is a QFileDialog. Otherwise it leaves
        // everything as it is.
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        shownFolder = dialog->directory().absolutePath();
        foldersOnly = dialog->fileMode() == QFileDialog::Directory;
        // This selects the "mail" subfolder, which openFolder must then return in full.
        dialog->selectFile(dir.filePath(QStringLiteral("mail")));
        static_cast<QDialog *>(dialog)->accept(); // the dialog's own check runs
    });
    trawlix::RealDesktop desktop;
    // openFolder blocks in the dialog's loop, where the single-shot lambda records the dialog's
    // state and accepts it.
    QCOMPARE(desktop.openFolder(nullptr, setup), dir.filePath(QStringLiteral("mail")));
    QCOMPARE(title, setup.title);
    // The dialog must open in setup.initialDir.
    QCOMPARE(shownFolder, dir.path());
    // Directory mode means only folders can be chosen.
    QVERIFY(foldersOnly);
}

// The scripted desktop is what every GUI test answers through: it must answer in order,
// cancel what nobody answered, and fail the clipboard only when told to.
void TestDesktop::scriptedDesktopAnswersInOrderAndCancelsTheRest()
{
    trawlix::ScriptedDesktop desktop;
    // Answers are queued per kind of call and each answer is used once, in the order it was
    // queued.
    desktop.answerConfirm(true);
    desktop.answerConfirm(false);
    desktop.answerSaveFile(QStringLiteral("/tmp/list.txt"));
    desktop.answerOpenFolder(QStringLiteral("/tmp/mail"));
    desktop.answerInput(QString(300, QLatin1Char('a')));
    // Nothing has been asked yet, so the answers are not all used.
    QVERIFY(!desktop.allAnswersUsed());

    QVERIFY(desktop.confirm(nullptr, QStringLiteral("first")));
    QVERIFY(!desktop.confirm(nullptr, QStringLiteral("second")));
    // With no confirm answer left, the question is treated as No.
    QVERIFY(!desktop.confirm(nullptr, QStringLiteral("unanswered")));
    trawlix::FileDialogSetup setup;
    setup.title = QStringLiteral("Save as Delimited Text Document?");
    setup.initialDir = QStringLiteral("/tmp");
    setup.filter = QStringLiteral("text (*.txt)|*.txt");
    setup.defaultExt = QStringLiteral(".txt");
    QCOMPARE(desktop.saveFile(nullptr, setup), QStringLiteral("/tmp/list.txt"));
    // Once its one answer is used, a second save returns an empty path, as a cancel does.
    QCOMPARE(desktop.saveFile(nullptr, setup), QString());
    // No open-files answer was queued, so the call gives an empty list.
    QCOMPARE(desktop.openFiles(nullptr, setup), QStringList());
    QCOMPARE(desktop.openFolder(nullptr, setup), QStringLiteral("/tmp/mail"));
    QCOMPARE(desktop.openFolder(nullptr, setup), QString());
    // The queued input of 300 characters comes back cut to 255.
    QCOMPARE(desktop
                 .inputLine(nullptr, QStringLiteral("Email Address Trawlix"),
                            QStringLiteral("Add to list"))
                 .size(),
             255);
    desktop.error(nullptr, QStringLiteral("Cannot open clipboard."));
    // Every queued answer has now been used, whether or not later calls went unanswered.
    QVERIFY(desktop.allAnswersUsed());

    // Questions are recorded in order, including the unanswered one.
    QCOMPARE(desktop.questions(), (QStringList{"first", "second", "unanswered"}));
    QCOMPARE(desktop.errors(), QStringList{QStringLiteral("Cannot open clipboard.")});
    // Each call keeps the setup it was given, so tests can check titles, folders, filters and
    // default extensions.
    const QList<trawlix::DesktopCall> saves = desktop.calls(trawlix::DesktopCall::Kind::SaveFile);
    QCOMPARE(saves.size(), 2);
    QCOMPARE(saves[0].title, setup.title);
    QCOMPARE(saves[0].folder, setup.initialDir);
    QCOMPARE(saves[0].filter, setup.filter);
    QCOMPARE(saves[0].defaultExt, setup.defaultExt);
    // The unanswered calls are the third confirm, the second save, the open-files call and the
    // second folder.
    QCOMPARE(desktop.unanswered().size(), 4); // a question, a save, an open and a folder

    // Until failClipboard is called, the scripted desktop writes to the real clipboard.
    desktop.setClipboardText(QStringLiteral("x@example.com\r\n"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("x@example.com\r\n"));
    desktop.failClipboard();
    // After failClipboard, setting text throws TrawlixError and leaves the clipboard as it was.
    QVERIFY_THROWS_EXCEPTION(trawlix::TrawlixError, desktop.setClipboardText(QStringLiteral("y")));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("x@example.com\r\n"));
}

void TestDesktop::helpNamesEveryCommandAndPreference()
{
    QFile file(sourceHelpFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextDocument page;
    page.setHtml(QString::fromUtf8(file.readAll()));
    // The page is parsed as HTML and turned into plain text. simplified then folds every run of
    // whitespace into one space, so a caption that wraps across lines in the file still matches.
    const QString help = page.toPlainText().simplified();
    // A caption as the help writes it: no access key, no "...", single spaces.
    const auto plain = [](QString caption) {
        caption.remove(u'&');
        if (caption.endsWith(QLatin1String("...")))
            caption.chop(3);
        return caption.simplified();
    };

    QTemporaryDir settings;
    trawlix::ScriptedDesktop desktop;
    QStringList missing;
    {
        // The window is built with the scripted desktop and a throwaway settings folder and is
        // never shown, because only its captions are read.
        MainWindow form(desktop, settings.path());
        // Both the menu titles and the text of every action that is not a separator must appear in
        // the help.
        for (const QMenu *menu : form.findChildren<QMenu *>()) {
            if (!help.contains(plain(menu->title())))
                missing << plain(menu->title());
            for (const QAction *action : menu->actions()) {
                if (!action->isSeparator() && !help.contains(plain(action->text())))
                    missing << plain(action->text());
            }
        }
        // This is built with the form as parent. Being declared later, it is destroyed before the
        // form when the block ends.
        PreferencesDialog preferences(QDir::currentPath(), desktop, &form);
        QStringList captions;
        for (const QAbstractButton *button : preferences.findChildren<QAbstractButton *>())
            captions << button->text();
        for (const QGroupBox *group : preferences.findChildren<QGroupBox *>())
            captions << group->title();
        for (const QTabWidget *tabs : preferences.findChildren<QTabWidget *>()) {
            for (int index = 0; index < tabs->count(); ++index)
                captions << tabs->tabText(index);
        }
        // Only labels with a buddy are checked, because those are the ones that name an input.
        for (const QLabel *label : preferences.findChildren<QLabel *>()) {
            if (label->buddy())
                captions << label->text();
        }
        for (const QString &caption : captions) {
            // Buttons with no text give an empty caption and are skipped.
            if (!plain(caption).isEmpty() && !help.contains(plain(caption)))
                missing << plain(caption);
        }
    }
    // A caption used in several places is reported once.
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(" | "))));
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
