// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gauge.h"
#include "app/mainwindow.h"
#include "app/progresswindow.h"
#include "app/statusline.h"
#include "export/filesizelimit.h"
#include "list/addresslistmodel.h"
#include "list/tabbedlistview.h"
#include "settings/settingsstore.h"
#include "support/exportbytes.h"
#include "support/mainwindowfixture.h"
#include "support/scripteddesktop.h"
#include "support/testfiles.h"
#include "support/unprivileged.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using trawlix::MainWindowProbe;

using trawlix::DesktopCall;
using trawlix::page;
using trawlix::readFile;
using trawlix::ScriptedDesktop;
using trawlix::writeFile;

namespace {

// The four addresses most rows export, in the list order every expected file follows.
// failedGuardsDoNothing takes a prefix of it with first(entries), so a count of 0 gives an empty
// list.
const QStringList Four
    = {QStringLiteral("alpha@example.com"), QStringLiteral("bravo@example.org"),
       QStringLiteral("charlie@example.net"), QStringLiteral("delta@example.com")};

// Bytes written into a file before a command runs, so the folder snapshot afterwards can show the
// file was left exactly as it was.
const QByteArray OldContent = "old list\r\n";

// Names and contents of the files in a folder, to show that nothing was touched.
QStringList folderContents(const QString &folder)
{
    // Each entry becomes "name=content", sorted by name and including hidden files. A snapshot
    // taken before a command and one taken after differ if any file was added, removed, renamed or
    // rewritten, including a temporary file left behind.
    QStringList contents;
    const QDir dir(folder);
    // Contents are read as Latin-1, which maps every byte to one character, so two files with
    // different bytes never give equal strings.
    for (const QString &name :
         dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        contents << name + QLatin1Char('=') + QString::fromLatin1(readFile(dir.filePath(name)));
    return contents;
}

// A scripted desktop that also tells when the save dialog opens.
class TracingDesktop : public ScriptedDesktop
{
public:
    // Hook run before the scripted answer is returned. ProgressTrace sets it to record the dialog
    // as a step; left empty, saveFile only forwards to the base class.
    std::function<void()> onSaveFile;

    // The hook runs first, so it sees the cursor and window state at the moment the command asks
    // for a file name. The result is then whatever answer the script has queued, or the base
    // class's cancel when none is.
    QString saveFile(QWidget *owner, const trawlix::FileDialogSetup &setup) override
    {
        if (onSaveFile)
            onSaveFile();
        return ScriptedDesktop::saveFile(owner, setup);
    }
};

// What a command shows of itself, in order: the save dialog, the tool panel going off and
// on, immediate repaints of the main window, the progress window appearing and going, and
// each new caption painted in it. Also the highest percentage the gauge was painted with.
class ProgressTrace : public QObject
{
public:
    // One filter watches three objects: the main window, its progress window and its tool panel,
    // all reached through MainWindowProbe. It also takes over the desktop's save-dialog hook. init
    // builds it after showWindow, so the window first appearing is never recorded. cleanup resets
    // it before the fixture's own cleanup runs.
    ProgressTrace(MainWindow *form, TracingDesktop *desktop)
        : m_form(form)
    {
        form->installEventFilter(this);
        MainWindowProbe(*form).progress()->installEventFilter(this);
        MainWindowProbe(*form).toolPanel()->installEventFilter(this);
        // The lambda captures this, so every dialog opened while the trace lives is written into
        // this trace's steps. It records whether an override cursor was set at that moment.
        desktop->onSaveFile = [this] {
            steps << (QApplication::overrideCursor() ? QStringLiteral("dialog, busy cursor")
                                                     : QStringLiteral("dialog"));
        };
    }

    // Steps in the order seen, with consecutive duplicates folded by add(). For example, repaint,
    // repaint, show records "main window repainted", "shown".
    QStringList steps;
    // Stays -1 unless the gauge was visible during a repaint of the progress window. The export
    // tests expect 100, meaning the gauge was painted at its end.
    int highestPercent = -1;

protected:
    // Only observes: it always returns false, so each event still reaches its target and the trace
    // never changes what the window does. The progress window is looked up on every event rather
    // than kept in a field.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        ProgressWindow *progress = MainWindowProbe(*m_form).progress();
        // UpdateRequest is the event a top-level widget gets when a pending repaint is carried
        // out. It is counted for the main window itself only, not for its children.
        if (watched == m_form && event->type() == QEvent::UpdateRequest)
            add(QStringLiteral("main window repainted"));
        else if (watched == MainWindowProbe(*m_form).toolPanel()
                 && event->type() == QEvent::EnabledChange)
            add(MainWindowProbe(*m_form).toolPanel()->isEnabled() ? QStringLiteral("panel on")
                                                                  : QStringLiteral("panel off"));
        else if (watched == progress && event->type() == QEvent::Show)
            add(QStringLiteral("shown"));
        else if (watched == progress && event->type() == QEvent::Hide)
            add(QStringLiteral("hidden"));
        else if (watched == progress && event->type() == QEvent::UpdateRequest
                 && progress->isVisible()) {
            // Captions are read when the visible progress window repaints, not when its text
            // changes. So only captions that were actually painted are recorded; a caption
            // replaced before any repaint never appears.
            const QString caption = progress->captionLabel()->text();
            // add() folds only neighbours, so m_lastCaption is what keeps a caption that is
            // repainted after another step from being recorded again. For example, caption, "main
            // window repainted", then the same caption gives two steps, not three.
            if (caption != m_lastCaption)
                add(caption);
            m_lastCaption = caption;
            // The percentage only counts while the gauge itself is visible, so a value set on a
            // hidden gauge never raises highestPercent.
            if (progress->gauge()->isVisible())
                highestPercent = std::max(highestPercent, progress->gauge()->percentDone());
        }
        return false;
    }

private:
    // Appends the step unless it equals the last one recorded. Equal steps separated by a
    // different one are both kept.
    void add(const QString &step)
    {
        if (steps.isEmpty() || steps.last() != step)
            steps << step;
    }

    MainWindow *m_form;
    // The last caption seen on a repaint. It is kept across steps from the other watched objects.
    QString m_lastCaption;
};

} // namespace

