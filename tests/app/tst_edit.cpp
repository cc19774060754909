// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "app/progresswindow.h"
#include "app/statusline.h"
#include "list/addresslistmodel.h"
#include "list/entrylistview.h"
#include "list/tabbedlistview.h"
#include "settings/settingsstore.h"
#include "support/mainwindowfixture.h"
#include "support/numberedaddresses.h"
#include "support/scripteddesktop.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QStringListModel>
#include <QTest>
#include <QToolButton>

#include <memory>

using trawlix::DesktopCall;
using trawlix::ScriptedDesktop;

namespace {

// This is the usual four-entry list, already in sorted order. Rows in the data tables index into
// it, and fill takes its first N entries for smaller lists.
const QStringList Four
    = {QStringLiteral("alpha@example.com"), QStringLiteral("bravo@example.org"),
       QStringLiteral("charlie@example.net"), QStringLiteral("delta@example.com")};

// This is compared exactly with the message text the scripted desktop records.
const QString Truncated = QStringLiteral("Your List may be trunacated on your next scan");
const QString Invalid = QStringLiteral("Entry was invalid");

// The fields are separated by three spaces, with two after "Files Saved:". For example,
// countsLine(4, 2, 3) gives "Addresses displayed: 4   Selected: 2   Files Saved:  3".
QString countsLine(int displayed, int selected, int filesSaved)
{
    return QStringLiteral("Addresses displayed: %1   Selected: %2   Files Saved:  %3")
        .arg(displayed)
        .arg(selected)
        .arg(filesSaved);
}

// The captions the progress window was repainted with, each once in a row. A repaint
// (ProgressWindow::repaintNow, a moving gauge) reaches the window as an immediate update request,
// also where no screen shows it.
class CaptionLog : public QObject
{
public:
    // The filter is installed on the progress window only, so every event that reaches it is that
    // window's.
    explicit CaptionLog(ProgressWindow *progress)
        : m_progress(progress)
    {
        progress->installEventFilter(this);
    }

    QStringList captions;

protected:
    // The caption is added only for an update request while the window is visible, and only when
    // it differs from the last caption kept. Repaints showing "A", "A", "B", "A" give ["A", "B",
    // "A"]. Returning false lets every event through unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QString caption = m_progress->captionLabel()->text();
        if (watched == m_progress && event->type() == QEvent::UpdateRequest
            && m_progress->isVisible() && (captions.isEmpty() || captions.last() != caption))
            captions << caption;
        return false;
    }

private:
    // The window is not owned here, and the log must be dropped before the fixture tears down the
    // window.
    ProgressWindow *m_progress;
};

} // namespace

// The Edit commands on the real main window: the address list's entries and selection,
// the questions and messages they give, the progress captions and the counts line.
class TestEdit : public QObject, protected trawlix::MainWindowFixture<>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void failedGuardsDoNothing_data();
    void failedGuardsDoNothing();
    void selectionCommands_data();
    void selectionCommands();
    void findSelectsTheEntriesHoldingTheText_data();
    void findSelectsTheEntriesHoldingTheText();
    void deleteAsksAndRemovesTheSelection_data();
    void deleteAsksAndRemovesTheSelection();
    void delInTheFileScanListDeletesFromTheAddressList();
    void copyPutsTheSelectionOnTheClipboard_data();
    void copyPutsTheSelectionOnTheClipboard();
    void copyToAClipboardThatFailsLeavesTheWindowUsable();
    void addAddress_data();
    void addAddress();
    void addAddressAskingAndCancelled();
    void findAndAddAddressScrollToTheirEntry_data();
    void findAndAddAddressScrollToTheirEntry();

private:
    // From here on the counts line shows "Files Saved:  3" only once it is redrawn.
    void markCountsStale() { probe().pagesSaved() = 3; }
    // Returns the rows the address view flags as selected, mapped to their entries in row order.
    // The result follows list order, not the order rows were picked.
    QStringList selectedEntries() const;
    // What is left of a command's busy look; empty when nothing is.
    QString leftovers() const;

    // This is remade in init for each test function and data row, so captions never carry over
    // from one row to the next.
    std::unique_ptr<CaptionLog> m_progress;
};

