#include "app/mainwindow.h"

#include "app/aboutbox.h"
#include "app/progresswindow.h"
#include "app/statusline.h"
#include "app/toolpanelbutton.h"
#include "app/windowlook.h"
#include "desktop/errorboxtext.h"
#include "list/addresslistmodel.h"
#include "list/entrylistview.h"
#include "list/tabbedlistview.h"
#include "settings/settingsstore.h"

#include "common/strtoint.h"
#include "common/trawlixerror.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString FileScanListCaption = QStringLiteral("File Scan List");

QAction *addCommand(QMenu *menu, const char *name, const QString &caption,
                    const QKeySequence &shortcut = QKeySequence())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    // Menu shortcuts work wherever the focus is in the main window.
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

} // namespace

MainWindow::MainWindow(trawlix::Desktop &desktop, const QString &settingsRoot, QWidget *parent)
    : QMainWindow(parent)
    , pref(new SettingsStore(this))
    , m_desktop(desktop)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Email Address Trawlix"));
    setWindowIcon(trawlix::applicationIcon());
    setFont(trawlix::windowFont());

    pref->setObjectName(QStringLiteral("pref"));
    pref->vendor = QStringLiteral("Norvane Software");
    pref->programName = QStringLiteral("Trawlix");
    if (!settingsRoot.isEmpty())
        pref->setRoot(settingsRoot);
    // A settings file that cannot be used is set aside and the program goes on without it.
    connect(pref, &SettingsStore::unusableFile, this,
            [this](const QString &text) { m_desktop.error(this, text); });

    OpenDialog1.multiSelect = true;

    buildMenus();
    buildToolPanel();
    buildLists();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(StatusBar1);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(StatusBar);
    setCentralWidget(central);

    // 574 x 365 outside with the classic frame: 4-pixel borders and a 19-pixel caption.
    resize(574 - 2 * 4, 365 - 2 * 4 - 19);
    trawlix::centreOnScreen(this);

    connect(listbox1, &EntryListView::selectionCountChanged, this,
            [this] { runCommand(&MainWindow::listbox1Click); });
    connect(HelpTopics1, &QAction::triggered, this,
            [this] { runCommand(&MainWindow::HelpTopics1Click); });
    connect(About1, &QAction::triggered, this, [this] { runCommand(&MainWindow::About1Click); });
    connect(Exit1, &QAction::triggered, this, [this] { runCommand(&MainWindow::Exit1Click); });
    setUpScanCommands();
    setUpFolderCommands();
    setUpEditCommands();
    setUpExportCommands();
    setUpPreferencesCommands();

    runCommand(&MainWindow::FormCreate);

    // The progress window comes after the main window's creation, and lives as long as it.
    Form2 = new ProgressWindow(this);
    connect(Form2->CancelButton, &QPushButton::clicked, this, [this] { cancelScan(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    File1 = bar->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    SelectFiles1 = addCommand(File1, "SelectFiles1", QStringLiteral("&Add Files..."),
                              QKeySequence(Qt::CTRL | Qt::Key_R));
    AddFolder1 = addCommand(File1, "AddFolder1", QStringLiteral("Add F&older..."));
    RemoveFrom1 = addCommand(File1, "RemoveFrom1", QStringLiteral("&Remove Files..."),
                             QKeySequence(Qt::CTRL | Qt::Key_O));
    scan1 = addCommand(File1, "scan1", QStringLiteral("&Scan Files"),
                       QKeySequence(Qt::CTRL | Qt::Key_D));
    ClearScanHistory1 = addCommand(File1, "ClearScanHistory1", QStringLiteral("&Clear File List"));
    File1->addSeparator();
    QMenu *saveList = File1->addMenu(QStringLiteral("Save &List As"));
    saveList->setObjectName(QStringLiteral("SaveListAs1"));
    DelimitedText1 = addCommand(saveList, "DelimitedText1", QStringLiteral("D&elimited Text..."));
    HTML1 = addCommand(saveList, "HTML1", QStringLiteral("&Web Page..."));
    QMenu *saveSelected = File1->addMenu(QStringLiteral("Sa&ve Selected As"));
    saveSelected->setObjectName(QStringLiteral("SaveSelectedAs1"));
    DelimitedText2
        = addCommand(saveSelected, "DelimitedText2", QStringLiteral("&Delimited Text..."));
    WebPage1 = addCommand(saveSelected, "WebPage1", QStringLiteral("&Web Page..."));
    File1->addSeparator();
    Preferences1 = addCommand(File1, "Preferences1", QStringLiteral("&Preferences..."));
    File1->addSeparator();
    Exit1 = addCommand(File1, "Exit1", QStringLiteral("E&xit"));

    Edit1 = bar->addMenu(QStringLiteral("&Edit"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    AddaEntry1 = addCommand(Edit1, "AddaEntry1", QStringLiteral("&Add  Address... "));
    Edit1->addSeparator();
    Copy1
        = addCommand(Edit1, "Copy1", QStringLiteral("C&opy "), QKeySequence(Qt::CTRL | Qt::Key_C));
    Find1 = addCommand(Edit1, "Find1", QStringLiteral("&Find..."),
                       QKeySequence(Qt::CTRL | Qt::Key_F));
    Delete1 = addCommand(Edit1, "Delete1", QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete));
    Edit1->addSeparator();
    ClearSelection1 = addCommand(Edit1, "ClearSelection1", QStringLiteral("Select &None"));
    InvertSelection1 = addCommand(Edit1, "InvertSelection1", QStringLiteral("&Invert Selection"),
                                  QKeySequence(Qt::CTRL | Qt::Key_I));
    Edit1->addSeparator();
    SelectAll1 = addCommand(Edit1, "SelectAll1", QStringLiteral("&Select All"),
                            QKeySequence(Qt::CTRL | Qt::Key_A));

    Help1 = bar->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    HelpTopics1 = addCommand(Help1, "HelpTopics1", QStringLiteral("H&elp Topics..."));
    Help1->addSeparator();
    About1 = addCommand(Help1, "About1", QStringLiteral("&About"));
}

void MainWindow::buildToolPanel()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedHeight(46);
    auto *layout = new QHBoxLayout(Panel1);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(1);

    auto addButton = [this, layout](const char *name, const QString &caption, const char *glyph) {
        auto *button = new ToolPanelButton(
            caption, QIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(glyph))), Panel1);
        button->setObjectName(QString::fromLatin1(name));
        layout->addWidget(button);
        return button;
    };
    AddButton = addButton("AddButton", QStringLiteral("Add"), "add");
    RemoveButton = addButton("RemoveButton", QStringLiteral("Remove"), "remove");
    ScanButton = addButton("ScanButton", QStringLiteral("Scan"), "scan");
    ClearButton = addButton("ClearButton", QStringLiteral("Clear"), "clear");
    CopyButton = addButton("CopyButton", QStringLiteral("Copy"), "copy");
    FindButton = addButton("FindButton", QStringLiteral("Find"), "find");
    AllButton = addButton("AllButton", QStringLiteral("All"), "all");
    NoneButton = addButton("NoneButton", QStringLiteral("None"), "none");
    InvertButton = addButton("InvertButton", QStringLiteral("Invert"), "invert");
    DeleteButton = addButton("DeleteButton", QStringLiteral("Delete"), "delete");
    layout->addStretch(1);
}

