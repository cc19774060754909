// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringListModel>

// The file scan list: each entry's text (the path as shown, its mode marker, after a scan
// its result) and, beside it, the path as the system's bytes, which alone opens a file whose
// name is not valid text. The bytes follow their entry through insertions, removals and
// resets; an entry put in as text alone has its path part encoded.
class FileQueueModel : public QStringListModel
{
    Q_OBJECT
public:
    // The path's bytes, as a QByteArray.
    static constexpr int PathRole = Qt::UserRole;

    explicit FileQueueModel(QObject *parent = nullptr);

    // Appends one entry per path: the path shown as messages show it (bytes that are not
    // UTF-8, and control characters, escaped), followed by `marker`.
    void append(const QList<QByteArray> &paths, const QString &marker);
    QByteArray path(int row) const;
    // Appends `suffixes` to the entries from row `first` on, telling the views once.
    void appendToEntries(int first, const QStringList &suffixes);

    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<QByteArray> m_paths; // per row; empty where the entry came as text
};
