// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/trawlixerror.h"
#include "prefs/preferencesdialog.h"
#include "settings/settingsstore.h"
#include "support/preferencescontrols.h"
#include "support/scripteddesktop.h"
#include "support/toplevelwindows.h"

#include <QCheckBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using trawlix::DesktopCall;
using trawlix::ScriptedDesktop;

namespace {

// Settings that fill the dialog without complaint, both folders on `folder`.
void fillValid(SettingsStore &pref, const QString &folder)
{
    // Every value lies inside the range the dialog accepts, so a test can change one setting and
    // attribute any effect to that one alone.
    pref.listMax = QStringLiteral("5000");
    pref.columns = QStringLiteral("3");
    pref.delimiter = QStringLiteral("0");
    pref.textId = QStringLiteral("0");
    // Both folders are the start folder created by init, which exists for the whole test.
    pref.saveTo = folder;
    pref.openFrom = folder;
}

// Maps a stored setting's name to its member; any name not listed, "Openfrom" included, falls
// through to openFrom.
QString *field(SettingsStore &pref, const QString &name)
{
    if (name == QLatin1String("Listmax"))
        return &pref.listMax;
    if (name == QLatin1String("Columns"))
        return &pref.columns;
    if (name == QLatin1String("Delimiter"))
        return &pref.delimiter;
    if (name == QLatin1String("Textid"))
        return &pref.textId;
    if (name == QLatin1String("Maximise"))
        return &pref.maximise;
    if (name == QLatin1String("Autosave"))
        return &pref.autosave;
    if (name == QLatin1String("Numbers"))
        return &pref.numbers;
    if (name == QLatin1String("Decode"))
        return &pref.decode;
    if (name == QLatin1String("Saveto"))
        return &pref.saveTo;
    return &pref.openFrom;
}

// The spin box's own line edit, which holds the text it shows and whose read-only state is tested.
QLineEdit *editOf(QSpinBox *upDown)
{
    return upDown->findChild<QLineEdit *>();
}

QString withThousands(int value)
{
    QLocale locale;
    // Clearing OmitGroupSeparator makes the text carry the locale's group separator, for example
    // 5000 as 5,000 where the separator is a comma, matching what the list maximum box shows.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value);
}

// Null when the list's model is not a QFileSystemModel.
QFileSystemModel *modelOf(DirectoryList *list)
{
    return qobject_cast<QFileSystemModel *>(list->model());
}

// The widgets that Tab visits, in order, starting from the dialog.
QList<QWidget *> tabOrder(QWidget *dialog)
{
    QList<QWidget *> order;
    // Follows the focus chain once round, stopping on returning to the dialog.
    for (QWidget *w = dialog->nextInFocusChain(); w != dialog; w = w->nextInFocusChain()) {
        // Keeps widgets that take focus by Tab and are visible and enabled; a widget with a focus
        // proxy is skipped because focus passes to the proxy, which appears on its own.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(dialog) && w->isEnabled()
            && !w->focusProxy())
            order << w;
    }
    return order;
}

} // namespace

// The preferences dialog on its own: filling from stored texts, the controls' ranges and
// steps, the example label, the folder lists and the working directory, the buttons.
class TestPreferencesDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layoutAndButtons();
    void otherOptionsAreNotClipped();
    void buttonsEndTheDialog();
    void upDownShowsTheNearerBound_data();
    void upDownShowsTheNearerBound();
    void upDownStepsFromTheStoredPosition();
    void upDownCannotBeTypedInto();
    void radioIndexFromStoredText_data();
    void radioIndexFromStoredText();
    void boxTickedOnlyForExactlyYes_data();
    void boxTickedOnlyForExactlyYes();
    void nonIntegerShowsTheDefault_data();
    void nonIntegerShowsTheDefault();
    void vanishedFolderIsRefused_data();
    void vanishedFolderIsRefused();
    void exampleLabelFollowsEveryClick_data();
    void exampleLabelFollowsEveryClick();
    void exampleLabelShownOnOpening();
    void folderListShowsFoldersOnly();
    void folderIsOpenedByEnterNotByHighlight();
    void folderIsOpenedByDoubleClick();
    void openingAVanishedFolderIsReported();
    void helpGoesBackToTheStartDirectory();