void MainWindow::buildLists()
{
    StatusBar1 = new StatusLine({22, 0, false, false}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);

    // Upper pane: the address list with the caption bar of the file scan list beneath it,
    // so that the splitter lies between that caption and the file scan list.
    auto *upper = new QWidget(Splitter1);
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->setSpacing(0);

    addressList = new AddressListModel(this);
    listbox1 = new TabbedListView(upper);
    listbox1->setObjectName(QStringLiteral("listbox1"));
    listbox1->setModel(addressList);
    listbox1->setColumns(3);
    upperLayout->addWidget(listbox1, 1);

    // The scratch list lies hidden under the address list.
    ListBox3 = new QListWidget(upper);
    ListBox3->setObjectName(QStringLiteral("ListBox3"));
    ListBox3->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox3->hide();

    StatusBar2 = new StatusLine({19, 0, false, false}, upper);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    StatusBar2->setText(FileScanListCaption);
    upperLayout->addWidget(StatusBar2);

    fileScanList = new QStringListModel(this);
    ListBox5 = new EntryListView(Splitter1);
    ListBox5->setObjectName(QStringLiteral("ListBox5"));
    ListBox5->setModel(fileScanList);
    ListBox5->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox5->setFocusPolicy(Qt::ClickFocus); // skipped by the Tab key
    QPalette black = ListBox5->palette();
    black.setColor(QPalette::Text, Qt::black);
    ListBox5->setPalette(black);
    ListBox5->setMinimumHeight(13);

    Splitter1->addWidget(upper);
    Splitter1->addWidget(ListBox5);
    // The file scan list keeps its height when the window is resized; the splitter moves it.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({1000, 56});

    StatusBar = new StatusLine({19, 100, true, true}, this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));

    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->hide();
}

