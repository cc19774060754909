// The preferences command of the main window.
#include "app/mainwindow.h"

#include "list/tabbedlistview.h"
#include "prefs/preferencesdialog.h"
#include "settings/settingsstore.h"

#include <QCheckBox>
#include <QSpinBox>

namespace {

QString yesOrEmpty(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("Yes") : QString();
}

} // namespace

void MainWindow::setUpPreferencesCommands()
{
    connectCommand(Preferences1, &MainWindow::Preferences1Click);
}

void MainWindow::Preferences1Click()
{
    if (busy)
        return;
    // Destroyed on every way out, also when filling it fails before it is shown.
    PreferencesDialog dialog(startDirectory, m_desktop, this);
    pref->load();
    dialog.fillFrom(*pref);
    if (dialog.exec() != QDialog::Accepted)
        return;

    pref->listMax = QString::number(dialog.UpDown1->value());
    pref->columns = QString::number(dialog.UpDown2->value());
    listbox1->setColumns(dialog.UpDown2->value());
    pref->delimiter = QString::number(dialog.RadioGroup1->itemIndex());
    pref->textId = QString::number(dialog.RadioGroup2->itemIndex());
    pref->maximise = yesOrEmpty(dialog.CheckBox3);
    pref->autosave = yesOrEmpty(dialog.CheckBox1);
    autosaveSwitch = dialog.CheckBox1->isChecked();
    pref->numbers = yesOrEmpty(dialog.CheckBox2);
    numbersSwitch = dialog.CheckBox2->isChecked();
    pref->decode = yesOrEmpty(dialog.CheckBox4);
    decodeSwitch = dialog.CheckBox4->isChecked();
    pref->saveTo = dialog.dir2->directory();
    pref->openFrom = dialog.dir1->directory();
    pref->save();
}
