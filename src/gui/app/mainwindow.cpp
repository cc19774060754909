// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"

#include "app/aboutbox.h"
#include "app/progresswindow.h"
#include "app/statusline.h"
#include "app/toolpanelbutton.h"
#include "app/windowlook.h"
#include "desktop/errorboxtext.h"
#include "list/addresslistmodel.h"
#include "list/entrylistview.h"
#include "list/filequeuemodel.h"
#include "list/tabbedlistview.h"
#include "settings/settingsstore.h"

#include "common/strtoint.h"
#include "common/trawlixerror.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <exception>
#include <vector>

namespace {

const QString FileScanListCaption = QStringLiteral("File Scan List");

// The menus: the three of the menu bar, and the two submenus of File.
enum class Menu {
    File,
    SaveListAs,
    SaveSelectionAs,
    Edit,
    Help
};

struct MenuEntry
{
    Menu menu;
    const char *name;
    const char *text;
    Menu parent;          // for a submenu: the menu that holds it
    bool separatorBefore; // for a submenu: a separator above it in its parent
};

constexpr std::array<MenuEntry, 5> Menus{{
    {Menu::File, "fileMenu", "&File", Menu::File, false},
    {Menu::SaveListAs, "saveListAsMenu", "Save &List As", Menu::File, true},
    {Menu::SaveSelectionAs, "saveSelectionAsMenu", "Sa&ve Selected As", Menu::File, false},
    {Menu::Edit, "editMenu", "&Edit", Menu::Edit, false},
    {Menu::Help, "helpMenu", "&Help", Menu::Help, false},
}};

bool isSubmenu(const MenuEntry &entry)
{
    return entry.parent != entry.menu;
}

// Every command of the window, in menu order: its menu item, its shortcut, and its button on
// the tool panel, if it has one. The action is named after the command, the tool button
// after the command with "Button" appended.
struct Command
{
    const char *name;
    Menu menu;
    bool separatorBefore;
    const char *text; // with its mnemonic
    QKeyCombination shortcut;
    int toolSlot; // the button's place on the tool panel; -1: none
    const char *toolText;
    const char *glyph;
    const char *toolDescription; // what a screen reader says the button does
    MainWindow::Handler handler;
};

constexpr QKeyCombination NoShortcut = QKeyCombination::fromCombined(0);

const std::array<Command, 20> Commands{{
    {"addFiles", Menu::File, false, "&Add Files...", Qt::CTRL | Qt::Key_R, 0, "Add", "add",
     "Queue files whose addresses are added to the list", &MainWindow::addFiles},
    {"addFolder", Menu::File, false, "Add F&older...", NoShortcut, -1, nullptr, nullptr, nullptr,
     &MainWindow::addFolder},
    {"removeFiles", Menu::File, false, "&Remove Files...", Qt::CTRL | Qt::Key_O, 1, "Remove",
     "remove", "Queue files whose addresses are struck from the list", &MainWindow::removeFiles},
    {"scan", Menu::File, false, "&Scan Files", Qt::CTRL | Qt::Key_D, 2, "Scan", "scan",
     "Read every queued file", &MainWindow::scan},
    {"clearQueue", Menu::File, false, "&Clear File List", NoShortcut, 3, "Clear", "clear",
     "Empty the file scan list; the address list is kept", &MainWindow::clearQueue},
    {"saveListAsText", Menu::SaveListAs, false, "D&elimited Text...", NoShortcut, -1, nullptr,
     nullptr, nullptr, &MainWindow::saveListAsText},
    {"saveListAsWebPage", Menu::SaveListAs, false, "&Web Page...", NoShortcut, -1, nullptr, nullptr,
     nullptr, &MainWindow::saveListAsWebPage},
    {"saveSelectionAsText", Menu::SaveSelectionAs, false, "&Delimited Text...", NoShortcut, -1,
     nullptr, nullptr, nullptr, &MainWindow::saveSelectionAsText},
    {"saveSelectionAsWebPage", Menu::SaveSelectionAs, false, "&Web Page...", NoShortcut, -1,
     nullptr, nullptr, nullptr, &MainWindow::saveSelectionAsWebPage},
    {"editPreferences", Menu::File, true, "&Preferences...", NoShortcut, -1, nullptr, nullptr,
     nullptr, &MainWindow::editPreferences},
    {"exit", Menu::File, true, "E&xit", NoShortcut, -1, nullptr, nullptr, nullptr,
     &MainWindow::exit},
    {"addAddress", Menu::Edit, false, "&Add  Address... ", NoShortcut, -1, nullptr, nullptr,
     nullptr, &MainWindow::addAddress},
    {"copySelection", Menu::Edit, true, "C&opy ", Qt::CTRL | Qt::Key_C, 4, "Copy", "copy",
     "Copy the selected addresses to the clipboard", &MainWindow::copySelection},
    {"find", Menu::Edit, false, "&Find...", Qt::CTRL | Qt::Key_F, 5, "Find", "find",
     "Select all addresses that contain a text", &MainWindow::find},
    {"deleteSelection", Menu::Edit, false, "&Delete", QKeyCombination(Qt::Key_Delete), 9, "Delete",
     "delete", "Delete the selected addresses from the list", &MainWindow::deleteSelection},
    {"selectNone", Menu::Edit, true, "Select &None", NoShortcut, 7, "None", "none",
     "Clear the selection", &MainWindow::selectNone},
    {"invertSelection", Menu::Edit, false, "&Invert Selection", Qt::CTRL | Qt::Key_I, 8, "Invert",
     "invert", "Select the addresses not selected, and clear the others",
     &MainWindow::invertSelection},
    {"selectAll", Menu::Edit, true, "&Select All", Qt::CTRL | Qt::Key_A, 6, "All", "all",
     "Select every address", &MainWindow::selectAll},
    {"showHelpTopics", Menu::Help, false, "H&elp Topics...", NoShortcut, -1, nullptr, nullptr,
     nullptr, &MainWindow::showHelpTopics},
    {"showAbout", Menu::Help, true, "&About", NoShortcut, -1, nullptr, nullptr, nullptr,
     &MainWindow::showAbout},
}};

} // namespace

