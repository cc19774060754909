// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/preferencesdialog.h"

#include "common/strtoint.h"
#include "common/trawlixerror.h"
#include "desktop/desktop.h"
#include "desktop/errorboxtext.h"
#include "export/codes.h"
#include "settings/settingsstore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>

// ---------------------------------------------------------------------------------------------
// DirectoryList

DirectoryList::DirectoryList(QWidget *parent)
    : QTreeView(parent)
    , m_model(new QFileSystemModel(this))
{
    // Shows folders only, without the "." and ".." entries.
    m_model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    // Rooting the model at the file system root lets index() reach any folder given later.
    m_model->setRootPath(QDir::rootPath());
    setModel(m_model);
    // Only the name column stays visible.
    for (int column = 1; column < m_model->columnCount(); ++column)
        hideColumn(column);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeView::doubleClicked, this, &DirectoryList::openByUser);
}

void DirectoryList::setDirectory(const QString &path)
{
    // The path is made absolute and cleaned before it is checked; an empty path is refused
    // outright.
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QFileInfo info(folder);
    if (path.isEmpty() || !info.isDir())
        throw trawlix::TrawlixError(QStringLiteral("Cannot open the folder '%1': it does not exist")
                                        .arg(QDir::toNativeSeparators(path)));
    // Opening a folder also makes it the working directory. m_directory changes only after both
    // checks pass, so a throw leaves the previous folder in place.
    if (!QDir::setCurrent(folder))
        throw trawlix::TrawlixError(QStringLiteral("Cannot open the folder '%1': access denied")
                                        .arg(QDir::toNativeSeparators(folder)));
    m_directory = folder;
    const QModelIndex index = m_model->index(folder);
    // The folder is selected, expanded and scrolled to only when the model gives a valid index for
    // it; the stored folder changes either way.
    if (index.isValid()) {
        setCurrentIndex(index);
        expand(index);
        scrollTo(index);
    }
}

void DirectoryList::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter open the current folder and are accepted even without one, so they go no
    // further than the list.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (currentIndex().isValid())
            openByUser(currentIndex());
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void DirectoryList::openByUser(const QModelIndex &index)
{
    // Failures become the openFailed signal instead of leaving the slot; the previous folder
    // stays.
    try {
        setDirectory(m_model->filePath(index));
    } catch (const trawlix::TrawlixError &error) {
        emit openFailed(error.text());
    }
}

// ---------------------------------------------------------------------------------------------
// RadioGroup

RadioGroup::RadioGroup(const QString &title, const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(title, parent)
    , m_buttons(new QButtonGroup(this))
{
    // Choices run down the first column, then the next.
    const int rows = (int(items.size()) + columns - 1) / columns;
    // Rows are rounded up; with 3 items in 2 columns there are 2 rows, items 0 and 1 in the first
    // column and item 2 in the second.
    auto *layout = new QGridLayout(this);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), this);
        // Button ids equal positions, so checkedId() is the item's index.
        m_buttons->addButton(button, i);
        layout->addWidget(button, i % rows, i / rows);
    }
    // idClicked comes only from clicks, not from setChecked, so choices set in code do not emit
    // clicked().
    connect(m_buttons, &QButtonGroup::idClicked, this, [this] { emit clicked(); });
}

void RadioGroup::describeItems(const QStringList &descriptions)
{
    // Descriptions go to the buttons by position.
    for (int i = 0; i < descriptions.size(); ++i)
        m_buttons->button(i)->setAccessibleDescription(descriptions.at(i));
}

int RadioGroup::itemIndex() const
{
    // -1 when no button is checked.
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    // An index past the end checks the last button: 7 with four buttons checks button 3. Any
    // negative index, and any index on an empty group, clears all buttons.
    const int last = int(m_buttons->buttons().size()) - 1;
    if (index > last)
        index = last;
    if (index >= 0) {
        m_buttons->button(index)->setChecked(true);
        return;
    }
    // An exclusive group refuses to clear its last checked button.
    m_buttons->setExclusive(false);
    for (QAbstractButton *button : m_buttons->buttons())
        button->setChecked(false);
    m_buttons->setExclusive(true);
}

