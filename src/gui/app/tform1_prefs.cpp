// The preferences command of the main window.
#include "app/tform1.h"

#include "list/tlistboxtabs.h"
#include "prefs/tform4.h"
#include "settings/tnorvanepreftrawlixpro.h"

#include <QCheckBox>
#include <QSpinBox>

namespace {

// Checked boxes are stored as "Yes" and unchecked ones as an empty string.
QString yesOrEmpty(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("Yes") : QString();
}

} // namespace

void TForm1::setUpPreferencesCommands()
{
    connectCommand(Preferences1, &TForm1::Preferences1Click);
}

void TForm1::Preferences1Click()
{
    // Ignored while a scan holds busy.
    if (busy)
        return;
    // Destroyed on every way out, also when filling it fails before it is shown.
    TForm4 dialog(startDirectory, m_desktop, this);
    // The dialog is filled from the preferences as just loaded.
    pref->Loadprefs();
    dialog.fillFrom(*pref);
    // On cancel nothing is changed or saved.
    if (dialog.exec() != QDialog::Accepted)
        return;

    pref->Listmax = QString::number(dialog.UpDown1->value());
    pref->Columns = QString::number(dialog.UpDown2->value());
    // The column count takes effect on the list at once; the switches below are mirrored into
    // members the scan reads.
    listbox1->setColumns(dialog.UpDown2->value());
    pref->Delimiter = QString::number(dialog.RadioGroup1->itemIndex());
    pref->Textid = QString::number(dialog.RadioGroup2->itemIndex());
    pref->Maximise = yesOrEmpty(dialog.CheckBox3);
    pref->Autosave = yesOrEmpty(dialog.CheckBox1);
    autosaveSwitch = dialog.CheckBox1->isChecked();
    pref->Numbers = yesOrEmpty(dialog.CheckBox2);
    numbersSwitch = dialog.CheckBox2->isChecked();
    pref->Decode = yesOrEmpty(dialog.CheckBox4);
    decodeSwitch = dialog.CheckBox4->isChecked();
    pref->Saveto = dialog.dir2->directory();
    pref->Openfrom = dialog.dir1->directory();
    // Written only after every field has been set from the dialog.
    pref->Saveprefs();
}