MainWindow::MainWindow(trawlix::Desktop &desktop, const QString &settingsRoot, QWidget *parent)
    : QMainWindow(parent)
    , m_desktop(desktop)
    , m_settings(new SettingsStore(this))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Email Address Trawlix"));
    setWindowIcon(trawlix::applicationIcon());
    setFont(trawlix::windowFont());

    m_settings->setObjectName(QStringLiteral("settings"));
    m_settings->vendor = QStringLiteral("Norvane Software");
    m_settings->programName = QStringLiteral("Trawlix");
    if (!settingsRoot.isEmpty())
        m_settings->setRoot(settingsRoot);
    // A settings file that cannot be used is set aside and the program goes on without it.
    connect(m_settings, &SettingsStore::unusableFile, this,
            [this](const QString &text) { m_desktop.error(this, text); });

    m_openDialog.multiSelect = true;

    buildCommands();
    buildLists();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolPanel);
    layout->addWidget(m_countsLine);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_statusLine);
    setCentralWidget(central);

    // 574 x 365 outside with the classic frame: 4-pixel borders and a 19-pixel caption.
    resize(574 - 2 * 4, 365 - 2 * 4 - 19);
    trawlix::centreOnScreen(this);

    connect(m_addressView, &EntryListView::selectionCountChanged, this,
            [this] { runCommand(&MainWindow::selectionChanged); });
    setUpScanCommands();
    setUpFolderCommands();

    runCommand(&MainWindow::loadSettings);

    // The progress window comes after the main window's creation, and lives as long as it.
    m_progress = new ProgressWindow;
    connect(m_progress->cancelButton(), &QPushButton::clicked, this, [this] { cancelScan(); });
}

MainWindow::~MainWindow()
{
    delete m_progress;
}

