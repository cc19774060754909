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

// ---------------------------------------------------------------------------------------------
// DirectoryList

DirectoryList::DirectoryList(QWidget *parent)
    : QTreeView(parent)
    , m_model(new QFileSystemModel(this))
{
    m_model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    m_model->setRootPath(QDir::rootPath());
    setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        hideColumn(column);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeView::doubleClicked, this, &DirectoryList::openByUser);
}

void DirectoryList::setDirectory(const QString &path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QFileInfo info(folder);
    if (path.isEmpty() || !info.isDir())
        throw trawlix::TrawlixError(QStringLiteral("Cannot open the folder '%1': it does not exist")
                                        .arg(QDir::toNativeSeparators(path)));
    if (!QDir::setCurrent(folder))
        throw trawlix::TrawlixError(QStringLiteral("Cannot open the folder '%1': access denied")
                                        .arg(QDir::toNativeSeparators(folder)));
    m_directory = folder;
    const QModelIndex index = m_model->index(folder);
    if (index.isValid()) {
        setCurrentIndex(index);
        expand(index);
        scrollTo(index);
    }
}

void DirectoryList::keyPressEvent(QKeyEvent *event)
{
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
    auto *layout = new QGridLayout(this);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), this);
        m_buttons->addButton(button, i);
        layout->addWidget(button, i % rows, i / rows);
    }
    connect(m_buttons, &QButtonGroup::idClicked, this, [this] { emit clicked(); });
}

int RadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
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
    upDown->setWrapping(false);
    upDown->setGroupSeparatorShown(true);
    upDown->setAlignment(Qt::AlignRight);
    auto *edit = upDown->findChild<QLineEdit *>();
    edit->setObjectName(editName);
    edit->setReadOnly(true);
    return upDown;
}

// A check box whose caption stands left of the box.
QCheckBox *createCheckBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

QPushButton *createButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

bool isYes(const QString &text)
{
    return text == QLatin1String("Yes");
}

} // namespace