// ---------------------------------------------------------------------------------------------
// PreferencesDialog

namespace {

// An edit box with an up-down control: the arrows and the arrow keys step it, typing does not.
QSpinBox *createUpDown(const QString &name, const QString &editName, int minimum, int maximum,
                       int step, QWidget *parent)
{
    auto *upDown = new QSpinBox(parent);
    upDown->setObjectName(name);
    upDown->setRange(minimum, maximum);
    upDown->setSingleStep(step);
    // The value stops at its bounds instead of wrapping round.
    upDown->setWrapping(false);
    // Large values show the locale's group separator, so 5000 may read "5,000".
    upDown->setGroupSeparatorShown(true);
    upDown->setAlignment(Qt::AlignRight);
    auto *edit = upDown->findChild<QLineEdit *>();
    edit->setObjectName(editName);
    // The spin box's own line edit is made read-only, so only the arrows and arrow keys change the
    // value.
    edit->setReadOnly(true);
    return upDown;
}

// A check box whose caption stands left of the box.
QCheckBox *createCheckBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    // Right-to-left layout puts the caption on the left of the box.
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

QPushButton *createButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // With no auto-default or default button, Return presses no button in the dialog.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

bool isYes(const QString &text)
{
    // Only the exact text "Yes" counts as ticked; any other text, empty included, is unticked.
    return text == QLatin1String("Yes");
}

} // namespace