void TestEdit::initTestCase()
{
    MainWindowFixture::initTestCase();
}

// The window must exist before the log can watch its progress window. The log is attached before
// the window is shown, so no caption drawn at the first show is missed.
void TestEdit::init()
{
    MainWindowFixture::init();
    makeWindow();
    m_progress = std::make_unique<CaptionLog>(probe().progress());
    showWindow();
}

void TestEdit::cleanup()
{
    // The log is dropped first, while the window it watches is still alive.
    m_progress.reset();
    MainWindowFixture::cleanup();
}

QStringList TestEdit::selectedEntries() const
{
    QStringList selected;
    const QList<bool> flags = probe().addressView()->selectionFlags();
    for (int row = 0; row < flags.size(); ++row) {
        if (flags.at(row))
            selected << probe().addresses()->entryAt(row);
    }
    return selected;
}

QString TestEdit::leftovers() const
{
    QStringList left = busyLeftovers();
    // A command that stops the address view from drawing while it works must turn drawing back on,
    // or the test reports it here.
    if (!probe().addressView()->updatesEnabled())
        left << QStringLiteral("address list not drawing");
    return left.join(QStringLiteral(", "));
}

void TestEdit::failedGuardsDoNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("entries");
    // These rows are indexes into the filled list, and they stay selected before the command runs.
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("refreshes");

    const QList<int> none;
    const QList<int> some = {1, 2};
    QTest::newRow("Select All, empty list") << "selectAll" << 0 << none << false << false;
    QTest::newRow("Invert, empty list") << "invertSelection" << 0 << none << false << false;
    QTest::newRow("Find, empty list: no prompt") << "find" << 0 << none << false << false;
    QTest::newRow("Copy, nothing selected") << "copySelection" << 4 << none << false << false;
    QTest::newRow("Select None, nothing selected") << "selectNone" << 4 << none << false << false;
    // With nothing selected, Delete asks nothing, yet it still redraws the counts. That is why the
    // counts line shows the stale Files Saved value.
    QTest::newRow("Delete, nothing selected: no question, counts redrawn")
        << "deleteSelection" << 4 << none << false << true;
    QTest::newRow("Delete button, nothing selected")
        << "deleteSelectionButton" << 4 << none << false << true;

    // While a scan runs every command refuses; Delete still redraws the counts.
    QTest::newRow("busy: Add Address") << "addAddress" << 4 << some << true << false;
    QTest::newRow("busy: Copy") << "copySelection" << 4 << some << true << false;
    QTest::newRow("busy: Find") << "find" << 4 << some << true << false;
    QTest::newRow("busy: Delete") << "deleteSelection" << 4 << some << true << true;
    QTest::newRow("busy: Select None") << "selectNone" << 4 << some << true << false;
    QTest::newRow("busy: Invert") << "invertSelection" << 4 << some << true << false;
    QTest::newRow("busy: Select All") << "selectAll" << 4 << some << true << false;
}

void TestEdit::failedGuardsDoNothing()
{
    QFETCH(QString, command);
    QFETCH(int, entries);
    QFETCH(QList<int>, selected);
    QFETCH(bool, busy);
    QFETCH(bool, refreshes);
    // This fills the list with the first N entries of Four and selects the given rows.
    fill(Four.first(entries), selected);
    const QStringList selectedBefore = selectedEntries();
    // A sentinel on the clipboard shows that no copy happened.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    markCountsStale();
    // The busy flag is set directly, without starting a scan, so that only the command's guard is
    // tested.
    probe().busy() = busy;

    trigger(command);

    // A guard that fails must not reach the desktop at all: no question, input, message or
    // clipboard call.
    QCOMPARE(m_desktop->calls().size(), 0);
    QCOMPARE(probe().addresses()->entries(), Four.first(entries));
    QCOMPARE(selectedEntries(), selectedBefore);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(m_progress->captions, QStringList());
    // For example, the busy Delete row expects countsLine(4, 2, 3), and Select All on an empty
    // list expects countsLine(0, 0, 0).
    QCOMPARE(probe().countsLine()->text(),
             countsLine(entries, int(selected.size()), refreshes ? 3 : 0));
    QCOMPARE(probe().busy(), busy);
    QCOMPARE(leftovers(), QString());
}

