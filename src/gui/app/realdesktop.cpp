#include "app/realdesktop.h"

#include "app/filefilter.h"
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

// Qt's own file dialog (the same on every desktop, patterns matched regardless of case)
// that refuses read-only files and files in write-protected folders.
class WritableFileDialog : public QFileDialog
{
public:
    WritableFileDialog(QWidget *owner, const FileDialogSetup &setup)
        : QFileDialog(owner, setup.title, setup.initialDir)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        const QStringList filters = nameFiltersFromBarFilter(setup.filter);
        if (!filters.isEmpty()) {
            setNameFilters(filters);
            selectNameFilter(filters.value(setup.filterIndex - 1, filters.first()));
        }
        QString suffix = setup.defaultExt;
        if (suffix.startsWith(QLatin1Char('.')))
            suffix.remove(0, 1);
        setDefaultSuffix(suffix);
        if (!setup.fileName.isEmpty())
            selectFile(setup.fileName);
    }

    void accept() override
    {
        for (const QString &path : selectedFiles()) {
            const QFileInfo file(path);
            const QFileInfo folder(file.absolutePath());
            QString refusal;
            if (file.exists() && !file.isWritable())
                refusal = QStringLiteral("%1\nThis file is read-only.\nChoose another file.");
            else if (!folder.isWritable())
                refusal = QStringLiteral("%1\nThis folder is write-protected.\nChoose another folder.");
            if (!refusal.isEmpty()) {
                QMessageBox::warning(this, windowTitle(),
                                     refusal.arg(QDir::toNativeSeparators(path)));
                return;
            }
        }
        QFileDialog::accept();
    }
};

QString applicationTitle()
{
    return QGuiApplication::applicationDisplayName();
}

} // namespace

QStringList RealDesktop::openFiles(QWidget *owner, const FileDialogSetup &setup)
{
    WritableFileDialog dialog(owner, setup);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(setup.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString RealDesktop::saveFile(QWidget *owner, const FileDialogSetup &setup)
{
    WritableFileDialog dialog(owner, setup);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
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
    if (auto *line = dialog.findChild<QLineEdit *>())
        line->setMaxLength(255);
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
        m_help = new HelpViewer(owner);
        m_help->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_help->showTopic(path, topic);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

} // namespace trawlix
