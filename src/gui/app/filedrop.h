// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>

class QAbstractScrollArea;
class QMimeData;

// Lets local files and folders be dropped on a list box. A drag that carries local paths is
// taken while `accepting` says yes; then a drop hands the paths, in the order dragged, to
// `dropped`. Otherwise the drag is shown as refused and the drop ignored.
class FileDropTarget : public QObject
{
    Q_OBJECT
public:
    FileDropTarget(QAbstractScrollArea *list, std::function<bool()> accepting);

    // The local paths that a drag carries, in its order, as the system's bytes (a name that
    // is not UTF-8 comes percent-encoded, byte for byte); empty when it carries none.
    static QList<QByteArray> localPaths(const QMimeData *data);

signals:
    void dropped(const QList<QByteArray> &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool()> m_accepting;
};
