// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences command of the main window.
#include "app/mainwindow.h"

#include "list/tabbedlistview.h"
#include "prefs/preferencesdialog.h"
#include "settings/settingsstore.h"

namespace {

QString yesOrEmpty(bool checked)
{
    return checked ? QStringLiteral("Yes") : QString();
}

} // namespace

void MainWindow::editPreferences()
{
    if (m_busy)
        return;
    // Destroyed on every way out, also when filling it fails before it is shown.
    PreferencesDialog dialog(m_startDirectory, m_desktop, this);
    m_settings->load();
    dialog.fillFrom(*m_settings);
    if (dialog.exec() != QDialog::Accepted)
        return;

    m_settings->listMax = QString::number(dialog.listMax());
    m_settings->columns = QString::number(dialog.columns());
    m_addressView->setColumns(dialog.columns());
    m_settings->delimiter = QString::number(dialog.delimiterCode());
    m_settings->textId = QString::number(dialog.qualifierCode());
    m_settings->maximise = yesOrEmpty(dialog.maximise());
    m_settings->autosave = yesOrEmpty(dialog.autosave());
    m_autosave = dialog.autosave();
    m_settings->numbers = yesOrEmpty(dialog.numbers());
    m_numbers = dialog.numbers();
    m_settings->decode = yesOrEmpty(dialog.decode());
    m_decode = dialog.decode();
    m_settings->saveTo = dialog.saveFolder();
    m_settings->openFrom = dialog.openFolder();
    m_settings->save();
}