void MainWindow::buildCommands()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    std::array<QMenu *, Menus.size()> menus{};
    for (const MenuEntry &entry : Menus) {
        if (isSubmenu(entry))
            continue;
        QMenu *menu = bar->addMenu(QString::fromLatin1(entry.text));
        menu->setObjectName(QString::fromLatin1(entry.name));
        menus[size_t(entry.menu)] = menu;
    }
    // A submenu takes its place in its parent before its first command.
    auto menuFor = [&menus](Menu wanted) {
        const MenuEntry &entry = Menus[size_t(wanted)];
        QMenu *&menu = menus[size_t(wanted)];
        if (!menu) {
            QMenu *parent = menus[size_t(entry.parent)];
            if (entry.separatorBefore)
                parent->addSeparator();
            menu = parent->addMenu(QString::fromLatin1(entry.text));
            menu->setObjectName(QString::fromLatin1(entry.name));
        }
        return menu;
    };

    for (const Command &command : Commands) {
        QMenu *menu = menuFor(command.menu);
        if (command.separatorBefore)
            menu->addSeparator();
        QAction *action = menu->addAction(QString::fromLatin1(command.text));
        action->setObjectName(QString::fromLatin1(command.name));
        action->setShortcut(QKeySequence(command.shortcut));
        // Menu shortcuts work wherever the focus is in the main window.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this,
                [this, handler = command.handler] { runCommand(handler); });
    }

    m_toolPanel = new QFrame(this);
    m_toolPanel->setObjectName(QStringLiteral("toolPanel"));
    m_toolPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_toolPanel->setFixedHeight(46);
    auto *layout = new QHBoxLayout(m_toolPanel);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(1);
    // The buttons have an order of their own, which is not the menus'.
    std::vector<const Command *> tools;
    for (const Command &command : Commands) {
        if (command.toolSlot >= 0)
            tools.push_back(&command);
    }
    std::sort(tools.begin(), tools.end(),
              [](const Command *a, const Command *b) { return a->toolSlot < b->toolSlot; });
    for (const Command *command : tools) {
        auto *button = new ToolPanelButton(
            QString::fromLatin1(command->toolText),
            QIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(command->glyph))),
            m_toolPanel);
        button->setObjectName(QString::fromLatin1(command->name) + QStringLiteral("Button"));
        button->setAccessibleName(button->text());
        button->setAccessibleDescription(QString::fromLatin1(command->toolDescription));
        connect(button, &QToolButton::clicked, this,
                [this, handler = command->handler] { runCommand(handler); });
        layout->addWidget(button);
    }
    layout->addStretch(1);
}