// The four File menu exports on the real main window, writing real files: their bytes, the
// save dialog they set up, what they show while they work, and how they fail.
class TestExportCommands : public QObject, protected trawlix::MainWindowFixture<TracingDesktop>
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once, then init and cleanup around every data row of every test.
    // Each row therefore gets a fresh window, save folder and trace.
    void initTestCase();
    void init();
    void cleanup();

    // Each pair works the same way: the _data function adds rows, and the test body runs once per
    // row with QFETCH reading its columns.
    void codeWrappers_data();
    void codeWrappers();
    void delimitedFiles_data();
    void delimitedFiles();
    void webPages_data();
    void webPages();
    void typedAddresses_data();
    void typedAddresses();
    void typedAddressReadsBackByTheDeclaredCharset_data();
    void typedAddressReadsBackByTheDeclaredCharset();
    void existingFileIsReplaced_data();
    void existingFileIsReplaced();
    void saveDialogSetUpAndCancel_data();
    void saveDialogSetUpAndCancel();
    void failedGuardsDoNothing_data();
    void failedGuardsDoNothing();
    void progressSteps_data();
    void progressSteps();
    void selectionPageAfterAnEarlyEnd_data();
    void selectionPageAfterAnEarlyEnd();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void longListsStreamInSlices_data();
    void longListsStreamInSlices();

private:
    // Counts drawn from here on would show "Files Saved:  3": the exports never redraw them.
    void markCountsStale() { probe().pagesSaved() = 3; }
    // Finds a command by object name on the main window. qFatal ends the whole run rather than
    // failing one row.
    QAction *action(const QString &name) const;
    QList<bool> selectionFlags() const { return probe().addressView()->selectionFlags(); }
    // Settings as held in memory plus the bytes of the settings file. A before-and-after
    // comparison catches a change in either.
    QString settingsSnapshot() const;
    // What is left of a command's busy look; empty when nothing is.
    QString leftovers() const;
    // Paths inside the per-row save folder, which init also makes the settings' saveTo folder.
    QString savePath(const QString &name) const { return m_save->filePath(name); }

    // Recreated in init for each row. Resetting it removes the folder together with whatever a
    // command wrote into it.
    std::unique_ptr<QTemporaryDir> m_save;
    // Recreated in init after the window is shown, so each row's steps start empty.
    std::unique_ptr<ProgressTrace> m_trace;
};

void TestExportCommands::initTestCase()
{
    MainWindowFixture::initTestCase();
}

// saveTo is set before showWindow and before the trace exists. Every save dialog then opens on
// this row's folder, which saveDialogSetUpAndCancel checks, and setup work leaves no steps.
void TestExportCommands::init()
{
    MainWindowFixture::init();
    m_save = std::make_unique<QTemporaryDir>();
    makeWindow();
    probe().settings()->saveTo = m_save->path();
    showWindow();
    m_trace = std::make_unique<ProgressTrace>(m_form.get(), m_desktop.get());
}

