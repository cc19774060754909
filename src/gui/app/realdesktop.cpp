// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/realdesktop.h"

#include "app/checkedfiledialog.h"
#include "app/helpviewer.h"

#include "common/trawlixerror.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace trawlix {

namespace {

QString applicationTitle()
{
    return QGuiApplication::applicationDisplayName();
}

} // namespace

RealDesktop::~RealDesktop()
{
    delete m_help;
}

QStringList RealDesktop::openFiles(QWidget *owner, const FileDialogSetup &setup)
{
    CheckedFileDialog dialog(owner, setup, QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString RealDesktop::saveFile(QWidget *owner, const FileDialogSetup &setup)
{
    CheckedFileDialog dialog(owner, setup, QFileDialog::AcceptSave);
    // Modal to its owner only: the scan's progress window, and its Cancel, stay usable while
    // an overflow page's save question is up.
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QString RealDesktop::openFolder(QWidget *owner, const FileDialogSetup &setup)
{
    QFileDialog dialog(owner, setup.title, setup.initialDir);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

bool RealDesktop::confirm(QWidget *owner, const QString &question)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), question,
                    QMessageBox::NoButton, owner);
    QPushButton *yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void RealDesktop::message(QWidget *owner, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, owner);
    box.exec();
}

void RealDesktop::error(QWidget *owner, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, owner);
    box.exec();
}

QString RealDesktop::inputLine(QWidget *owner, const QString &caption, const QString &prompt)
{
    QInputDialog dialog(owner);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(QString());
    if (auto *line = dialog.findChild<QLineEdit *>()) {
        line->setMaxLength(255);
        // The prompt names the line; the caption says what the answer is for.
        line->setAccessibleDescription(caption);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.textValue();
}

void RealDesktop::setClipboardText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard)
        clipboard->setText(text);
    // Qt reports no failure; a clipboard that did not take the text has failed.
    if (!clipboard || clipboard->text() != text)
        throw TrawlixError(QStringLiteral("Cannot open clipboard"));
}

void RealDesktop::showHelp(QWidget *owner, const QString &helpFile, int topic)
{
    const QStringList folders = HelpViewer::searchFolders();
    const QString path = HelpViewer::locate(helpFile, folders);
    if (path.isEmpty()) {
        QStringList shown;
        for (const QString &folder : folders)
            shown << QDir::toNativeSeparators(folder);
        QMessageBox::warning(owner, QStringLiteral("Help"),
                             QStringLiteral("Cannot find the help file %1.\n\nLooked in:\n%2")
                                 .arg(helpFile, shown.join(QLatin1Char('\n'))));
        return;
    }
    if (!m_help) {
        // A window of its own, not of the window that asked: it outlives the preferences
        // dialog, and no dialog that is modal to the main window blocks it.
        m_help = new HelpViewer;
        m_help->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_help->showTopic(path, topic);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

} // namespace trawlix