void TestEdit::selectionCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<QString>("caption");

    const QString all = QStringLiteral("Selecting All....Please Wait");
    const QString none = QStringLiteral("Clearing Selection....Please Wait");
    const QString invert = QStringLiteral("Inverting Selection....Please Wait");
    QTest::newRow("Select All from one")
        << "selectAll" << QList<int>{1} << QList<int>{0, 1, 2, 3} << all;
    QTest::newRow("Select All from none")
        << "selectAll" << QList<int>{} << QList<int>{0, 1, 2, 3} << all;
    QTest::newRow("All button") << "selectAllButton" << QList<int>{3} << QList<int>{0, 1, 2, 3}
                                << all;
    QTest::newRow("Select None") << "selectNone" << QList<int>{0, 2, 3} << QList<int>{} << none;
    QTest::newRow("None button") << "selectNoneButton" << QList<int>{0, 1, 2, 3} << QList<int>{}
                                 << none;
    QTest::newRow("Invert scattered")
        << "invertSelection" << QList<int>{0, 2} << QList<int>{1, 3} << invert;
    QTest::newRow("Invert none") << "invertSelection" << QList<int>{} << QList<int>{0, 1, 2, 3}
                                 << invert;
    QTest::newRow("Invert all") << "invertSelection" << QList<int>{0, 1, 2, 3} << QList<int>{}
                                << invert;
    QTest::newRow("Invert button")
        << "invertSelectionButton" << QList<int>{1, 2} << QList<int>{0, 3} << invert;
}

// Each selection command shows its one caption and redraws the counts, and the entries stay in
// place.
void TestEdit::selectionCommands()
{
    QFETCH(QString, command);
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, expected);
    QFETCH(QString, caption);
    fill(Four, selected);
    markCountsStale();

    trigger(command);

    QStringList expectedEntries;
    for (int row : expected)
        expectedEntries << Four.at(row);
    QCOMPARE(selectedEntries(), expectedEntries);
    QCOMPARE(probe().addresses()->entries(), Four);
    QCOMPARE(probe().countsLine()->text(), countsLine(4, int(expected.size()), 3));
    // The counter kept by the window must agree with the view's flags after the command.
    QCOMPARE(probe().selectedCount(), int(expected.size()));
    QCOMPARE(m_progress->captions, QStringList{caption});
    QVERIFY(m_desktop->calls().isEmpty());
    QCOMPARE(leftovers(), QString());
}

void TestEdit::findSelectsTheEntriesHoldingTheText_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("text"); // empty: cancelled
    QTest::addColumn<QList<int>>("expected");

    const QStringList mixed
        = {QStringLiteral("alpha@example.com"), QStringLiteral("Beta.Case@Example.com"),
           QStringLiteral("case@example.org")};
    // Matching is case-sensitive, so "EXAMPLE" finds nothing among lower-case entries and clears
    // the selection.
    QTest::newRow("upper case finds nothing in lower-case entries")
        << "find" << Four << QList<int>{0, 2} << "EXAMPLE" << QList<int>{};
    // An empty text means no answer is queued, so the scripted desktop cancels the prompt.
    QTest::newRow("cancelled: selection kept")
        << "find" << Four << QList<int>{1, 3} << "" << QList<int>{1, 3};
    QTest::newRow("@ selects every entry")
        << "find" << Four << QList<int>{2} << "@" << QList<int>{0, 1, 2, 3};
    // Rows 0 and 3 end in ".com" and replace the old selection of rows 0 and 1.
    QTest::newRow("replaces the selection")
        << "find" << Four << QList<int>{0, 1} << ".com" << QList<int>{0, 3};
    QTest::newRow("case counts") << "find" << mixed << QList<int>{} << "Case" << QList<int>{1};
    QTest::newRow("anywhere in the entry")
        << "find" << mixed << QList<int>{} << "a" << QList<int>{0, 1, 2};
    QTest::newRow("not found") << "find" << Four << QList<int>{0} << "zulu" << QList<int>{};
    // The leading space stays part of the search text, so nothing matches.
    QTest::newRow("taken as typed, no trimming")
        << "find" << Four << QList<int>{} << " alpha" << QList<int>{};
    QTest::newRow("Find button") << "findButton" << Four << QList<int>{} << "org" << QList<int>{1};
}