void TestExportCommands::cleanup()
{
    // The trace goes first, while the window and desktop it points at still exist.
    m_trace.reset();
    MainWindowFixture::cleanup();
    // The read-only folder row sets the folder to 0555. Without owner write permission, the
    // folder's files could not be deleted when m_save is reset. Permissions are restored here in
    // case that row stopped before its own restore.
    if (m_save)
        QFile::setPermissions(m_save->path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_save.reset();
}

QAction *TestExportCommands::action(const QString &name) const
{
    auto *found = m_form->findChild<QAction *>(name);
    if (!found)
        qFatal("no command %s", qPrintable(name));
    return found;
}

QString TestExportCommands::settingsSnapshot() const
{
    const SettingsStore &p = *probe().settings();
    // The nine settings joined by '|', a newline, then the stored file read as UTF-8.
    return trawlix::nineSettings(p).join(QLatin1Char('|')) + QLatin1Char('\n')
        + QString::fromUtf8(readFile(p.filePath()));
}

QString TestExportCommands::leftovers() const
{
    // Starts from the fixture's list and adds two checks of its own. An empty join means nothing
    // was left, which the tests compare with QString().
    QStringList left = busyLeftovers();
    if (!probe().pageEntries().isEmpty())
        left << QStringLiteral("page entries not empty");
    if (probe().busy())
        left << QStringLiteral("busy flag set");
    return left.join(QStringLiteral(", "));
}

// Each row starts from the text "x", so a code that matches nothing shows up as "x" coming back
// unchanged.
void TestExportCommands::codeWrappers_data()
{
    QTest::addColumn<bool>("delimiter");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected"); // starting from "x"

    // Delimiter code "0" gives empty text, which is why the default codes write bare addresses.
    QTest::newRow("delimiter 0 empties") << true << "0"
                                         << "";
    QTest::newRow("delimiter 3") << true << "3"
                                 << ",";
    QTest::newRow("delimiter 4 leaves the text") << true << "4"
                                                 << "x";
    // " 1" and "01" leave the text as it is, so codes are matched as exact strings, not trimmed or
    // read as numbers.
    QTest::newRow("delimiter ' 1' leaves the text") << true << " 1"
                                                    << "x";
    QTest::newRow("specifier 1") << false << "1"
                                 << "\"";
    QTest::newRow("specifier 2") << false << "2"
                                 << "'";
    QTest::newRow("specifier 3 leaves the text") << false << "3"
                                                 << "x";
    QTest::newRow("specifier 01 leaves the text") << false << "01"
                                                  << "x";
}

// The second argument is what comes back when the code matches nothing. delimiterForCode and
// qualifierForCode are static, so no window state is involved.
void TestExportCommands::codeWrappers()
{
    QFETCH(bool, delimiter);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QString text = QStringLiteral("x");
    if (delimiter)
        text = MainWindow::delimiterForCode(code, text);
    else
        text = MainWindow::qualifierForCode(code, text);
    QCOMPARE(text, expected);
}

void TestExportCommands::delimitedFiles_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("delimiterCode");
    QTest::addColumn<QString>("textidCode");
    QTest::addColumn<QByteArray>("expected");

    const QList<int> none;
    const QByteArray plain
        = "alpha@example.com\r\nbravo@example.org\r\ncharlie@example.net\r\ndelta@example.com\r\n";
    // "0"/"0" and every row whose codes match nothing ("", "-1", "4", " 1") give the same plain
    // bytes.
    QTest::newRow("default codes") << "saveListAsText" << Four << none << "0"
                                   << "0" << plain;
    // The selection of row 1 is ignored: saveListAsText writes all four entries.
    QTest::newRow("comma and double quote")
        << "saveListAsText" << Four << QList<int>{1} << "3"
        << "1"
        << QByteArray("\"alpha@example.com\",\r\n\"bravo@example.org\",\r\n"
                      "\"charlie@example.net\",\r\n\"delta@example.com\",\r\n");
    QTest::newRow("semicolon and apostrophe")
        << "saveListAsText" << Four << none << "1"
        << "2"
        << QByteArray("'alpha@example.com';\r\n'bravo@example.org';\r\n"
                      "'charlie@example.net';\r\n'delta@example.com';\r\n");
    QTest::newRow("colon, no specifier")
        << "saveListAsText" << Four << none << "2"
        << "0"
        << QByteArray(
               "alpha@example.com:\r\nbravo@example.org:\r\ncharlie@example.net:\r\ndelta@example.com:\r\n");
    QTest::newRow("empty codes") << "saveListAsText" << Four << none << ""
                                 << "" << plain;
    QTest::newRow("-1 and 4") << "saveListAsText" << Four << none << "-1"
                              << "4" << plain;
    QTest::newRow("4 and -1") << "saveListAsText" << Four << none << "4"
                              << "-1" << plain;
    QTest::newRow("' 1' and ' 1'") << "saveListAsText" << Four << none << " 1"
                                   << " 1" << plain;
    QTest::newRow("one entry") << "saveListAsText" << QStringList{"solo@example.com"} << none << "3"
                               << "1" << QByteArray("\"solo@example.com\",\r\n");

    // Selected rows are given as 3, 0, 2 but written in list order 0, 2, 3, so the written order
    // does not follow the order of the selection list.
    QTest::newRow("selection, scattered, in list order")
        << "saveSelectionAsText" << Four << QList<int>{3, 0, 2} << "3"
        << "1"
        << QByteArray(
               "\"alpha@example.com\",\r\n\"charlie@example.net\",\r\n\"delta@example.com\",\r\n");
    QTest::newRow("selection, default codes")
        << "saveSelectionAsText" << Four << QList<int>{1} << "0"
        << "0" << QByteArray("bravo@example.org\r\n");
    QTest::newRow("selection, codes matching nothing")
        << "saveSelectionAsText" << Four << QList<int>{0, 3} << "-1"
        << " 1" << QByteArray("alpha@example.com\r\ndelta@example.com\r\n");
    QTest::newRow("selection, everything")
        << "saveSelectionAsText" << Four << QList<int>{0, 1, 2, 3} << "0"
        << "0" << plain;
}