void MainWindow::runCommand(const std::function<void()> &command)
{
    ++m_commandDepth;
    QString failure;
    bool failed = false;
    try {
        command();
    } catch (const trawlix::TrawlixError &error) {
        failed = true;
        failure = error.text();
    } catch (const std::exception &error) {
        failed = true;
        failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
        failed = true;
        failure = QStringLiteral("Unexpected error");
    }
    --m_commandDepth;
    if (!failed)
        return;
    // A command that fails while an outer one (a scan letting events through) is still
    // running must not pull the window out from under that one.
    if (m_commandDepth == 0)
        recoverFromError();
    try {
        m_desktop.error(this, trawlix::errorBoxText(failure));
    } catch (...) {
        // Nothing more can be shown; the window stays usable.
    }
}

void MainWindow::runCommand(Handler handler)
{
    runCommand([this, handler] { (this->*handler)(); });
}

void MainWindow::recoverFromError()
{
    busy = false;
    if (Form2)
        Form2->hide();
    listbox1->setUpdatesEnabled(true);
    endpro();
}

void MainWindow::connectCommand(QAction *action, Handler handler)
{
    connect(action, &QAction::triggered, this, [this, handler] { runCommand(handler); });
}

void MainWindow::connectCommand(QToolButton *button, Handler handler)
{
    connect(button, &QToolButton::clicked, this, [this, handler] { runCommand(handler); });
}

void MainWindow::disableCommands(std::initializer_list<QAction *> actions,
                                 std::initializer_list<QToolButton *> buttons)
{
    for (QAction *action : actions)
        action->setEnabled(false);
    for (QToolButton *button : buttons)
        button->setEnabled(false);
}

void MainWindow::FormCreate()
{
    startDirectory = QDir::currentPath();
    helpFileName = QStringLiteral("Trawlix.hlp");
    filesSaved = 0;
    pref->load();
    autosaveSwitch = !pref->autosave.isEmpty();
    numbersSwitch = !pref->numbers.isEmpty();
    decodeSwitch = !pref->decode.isEmpty();

    auto folderExists
        = [](const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); };
    if (folderExists(pref->openFrom)) {
        OpenDialog1.initialDir = pref->openFrom;
    } else {
        OpenDialog1.initialDir = startDirectory;
        pref->openFrom = startDirectory;
    }
    if (folderExists(pref->saveTo)) {
        SaveDialog1.initialDir = pref->saveTo;
    } else {
        SaveDialog1.initialDir = startDirectory;
        pref->saveTo = startDirectory;
    }

    if (pref->listMax.isEmpty())
        pref->listMax = QStringLiteral("5000");
    setWindowState(pref->maximise.isEmpty() ? Qt::WindowNoState : Qt::WindowMaximized);
    if (!pref->columns.isEmpty())
        listbox1->setColumns(trawlix::strToInt(pref->columns));
    else
        pref->columns = QStringLiteral("3");
    if (pref->delimiter.isEmpty())
        pref->delimiter = QStringLiteral("0");
    if (pref->textId.isEmpty())
        pref->textId = QStringLiteral("0");

    pref->save();
    New2Click();
    Displaystatus();
}

void MainWindow::New2Click()
{
    if (!busy) {
        addressList->clear();
        ListBox3->clear();
        fileScanList->setStringList({});
    }
    Displaystatus();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Refused unless FormClose says otherwise, also when it fails.
    event->ignore();
    runCommand([this, event] { FormClose(event); });
}

void MainWindow::FormClose(QCloseEvent *event)
{
    if (m_exitConfirmed) {
        event->accept();
        return;
    }
    if (busy)
        return;
    if (m_desktop.confirm(this, QStringLiteral("Exit Now?"))) {
        // A further close on the way out must not ask again.
        m_exitConfirmed = true;
        event->accept();
        QCoreApplication::quit();
    }
}

void MainWindow::Exit1Click()
{
    if (busy)
        return;
    if (m_desktop.confirm(this, QStringLiteral("Exit Now ?"))) {
        // Ends the program without asking again on the way out.
        m_exitConfirmed = true;
        close();
        QCoreApplication::quit();
    }
}

void MainWindow::HelpTopics1Click()
{
    // Folders opened in the preferences dialog move the working directory.
    QDir::setCurrent(startDirectory);
    m_desktop.showHelp(this, helpFileName, trawlix::HelpContents);
}

void MainWindow::About1Click()
{
    AboutBox box(this);
    box.exec();
}
