#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace trawlix {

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

    // The named values present in the file, as QSettings decodes them: a QString for text,
    // other types for lists and @Variant(...) values. An absent or unreadable file holds none;
    // a damaged one holds whatever QSettings can still make out of it.
    QVariantMap values() const;

    // Sets the named values to `texts` (one per name, in the same order) and replaces the
    // file once; anything else the file held (left-overs of damage, for instance) is dropped.
    // Returns how many of the values, from the first on, are now on disk: all of them, or
    // the index of the first one that could not be written, which with every value after it
    // keeps what the file held. When the file cannot be replaced at all, that is 0 and the
    // file is as it was.
    qsizetype setValues(const QStringList &texts) const;

private:
    QString m_path;
    QStringList m_names;
};

} // namespace trawlix