void TestEdit::findSelectsTheEntriesHoldingTheText()
{
    QFETCH(QString, command);
    QFETCH(QStringList, entries);
    QFETCH(QList<int>, selected);
    QFETCH(QString, text);
    QFETCH(QList<int>, expected);
    fill(entries, selected);
    markCountsStale();
    // The answer is queued only for rows that search. An input left unanswered comes back
    // cancelled.
    if (!text.isEmpty())
        m_desktop->answerInput(text);

    trigger(command);

    const QList<DesktopCall> asked = m_desktop->calls(DesktopCall::Kind::InputLine);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].title, QStringLiteral("Select All With?"));
    QCOMPARE(asked[0].text, QStringLiteral("Enter text to search for"));
    // Find asks exactly once and makes no other desktop call.
    QCOMPARE(m_desktop->calls().size(), 1);

    QStringList expectedEntries;
    // Expected rows are read back from the model rather than from the input list, so they name
    // whatever entry the model holds at each row.
    for (int row : expected)
        expectedEntries << probe().addresses()->entryAt(row);
    QCOMPARE(selectedEntries(), expectedEntries);
    QCOMPARE(probe().addresses()->count(), int(entries.size()));
    // Redrawn also when cancelled.
    QCOMPARE(probe().countsLine()->text(),
             countsLine(int(entries.size()), int(expected.size()), 3));
    // A cancelled search shows no progress caption at all.
    QCOMPARE(m_progress->captions,
             text.isEmpty() ? QStringList()
                            : QStringList{QStringLiteral("Searching Records...Please Wait")});
    QCOMPARE(leftovers(), QString());
}

void TestEdit::deleteAsksAndRemovesTheSelection_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QList<int>>("kept");

    QTest::newRow("Yes") << "deleteSelection" << QList<int>{0, 2} << true << QList<int>{1, 3};
    QTest::newRow("No") << "deleteSelection" << QList<int>{0, 2} << false << QList<int>{0, 1, 2, 3};
    QTest::newRow("everything, Yes")
        << "deleteSelection" << QList<int>{0, 1, 2, 3} << true << QList<int>{};
    QTest::newRow("last entry, Yes")
        << "deleteSelection" << QList<int>{3} << true << QList<int>{0, 1, 2};
    QTest::newRow("Delete button")
        << "deleteSelectionButton" << QList<int>{1} << true << QList<int>{0, 2, 3};
}

// Delete asks one question. On Yes it removes the selected rows and shows the delete and rebuild
// captions. On No it changes nothing but the counts line.
void TestEdit::deleteAsksAndRemovesTheSelection()
{
    QFETCH(QString, command);
    QFETCH(QList<int>, selected);
    QFETCH(bool, yes);
    QFETCH(QList<int>, kept);
    fill(Four, selected);
    const QStringList selectedBefore = selectedEntries();
    markCountsStale();
    // Exactly one confirm answer is queued, matching the one question.
    m_desktop->answerConfirm(yes);

    trigger(command);

    QCOMPARE(m_desktop->questions(), QStringList{QStringLiteral("Remove Selected Items")});
    QCOMPARE(m_desktop->calls().size(), 1);
    QStringList keptEntries;
    for (int row : kept)
        keptEntries << Four.at(row);
    QCOMPARE(probe().addresses()->entries(), keptEntries);
    // A rebuilt list has nothing selected; an unanswered question leaves the selection.
    QCOMPARE(selectedEntries(), yes ? QStringList() : selectedBefore);
    QCOMPARE(probe().countsLine()->text(),
             countsLine(int(kept.size()), yes ? 0 : int(selected.size()), 3));
    QCOMPARE(probe().displayedCount(), int(kept.size()));
    const QStringList deleting = {QStringLiteral("Deleting Records....Please Wait"),
                                  QStringLiteral("Rebuilding Indexes...Please Wait")};
    QCOMPARE(m_progress->captions, yes ? deleting : QStringList());
    QCOMPARE(leftovers(), QString());
}