// Besides the file's bytes, this checks that the command leaves entries, selection, counts line,
// settings and busy state as they were.
void TestExportCommands::delimitedFiles()
{
    QFETCH(QString, command);
    QFETCH(QStringList, entries);
    QFETCH(QList<int>, selected);
    QFETCH(QString, delimiterCode);
    QFETCH(QString, textidCode);
    QFETCH(QByteArray, expected);
    fill(entries, selected);
    probe().settings()->delimiter = delimiterCode;
    probe().settings()->textId = textidCode;
    const QString settingsBefore = settingsSnapshot();
    const QList<bool> selectionBefore = selectionFlags();
    // The counts text is captured before markCountsStale. If the export redrew the counts line, it
    // would now show 3 pages saved and the comparison below would fail.
    const QString countsBefore = probe().countsLine()->text();
    markCountsStale();
    const QString path = savePath(QStringLiteral("list.txt"));
    m_desktop->answerSaveFile(path);

    // The checks read the file straight after this call, relying on the command finishing its
    // write before trigger returns.
    action(command)->trigger();

    QCOMPARE(readFile(path), expected);
    QCOMPARE(m_trace->highestPercent, 100); // the gauge went over every entry
    // Exactly one desktop call, the save dialog: no message and no error was shown.
    QCOMPARE(m_desktop->calls().size(), 1);
    QCOMPARE(probe().addresses()->entries(), entries);
    QCOMPARE(selectionFlags(), selectionBefore);
    QCOMPARE(probe().countsLine()->text(), countsBefore);
    QCOMPARE(settingsSnapshot(), settingsBefore);
    QCOMPARE(leftovers(), QString());
}

// The first row spells out the whole eleven-line page for one entry. Each address becomes a mailto
// link followed by <br>, one per CRLF line. The other rows build the same layout with page().
void TestExportCommands::webPages_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("one entry: 11 lines")
        << "saveListAsWebPage" << QStringList{"solo@example.com"} << QList<int>{}
        << QByteArray("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\"\r\n"
                      "content=\"text/html; charset=iso-8859-1\">\r\n"
                      "<meta name=\"GENERATOR\" content=\"Email Address Trawlix\">\r\n"
                      "<title>htttp:</title>\r\n</head>\r\n<body>\r\n"
                      "<a href=\"mailto:solo@example.com\">solo@example.com</a><br>\r\n"
                      "</body>\r\n</html>\r\n");
    // Row 2 is selected, but the whole-list command writes all four entries.
    QTest::newRow("whole list, selection ignored")
        << "saveListAsWebPage" << Four << QList<int>{2}
        << page({"alpha@example.com", "bravo@example.org", "charlie@example.net",
                 "delta@example.com"});
    // Rows 3 and 1 come out in list order, bravo before delta.
    QTest::newRow("selection, two scattered entries in list order")
        << "saveSelectionAsWebPage" << Four << QList<int>{3, 1}
        << page({"bravo@example.org", "delta@example.com"});
    QTest::newRow("selection, one entry")
        << "saveSelectionAsWebPage" << Four << QList<int>{2} << page({"charlie@example.net"});
}

// Same checks as delimitedFiles; entries are taken from the model after fill rather than from the
// row data.
void TestExportCommands::webPages()
{
    QFETCH(QString, command);
    QFETCH(QStringList, entries);
    QFETCH(QList<int>, selected);
    QFETCH(QByteArray, expected);
    fill(entries, selected);
    const QStringList entriesBefore = probe().addresses()->entries();
    const QString settingsBefore = settingsSnapshot();
    const QList<bool> selectionBefore = selectionFlags();
    const QString countsBefore = probe().countsLine()->text();
    markCountsStale();
    const QString path = savePath(QStringLiteral("page.htm"));
    m_desktop->answerSaveFile(path);

    action(command)->trigger();

    QCOMPARE(readFile(path), expected);
    QCOMPARE(m_trace->highestPercent, 100);
    QCOMPARE(m_desktop->calls().size(), 1);
    QCOMPARE(probe().addresses()->entries(), entriesBefore);
    QCOMPARE(selectionFlags(), selectionBefore);
    QCOMPARE(probe().countsLine()->text(), countsBefore);
    QCOMPARE(settingsSnapshot(), settingsBefore);
    QCOMPARE(leftovers(), QString());
}

// The expected order puts "a<b@…" first and "jo\"ey@…" third, so the list holds typed entries in
// text order, not in the order they were typed. The selected row numbers refer to that sorted
// order.
void TestExportCommands::typedAddresses_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QByteArray>("expected");

    // Typed addresses may hold characters that a scan never keeps: the page escapes them,
    // the delimited file writes them as they stand, even the specifier itself.
    QTest::newRow("whole list, web page")
        << "saveListAsWebPage" << QList<int>{}
        << page({"a&lt;b@example.com", "alpha@example.com", "jo&quot;ey@example.com",
                 "tom&amp;jerry@example.com"});
    QTest::newRow("selection, web page")
        << "saveSelectionAsWebPage" << QList<int>{0, 2, 3}
        << page({"a&lt;b@example.com", "jo&quot;ey@example.com", "tom&amp;jerry@example.com"});
    QTest::newRow("whole list, delimited in double quotes")
        << "saveListAsText" << QList<int>{}
        << QByteArray("\"a<b@example.com\",\r\n\"alpha@example.com\",\r\n"
                      "\"jo\"ey@example.com\",\r\n\"tom&jerry@example.com\",\r\n");
}

