// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Queueing whole folders, and files and folders dropped on the window's lists or named on
// the command line.
#include "app/mainwindow.h"

#include "app/filedrop.h"
#include "common/nativepath.h"
#include "harvest/filestoqueue.h"
#include "harvest/queueentry.h"
#include "list/entrylistview.h"
#include "list/filequeuemodel.h"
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
        connect(target, &FileDropTarget::dropped, this, [this](const QList<QByteArray> &paths) {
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
        queueAdding({trawlix::nativePath(folder)});
    endProgress();
}

void MainWindow::openFiles(const QList<QByteArray> &paths)
{
    if (m_busy)
        return;
    beginProgress();
    queueAdding(paths);
    endProgress();
}

void MainWindow::queueAdding(const QList<QByteArray> &paths)
{
    m_fileQueue->append(trawlix::filesToQueue(paths), trawlix::kAddingMarker);
}