PreferencesDialog::PreferencesDialog(const QString &startDirectory, trawlix::Desktop &desktop,
                                     QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_startDirectory(startDirectory)
    , m_desktop(desktop)
{
    setObjectName(QStringLiteral("preferencesDialog"));
    setWindowTitle(QStringLiteral("Preferences"));
    QFont dialogFont = font();
    // Point size 8 is set on the dialog so that its children inherit it.
    dialogFont.setPointSize(8);
    setFont(dialogFont);
    // 20 pixels higher than the original 351 x 270, for the third Scan Options check box.
    setFixedSize(351, 290);
    // Modal to the main window only, so that the help window that "&Help" opens stays usable.
    setWindowModality(Qt::WindowModal);

    // Created in Tab order: the notebook and its pages, then Close, Help, Cancel.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    // The notebook fills the top 253 pixels; the buttons sit in the strip below at y = 259.
    m_pages->setGeometry(0, 0, 351, 253);

    m_openFolderList = new DirectoryList(m_pages);
    m_openFolderList->setObjectName(QStringLiteral("openFolderList"));
    m_openFolderList->setAccessibleName(QStringLiteral("Open Directory"));
    m_openFolderList->setAccessibleDescription(
        QStringLiteral("The folder in which Add Files, Add Folder and Remove Files start; "
                       "double-click a folder or press Return to open it"));
    m_pages->addTab(m_openFolderList, QStringLiteral("Open Directory"));
    m_saveFolderList = new DirectoryList(m_pages);
    m_saveFolderList->setObjectName(QStringLiteral("saveFolderList"));
    m_saveFolderList->setAccessibleName(QStringLiteral("Save Directory"));
    m_saveFolderList->setAccessibleDescription(
        QStringLiteral("The folder in which the save dialogs start and overflow files are "
                       "saved; double-click a folder or press Return to open it"));
    m_pages->addTab(m_saveFolderList, QStringLiteral("Save Directory"));
    m_pages->addTab(createOtherOptionsPage(), QStringLiteral("Other Options"));
    // The dialog opens on the Other Options page (index 2).
    m_pages->setCurrentIndex(2);

    m_closeButton = createButton(QStringLiteral("closeButton"), QStringLiteral("C&lose"), this);
    m_helpButton = createButton(QStringLiteral("helpButton"), QStringLiteral("&Help"), this);
    m_cancelButton = createButton(QStringLiteral("cancelButton"), QStringLiteral("&Cancel"), this);
    m_helpButton->setGeometry(103, 259, 75, 25);
    m_cancelButton->setGeometry(186, 259, 75, 25);
    m_closeButton->setGeometry(269, 259, 75, 25);
    // Fixes Close, Help, Cancel as the Tab order after the notebook, whatever their positions on
    // screen.
    setTabOrder(m_closeButton, m_helpButton);
    setTabOrder(m_helpButton, m_cancelButton);

    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Errors from showing help go to an error box instead of leaving the slot.
    connect(m_helpButton, &QPushButton::clicked, this, [this] {
        try {
            showHelp();
        } catch (const trawlix::TrawlixError &error) {
            reportError(error.text());
        }
    });
    // The example text follows each click in either group.
    connect(m_delimiterGroup, &RadioGroup::clicked, this, &PreferencesDialog::updateExample);
    connect(m_qualifierGroup, &RadioGroup::clicked, this, &PreferencesDialog::updateExample);
    connect(m_openFolderList, &DirectoryList::openFailed, this, &PreferencesDialog::reportError);
    connect(m_saveFolderList, &DirectoryList::openFailed, this, &PreferencesDialog::reportError);

    // Centred on the screen, not on the main window.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

QWidget *PreferencesDialog::createOtherOptionsPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("otherOptionsPage"));

    auto *listLength = new QGroupBox(QStringLiteral("Set Maximum List Length"), page);
    // From 100 to 5000 addresses in steps of 100.
    m_listMaxBox = createUpDown(QStringLiteral("listMaxBox"), QStringLiteral("listMaxEdit"), 100,
                                5000, 100, listLength);
    // The group's title doubles as the up-down's accessible name.
    m_listMaxBox->setAccessibleName(listLength->title());
    m_listMaxBox->setAccessibleDescription(
        QStringLiteral("The most addresses the list holds; a scan that finds more saves the "
                       "surplus to overflow files"));
    auto *listLengthLayout = new QHBoxLayout(listLength);
    listLengthLayout->addWidget(m_listMaxBox);
    listLengthLayout->addStretch();

    auto *view = new QGroupBox(QStringLiteral("View Options"), page);
    m_maximiseBox = createCheckBox(QStringLiteral("maximiseBox"),
                                   QStringLiteral("Maximise on startup "), view);
    auto *columnsLabel = new QLabel(QStringLiteral("Columns showing "), view);
    m_columnsBox
        = createUpDown(QStringLiteral("columnsBox"), QStringLiteral("columnsEdit"), 1, 5, 1, view);
    columnsLabel->setBuddy(m_columnsBox);
    m_maximiseBox->setAccessibleDescription(
        QStringLiteral("Open the window maximised the next time the program starts"));
    m_columnsBox->setAccessibleName(QStringLiteral("Columns showing"));
    m_columnsBox->setAccessibleDescription(
        QStringLiteral("How many columns the address list shows"));
    auto *viewLayout = new QGridLayout(view);
    // The maximise box spans both columns of the view group.
    viewLayout->addWidget(m_maximiseBox, 0, 0, 1, 2, Qt::AlignLeft);
    viewLayout->addWidget(columnsLabel, 1, 0);
    viewLayout->addWidget(m_columnsBox, 1, 1, Qt::AlignLeft);

    // Four choices in two columns: None and " Text ;" in the first, " Text :" and " Text ," in the
    // second; their indices 0 to 3 are the delimiter codes.
    m_delimiterGroup = new RadioGroup(QStringLiteral("Set Text Delimiter"),
                                      {QStringLiteral("None"), QStringLiteral(" Text ;"),
                                       QStringLiteral(" Text :"), QStringLiteral(" Text ,")},
                                      2, page);
    m_delimiterGroup->setObjectName(QStringLiteral("delimiterGroup"));
    m_delimiterGroup->describeItems(
        {QStringLiteral("Delimited text: nothing after each address"),
         QStringLiteral("Delimited text: a semicolon after each address"),
         QStringLiteral("Delimited text: a colon after each address"),
         QStringLiteral("Delimited text: a comma after each address")});
    // Three choices in two columns: None and double quotes in the first column, single quotes in
    // the second; indices 0 to 2 are the qualifier codes.
    m_qualifierGroup = new RadioGroup(
        QStringLiteral("Text Specifier"),
        {QStringLiteral("None"), QStringLiteral("\" Text \""), QStringLiteral("' Text  '")}, 2,
        page);
    m_qualifierGroup->setObjectName(QStringLiteral("qualifierGroup"));
    m_qualifierGroup->describeItems(
        {QStringLiteral("Delimited text: no quotes around each address"),
         QStringLiteral("Delimited text: double quotes around each address"),
         QStringLiteral("Delimited text: single quotes around each address")});

    auto *scan = new QGroupBox(QStringLiteral("Scan Options"), page);
    m_numbersBox
        = createCheckBox(QStringLiteral("numbersBox"),
                         QStringLiteral("Include email addresses which contain numbers"), scan);
    m_autosaveBox
        = createCheckBox(QStringLiteral("autosaveBox"),
                         QStringLiteral("Auto save to file when list maximum reached"), scan);
    m_decodeBox
        = createCheckBox(QStringLiteral("decodeBox"),
                         QStringLiteral("Look inside compressed files and &documents"), scan);
    m_numbersBox->setAccessibleDescription(
        QStringLiteral("When ticked, the next scan keeps addresses with digits; otherwise "
                       "the digits end an address"));
    m_autosaveBox->setAccessibleDescription(
        QStringLiteral("When ticked, overflow pages are saved to numbered files in the save "
                       "folder without asking"));
    m_decodeBox->setAccessibleDescription(
        QStringLiteral("When ticked, the next scan reads inside compressed files, archives, "
                       "office documents and PDFs"));
    auto *scanLayout = new QVBoxLayout(scan);
    scanLayout->setSpacing(0);
    scanLayout->addWidget(m_numbersBox, 0, Qt::AlignLeft);
    scanLayout->addWidget(m_autosaveBox, 0, Qt::AlignLeft);
    scanLayout->addWidget(m_decodeBox, 0, Qt::AlignLeft);

    auto *example = new QGroupBox(QStringLiteral("Current Delimited Text Setting"), page);
    m_example = new QLabel(example);
    m_example->setObjectName(QStringLiteral("example"));
    m_example->setAccessibleName(example->title());
    QFont bold = m_example->font();
    bold.setBold(true);
    m_example->setFont(bold);
    // Plain text, so the quote characters in the example show as they are.
    m_example->setTextFormat(Qt::PlainText);
    auto *exampleLayout = new QHBoxLayout(example);
    exampleLayout->addWidget(m_example);

    // The page is as high as the notebook allows (253 pixels): the groups keep no margin above
    // or below their controls, which would otherwise be squeezed and cut off.
    for (QGroupBox *group : {listLength, view, static_cast<QGroupBox *>(m_delimiterGroup),
                             static_cast<QGroupBox *>(m_qualifierGroup), scan, example})
        group->layout()->setContentsMargins(6, 0, 6, 0);
    viewLayout->setVerticalSpacing(0);

    // Grid: list length above the example on the left, view options beside both, the two radio
    // groups side by side, and scan options across the bottom.
    auto *layout = new QGridLayout(page);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setHorizontalSpacing(2);
    layout->setVerticalSpacing(0);
    layout->addWidget(listLength, 0, 0);
    layout->addWidget(example, 1, 0);
    layout->addWidget(view, 0, 1, 2, 1);
    layout->addWidget(m_delimiterGroup, 2, 0);
    layout->addWidget(m_qualifierGroup, 2, 1);
    layout->addWidget(scan, 3, 0, 1, 2);
    return page;
}

