// Queueing whole folders, and files and folders dropped on the window's lists or named on
// the command line.
#include "app/mainwindow.h"

#include "app/filedrop.h"
#include "harvest/filestoqueue.h"
#include "harvest/queueentry.h"
#include "list/entrylistview.h"
#include "list/tabbedlistview.h"
#include "settings/settingsstore.h"

#include <QScrollBar>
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
    QStringList entries;
    for (const QString &file : trawlix::filesToQueue(paths))
        entries.append(trawlix::queueEntry(file, trawlix::FileMode::Adding));
    appendToQueue(entries);
}

void MainWindow::appendToQueue(const QStringList &entries)
{
    if (entries.isEmpty())
        return;
    // One reset instead of a change per entry (tens of thousands from a folder); the
    // current entry, the selection and the scrolling stay as they were.
    const int current = m_fileQueueView->currentIndex().row();
    const QList<bool> selected = m_fileQueueView->selectionFlags();
    const int down = m_fileQueueView->verticalScrollBar()->value();
    const int across = m_fileQueueView->horizontalScrollBar()->value();
    m_fileQueue->setStringList(m_fileQueue->stringList() + entries);
    if (current >= 0)
        m_fileQueueView->selectionModel()->setCurrentIndex(m_fileQueue->index(current),
                                                           QItemSelectionModel::NoUpdate);
    if (selected.contains(true))
        m_fileQueueView->setSelectionFlags(selected);
    m_fileQueueView->verticalScrollBar()->setValue(down);
    m_fileQueueView->horizontalScrollBar()->setValue(across);
}