// Pressing Delete while the file scan list has focus deletes the selected address entries. The
// scan queue itself is left untouched.
void TestEdit::delInTheFileScanListDeletesFromTheAddressList()
{
    const QStringList queued
        = {QStringLiteral("/home/user/a.txt + Plus "), QStringLiteral("/home/user/b.txt - Minus")};
    probe().fileQueue()->setStringList(queued);
    fill(Four, {1});
    // The key must go to the scan list, so the window has to be active and the list has to hold
    // focus before the key is sent.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    probe().fileQueueView()->setCurrentIndex(probe().fileQueue()->index(0));
    probe().fileQueueView()->setFocus();
    QTRY_VERIFY(probe().fileQueueView()->hasFocus());
    m_desktop->answerConfirm(true);

    QTest::keyClick(probe().fileQueueView(), Qt::Key_Delete);

    QCOMPARE(m_desktop->questions(), QStringList{QStringLiteral("Remove Selected Items")});
    QCOMPARE(probe().addresses()->entries(), (QStringList{Four[0], Four[2], Four[3]}));
    QCOMPARE(probe().fileQueue()->stringList(), queued);
    // Files Saved reads 0 because the counts were not marked stale in this test.
    QCOMPARE(probe().countsLine()->text(), countsLine(3, 0, 0));
}

void TestEdit::copyPutsTheSelectionOnTheClipboard_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("staleCounts");
    QTest::addColumn<QString>("clipboard");

    QTest::newRow("one entry") << "copySelection" << QList<int>{1} << false
                               << "bravo@example.org\r\n";
    // Each entry is followed by CR LF, in list order whatever order the rows were picked in. Rows
    // 3 and 0 give alpha first.
    QTest::newRow("several, in list order") << "copySelection" << QList<int>{3, 0} << false
                                            << "alpha@example.com\r\ndelta@example.com\r\n";
    QTest::newRow("every entry") << "copySelection" << QList<int>{0, 1, 2, 3} << false
                                 << "alpha@example.com\r\nbravo@example.org\r\n"
                                    "charlie@example.net\r\ndelta@example.com\r\n";
    // The guard asks the list box, not the counters of the last redraw.
    QTest::newRow("counters say none selected")
        << "copySelection" << QList<int>{2} << true << "charlie@example.net\r\n";
    QTest::newRow("Copy button") << "copySelectionButton" << QList<int>{0} << false
                                 << "alpha@example.com\r\n";
}

void TestEdit::copyPutsTheSelectionOnTheClipboard()
{
    QFETCH(QString, command);
    QFETCH(QList<int>, selected);
    QFETCH(bool, staleCounts);
    QFETCH(QString, clipboard);
    fill(Four, selected);
    // Only the window's counter is set to zero. The view's selection stays, and that selection is
    // what Copy goes by.
    if (staleCounts)
        probe().selectedCount() = 0;
    const QStringList selectedBefore = selectedEntries();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    trigger(command);

    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    // Copy makes exactly one clipboard call, keeps both the entries and the selection, and shows
    // two captions.
    QCOMPARE(m_desktop->calls(DesktopCall::Kind::Clipboard).size(), 1);
    QCOMPARE(probe().addresses()->entries(), Four);
    QCOMPARE(selectedEntries(), selectedBefore);
    QCOMPARE(m_progress->captions,
             (QStringList{QStringLiteral("Copying Selection...Please Wait"),
                          QStringLiteral("Passing to Clipboard...Please Wait")}));
    QCOMPARE(leftovers(), QString());
}