void PreferencesDialog::fillFrom(const SettingsStore &settings)
{
    // The up-downs hold their range: a number beyond it shows as the nearer bound. A text
    // that is no number shows the default; the file keeps it until the dialog is closed.
    const auto number = [](const QString &text, int fallback) {
        // No range is enforced here; the up-downs and radio groups clamp the number themselves.
        return trawlix::usableNumber(text, INT_MIN, INT_MAX, fallback);
    };
    // A stored "10000" shows as 5000 and "50" as 100, the up-down's bounds.
    m_listMaxBox->setValue(number(settings.listMax, 5000));
    m_columnsBox->setValue(number(settings.columns, 3));
    // A number past the last choice checks the last one; a negative number leaves none checked.
    m_delimiterGroup->setItemIndex(number(settings.delimiter, 0));
    m_qualifierGroup->setItemIndex(number(settings.textId, 0));
    // Each check box is ticked only for the exact stored text "Yes".
    m_maximiseBox->setChecked(isYes(settings.maximise));
    m_autosaveBox->setChecked(isYes(settings.autosave));
    m_numbersBox->setChecked(isYes(settings.numbers));
    m_decodeBox->setChecked(isYes(settings.decode));
    // Either call may throw TrawlixError to the caller. The save folder is set first, so the
    // working directory ends at the open folder when both succeed; if the save folder fails, the
    // open folder is not set.
    m_saveFolderList->setDirectory(settings.saveTo);
    m_openFolderList->setDirectory(settings.openFrom);
}