// Typed addresses enter through the addAddress command, one queued input answer per trigger.
void TestExportCommands::typedAddresses()
{
    QFETCH(QString, command);
    QFETCH(QList<int>, selected);
    QFETCH(QByteArray, expected);
    fill({QStringLiteral("alpha@example.com")});
    for (const char *typed : {"jo\"ey@example.com", "a<b@example.com", "tom&jerry@example.com"}) {
        m_desktop->answerInput(QString::fromLatin1(typed));
        probe().action("addAddress")->trigger();
    }
    // An empty message list shows none of the three was rejected; the count of 4 confirms all are
    // in the list.
    QCOMPARE(m_desktop->messages(), QStringList()); // all taken
    QCOMPARE(probe().addresses()->count(), 4);
    QList<bool> flags(4, false);
    for (int row : selected)
        flags[row] = true;
    // The selection is set directly on the view, then updateStatus is called.
    probe().addressView()->setSelectionFlags(flags);
    m_form->updateStatus();
    // Codes "3" and "1" give comma and double quote. Only the delimited row reads them; the page
    // rows ignore them.
    probe().settings()->delimiter = QStringLiteral("3");
    probe().settings()->textId = QStringLiteral("1");
    const QString path = savePath(QStringLiteral("typed.out"));
    m_desktop->answerSaveFile(path);

    action(command)->trigger();

    QCOMPARE(readFile(path), expected);
    QCOMPARE(leftovers(), QString());
}

// The rows cover letters inside Latin-1, letters beyond it, a character outside the Basic
// Multilingual Plane, and HTML markup characters.
void TestExportCommands::typedAddressReadsBackByTheDeclaredCharset_data()
{
    QTest::addColumn<QString>("typed");
    // Regression: the page declared iso-8859-1 but was written in UTF-8 ("jÃ¶rg").
    QTest::newRow("Latin-1 letters") << QStringLiteral("jörg@exämple.de");
    QTest::newRow("beyond Latin-1") << QStringLiteral("用户@例子.广告");
    QTest::newRow("beyond the BMP") << QStringLiteral("\U0001F600x@example.zz");
    QTest::newRow("markup characters") << QStringLiteral("tom&jérry\"<b>@example.com");
}

// The page must read back as the typed text when decoded by the charset the page itself declares,
// as a browser would decode it.
void TestExportCommands::typedAddressReadsBackByTheDeclaredCharset()
{
    QFETCH(QString, typed);
    m_desktop->answerInput(typed);
    probe().action("addAddress")->trigger();
    QCOMPARE(probe().addresses()->entries(), QStringList{typed});
    const QString path = savePath(QStringLiteral("page.htm"));
    m_desktop->answerSaveFile(path);
    probe().action("saveListAsWebPage")->trigger();

    // Read as a browser reads it: by the charset that the page declares.
    const QByteArray bytes = readFile(path);
    // The bytes are read as Latin-1 only to find the declaration. Latin-1 maps every byte, so this
    // works whatever encoding the body uses.
    static const QRegularExpression declared(QStringLiteral("charset=([A-Za-z0-9._-]+)"));
    const QRegularExpressionMatch charset = declared.match(QString::fromLatin1(bytes));
    QVERIFY(charset.hasMatch());
    // isValid is false when Qt does not know the declared name. hasError below is set if any byte
    // is invalid in that encoding.
    QStringDecoder decoder(charset.captured(1).toLatin1().constData());
    QVERIFY(decoder.isValid());
    const QString text = decoder(bytes);
    QVERIFY(!decoder.hasError());
    QTextDocument document;
    // Parsing as HTML resolves character references, so the plain-text check compares what a
    // reader would see.
    document.setHtml(text);

    // trimmed drops the line breaks around the body, so the page's whole visible text must be just
    // the typed address.
    QCOMPARE(document.toPlainText().trimmed(), typed);
    QStringList links;
    // Collects the href of every anchor fragment. The single expected link shows the address
    // survives inside the attribute as well as in the text.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().isAnchor())
                links << fragment.fragment().charFormat().anchorHref();
        }
    }
    QCOMPARE(links, QStringList{QStringLiteral("mailto:") + typed});
}

void TestExportCommands::existingFileIsReplaced_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("delimited") << "saveListAsText" << QByteArray("bravo@example.org\r\n");
    QTest::newRow("selection, delimited")
        << "saveSelectionAsText" << QByteArray("bravo@example.org\r\n");
    QTest::newRow("web page") << "saveListAsWebPage" << page({"bravo@example.org"});
    QTest::newRow("selection, web page") << "saveSelectionAsWebPage" << page({"bravo@example.org"});
}

// Row 0 is selected so the selection commands have something to write.
void TestExportCommands::existingFileIsReplaced()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, expected);
    fill({QStringLiteral("bravo@example.org")}, {0});
    const QString path = savePath(QStringLiteral("existing.txt"));
    // 4000 bytes is far longer than the new output. An overwrite that kept the old length would
    // leave a tail of 'o' and fail the comparison.
    QVERIFY(writeFile(path, QByteArray(4000, 'o'))); // longer than the new file
    m_desktop->answerSaveFile(path);

    action(command)->trigger();

    QCOMPARE(readFile(path), expected);
    // Only existing.txt remains, so the replacement left no temporary or backup file beside it.
    QCOMPARE(QDir(m_save->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"existing.txt"});
}