private:
    // The tests change the process working directory, so the one in use before the first test is
    // kept and restored after each test.
    QString m_savedCurrent;
    // Recreated for each test, so folders made by one test are gone before the next begins.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_root;  // m_folder's path
    // Given to every dialog as its start folder and set as the working directory, so tests can
    // tell the start folder apart from folders opened later.
    QString m_start; // a folder in it, the working directory when a test begins
    // Records the dialog's error reports and help requests; init clears the calls so each test
    // sees only its own.
    ScriptedDesktop m_desktop;
};

void TestPreferencesDialog::initTestCase()
{
    m_savedCurrent = QDir::currentPath();
}

void TestPreferencesDialog::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // The start folder must exist before it can become the working directory.
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("start")));
    // Compared with the working directory, which names no symbolic links.
    m_root = QFileInfo(m_folder->path()).canonicalFilePath();
    m_start = QDir(m_root).filePath(QStringLiteral("start"));
    QVERIFY(QDir::setCurrent(m_start));
    // Without this the calls of an earlier test would count towards this one's totals.
    m_desktop.clearCalls();
}

void TestPreferencesDialog::cleanup()
{
    // The working directory leaves the temporary folder before the folder is deleted, so the
    // folder being removed is not the process's working directory.
    QDir::setCurrent(m_savedCurrent);
    m_folder.reset();
    const QStringList left = trawlix::leftoverTopLevelWindows();
    // Fails the test with the names of any top-level windows still left after the dialog went out
    // of scope.
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
}

void TestPreferencesDialog::layoutAndButtons()
{
    PreferencesDialog dialog(m_start, m_desktop);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
    // The original 351 x 270, 20 pixels higher for the decoding check box.
    QCOMPARE(dialog.size(), QSize(351, 290));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(pages(dialog)->geometry(), QRect(0, 0, 351, 253));
    QCOMPARE(pages(dialog)->tabText(0), QStringLiteral("Open Directory"));
    QCOMPARE(pages(dialog)->tabText(1), QStringLiteral("Save Directory"));
    QCOMPARE(pages(dialog)->tabText(2), QStringLiteral("Other Options"));
    // The dialog opens on the third page, Other Options.
    QCOMPARE(pages(dialog)->currentIndex(), 2);

    // Left to right Help, Cancel, Close; none of them answers Enter by itself.
    QCOMPARE(helpButton(dialog)->text(), QStringLiteral("&Help"));
    QCOMPARE(cancelButton(dialog)->text(), QStringLiteral("&Cancel"));
    QCOMPARE(closeButton(dialog)->text(), QStringLiteral("C&lose"));
    QVERIFY(helpButton(dialog)->x() < cancelButton(dialog)->x());
    QVERIFY(cancelButton(dialog)->x() < closeButton(dialog)->x());
    for (QPushButton *button : {helpButton(dialog), cancelButton(dialog), closeButton(dialog)})
        QVERIFY(!button->isDefault() && !button->autoDefault());

    // Tab runs through the notebook, then Close, Help, Cancel.
    const QList<QWidget *> order = tabOrder(&dialog);
    // More than three widgets, so at least one from the notebook comes before the three buttons.
    QVERIFY(order.size() > 3);
    QVERIFY(pages(dialog)->isAncestorOf(order.first()));
    // The entry four from the end is the last one before the buttons, so the notebook's widgets
    // run from the first entry up to the buttons.
    QVERIFY(pages(dialog)->isAncestorOf(order.at(order.size() - 4)));
    QCOMPARE(order.mid(order.size() - 3),
             (QList<QWidget *>{closeButton(dialog), helpButton(dialog), cancelButton(dialog)}));

    QCOMPARE(maximiseBox(dialog)->text(), QStringLiteral("Maximise on startup "));
    QCOMPARE(numbersBox(dialog)->text(),
             QStringLiteral("Include email addresses which contain numbers"));
    QCOMPARE(autosaveBox(dialog)->text(),
             QStringLiteral("Auto save to file when list maximum reached"));
    QCOMPARE(decodeBox(dialog)->text(),
             QStringLiteral("Look inside compressed files and &documents"));
    QCOMPARE(decodeBox(dialog)->parentWidget(), numbersBox(dialog)->parentWidget()); // Scan Options
    for (QCheckBox *box :
         {autosaveBox(dialog), numbersBox(dialog), maximiseBox(dialog), decodeBox(dialog)})
        QCOMPARE(box->layoutDirection(), Qt::RightToLeft); // caption left of the box
    // The example label is bold.
    QVERIFY(example(dialog)->font().bold());
    QStringList choices;
    // The order findChildren gives is fixed here, and exampleLabelFollowsEveryClick uses the same
    // order as the index of each choice.
    for (const QRadioButton *button : delimiterGroup(dialog)->findChildren<QRadioButton *>())
        choices << button->text();
    QCOMPARE(choices, (QStringList{"None", " Text ;", " Text :", " Text ,"}));
    choices.clear();
    for (const QRadioButton *button : qualifierGroup(dialog)->findChildren<QRadioButton *>())
        choices << button->text();
    QCOMPARE(choices, (QStringList{"None", "\" Text \"", "' Text  '"}));
}

