// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/checkedfiledialog.h"

#include "app/filefilter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>

namespace trawlix {

namespace {

// Names a file's type by its name alone. Qt's own provider asks the MIME database, which
// reads the start of every file the dialog lists; the program reads only the files it queues.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    QString type(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = m_mimeTypes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeDatabase m_mimeTypes;
};

} // namespace

FileChoice checkChoice(QFileDialog::AcceptMode mode, const QString &path)
{
    const QFileInfo file(path);
    if (file.isDir())
        return FileChoice::OpenFolder;
    if (mode == QFileDialog::AcceptOpen)
        return FileChoice::Take;
    if (file.exists() && !file.isWritable())
        return FileChoice::RefuseReadOnlyFile;
    // A file is replaced through a new one beside it, so its folder must be writable too.
    if (!QFileInfo(file.absolutePath()).isWritable())
        return FileChoice::RefuseProtectedFolder;
    return file.exists() ? FileChoice::Take : FileChoice::AskToCreate;
}

CheckedFileDialog::CheckedFileDialog(QWidget *owner, const FileDialogSetup &setup, AcceptMode mode)
    : QFileDialog(owner, setup.title, setup.initialDir)
    , m_icons(std::make_unique<NameOnlyIconProvider>())
{
    setOption(QFileDialog::DontUseNativeDialog);
    setIconProvider(m_icons.get());
    setAcceptMode(mode);
    if (mode == AcceptSave)
        setFileMode(AnyFile);
    else
        setFileMode(setup.multiSelect ? ExistingFiles : ExistingFile);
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

CheckedFileDialog::~CheckedFileDialog() = default;

void CheckedFileDialog::accept()
{
    for (const QString &path : selectedFiles()) {
        const QString shown = QDir::toNativeSeparators(path);
        switch (checkChoice(acceptMode(), path)) {
        case FileChoice::Take:
            break;
        case FileChoice::OpenFolder:
            QFileDialog::accept(); // opens the folder and stays
            // Qt leaves the typed folder in the name box, its completions still open.
            if (auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
                if (name->completer() && name->completer()->popup())
                    name->completer()->popup()->hide();
                name->clear();
            }
            return;
        case FileChoice::RefuseReadOnlyFile:
            QMessageBox::warning(
                this, windowTitle(),
                QStringLiteral("%1\nThis file is read-only.\nChoose another file.").arg(shown));
            return;
        case FileChoice::RefuseProtectedFolder:
            QMessageBox::warning(
                this, windowTitle(),
                QStringLiteral("%1\nThis folder is write-protected.\nChoose another folder.")
                    .arg(shown));
            return;
        case FileChoice::AskToCreate:
            if (QMessageBox::question(
                    this, windowTitle(),
                    QStringLiteral("%1\nThis file does not exist.\nDo you want to create it?")
                        .arg(shown),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                != QMessageBox::Yes) {
                return;
            }
            break;
        }
    }
    QFileDialog::accept();
}

} // namespace trawlix