// Filters are a description and a pattern joined by '|'. Default extensions include the leading
// dot.
void TestExportCommands::saveDialogSetUpAndCancel_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("defaultExt");

    const QString delimited = QStringLiteral("Save as Delimited Text Document?");
    const QString page = QStringLiteral("Save as HMTL Document");
    QTest::newRow("whole list, delimited") << "saveListAsText" << delimited << "text (*.txt)|*.txt"
                                           << ".txt";
    QTest::newRow("selection, delimited")
        << "saveSelectionAsText" << delimited << "text (*.txt)|*.txt"
        << ".txt";
    QTest::newRow("whole list, web page") << "saveListAsWebPage" << page << "HTML (*.htm)|*.htm"
                                          << ".htm";
    QTest::newRow("selection, web page") << "saveSelectionAsWebPage" << page << "HTML (*.htm)|*.htm"
                                         << ".htm";
}

// Two rows are selected so the selection commands pass their guard and reach the dialog.
void TestExportCommands::saveDialogSetUpAndCancel()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    QFETCH(QString, defaultExt);
    fill(Four, {1, 2});
    QVERIFY(writeFile(savePath(QStringLiteral("kept.txt")), OldContent));
    const QStringList folderBefore = folderContents(m_save->path());
    // Left over from an earlier use of the shared dialog; every export sets its own.
    probe().saveDialog().title = QStringLiteral("Save Excess Entries");
    probe().saveDialog().fileName = QStringLiteral("File1.txt");
    probe().saveDialog().initialDir = m_start->path();
    probe().saveDialog().filter = QStringLiteral("any (*.*)|*.*");
    probe().saveDialog().defaultExt = QStringLiteral("lst");

    // Runs twice so the second use shows the first cancelled use left nothing behind. The call
    // count grows by exactly one each time.
    for (int use = 0; use < 2; ++use) {
        action(command)->trigger(); // cancelled: no answer queued
        const QList<DesktopCall> calls = m_desktop->calls();
        QCOMPARE(calls.size(), use + 1);
        const DesktopCall &dialog = calls.last();
        QCOMPARE(dialog.kind, DesktopCall::Kind::SaveFile);
        QCOMPARE(dialog.title, title);
        // The file name is cleared even though "File1.txt" was preset.
        QCOMPARE(dialog.fileName, QString());
        QCOMPARE(dialog.folder, m_save->path());
        QCOMPARE(dialog.filter, filter);
        QCOMPARE(dialog.defaultExt, defaultExt);
        QVERIFY(!dialog.answered);
        QCOMPARE(folderContents(m_save->path()), folderBefore);
        QCOMPARE(leftovers(), QString());
    }
}

// Two guards are covered: nothing to export, and the busy flag. Busy rows have four entries and
// two selected, so only the flag can stop them.
void TestExportCommands::failedGuardsDoNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("busy");

    const QList<int> none;
    const QList<int> some = {1, 2};
    QTest::newRow("whole list, delimited: empty list") << "saveListAsText" << 0 << none << false;
    QTest::newRow("whole list, web page: empty list") << "saveListAsWebPage" << 0 << none << false;
    QTest::newRow("selection, delimited: nothing selected")
        << "saveSelectionAsText" << 4 << none << false;
    QTest::newRow("selection, web page: nothing selected")
        << "saveSelectionAsWebPage" << 4 << none << false;
    QTest::newRow("busy: whole list, delimited") << "saveListAsText" << 4 << some << true;
    QTest::newRow("busy: whole list, web page") << "saveListAsWebPage" << 4 << some << true;
    QTest::newRow("busy: selection, delimited") << "saveSelectionAsText" << 4 << some << true;
    QTest::newRow("busy: selection, web page") << "saveSelectionAsWebPage" << 4 << some << true;
}

void TestExportCommands::failedGuardsDoNothing()
{
    QFETCH(QString, command);
    QFETCH(int, entries);
    QFETCH(QList<int>, selected);
    QFETCH(bool, busy);
    fill(Four.first(entries), selected);
    probe().busy() = busy;
    m_desktop->answerSaveFile(savePath(QStringLiteral("never.txt")));

    action(command)->trigger();

    // No desktop call at all: guarded commands show no dialog and no message either.
    QCOMPARE(m_desktop->calls().size(), 0);
    QCOMPARE(m_trace->steps, QStringList());
    QCOMPARE(folderContents(m_save->path()), QStringList());
    // leftovers reports the busy flag, so the flag set for this row is cleared first.
    probe().busy() = false;
    QCOMPARE(leftovers(), QString());
}

