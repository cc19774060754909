// Queueing whole folders, and files and folders dropped on the window's lists or named on
// the command line.
#include "app/mainwindow.h"

#include "app/filedrop.h"
#include "harvest/filestoqueue.h"
#include "harvest/queueentry.h"
#include "list/entrylistview.h"
#include "list/tabbedlistview.h"
#include "settings/settingsstore.h"

#include <QStringListModel>

void MainWindow::setUpFolderCommands()
{
    // A drop is refused while a scan runs, as every command that queues files is.
    for (QAbstractScrollArea *list : {static_cast<QAbstractScrollArea *>(m_addressView),
                                      static_cast<QAbstractScrollArea *>(m_fileQueueView)}) {
        auto *target = new FileDropTarget(list, [this] { return !m_busy; });
        connect(target, &FileDropTarget::dropped, this, [this](const QStringList &paths) {
            runCommand([this, paths] { openFiles(paths); });
        });
    }
}

void MainWindow::addFolder()
{
    if (m_busy)
        return;
    beginProgress();
    trawlix::FileDialogSetup folderDialog;
    folderDialog.title = QStringLiteral("Select a Folder to Add Addresses From");
    folderDialog.initialDir = m_settings->openFrom;
    const QString folder = m_desktop.openFolder(this, folderDialog);
    if (!folder.isEmpty())
        queueAdding({folder});
    endProgress();
}

void MainWindow::openFiles(const QStringList &paths)
{
    if (m_busy)
        return;
    beginProgress();
    queueAdding(paths);
    endProgress();
}

void MainWindow::queueAdding(const QStringList &paths)
{
    const QStringList files = trawlix::filesToQueue(paths);
    const int first = m_fileQueue->rowCount();
    m_fileQueue->insertRows(first, int(files.size()));
    for (int row = 0; row < files.size(); ++row)
        m_fileQueue->setData(m_fileQueue->index(first + row),
                             trawlix::queueEntry(files[row], trawlix::FileMode::Adding));
}