void TestPreferencesDialog::otherOptionsAreNotClipped()
{
    // Regression: the Scan Options group cut off the top and bottom of its check boxes.
    PreferencesDialog dialog(m_start, m_desktop);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The third page, Other Options.
    QWidget *page = pages(dialog)->widget(2);
    for (QGroupBox *group : page->findChildren<QGroupBox *>()) {
        QVERIFY2(page->rect().contains(group->geometry()), qPrintable(group->title()));
        // Direct children only, so each control is checked against the group that lays it out.
        for (QWidget *control : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Hidden controls take no space, so their sizes say nothing about clipping.
            if (!control->isVisible())
                continue;
            const QString name
                = group->title() + QStringLiteral(": ") + control->metaObject()->className();
            // A control lower than its size hint, narrower than its minimum size hint, or reaching
            // outside the group's contents cuts off part of what it draws.
            QVERIFY2(control->height() >= control->sizeHint().height(), qPrintable(name));
            QVERIFY2(control->width() >= control->minimumSizeHint().width(), qPrintable(name));
            QVERIFY2(group->contentsRect().contains(control->geometry()), qPrintable(name));
        }
    }
}

void TestPreferencesDialog::buttonsEndTheDialog()
{
    {
        PreferencesDialog dialog(m_start, m_desktop);
        dialog.open();
        // The spy counts finishes from this point, after open().
        QSignalSpy finished(&dialog, &QDialog::finished);
        // No button is the keyboard's cancel button: Escape leaves the dialog open.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        // Escape is expected to leave the dialog open, since no button acts as its cancel button.
        QVERIFY(dialog.isVisible());
        closeButton(dialog)->click();
        QCOMPARE(finished.size(), 1);
        // Close ends the dialog with Accepted.
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    }
    {
        PreferencesDialog dialog(m_start, m_desktop);
        dialog.open();
        cancelButton(dialog)->click();
        QVERIFY(!dialog.isVisible());
        // Cancel ends the dialog with Rejected.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    {
        PreferencesDialog dialog(m_start, m_desktop);
        dialog.open();
        // QDialog treats closing the window as a rejection, so the result is Rejected.
        dialog.close(); // the close box
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
}

// The list maximum runs from 100 to 5000 and the columns from 1 to 5; a stored value outside is
// shown as the nearer bound, and one inside is kept as it is.
void TestPreferencesDialog::upDownShowsTheNearerBound_data()
{
    QTest::addColumn<QString>("listmax");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<int>("listmaxShown");
    QTest::addColumn<int>("columnsShown");

    QTest::newRow("in range") << "2500"
                              << "4" << 2500 << 4;
    // 250 is not a multiple of the 100 step and is shown unchanged, not snapped to a step.
    QTest::newRow("off the steps") << "250"
                                   << "2" << 250 << 2;
    QTest::newRow("the bounds") << "100"
                                << "5" << 100 << 5;
    QTest::newRow("above") << "30000"
                           << "6" << 5000 << 5;
    // "0" for the columns is below 1, so 1 is shown.
    QTest::newRow("below") << "99"
                           << "0" << 100 << 1;
    QTest::newRow("negative") << "-5"
                              << "-1" << 100 << 1;
    // Beyond a 16-bit position: shown as the bound, not refused with a range check error.
    QTest::newRow("above 32767") << "40000"
                                 << "40000" << 5000 << 5;
    QTest::newRow("below -32768") << "-40000"
                                  << "-70000" << 100 << 1;
    // The largest and smallest 32-bit integers still parse and are shown as the bounds.
    QTest::newRow("32-bit extremes") << "2147483647"
                                     << "-2147483648" << 5000 << 1;
    // Leading spaces and a plus sign are accepted as part of the integer.
    QTest::newRow("leading spaces and sign") << "  +700"
                                             << " 2" << 700 << 2;
}

void TestPreferencesDialog::upDownShowsTheNearerBound()
{
    QFETCH(QString, listmax);
    QFETCH(QString, columns);
    QFETCH(int, listmaxShown);
    QFETCH(int, columnsShown);

    SettingsStore pref;
    fillValid(pref, m_start);
    pref.listMax = listmax;
    pref.columns = columns;
    PreferencesDialog dialog(m_start, m_desktop);
    dialog.fillFrom(pref);
    QCOMPARE(listMaxBox(dialog)->value(), listmaxShown);
    QCOMPARE(columnsBox(dialog)->value(), columnsShown);
    // The list maximum is shown with group separators; the columns box shows its single digit as
    // it is.
    QCOMPARE(editOf(listMaxBox(dialog))->text(), withThousands(listmaxShown));
    QCOMPARE(editOf(columnsBox(dialog))->text(), QString::number(columnsShown));
}

void TestPreferencesDialog::upDownStepsFromTheStoredPosition()
{
    SettingsStore pref;
    fillValid(pref, m_start);
    pref.listMax = QStringLiteral("250");
    pref.columns = QStringLiteral("5");
    PreferencesDialog dialog(m_start, m_desktop);
    dialog.fillFrom(pref);
    dialog.show();

    // Stepping starts from the stored 250, so Up gives 350 rather than a multiple of 100.
    QTest::keyClick(listMaxBox(dialog), Qt::Key_Up);
    QCOMPARE(listMaxBox(dialog)->value(), 350);
    QTest::keyClick(listMaxBox(dialog), Qt::Key_Down);
    QTest::keyClick(listMaxBox(dialog), Qt::Key_Down);
    QCOMPARE(listMaxBox(dialog)->value(), 150);
    // Held at the bounds, no wrap-around.
    QTest::keyClick(listMaxBox(dialog), Qt::Key_Down);
    // 150 less a step of 100 would be 50, below the bound, so the value stops at 100.
    QCOMPARE(listMaxBox(dialog)->value(), 100);
    QTest::keyClick(listMaxBox(dialog), Qt::Key_Down);
    QCOMPARE(listMaxBox(dialog)->value(), 100);
    QTest::keyClick(columnsBox(dialog), Qt::Key_Up);
    // The columns are already at 5, the top bound, so Up leaves them there.
    QCOMPARE(columnsBox(dialog)->value(), 5);
    QTest::keyClick(columnsBox(dialog), Qt::Key_Down);
    QCOMPARE(columnsBox(dialog)->value(), 4);

    // The arrows step as well.
    listMaxBox(dialog)->setValue(4950);
    listMaxBox(dialog)->stepUp();
    // 4950 plus a step of 100 would be 5050, beyond the bound, so the value stops at 5000.
    QCOMPARE(listMaxBox(dialog)->value(), 5000);
    QCOMPARE(editOf(listMaxBox(dialog))->text(), withThousands(5000));
}

void TestPreferencesDialog::upDownCannotBeTypedInto()
{
    SettingsStore pref;
    fillValid(pref, m_start);
    pref.listMax = QStringLiteral("1200");
    PreferencesDialog dialog(m_start, m_desktop);
    dialog.fillFrom(pref);
    dialog.show();
    // Both edits are read-only, so the only way to change a value is by stepping.
    QVERIFY(editOf(listMaxBox(dialog))->isReadOnly());
    QVERIFY(editOf(columnsBox(dialog))->isReadOnly());
    // Backspace, a typed digit and Return all reach the box, yet the value and its text stay at
    // 1200.
    QTest::keyClick(listMaxBox(dialog), Qt::Key_Backspace);
    QTest::keyClicks(listMaxBox(dialog), QStringLiteral("9"));
    QTest::keyClick(listMaxBox(dialog), Qt::Key_Return);
    QCOMPARE(listMaxBox(dialog)->value(), 1200);
    QCOMPARE(editOf(listMaxBox(dialog))->text(), withThousands(1200));
}

// The delimiter group has indexes 0 to 3 and the qualifier group 0 to 2; a stored value above the
// last gives the last, and any negative value gives -1, no choice selected.
void TestPreferencesDialog::radioIndexFromStoredText_data()
{
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("textid");
    QTest::addColumn<int>("delimiterIndex");
    QTest::addColumn<int>("textidIndex");

    QTest::newRow("first") << "0"
                           << "0" << 0 << 0;
    QTest::newRow("last") << "3"
                          << "2" << 3 << 2;
    // 4 and 3 are one past the last index of each group, so they give 3 and 2.
    QTest::newRow("above the last") << "4"
                                    << "3" << 3 << 2;
    QTest::newRow("far above") << "100000"
                               << "99" << 3 << 2;
    QTest::newRow("-1 selects nothing") << "-1"
                                        << "-1" << -1 << -1;
    QTest::newRow("below -1 selects nothing") << "-7"
                                              << "-40000" << -1 << -1;
}

void TestPreferencesDialog::radioIndexFromStoredText()
{
    QFETCH(QString, delimiter);
    QFETCH(QString, textid);
    QFETCH(int, delimiterIndex);
    QFETCH(int, textidIndex);

    SettingsStore pref;
    fillValid(pref, m_start);
    pref.delimiter = delimiter;
    pref.textId = textid;
    PreferencesDialog dialog(m_start, m_desktop);
    dialog.fillFrom(pref);
    QCOMPARE(delimiterGroup(dialog)->itemIndex(), delimiterIndex);
    QCOMPARE(qualifierGroup(dialog)->itemIndex(), textidIndex);
    // Counts the checked radio buttons across the whole dialog: one for each group whose index is
    // 0 or more, so -1 in both groups means none is checked.
    int checked = 0;
    for (const QRadioButton *button : dialog.findChildren<QRadioButton *>())
        checked += button->isChecked();
    QCOMPARE(checked, (delimiterIndex >= 0) + (textidIndex >= 0));
}

// Only the exact text "Yes" ticks a box; case, digits and spaces are not accepted.
void TestPreferencesDialog::boxTickedOnlyForExactlyYes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("Yes") << "Yes" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("lower case") << "yes" << false;
    QTest::newRow("a digit") << "1" << false;
    QTest::newRow("trailing space") << "Yes " << false;
}