PreferencesDialog::PreferencesDialog(const QString &startDirectory, trawlix::Desktop &desktop,
                                     QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_startDirectory(startDirectory)
    , m_desktop(desktop)
{
    setObjectName(QStringLiteral("PreferencesDialog"));
    setWindowTitle(QStringLiteral("Preferences"));
    QFont dialogFont = font();
    dialogFont.setPointSize(8);
    setFont(dialogFont);
    // 20 pixels higher than the original 351 x 270, for the third Scan Options check box.
    setFixedSize(351, 290);
    // Modal to the main window only, so that the help window that "&Help" opens stays usable.
    setWindowModality(Qt::WindowModal);

    // Created in Tab order: the notebook and its pages, then Close, Help, Cancel.
    TabbedNotebook1 = new QTabWidget(this);
    TabbedNotebook1->setObjectName(QStringLiteral("TabbedNotebook1"));
    TabbedNotebook1->setGeometry(0, 0, 351, 253);

    dir1 = new DirectoryList(TabbedNotebook1);
    dir1->setObjectName(QStringLiteral("dir1"));
    TabbedNotebook1->addTab(dir1, QStringLiteral("Open Directory"));
    dir2 = new DirectoryList(TabbedNotebook1);
    dir2->setObjectName(QStringLiteral("dir2"));
    TabbedNotebook1->addTab(dir2, QStringLiteral("Save Directory"));
    TabbedNotebook1->addTab(createOtherOptionsPage(), QStringLiteral("Other Options"));
    TabbedNotebook1->setCurrentIndex(2);

    CloseButton = createButton(QStringLiteral("CloseButton"), QStringLiteral("&Close"), this);
    Button2 = createButton(QStringLiteral("Button2"), QStringLiteral("&Help"), this);
    CancelButton = createButton(QStringLiteral("CancelButton"), QStringLiteral("&Cancel"), this);
    Button2->setGeometry(103, 259, 75, 25);
    CancelButton->setGeometry(186, 259, 75, 25);
    CloseButton->setGeometry(269, 259, 75, 25);
    setTabOrder(CloseButton, Button2);
    setTabOrder(Button2, CancelButton);

    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this, [this] {
        try {
            Button2Click();
        } catch (const trawlix::TrawlixError &error) {
            reportError(error.text());
        }
    });
    connect(RadioGroup1, &RadioGroup::clicked, this, &PreferencesDialog::RadioGroup1Click);
    connect(RadioGroup2, &RadioGroup::clicked, this, &PreferencesDialog::RadioGroup1Click);
    connect(dir1, &DirectoryList::openFailed, this, &PreferencesDialog::reportError);
    connect(dir2, &DirectoryList::openFailed, this, &PreferencesDialog::reportError);

    // Centred on the screen, not on the main window.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

QWidget *PreferencesDialog::createOtherOptionsPage()
{
    auto *page = new QWidget(TabbedNotebook1);
    page->setObjectName(QStringLiteral("OtherOptions"));

    auto *listLength = new QGroupBox(QStringLiteral("Set Maximum List Length"), page);
    UpDown1 = createUpDown(QStringLiteral("UpDown1"), QStringLiteral("Edit1"), 100, 5000, 100,
                           listLength);
    auto *listLengthLayout = new QHBoxLayout(listLength);
    listLengthLayout->addWidget(UpDown1);
    listLengthLayout->addStretch();

    auto *view = new QGroupBox(QStringLiteral("View Options"), page);
    CheckBox3
        = createCheckBox(QStringLiteral("CheckBox3"), QStringLiteral("Maximise on startup "), view);
    auto *columnsLabel = new QLabel(QStringLiteral("Columns showing "), view);
    UpDown2 = createUpDown(QStringLiteral("UpDown2"), QStringLiteral("Edit2"), 1, 5, 1, view);
    columnsLabel->setBuddy(UpDown2);
    auto *viewLayout = new QGridLayout(view);
    viewLayout->addWidget(CheckBox3, 0, 0, 1, 2, Qt::AlignLeft);
    viewLayout->addWidget(columnsLabel, 1, 0);
    viewLayout->addWidget(UpDown2, 1, 1, Qt::AlignLeft);

    RadioGroup1 = new RadioGroup(QStringLiteral("Set Text Delimiter"),
                                 {QStringLiteral("None"), QStringLiteral(" Text ;"),
                                  QStringLiteral(" Text :"), QStringLiteral(" Text ,")},
                                 2, page);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup2 = new RadioGroup(
        QStringLiteral("Text Specifier"),
        {QStringLiteral("None"), QStringLiteral("\" Text \""), QStringLiteral("' Text  '")}, 2,
        page);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));

    auto *scan = new QGroupBox(QStringLiteral("Scan Options"), page);
    CheckBox2
        = createCheckBox(QStringLiteral("CheckBox2"),
                         QStringLiteral("Include email addresses which contain numbers"), scan);
    CheckBox1 = createCheckBox(QStringLiteral("CheckBox1"),
                               QStringLiteral("Auto save to file when list maximum reached"), scan);
    CheckBox4 = createCheckBox(QStringLiteral("CheckBox4"),
                               QStringLiteral("Look inside &compressed files and documents"), scan);
    auto *scanLayout = new QVBoxLayout(scan);
    scanLayout->setSpacing(0);
    scanLayout->addWidget(CheckBox2, 0, Qt::AlignLeft);
    scanLayout->addWidget(CheckBox1, 0, Qt::AlignLeft);
    scanLayout->addWidget(CheckBox4, 0, Qt::AlignLeft);

    auto *example = new QGroupBox(QStringLiteral("Current Delimited Text Setting"), page);
    Label1 = new QLabel(example);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setTextFormat(Qt::PlainText);
    auto *exampleLayout = new QHBoxLayout(example);
    exampleLayout->addWidget(Label1);

    // The page is as high as the notebook allows (253 pixels): the groups keep no margin above
    // or below their controls, which would otherwise be squeezed and cut off.
    for (QGroupBox *group : {listLength, view, static_cast<QGroupBox *>(RadioGroup1),
                             static_cast<QGroupBox *>(RadioGroup2), scan, example})
        group->layout()->setContentsMargins(6, 0, 6, 0);
    viewLayout->setVerticalSpacing(0);

    auto *layout = new QGridLayout(page);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setHorizontalSpacing(2);
    layout->setVerticalSpacing(0);
    layout->addWidget(listLength, 0, 0);
    layout->addWidget(example, 1, 0);
    layout->addWidget(view, 0, 1, 2, 1);
    layout->addWidget(RadioGroup1, 2, 0);
    layout->addWidget(RadioGroup2, 2, 1);
    layout->addWidget(scan, 3, 0, 1, 2);
    return page;
}

void PreferencesDialog::fillFrom(const SettingsStore &pref)
{
    // The up-downs hold their range: a number beyond it shows as the nearer bound.
    UpDown1->setValue(trawlix::strToInt(pref.listMax));
    UpDown2->setValue(trawlix::strToInt(pref.columns));
    RadioGroup1->setItemIndex(trawlix::strToInt(pref.delimiter));
    RadioGroup2->setItemIndex(trawlix::strToInt(pref.textId));
    CheckBox3->setChecked(isYes(pref.maximise));
    CheckBox1->setChecked(isYes(pref.autosave));
    CheckBox2->setChecked(isYes(pref.numbers));
    CheckBox4->setChecked(isYes(pref.decode));
    dir2->setDirectory(pref.saveTo);
    dir1->setDirectory(pref.openFrom);
}

void PreferencesDialog::RadioGroup1Click()
{
    // A group with nothing selected gives the code "-1", which matches no character.
    const QString d = trawlix::convertdelimiter(QString::number(RadioGroup1->itemIndex()), {});
    const QString q = trawlix::converttextid(QString::number(RadioGroup2->itemIndex()), {});
    Label1->setText(q + QStringLiteral("Text") + q + d);
}

void PreferencesDialog::Button2Click()
{
    // The directory lists move the working directory; the help file lies in the start directory.
    QDir::setCurrent(m_startDirectory);
    m_desktop.showHelp(this, QStringLiteral("Trawlix.hlp"), 1);
}

void PreferencesDialog::reportError(const QString &text)
{
    m_desktop.error(this, trawlix::errorBoxText(text));
}

void PreferencesDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    RadioGroup1Click();
}

void PreferencesDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RadioGroup1Click();
}

void PreferencesDialog::keyPressEvent(QKeyEvent *event)
{
    // No button answers Escape: only Cancel and the close box end the dialog unchanged.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
