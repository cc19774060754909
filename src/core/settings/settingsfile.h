// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace trawlix {

// The largest settings file read: far more than any real one, little enough to hold.
inline constexpr qint64 MaxSettingsFileSize = 1024 * 1024;

// Why a settings file cannot be used.
enum class SettingsProblem {
    None,
    NotRegular, // a folder, a pipe, a device (a link to a regular file is read)
    TooLarge,   // more than MaxSettingsFileSize bytes
    Unreadable, // it cannot be opened or read
    Damaged,    // QSettings cannot parse it
};

// What reading a settings file found: its named values, as QSettings decodes them (a QString
// for text, other types for lists and @Variant(...) values), or the reason it cannot be used.
struct SettingsRead
{
    SettingsProblem problem = SettingsProblem::None;
    QString reason; // the system's words, for Unreadable
    QVariantMap values;
};

// A settings file in QSettings' INI format that holds a fixed set of named values.
//
// QSettings keeps every file it has opened in a process-wide cache keyed by path. It trusts
// that cache while the file's size and modification time look unchanged, so a same-sized edit
// within the same millisecond is never seen; and after a failed write it keeps the unsaved
// value there, serves it to later readers and writes it behind the caller's back on a later
// sync. So QSettings here only encodes and decodes, on private copies under names used once
// in the process; the file itself is read with QFile and replaced in one step by this class.
class SettingsFile
{
public:
    SettingsFile(const QString &path, const QStringList &names);

    // The named values present in the file; an absent file holds none. Only a regular file of
    // at most MaxSettingsFileSize bytes that QSettings can parse is used: it is opened without
    // blocking and read no further than that, so neither a pipe nor a device can hang it.
    SettingsRead read() const;

    // Sets the named values to `texts` (one per name, in the same order) and replaces the
    // file once; anything else the file held (left-overs of damage, for instance) is dropped.
    // Returns how many of the values, from the first on, are now on disk: all of them, or
    // the index of the first one that could not be written, which with every value after it
    // keeps what the file held. When the file cannot be replaced at all, or what it holds
    // cannot be used (see read()), that is 0 and the file is as it was.
    qsizetype setValues(const QStringList &texts) const;

private:
    QString m_path;
    QStringList m_names;
};

} // namespace trawlix