void TestPreferencesDialog::boxTickedOnlyForExactlyYes()
{
    QFETCH(QString, text);
    QFETCH(bool, ticked);
    // Each of the four boxes in turn gets the text while the others keep fillValid's values.
    for (const QString &name : {QStringLiteral("Maximise"), QStringLiteral("Autosave"),
                                QStringLiteral("Numbers"), QStringLiteral("Decode")}) {
        SettingsStore pref;
        fillValid(pref, m_start);
        *field(pref, name) = text;
        PreferencesDialog dialog(m_start, m_desktop);
        dialog.fillFrom(pref);
        // Picks the box that belongs to the setting just changed.
        QCheckBox *box = name == QLatin1String("Maximise") ? maximiseBox(dialog)
            : name == QLatin1String("Autosave")            ? autosaveBox(dialog)
            : name == QLatin1String("Numbers")             ? numbersBox(dialog)
                                                           : decodeBox(dialog);
        QVERIFY2(box->isChecked() == ticked, qPrintable(name));
        // The total of ticked boxes shows that only the changed box follows the text and the other
        // three stay unticked.
        const int ticks = autosaveBox(dialog)->isChecked() + numbersBox(dialog)->isChecked()
            + maximiseBox(dialog)->isChecked() + decodeBox(dialog)->isChecked();
        QCOMPARE(ticks, int(ticked));
    }
}