void TestEdit::copyToAClipboardThatFailsLeavesTheWindowUsable()
{
    fill(Four, {0, 1});
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // From here on, the scripted desktop throws on the next clipboard write.
    m_desktop->failClipboard();

    probe().action("copySelection")->trigger();

    // The failure reaches the user as this one error message, and the clipboard keeps its earlier
    // text.
    QCOMPARE(m_desktop->errors(), QStringList{QStringLiteral("Cannot open clipboard.")});
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    // The command's busy look must be undone even though it ended in an error.
    QCOMPARE(leftovers(), QString());
    QCOMPARE(probe().addresses()->entries(), Four);
    QCOMPARE(selectedEntries(), (QStringList{Four[0], Four[1]}));

    // The next command runs as usual.
    probe().toolButton("selectAllButton")->click();
    // Select All redraws the counts to 4 of 4 selected. Files Saved is still 0, since nothing
    // marked the counts stale.
    QCOMPARE(probe().countsLine()->text(), countsLine(4, 4, 0));
    QCOMPARE(leftovers(), QString());
}

void TestEdit::addAddress_data()
{
    QTest::addColumn<QStringList>("entries");
    // The list limit is stored as text, so a value that is not a number can be tried.
    QTest::addColumn<QString>("listmax");
    QTest::addColumn<QStringList>("inputs"); // one Add Address each; "" cancels
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("error");

    const QStringList two
        = {QStringLiteral("alpha@example.com"), QStringLiteral("delta@example.com")};
    auto with = [&two](const QString &added) {
        QStringList list = two;
        list.insert(added.compare(two[0], Qt::CaseInsensitive) < 0       ? 0
                        : added.compare(two[1], Qt::CaseInsensitive) < 0 ? 1
                                                                         : 2,
                    added);
        return list;
    };
    const QStringList nothing;

    QTest::newRow("first entry of an empty list")
        << QStringList() << "5000" << QStringList{"new@example.com"}
        << QStringList{"new@example.com"} << nothing << "";
    QTest::newRow("sorted into place") << two << "5000" << QStringList{"bravo@example.org"}
                                       << with("bravo@example.org") << nothing << "";
    // A duplicate that differs only in case is not added and shows no message.
    QTest::newRow("duplicate in other case: dropped silently")
        << two << "5000" << QStringList{"ALPHA@Example.COM"} << two << nothing << "";
    QTest::newRow("exact duplicate")
        << two << "5000" << QStringList{"delta@example.com"} << two << nothing << "";
    QTest::newRow("mixed case stored as typed")
        << two << "5000" << QStringList{"Charlie.Brown@Example.Net"}
        << with("Charlie.Brown@Example.Net") << nothing << "";
    QTest::newRow("seven characters")
        << two << "5000" << QStringList{"ab@c.de"} << with("ab@c.de") << nothing << "";
    QTest::newRow("trailing dot kept") << two << "5000" << QStringList{"echo@example.com."}
                                       << with("echo@example.com.") << nothing << "";
    QTest::newRow("invalid text") << two << "5000" << QStringList{"not an address"} << two
                                  << QStringList{Invalid} << "";
    QTest::newRow("six characters")
        << two << "5000" << QStringList{"ab@c.d"} << two << QStringList{Invalid} << "";
    QTest::newRow("leading space not trimmed")
        << two << "5000" << QStringList{" bravo@example.org"} << two << QStringList{Invalid} << "";
    // A limit of 3 reached exactly gives no warning. With a limit of 2, the three entries pass it
    // and the truncation warning appears.
    QTest::newRow("reaching Listmax: no warning") << two << "3" << QStringList{"bravo@example.org"}
                                                  << with("bravo@example.org") << nothing << "";
    QTest::newRow("passing Listmax: warned")
        << two << "2" << QStringList{"bravo@example.org"} << with("bravo@example.org")
        << QStringList{Truncated} << "";
    // The list is already over a limit of 1, so every input that is not cancelled warns, even a
    // dropped duplicate. "bad" first shows the invalid message, then the warning, while the
    // cancelled "" shows nothing.
    QTest::newRow("longer than Listmax: warned after every non-empty input")
        << two << "1" << QStringList{"bravo@example.org", "", "ALPHA@example.com", "bad"}
        << with("bravo@example.org") << QStringList{Truncated, Truncated, Invalid, Truncated} << "";
    QTest::newRow("Listmax not a number: taken as its default")
        << two << "x" << QStringList{"bravo@example.org"} << with("bravo@example.org") << nothing
        << "";
}