// Each command has its own order of steps and its own captions; the lists below fix both.
void TestExportCommands::progressSteps_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("steps");

    const QString dialog = QStringLiteral("dialog");
    const QString busyDialog = QStringLiteral("dialog, busy cursor");
    const QString off = QStringLiteral("panel off");
    const QString on = QStringLiteral("panel on");
    const QString repainted = QStringLiteral("main window repainted");
    const QString shown = QStringLiteral("shown");
    const QString hidden = QStringLiteral("hidden");
    const QString buildingPage = QStringLiteral("Building Web Page...Please Wait");
    // While the file is written the main window goes on painting (the write runs beside it).

    QTest::newRow("whole list, delimited") << "saveListAsText" << true
                                           << QStringList{dialog,
                                                          off,
                                                          repainted,
                                                          shown,
                                                          "Building Delimited File...Please Wait",
                                                          "Saving File....Please Wait",
                                                          repainted,
                                                          on,
                                                          hidden};
    // A cancelled whole-list export records only the dialog: no panel change, no progress window.
    QTest::newRow("whole list, delimited, cancelled")
        << "saveListAsText" << false << QStringList{dialog};
    // The selection takes the busy look before its dialog and drops it last.
    QTest::newRow("selection, delimited")
        << "saveSelectionAsText" << true
        << QStringList{off,
                       busyDialog,
                       shown,
                       "Building Delimited Text File...Please Wait",
                       "Save Delimited File...Please Wait",
                       repainted,
                       hidden,
                       on};
    // A cancelled selection export still turns the panel off and back on around its dialog, which
    // opens under a busy cursor.
    QTest::newRow("selection, delimited, cancelled")
        << "saveSelectionAsText" << false << QStringList{off, busyDialog, on};
    QTest::newRow("whole list, web page")
        << "saveListAsWebPage" << true
        << QStringList{dialog,    repainted,    off,
                       shown,     buildingPage, "Saving HTML File...Please Wait",
                       repainted, on,           hidden};
    QTest::newRow("whole list, web page, cancelled")
        << "saveListAsWebPage" << false << QStringList{dialog};
    // The selection shows its first caption before it takes the busy look.
    QTest::newRow("selection, web page")
        << "saveSelectionAsWebPage" << true
        << QStringList{dialog,    shown, buildingPage,
                       repainted, off,   "Saving HTML File..Please Wait",
                       repainted, on,    hidden};
    QTest::newRow("selection, web page, cancelled")
        << "saveSelectionAsWebPage" << false << QStringList{dialog};
}

// Every row saves to out.txt whatever the command. Its existence afterwards must match whether the
// dialog was answered.
void TestExportCommands::progressSteps()
{
    QFETCH(QString, command);
    QFETCH(bool, accepted);
    QFETCH(QStringList, steps);
    fill(Four, {0, 3});
    if (accepted)
        m_desktop->answerSaveFile(savePath(QStringLiteral("out.txt")));

    action(command)->trigger();

    QCOMPARE(m_trace->steps, steps);
    QCOMPARE(QFile::exists(savePath(QStringLiteral("out.txt"))), accepted);
    QCOMPARE(leftovers(), QString());
}

// The first command ends early: cancelled with no answer queued, or failing because "plain" is a
// regular file, so "plain/page.htm" cannot be created.
void TestExportCommands::selectionPageAfterAnEarlyEnd_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("firstFails"); // else cancelled

    QTest::newRow("after a cancelled selection page") << "saveSelectionAsWebPage" << false;
    QTest::newRow("after a failed selection page") << "saveSelectionAsWebPage" << true;
    QTest::newRow("after a failed whole-list page") << "saveListAsWebPage" << true;
}

// The later selection page for row 3 alone must come out exactly right, so the early end left no
// state that changes the next page.
void TestExportCommands::selectionPageAfterAnEarlyEnd()
{
    QFETCH(QString, first);
    QFETCH(bool, firstFails);
    fill(Four, {0, 1, 2});
    QVERIFY(writeFile(savePath(QStringLiteral("plain")), OldContent));
    if (firstFails)
        m_desktop->answerSaveFile(savePath(QStringLiteral("plain/page.htm")));
    action(first)->trigger();
    // A failing first command shows exactly one error; a cancelled one shows none.
    QCOMPARE(m_desktop->errors().size(), firstFails ? 1 : 0);
    QCOMPARE(leftovers(), QString());

    probe().addressView()->setSelectionFlags({false, false, false, true});
    m_form->updateStatus();
    const QString path = savePath(QStringLiteral("page.htm"));
    m_desktop->answerSaveFile(path);
    probe().action("saveSelectionAsWebPage")->trigger();

    QCOMPARE(readFile(path), page({"delta@example.com"}));
    QCOMPARE(leftovers(), QString());
}

// Four failures times four commands gives sixteen rows named "failure, command".
void TestExportCommands::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("failure");

    const char *commands[]
        = {"saveListAsText", "saveSelectionAsText", "saveListAsWebPage", "saveSelectionAsWebPage"};
    const char *failures[]
        = {"folder below a regular file", "vanished folder", "read-only folder", "file size limit"};
    for (const char *failure : failures) {
        for (const char *name : commands)
            QTest::addRow("%s, %s", failure, name)
                << QString::fromLatin1(name) << QString::fromLatin1(failure);
    }
}