// Text that is not an integer gives the default; "5,000" fails despite being a number with a
// separator, and "3 " fails on its trailing space, although leading spaces are accepted.
void TestPreferencesDialog::nonIntegerShowsTheDefault_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("Listmax word") << "Listmax"
                                  << "lots";
    QTest::newRow("Listmax with separator") << "Listmax"
                                            << "5,000";
    QTest::newRow("Columns empty") << "Columns"
                                   << "";
    QTest::newRow("Columns trailing space") << "Columns"
                                            << "3 ";
    QTest::newRow("Delimiter decimal point") << "Delimiter"
                                             << "1.0";
    // 4294967296 is one more than the largest unsigned 32-bit value, so it cannot be read as a
    // 32-bit integer.
    QTest::newRow("Textid beyond 32 bits") << "Textid"
                                           << "4294967296";
}

void TestPreferencesDialog::nonIntegerShowsTheDefault()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    SettingsStore pref;
    fillValid(pref, m_start);
    *field(pref, name) = text;
    PreferencesDialog dialog(m_start, m_desktop);

    dialog.fillFrom(pref); // a hand-edited value never keeps the dialog from opening

    // The values the dialog shows for the four integer settings; only the one named by the row is
    // compared, since the others keep fillValid's values.
    const QMap<QString, int> shown{{QStringLiteral("Listmax"), dialog.listMax()},
                                   {QStringLiteral("Columns"), dialog.columns()},
                                   {QStringLiteral("Delimiter"), dialog.delimiterCode()},
                                   {QStringLiteral("Textid"), dialog.qualifierCode()}};
    // The defaults: 5000 for the list maximum, 3 columns, and index 0 in both radio groups.
    const QMap<QString, int> defaults{{QStringLiteral("Listmax"), 5000},
                                      {QStringLiteral("Columns"), 3},
                                      {QStringLiteral("Delimiter"), 0},
                                      {QStringLiteral("Textid"), 0}};
    QCOMPARE(shown.value(name), defaults.value(name));
}

