// Queueing whole folders, and files and folders dropped on the window's lists.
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
    connectCommand(AddFolder1, &MainWindow::AddFolder1Click);
    // A drop is refused while a scan runs, as every command that queues files is.
    for (QAbstractScrollArea *list : {static_cast<QAbstractScrollArea *>(listbox1),
                                      static_cast<QAbstractScrollArea *>(ListBox5)}) {
        auto *target = new FileDropTarget(list, [this] { return !busy; });
        connect(target, &FileDropTarget::dropped, this, [this](const QStringList &paths) {
            runCommand([this, paths] { filesDropped(paths); });
        });
    }
}

void MainWindow::AddFolder1Click()
{
    if (busy)
        return;
    startpro();
    trawlix::FileDialogSetup folderDialog;
    folderDialog.title = QStringLiteral("Select a Folder to Add Addresses From");
    folderDialog.initialDir = pref->openFrom;
    const QString folder = m_desktop.openFolder(this, folderDialog);
    if (!folder.isEmpty())
        queueAdding({folder});
    endpro();
}

void MainWindow::filesDropped(const QStringList &paths)
{
    if (busy)
        return;
    startpro();
    queueAdding(paths);
    endpro();
}

void MainWindow::queueAdding(const QStringList &paths)
{
    const QStringList files = trawlix::filesToQueue(paths);
    const int first = fileScanList->rowCount();
    fileScanList->insertRows(first, int(files.size()));
    for (int row = 0; row < files.size(); ++row)
        fileScanList->setData(fileScanList->index(first + row),
                              trawlix::queueEntry(files[row], trawlix::FileMode::Adding));
}