// Every row exports all four entries, all selected. The second half checks that the window still
// exports normally after the failure.
void TestExportCommands::failedWriteKeepsTheOldFile()
{
    QFETCH(QString, command);
    QFETCH(QString, failure);
    if (failure == QLatin1String("read-only folder"))
        RUN_AS_UNPRIVILEGED_USER(); // root writes into a read-only folder
    fill(Four, {0, 1, 2, 3});
    const QString countsBefore = probe().countsLine()->text();

    QString path = savePath(QStringLiteral("list.txt"));
    // Defaults used by the file size limit row; the other rows replace the path and message below.
    // Messages quote the native form of the path.
    QString expectedError = QStringLiteral("Stream write error: %1: File too large.")
                                .arg(QDir::toNativeSeparators(path));
    std::unique_ptr<FileSizeLimit> limit;
    QVERIFY(writeFile(path, OldContent));
    if (failure == QLatin1String("folder below a regular file")) {
        // list.txt is a regular file, so a file cannot be created under it as if it were a folder.
        path = savePath(QStringLiteral("list.txt/new.txt"));
        expectedError = QStringLiteral("Cannot create file %1: Not a directory.")
                            .arg(QDir::toNativeSeparators(path));
    } else if (failure == QLatin1String("vanished folder")) {
        // The folder is made and removed, so the path names a folder that no longer exists.
        QVERIFY(QDir(m_save->path()).mkdir(QStringLiteral("gone")));
        path = savePath(QStringLiteral("gone/list.txt"));
        QVERIFY(QDir(m_save->path()).rmdir(QStringLiteral("gone")));
        expectedError = QStringLiteral("Cannot create file %1: No such file or directory.")
                            .arg(QDir::toNativeSeparators(path));
    } else if (failure == QLatin1String("read-only folder")) {
        // 0555 lets list.txt still be read for the snapshot, but nothing new can be created in the
        // folder.
        QVERIFY(::chmod(QFile::encodeName(m_save->path()).constData(), 0555) == 0);
        expectedError = QStringLiteral("Cannot create file %1: Permission denied.")
                            .arg(QDir::toNativeSeparators(path));
    }
    // Taken after every change above, so only the command's own effects can change it.
    const QStringList folderBefore = folderContents(m_save->path());
    m_desktop->answerSaveFile(path);

    if (failure == QLatin1String("file size limit")) {
        // Every export of the four entries is longer than this.
        limit = std::make_unique<FileSizeLimit>(64);
        QVERIFY(limit->active());
    }
    // The limit is set just before trigger and reset straight after, so it bounds only the
    // export's write and not the test's own file access.
    action(command)->trigger();
    limit.reset();

    // Exactly one error, with the expected text.
    QCOMPARE(m_desktop->errors(), QStringList{expectedError});
    QCOMPARE(folderContents(m_save->path()), folderBefore); // old file intact, no temporary left
    // Only rows that keep list.txt as the path find a file there, and that file is the old one.
    // The other paths never existed.
    QCOMPARE(QFile::exists(path), path == savePath(QStringLiteral("list.txt")));
    QCOMPARE(leftovers(), QString());
    QCOMPARE(probe().addresses()->entries(), Four);
    QCOMPARE(selectionFlags(), QList<bool>(4, true));
    QCOMPARE(probe().countsLine()->text(), countsBefore);

    // The window takes the next export as usual.
    QFile::setPermissions(m_save->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString next = savePath(QStringLiteral("next.txt"));
    m_desktop->answerSaveFile(next);
    probe().action("saveListAsText")->trigger();
    QCOMPARE(readFile(next),
             QByteArray("alpha@example.com\r\nbravo@example.org\r\n"
                        "charlie@example.net\r\ndelta@example.com\r\n"));
    QCOMPARE(leftovers(), QString());
}

// 10,000 entries across several selection shapes. Every third row gives 3334 rows. Blocks are rows
// 0–99, 200–299 and so on, 5000 rows. The two runs are rows 0–2999 and 5000–9999.
void TestExportCommands::longListsStreamInSlices_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("selected");

    // More entries than one slice of the writer, with slices (counted in entries written)
    // ending inside runs of selected rows and between them.
    QList<int> everyThird;
    QList<int> blocks;
    QList<int> twoRuns;
    for (int row = 0; row < 10000; ++row) {
        if (row % 3 == 0)
            everyThird << row;
        if ((row / 100) % 2 == 0)
            blocks << row;
        if (row < 3000 || row >= 5000)
            twoRuns << row;
    }

    // The whole-list row selects only row 5, to show the selection is ignored.
    QTest::newRow("whole list") << "saveListAsWebPage" << QList<int>{5};
    QTest::newRow("every third row") << "saveSelectionAsWebPage" << everyThird;
    QTest::newRow("blocks of a hundred") << "saveSelectionAsWebPage" << blocks;
    QTest::newRow("two long runs") << "saveSelectionAsWebPage" << twoRuns;
    QTest::newRow("two long runs, delimited") << "saveSelectionAsText" << twoRuns;
}

// The output must match the expected page or lines byte for byte, whatever the shape of the
// selection.
void TestExportCommands::longListsStreamInSlices()
{
    QFETCH(QString, command);
    QFETCH(QList<int>, selected);
    QStringList entries;
    // Numbers are zero-padded to five digits, so the text order of the entries is the same as
    // their row order.
    for (int row = 0; row < 10000; ++row)
        entries << QStringLiteral("user%1@example.com").arg(row, 5, 10, QLatin1Char('0'));
    fill(entries, selected);
    const bool whole = command == QLatin1String("saveListAsWebPage");
    QList<QByteArray> shown;
    for (int row = 0; row < entries.size(); ++row) {
        if (whole || selected.contains(row))
            shown << entries.at(row).toLatin1();
    }
    QByteArray expected = page(shown);
    // The delimited row expects bare CRLF lines, which is what this test's unchanged settings
    // produce.
    if (command == QLatin1String("saveSelectionAsText")) {
        expected.clear();
        for (const QByteArray &address : std::as_const(shown))
            expected += address + "\r\n";
    }
    const QString path = savePath(QStringLiteral("long.out"));
    m_desktop->answerSaveFile(path);

    action(command)->trigger();

    QCOMPARE(readFile(path), expected);
    QCOMPARE(leftovers(), QString());
}

QTEST_MAIN(TestExportCommands)
#include "tst_exportcommands.moc"