void TestPreferencesDialog::vanishedFolderIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Saveto") << "Saveto";
    QTest::newRow("Openfrom") << "Openfrom";
}

void TestPreferencesDialog::vanishedFolderIsRefused()
{
    QFETCH(QString, name);
    // Made and removed again, so the path is certain not to exist when the dialog reads it.
    const QString gone = QDir(m_root).filePath(QStringLiteral("gone"));
    QVERIFY(QDir().mkdir(gone));
    QVERIFY(QDir().rmdir(gone));
    SettingsStore pref;
    fillValid(pref, m_start);
    *field(pref, name) = gone;
    PreferencesDialog dialog(m_start, m_desktop);
    try {
        dialog.fillFrom(pref);
        // Reached only if fillFrom returns normally instead of throwing.
        QFAIL("no error raised");
    } catch (const trawlix::TrawlixError &error) {
        // The error text has to name the missing folder.
        QVERIFY2(error.text().contains(gone), qPrintable(error.text()));
    }
}

void TestPreferencesDialog::exampleLabelFollowsEveryClick_data()
{
    // Stored indexes, then the choices clicked in turn (group 1 or 2, index).
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("textid");
    // x is the group (1 for the delimiters, 2 for the qualifiers), y is the index of the choice
    // within it.
    QTest::addColumn<QList<QPoint>>("clicks");
    // The label expected after each click in turn: the word Text inside the selected qualifier,
    // followed by the selected delimiter.
    QTest::addColumn<QStringList>("labels");

    // Starting from comma and double quote: clicking delimiter None leaves "Text" in quotes, then
    // qualifier None leaves Text alone.
    QTest::newRow("both None") << "3"
                               << "1" << QList<QPoint>{{1, 0}, {2, 0}}
                               << QStringList{"\"Text\"", "Text"};
    QTest::newRow("comma, double quote")
        << "0"
        << "0" << QList<QPoint>{{1, 3}, {2, 1}} << QStringList{"Text,", "\"Text\","};
    QTest::newRow("each delimiter with apostrophe")
        << "0"
        << "2" << QList<QPoint>{{1, 1}, {1, 2}, {1, 3}, {1, 0}}
        << QStringList{"'Text';", "'Text':", "'Text',", "'Text'"};
    // Clicking the choices already selected leaves the label as it was, colon with double quotes.
    QTest::newRow("clicking the selected one")
        << "2"
        << "1" << QList<QPoint>{{1, 2}, {2, 1}} << QStringList{"\"Text\":", "\"Text\":"};
    // Delimiter -1 selects nothing, so only the qualifier ever appears in these labels.
    QTest::newRow("no delimiter selected")
        << "-1"
        << "0" << QList<QPoint>{{2, 2}, {2, 1}} << QStringList{"'Text'", "\"Text\""};
    QTest::newRow("no specifier selected")
        << "0"
        << "-1" << QList<QPoint>{{1, 1}, {1, 3}} << QStringList{"Text;", "Text,"};
}