int PreferencesDialog::listMax() const
{
    return m_listMaxBox->value();
}

int PreferencesDialog::columns() const
{
    return m_columnsBox->value();
}

int PreferencesDialog::delimiterCode() const
{
    // -1 when no delimiter is chosen.
    return m_delimiterGroup->itemIndex();
}

int PreferencesDialog::qualifierCode() const
{
    // -1 when no qualifier is chosen.
    return m_qualifierGroup->itemIndex();
}

bool PreferencesDialog::maximise() const
{
    return m_maximiseBox->isChecked();
}

bool PreferencesDialog::autosave() const
{
    return m_autosaveBox->isChecked();
}

bool PreferencesDialog::numbers() const
{
    return m_numbersBox->isChecked();
}

bool PreferencesDialog::decode() const
{
    return m_decodeBox->isChecked();
}

QString PreferencesDialog::openFolder() const
{
    return m_openFolderList->directory();
}

QString PreferencesDialog::saveFolder() const
{
    return m_saveFolderList->directory();
}

void PreferencesDialog::updateExample()
{
    // A group with nothing selected gives the code "-1", which matches no character.
    const QString d = trawlix::convertdelimiter(QString::number(m_delimiterGroup->itemIndex()), {});
    const QString q = trawlix::converttextid(QString::number(m_qualifierGroup->itemIndex()), {});
    // The qualifier goes on both sides of the word and the delimiter after it.
    m_example->setText(q + QStringLiteral("Text") + q + d);
}

void PreferencesDialog::showHelp()
{
    // The directory lists move the working directory; the help file lies in the start directory.
    QDir::setCurrent(m_startDirectory);
    // May throw; the Help button's slot turns that into an error box.
    m_desktop.showHelp(this, QStringLiteral("Trawlix.hlp"), 1);
}

void PreferencesDialog::reportError(const QString &text)
{
    // The text is wrapped by errorBoxText before it is shown.
    m_desktop.error(this, trawlix::errorBoxText(text));
}

void PreferencesDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // fillFrom checks radio buttons without emitting clicked(), so the example is brought up to
    // date when the dialog is shown.
    updateExample();
}

void PreferencesDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The example is worked out again each time the dialog becomes the active window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        updateExample();
}

void PreferencesDialog::keyPressEvent(QKeyEvent *event)
{
    // No button answers Escape: only Cancel and the close box end the dialog unchanged.
    if (event->matches(QKeySequence::Cancel)) {
        // Accepting the key and returning keeps it from QDialog's own handling, which would reject
        // the dialog on Escape.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
