#include "app/filefilter.h"
#include "app/helpviewer.h"
#include "app/realdesktop.h"
#include "common/trawlixerror.h"
#include "support/scripteddesktop.h"
#include "support/toplevelwindows.h"

#include "testpaths.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

QString sourceHelpFile()
{
    return QStringLiteral(TRAWLIX_FIXTURES_DIR "/../../resources/Trawlix.hlp");
}

} // namespace

// The real desktop services that a test can drive without a modal dialog: file filters,
// the help file and its window, the clipboard.
class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void barFilterBecomesNameFilters_data();
    void barFilterBecomesNameFilters();

    void helpFileIsLookedForInOrder();
    void helpFileHasItsTopics_data();
    void helpFileHasItsTopics();
    void helpFileLiesNextToTheProgram();
    void helpWindowOpensOnTheTopicAndIsReused();

    void clipboardTakesTheText();
    void scriptedDesktopAnswersInOrderAndCancelsTheRest();

private:
    QString m_savedCurrent;
};

void TestDesktop::initTestCase()
{
    m_savedCurrent = QDir::currentPath();
}

void TestDesktop::cleanup()
{
    QDir::setCurrent(m_savedCurrent);
    const QStringList left = trawlix::leftoverTopLevelWindows();
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
}

void TestDesktop::barFilterBecomesNameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("nameFilters");
    QTest::newRow("open dialog") << "Text files (*.TXT)|*.TXT|HTML files (*.HTM)|*.HTM|All Files (*.*)|*.*|"
                                 << QStringList{"Text files (*.TXT)", "HTML files (*.HTM)", "All Files (*)"};
    QTest::newRow("delimited text") << "text (*.txt)|*.txt" << QStringList{"text (*.txt)"};
    QTest::newRow("web page") << "HTML (*.htm)|*.htm" << QStringList{"HTML (*.htm)"};
    QTest::newRow("description without patterns") << "Pages|*.htm;*.html"
                                                    << QStringList{"Pages (*.htm *.html)"};
    QTest::newRow("description naming other patterns") << "Web (*.htm)|*.htm;*.html"
                                                         << QStringList{"Web (*.htm *.html)"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestDesktop::barFilterBecomesNameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, nameFilters);
    QCOMPARE(trawlix::nameFiltersFromBarFilter(filter), nameFilters);
}