void TestPreferencesDialog::exampleLabelFollowsEveryClick()
{
    QFETCH(QString, delimiter);
    QFETCH(QString, textid);
    QFETCH(QList<QPoint>, clicks);
    QFETCH(QStringList, labels);

    SettingsStore pref;
    fillValid(pref, m_start);
    pref.delimiter = delimiter;
    pref.textId = textid;
    PreferencesDialog dialog(m_start, m_desktop);
    dialog.fillFrom(pref);
    dialog.show();
    // The radio buttons must be on screen for the mouse clicks to reach them.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (int i = 0; i < clicks.size(); ++i) {
        RadioGroup *group = clicks.at(i).x() == 1 ? delimiterGroup(dialog) : qualifierGroup(dialog);
        // The choice is found by its place in findChildren's order, the order fixed in
        // layoutAndButtons.
        QRadioButton *choice = group->findChildren<QRadioButton *>().at(clicks.at(i).y());
        // The click lands 6 pixels in from the button's left edge at half its height, a point
        // inside the button.
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(6, choice->height() / 2));
        // Checked after every click, not only at the end, so a label that lags one click behind
        // fails.
        QCOMPARE(example(dialog)->text(), labels.at(i));
    }
}

void TestPreferencesDialog::exampleLabelShownOnOpening()
{
    SettingsStore pref;
    fillValid(pref, m_start);
    pref.delimiter = QStringLiteral("1");
    pref.textId = QStringLiteral("2");
    PreferencesDialog dialog(m_start, m_desktop);
    dialog.fillFrom(pref);
    dialog.open();
    // Delimiter 1 is the semicolon and qualifier 2 the apostrophe, so the label is correct before
    // any click.
    QCOMPARE(example(dialog)->text(), QStringLiteral("'Text';"));
    // Ends the first dialog before the second one opens.
    dialog.reject();

    pref.delimiter = QStringLiteral("-1");
    pref.textId = QStringLiteral("-1");
    PreferencesDialog empty(m_start, m_desktop);
    empty.fillFrom(pref);
    empty.open();
    // With nothing selected in either group the label is the bare word Text.
    QCOMPARE(example(empty)->text(), QStringLiteral("Text"));
}