void TestEdit::addAddress()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, listmax);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, messages);
    QFETCH(QString, error);
    // When the list has entries, the first one is selected, to show that adding keeps the
    // selection.
    fill(entries, entries.isEmpty() ? QList<int>{} : QList<int>{0});
    probe().settings()->listMax = listmax;
    markCountsStale();

    // Each answer is queued just before its own trigger, so every Add Address takes exactly one
    // input. An empty answer counts as cancelling.
    for (const QString &input : inputs) {
        m_desktop->answerInput(input);
        probe().action("addAddress")->trigger();
    }

    const QList<DesktopCall> asked = m_desktop->calls(DesktopCall::Kind::InputLine);
    // Every trigger asks once, even when the input is cancelled or rejected.
    QCOMPARE(asked.size(), inputs.size());
    for (const DesktopCall &call : asked) {
        QCOMPARE(call.title, QStringLiteral("Email Address Trawlix"));
        QCOMPARE(call.text, QStringLiteral("Add to list"));
    }
    QCOMPARE(probe().addresses()->entries(), expected);
    QCOMPARE(m_desktop->messages(), messages);
    // No row sets the error column, so no error may be shown.
    QCOMPARE(m_desktop->errors(), error.isEmpty() ? QStringList() : QStringList{error});
    // An added entry leaves the selection as it was.
    const QStringList selected = entries.isEmpty() ? QStringList() : QStringList{entries[0]};
    QCOMPARE(selectedEntries(), selected);
    QCOMPARE(probe().countsLine()->text(),
             countsLine(int(expected.size()), int(selected.size()), 3));
    // Add Address shows no progress caption.
    QCOMPARE(m_progress->captions, QStringList());
    QCOMPARE(leftovers(), QString());
}

void TestEdit::addAddressAskingAndCancelled()
{
    // Cancelled: nothing at all happens, not even a redraw of the counts.
    fill(Four);
    // The list of four entries is over this limit. A cancel must still show no warning.
    probe().settings()->listMax = QStringLiteral("1");
    markCountsStale();

    // No input answer is queued, so the prompt comes back cancelled.
    probe().action("addAddress")->trigger();

    QCOMPARE(m_desktop->calls().size(), 1);
    QVERIFY(!m_desktop->calls().first().answered);
    QCOMPARE(probe().addresses()->entries(), Four);
    // Files Saved stays 0, which shows the counts line was not redrawn.
    QCOMPARE(probe().countsLine()->text(), countsLine(4, 0, 0));
    QCOMPARE(leftovers(), QString());
}

void TestEdit::findAndAddAddressScrollToTheirEntry_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown"); // the entry that must come into view
    QTest::newRow("Find") << "find"
                          << "userzzz"
                          << "userzzz@example.com";
    QTest::newRow("Add Address, new") << "addAddress"
                                      << "zz.last@example.com"
                                      << "zz.last@example.com";
    // When the typed address is already held under another case, the view scrolls to the stored
    // lower-case entry, not to the text as typed.
    QTest::newRow("Add Address, held already") << "addAddress"
                                               << "USERZZA@example.com"
                                               << "userzza@example.com";
}

void TestEdit::findAndAddAddressScrollToTheirEntry()
{
    QFETCH(QString, command);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    // Far more entries than the list shows at once, the view at the top.
    fill(trawlix::numberedRange(0, 26 * 26 * 26 - 1));
    probe().addressView()->scrollToTop();
    m_desktop->answerInput(input);

    probe().action(command.toLatin1().constData())->trigger();
    // Processing events lets the scroll and layout take effect before the row's position is read.
    QCoreApplication::processEvents();

    const int row = int(probe().addresses()->entries().indexOf(shown));
    QVERIFY(row >= 0);
    // visualRect is in viewport coordinates, so a center inside the viewport's rect means the row
    // is on screen.
    const QRect where = probe().addressView()->visualRect(probe().addresses()->index(row));
    QVERIFY2(probe().addressView()->viewport()->rect().contains(where.center()),
             qPrintable(QStringLiteral("row %1 at %2,%3").arg(row).arg(where.x()).arg(where.y())));
}

QTEST_MAIN(TestEdit)
#include "tst_edit.moc"