void TestDesktop::helpFileIsLookedForInOrder()
{
    QTemporaryDir working;
    QTemporaryDir program;
    QTemporaryDir installed;
    auto put = [](const QTemporaryDir &dir) {
        QFile file(dir.filePath(QStringLiteral("Trawlix.hlp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    };
    const QStringList folders = {working.path(), program.path(), installed.path()};
    const QString name = QStringLiteral("Trawlix.hlp");

    QCOMPARE(HelpViewer::locate(name, folders), QString());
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

void TestDesktop::helpFileHasItsTopics()
{
    QFETCH(int, topic);
    QFETCH(QString, heading);
    QFile file(sourceHelpFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    const QString anchor = QStringLiteral("<a name=\"%1\"></a>").arg(HelpViewer::anchorFor(topic));
    const qsizetype at = html.indexOf(anchor);
    QVERIFY2(at >= 0, qPrintable(anchor));
    QVERIFY(html.indexOf(heading, at) > at);
    // Every link inside the file leads to an anchor it has.
    qsizetype link = 0;
    while ((link = html.indexOf(QStringLiteral("href=\"#"), link)) >= 0) {
        link += 7;
        const QString target = html.mid(link, html.indexOf(QLatin1Char('"'), link) - link);
        QVERIFY2(html.contains(QStringLiteral("<a name=\"%1\">").arg(target)), qPrintable(target));
    }
}

void TestDesktop::helpFileLiesNextToTheProgram()
{
    QFile built(QStringLiteral(TRAWLIX_BINARY_DIR "/src/gui/app/Trawlix.hlp"));
    QFile source(sourceHelpFile());
    QVERIFY(built.open(QIODevice::ReadOnly));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QCOMPARE(built.readAll(), source.readAll());
}

void TestDesktop::helpWindowOpensOnTheTopicAndIsReused()
{
    QTemporaryDir start;
    QVERIFY(QFile::copy(sourceHelpFile(), start.filePath(QStringLiteral("Trawlix.hlp"))));
    QVERIFY(QDir::setCurrent(start.path()));
    QWidget owner;
    trawlix::RealDesktop desktop;

    desktop.showHelp(&owner, QStringLiteral("Trawlix.hlp"), 1);
    QList<HelpViewer *> viewers = owner.findChildren<HelpViewer *>();
    QCOMPARE(viewers.size(), 1);
    HelpViewer *viewer = viewers.first();
    QVERIFY(viewer->isVisible());
    QVERIFY(viewer->isWindow());
    QCOMPARE(viewer->browser()->source().fragment(), QStringLiteral("topic1"));
    QCOMPARE(viewer->browser()->source().toLocalFile(), start.filePath(QStringLiteral("Trawlix.hlp")));
    // Read as HTML, whatever the file's name says.
    QVERIFY(viewer->browser()->toPlainText().contains(QStringLiteral("Set Maximum List Length")));
    QVERIFY(!viewer->browser()->toPlainText().contains(QStringLiteral("<h2>")));

    desktop.showHelp(&owner, QStringLiteral("Trawlix.hlp"), trawlix::HelpContents);
    QCOMPARE(owner.findChildren<HelpViewer *>().size(), 1);
    QCOMPARE(viewer->browser()->source().fragment(), QStringLiteral("contents"));

    viewer->close(); // deletes itself
    QTRY_VERIFY(owner.findChildren<HelpViewer *>().isEmpty());
}

void TestDesktop::clipboardTakesTheText()
{
    trawlix::RealDesktop desktop;
    const QString text = QStringLiteral("a@example.com\r\nb@example.com\r\n");
    desktop.setClipboardText(text);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

// The scripted desktop is what every GUI test answers through: it must answer in order,
// cancel what nobody answered, and fail the clipboard only when told to.
void TestDesktop::scriptedDesktopAnswersInOrderAndCancelsTheRest()
{
    trawlix::ScriptedDesktop desktop;
    desktop.answerConfirm(true);
    desktop.answerConfirm(false);
    desktop.answerSaveFile(QStringLiteral("/tmp/list.txt"));
    desktop.answerInput(QString(300, QLatin1Char('a')));
    QVERIFY(!desktop.allAnswersUsed());

    QVERIFY(desktop.confirm(nullptr, QStringLiteral("first")));
    QVERIFY(!desktop.confirm(nullptr, QStringLiteral("second")));
    QVERIFY(!desktop.confirm(nullptr, QStringLiteral("unanswered")));
    trawlix::FileDialogSetup setup;
    setup.title = QStringLiteral("Save as Delimited Text Document?");
    setup.initialDir = QStringLiteral("/tmp");
    setup.filter = QStringLiteral("text (*.txt)|*.txt");
    setup.defaultExt = QStringLiteral(".txt");
    QCOMPARE(desktop.saveFile(nullptr, setup), QStringLiteral("/tmp/list.txt"));
    QCOMPARE(desktop.saveFile(nullptr, setup), QString());
    QCOMPARE(desktop.openFiles(nullptr, setup), QStringList());
    QCOMPARE(desktop.inputLine(nullptr, QStringLiteral("Email Address Trawlix"), QStringLiteral("Add to list")).size(), 255);
    desktop.error(nullptr, QStringLiteral("Cannot open clipboard."));
    QVERIFY(desktop.allAnswersUsed());

    QCOMPARE(desktop.questions(), (QStringList{"first", "second", "unanswered"}));
    QCOMPARE(desktop.errors(), QStringList{QStringLiteral("Cannot open clipboard.")});
    const QList<trawlix::DesktopCall> saves = desktop.calls(trawlix::DesktopCall::Kind::SaveFile);
    QCOMPARE(saves.size(), 2);
    QCOMPARE(saves[0].title, setup.title);
    QCOMPARE(saves[0].folder, setup.initialDir);
    QCOMPARE(saves[0].filter, setup.filter);
    QCOMPARE(saves[0].defaultExt, setup.defaultExt);
    QCOMPARE(desktop.unanswered().size(), 3); // a question, a save and an open

    desktop.setClipboardText(QStringLiteral("x@example.com\r\n"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("x@example.com\r\n"));
    desktop.failClipboard();
    QVERIFY_THROWS_EXCEPTION(trawlix::TrawlixError, desktop.setClipboardText(QStringLiteral("y")));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("x@example.com\r\n"));
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
