// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/filedrop.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// The files are only read: a drop is taken as a copy (or a link), never as a move, after
// which the source could delete what was dragged.
bool takeWithoutMoving(QDropEvent *event)
{
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions() & action) {
            event->setDropAction(action);
            event->accept();
            return true;
        }
    }
    event->ignore();
    return false;
}

} // namespace

FileDropTarget::FileDropTarget(QAbstractScrollArea *list, std::function<bool()> accepting)
    : QObject(list)
    , m_accepting(std::move(accepting))
{
    // A scroll area receives drags on its viewport, and a list view answers them there
    // before its own handlers would see them.
    list->viewport()->setAcceptDrops(true);
    list->viewport()->installEventFilter(this);
}

QList<QByteArray> FileDropTarget::localPaths(const QMimeData *data)
{
    QList<QByteArray> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        // toLocalFile() would turn bytes that are not UTF-8 into replacement characters.
        if (url.isLocalFile())
            paths << QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    }
    return paths;
}

bool FileDropTarget::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        if (m_accepting() && !localPaths(drag->mimeData()).isEmpty())
            takeWithoutMoving(drag);
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QList<QByteArray> paths = localPaths(drop->mimeData());
        if (m_accepting() && !paths.isEmpty() && takeWithoutMoving(drop))
            emit dropped(paths);
        else
            drop->ignore();
        return true;
    }
    default:
        return false;
    }
}