void MainWindow::buildLists()
{
    m_countsLine = new StatusLine({22, 0, false, false}, this);
    m_countsLine->setObjectName(QStringLiteral("countsLine"));

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setHandleWidth(3);
    m_splitter->setChildrenCollapsible(false);

    // Upper pane: the address list with the caption bar of the file queue beneath it, so
    // that the splitter lies between that caption and the file queue.
    auto *upper = new QWidget(m_splitter);
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->setSpacing(0);

    m_addresses = new AddressListModel(this);
    m_addressView = new TabbedListView(upper);
    m_addressView->setObjectName(QStringLiteral("addressView"));
    m_addressView->setModel(m_addresses);
    m_addressView->setColumns(3);
    m_addressView->setAccessibleName(QStringLiteral("Address list"));
    m_addressView->setAccessibleDescription(
        QStringLiteral("The addresses found, sorted, each once; select some to copy, save or "
                       "delete them"));
    upperLayout->addWidget(m_addressView, 1);

    m_fileQueueCaption = new StatusLine({19, 0, false, false}, upper);
    m_fileQueueCaption->setObjectName(QStringLiteral("fileQueueCaption"));
    m_fileQueueCaption->setText(FileScanListCaption);
    upperLayout->addWidget(m_fileQueueCaption);

    m_fileQueue = new FileQueueModel(this);
    m_fileQueueView = new EntryListView(m_splitter);
    m_fileQueueView->setObjectName(QStringLiteral("fileQueueView"));
    m_fileQueueView->setModel(m_fileQueue);
    m_fileQueueView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_fileQueueView->setAccessibleName(FileScanListCaption);
    m_fileQueueView->setAccessibleDescription(
        QStringLiteral("The queued files, each marked as adding or removing addresses, and "
                       "after a scan whether it was read"));
    m_fileQueueView->setFocusPolicy(Qt::ClickFocus); // skipped by the Tab key
    QPalette black = m_fileQueueView->palette();
    black.setColor(QPalette::Text, Qt::black);
    m_fileQueueView->setPalette(black);
    m_fileQueueView->setMinimumHeight(13);

    m_splitter->addWidget(upper);
    m_splitter->addWidget(m_fileQueueView);
    // The file queue keeps its height when the window is resized; the splitter moves it.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setSizes({1000, 56});

    m_statusLine = new StatusLine({19, 100, true, true}, this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
}

void MainWindow::enableRefusedCommands(bool enabled)
{
    // Help and About answer during a scan; every other command waits for its end, and
    // looks it, its shortcut included.
    for (const Command &command : Commands) {
        if (command.handler == &MainWindow::showHelpTopics
            || command.handler == &MainWindow::showAbout)
            continue;
        if (auto *action = findChild<QAction *>(QString::fromLatin1(command.name)))
            action->setEnabled(enabled);
    }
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
    m_busy = false;
    enableRefusedCommands(true);
    if (m_progress)
        m_progress->hide();
    m_addressView->setUpdatesEnabled(true);
    endProgress();
}

void MainWindow::loadSettings()
{
    m_startDirectory = QDir::currentPath();
    m_helpFileName = QStringLiteral("Trawlix.hlp");
    m_pagesSaved = 0;
    m_settings->load();
    m_autosave = !m_settings->autosave.isEmpty();
    m_numbers = !m_settings->numbers.isEmpty();
    m_decode = !m_settings->decode.isEmpty();

    auto folderExists
        = [](const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); };
    if (folderExists(m_settings->openFrom)) {
        m_openDialog.initialDir = m_settings->openFrom;
    } else {
        m_openDialog.initialDir = m_startDirectory;
        m_settings->openFrom = m_startDirectory;
    }
    if (folderExists(m_settings->saveTo)) {
        m_saveDialog.initialDir = m_settings->saveTo;
    } else {
        m_saveDialog.initialDir = m_startDirectory;
        m_settings->saveTo = m_startDirectory;
    }

    if (m_settings->listMax.isEmpty())
        m_settings->listMax = QStringLiteral("5000");
    setWindowState(m_settings->maximise.isEmpty() ? Qt::WindowNoState : Qt::WindowMaximized);
    // A column count that cannot be used (hand-edited) shows the default; the file keeps
    // it until Preferences are saved.
    if (!m_settings->columns.isEmpty())
        m_addressView->setColumns(trawlix::usableNumber(m_settings->columns, 1, 5, 3));
    else
        m_settings->columns = QStringLiteral("3");
    if (m_settings->delimiter.isEmpty())
        m_settings->delimiter = QStringLiteral("0");
    if (m_settings->textId.isEmpty())
        m_settings->textId = QStringLiteral("0");

    m_settings->save();
    clearLists();
    updateStatus();
}

void MainWindow::clearLists()
{
    if (!m_busy) {
        m_addresses->clear();
        m_chosenFiles.clear();
        m_fileQueue->setStringList({});
    }
    updateStatus();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Refused unless handleClose says otherwise, also when it fails.
    event->ignore();
    runCommand([this, event] { handleClose(event); });
}

void MainWindow::handleClose(QCloseEvent *event)
{
    if (m_exitConfirmed) {
        event->accept();
        return;
    }
    if (m_busy)
        return;
    if (m_desktop.confirm(this, QStringLiteral("Exit Now?"))) {
        // A further close on the way out must not ask again.
        m_exitConfirmed = true;
        event->accept();
        QCoreApplication::quit();
    }
}

void MainWindow::exit()
{
    if (m_busy)
        return;
    if (m_desktop.confirm(this, QStringLiteral("Exit Now ?"))) {
        // Ends the program without asking again on the way out.
        m_exitConfirmed = true;
        close();
        QCoreApplication::quit();
    }
}

void MainWindow::showHelpTopics()
{
    // Folders opened in the preferences dialog move the working directory.
    QDir::setCurrent(m_startDirectory);
    m_desktop.showHelp(this, m_helpFileName, trawlix::HelpContents);
}

void MainWindow::showAbout()
{
    AboutBox box(this);
    box.exec();
}