void TestPreferencesDialog::folderListShowsFoldersOnly()
{
    const QString root = m_root;
    QVERIFY(QDir(root).mkdir(QStringLiteral("alpha")));
    // An empty file next to the two folders, to show that files are left out of the list.
    QFile file(QDir(root).filePath(QStringLiteral("notes.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    PreferencesDialog dialog(m_start, m_desktop);
    QFileSystemModel *model = modelOf(openFolderList(dialog));
    // The spy is made before setDirectory, since QFileSystemModel reads the folder in the
    // background and a load signalled before the spy existed would be missed.
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    openFolderList(dialog)->setDirectory(root);
    const QModelIndex rootIndex = model->index(root);
    // Waits until the root folder itself has been loaded before counting its rows.
    QTRY_VERIFY(loaded.contains(QVariantList{root}));
    QStringList shown;
    for (int row = 0; row < model->rowCount(rootIndex); ++row)
        shown << model->index(row, 0, rootIndex).data().toString();
    shown.sort();
    // Sorted first, since the model's row order is not part of the check; the start folder from
    // init is expected next to alpha.
    QCOMPARE(shown, (QStringList{"alpha", "start"}));
}

void TestPreferencesDialog::folderIsOpenedByEnterNotByHighlight()
{
    const QString root = m_root;
    QVERIFY(QDir(root).mkdir(QStringLiteral("alpha")));
    QVERIFY(QDir(root).mkdir(QStringLiteral("beta")));
    const QString alpha = QDir(root).filePath(QStringLiteral("alpha"));
    const QString beta = QDir(root).filePath(QStringLiteral("beta"));

    PreferencesDialog dialog(m_start, m_desktop);
    // Giving each list the root as its folder also makes root the working directory, as the check
    // below shows.
    openFolderList(dialog)->setDirectory(root);
    saveFolderList(dialog)->setDirectory(root);
    QCOMPARE(openFolderList(dialog)->directory(), root);
    QCOMPARE(QDir::currentPath(), root); // given a folder, the list moves there

    dialog.show();
    pages(dialog)->setCurrentIndex(0);
    // Only the open list's highlight moves; neither its folder nor the working directory may
    // follow.
    openFolderList(dialog)->setCurrentIndex(modelOf(openFolderList(dialog))->index(alpha));
    QCOMPARE(openFolderList(dialog)->directory(), root); // highlighted only
    QCOMPARE(QDir::currentPath(), root);

    // Return on the highlighted alpha opens it, moving both the list and the working directory
    // there.
    QTest::keyClick(openFolderList(dialog), Qt::Key_Return);
    QCOMPARE(openFolderList(dialog)->directory(), alpha);
    QCOMPARE(QDir::currentPath(), alpha);
    QVERIFY(dialog.isVisible()); // Enter opens the folder, it does not end the dialog

    pages(dialog)->setCurrentIndex(1);
    saveFolderList(dialog)->setCurrentIndex(modelOf(saveFolderList(dialog))->index(beta));
    // Enter works in the same way as Return, here on the save list.
    QTest::keyClick(saveFolderList(dialog), Qt::Key_Enter);
    QCOMPARE(saveFolderList(dialog)->directory(), beta);
    QCOMPARE(QDir::currentPath(), beta);
    // Opening a folder in the save list leaves the open list's folder where it was.
    QCOMPARE(openFolderList(dialog)->directory(), alpha);

    // Moving the highlight afterwards changes neither.
    saveFolderList(dialog)->setCurrentIndex(modelOf(saveFolderList(dialog))->index(alpha));
    QCOMPARE(saveFolderList(dialog)->directory(), beta);
    QCOMPARE(QDir::currentPath(), beta);
}

void TestPreferencesDialog::folderIsOpenedByDoubleClick()
{
    const QString root = m_root;
    QVERIFY(QDir(root).mkdir(QStringLiteral("alpha")));
    const QString alpha = QDir(root).filePath(QStringLiteral("alpha"));

    PreferencesDialog dialog(m_start, m_desktop);
    saveFolderList(dialog)->setDirectory(root);
    pages(dialog)->setCurrentIndex(1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QModelIndex index = modelOf(saveFolderList(dialog))->index(alpha);
    // Scrolled into view first, so the item's rectangle lies inside the viewport when the mouse
    // clicks its centre.
    saveFolderList(dialog)->scrollTo(index);
    const QPoint centre = saveFolderList(dialog)->visualRect(index).center();
    QTest::mouseClick(saveFolderList(dialog)->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(saveFolderList(dialog)->directory(), root); // one click only highlights
    // The second click at the same point makes a double click, which opens alpha.
    QTest::mouseDClick(saveFolderList(dialog)->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(saveFolderList(dialog)->directory(), alpha);
    QCOMPARE(QDir::currentPath(), alpha);
}

void TestPreferencesDialog::openingAVanishedFolderIsReported()
{
    const QString root = m_root;
    const QString alpha = QDir(root).filePath(QStringLiteral("alpha"));
    QVERIFY(QDir().mkdir(alpha));

    PreferencesDialog dialog(m_start, m_desktop);
    openFolderList(dialog)->setDirectory(root);
    dialog.show();
    pages(dialog)->setCurrentIndex(0);
    // Alpha is highlighted while it still exists, then removed before Return tries to open it.
    openFolderList(dialog)->setCurrentIndex(modelOf(openFolderList(dialog))->index(alpha));
    QVERIFY(QDir().rmdir(alpha));
    QTest::keyClick(openFolderList(dialog), Qt::Key_Return);

    // Exactly one error is reported through the desktop, and it names the missing folder.
    QCOMPARE(m_desktop.errors().size(), 1);
    QVERIFY2(m_desktop.errors().at(0).contains(alpha), qPrintable(m_desktop.errors().at(0)));
    // A failed open leaves the list, the working directory and the dialog as they were.
    QCOMPARE(openFolderList(dialog)->directory(), root);
    QCOMPARE(QDir::currentPath(), root);
    QVERIFY(dialog.isVisible());
}

void TestPreferencesDialog::helpGoesBackToTheStartDirectory()
{
    const QString root = m_root;
    PreferencesDialog dialog(m_start, m_desktop);
    // Moves the working directory away from the start folder before Help is pressed.
    openFolderList(dialog)->setDirectory(root);
    dialog.open();
    // Opening the dialog leaves the working directory in the root given to the open list.
    QCOMPARE(QDir::currentPath(), root);

    helpButton(dialog)->click();
    const QList<DesktopCall> help = m_desktop.calls(DesktopCall::Kind::Help);
    QCOMPARE(help.size(), 1);
    // One help request, for this file and topic 1.
    QCOMPARE(help.at(0).text, QStringLiteral("Trawlix.hlp"));
    QCOMPARE(help.at(0).topic, 1);
    // The help request carries the start folder given to the dialog, not the root that is the
    // working directory at that moment.
    QCOMPARE(help.at(0).folder, m_start);
    QVERIFY(dialog.isVisible()); // Help leaves the dialog open
    // Ends the dialog, which is still open after Help.
    dialog.reject();
}

QTEST_MAIN(TestPreferencesDialog)
#include "tst_preferencesdialog.moc"
