// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/filequeuemodel.h"

#include "common/displayname.h"
#include "harvest/queueentry.h"

#include <QFile>
#include <QSignalBlocker>

FileQueueModel::FileQueueModel(QObject *parent)
    : QStringListModel(parent)
{
    // m_paths is kept parallel to the rows by following the model's own signals; new rows start
    // with empty bytes, meaning text only, until append fills them.
    connect(this, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                m_paths.insert(first, last - first + 1, QByteArray());
            });
    connect(this, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                m_paths.remove(first, last - first + 1);
            });
    connect(this, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int first, int last, const QModelIndex &, int to) {
                const QList<QByteArray> moved = m_paths.mid(first, last - first + 1);
                m_paths.remove(first, moved.size());
                // The destination is numbered before the move: moving rows 2 and 3 to 6 removes
                // two rows, so they go back in at 4 and 5, just before the old row 6.
                const qsizetype at = to > first ? to - moved.size() : to;
                for (qsizetype i = 0; i < moved.size(); ++i)
                    m_paths.insert(at + i, moved.at(i));
            });
    connect(this, &QAbstractItemModel::modelReset, this,
            [this] { m_paths = QList<QByteArray>(rowCount()); });
}

void FileQueueModel::append(const QList<QByteArray> &paths, const QString &marker)
{
    if (paths.isEmpty())
        return;
    const int first = rowCount();
    // Inserting before blocking signals lets the rowsInserted handler grow m_paths, so the byte
    // slots exist before they are filled.
    insertRows(first, int(paths.size()));
    {
        // One change for the lot, not one per entry (tens of thousands from a folder).
        const QSignalBlocker quiet(this);
        for (int at = 0; at < paths.size(); ++at) {
            setData(index(first + at), trawlix::displayName(paths.at(at)) + marker);
            m_paths[first + at] = paths.at(at);
        }
    }
    emit dataChanged(index(first), index(first + int(paths.size()) - 1));
}

QByteArray FileQueueModel::path(int row) const
{
    const QByteArray &bytes = m_paths.at(row);
    if (!bytes.isEmpty())
        return bytes;
    // Empty bytes mean the entry came as text, so its path is taken from the shown text through
    // trawlix::entryPath and encoded the system's way.
    return QFile::encodeName(trawlix::entryPath(index(row).data().toString()));
}

void FileQueueModel::appendToEntries(int first, const QStringList &suffixes)
{
    if (suffixes.isEmpty())
        return;
    const int last = first + int(suffixes.size()) - 1;
    {
        const QSignalBlocker quiet(this);
        for (int row = first; row <= last; ++row)
            setData(index(row), index(row).data().toString() + suffixes.at(row - first));
    }
    emit dataChanged(index(first), index(last));
}

QVariant FileQueueModel::data(const QModelIndex &index, int role) const
{
    if (role == PathRole && index.isValid() && index.row() < rowCount())
        return path(index.row());
    // Every other role, and PathRole on an invalid row, goes to QStringListModel.
    return QStringListModel::data(index, role);
}
