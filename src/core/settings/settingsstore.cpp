// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settingsstore.h"

#include "common/trawlixerror.h"
#include "settings/settingsfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>

namespace {

// Ties each stored key to the property it fills, so load() and save() walk one table and reach the
// property through this->*member instead of naming each one.
struct StoredValue
{
    const char16_t *name;
    QString SettingsStore::*member;
};

// The ten values under their stored names, in the order they are read and written.
constexpr std::array<StoredValue, 10> storedValues{{
    {u"Autosave", &SettingsStore::autosave},
    {u"Columns", &SettingsStore::columns},
    {u"Default Open Dir", &SettingsStore::openFrom},
    {u"Default Save Dir", &SettingsStore::saveTo},
    {u"Delimiter", &SettingsStore::delimiter},
    {u"Maximise", &SettingsStore::maximise},
    {u"Numbers", &SettingsStore::numbers},
    {u"Textid", &SettingsStore::textId},
    {u"Listmax", &SettingsStore::listMax},
    {u"Decode", &SettingsStore::decode},
}};

// The keys in table order; SettingsFile matches texts to names by index and counts values written
// from the first, so this order decides which value an error names.
QStringList storedNames()
{
    QStringList names;
    for (const StoredValue &stored : storedValues)
        names << QString::fromUtf16(stored.name);
    return names;
}

} // namespace

SettingsStore::SettingsStore(QObject *owner)
    : QObject(owner)
    , m_root(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
{}

QString SettingsStore::filePath() const
{
    // For vendor "V" and programName "P" this gives "<root>/V/P.ini"; no separator cleanup is
    // done, so a root ending in '/' yields a doubled slash.
    return m_root + u'/' + vendor + u'/' + programName + QStringLiteral(".ini");
}

void SettingsStore::createVendorFolder() const
{
    // mkpath also succeeds when the folder already exists, so only a real failure to create it
    // throws.
    if (!QDir().mkpath(m_root + u'/' + vendor))
        throw trawlix::TrawlixError(QStringLiteral("Failed to create key %1").arg(vendor));
}

void SettingsStore::load()
{
    if (vendor.isEmpty() || programName.isEmpty())
        return;
    createVendorFolder();

    // read() may itself throw when it cannot create its private temporary copy.
    const trawlix::SettingsRead read = trawlix::SettingsFile(filePath(), storedNames()).read();
    switch (read.problem) {
    case trawlix::SettingsProblem::None:
        break;
    // Each problem below sets the file aside and returns before any property is touched, so the
    // properties keep their current values.
    case trawlix::SettingsProblem::NotRegular:
        setAside(QStringLiteral("is not a regular file"));
        return;
    case trawlix::SettingsProblem::TooLarge:
        setAside(QStringLiteral("is larger than 1 MiB"));
        return;
    case trawlix::SettingsProblem::Unreadable:
        setAside(QStringLiteral("cannot be read (%1)").arg(read.reason));
        return;
    case trawlix::SettingsProblem::Damaged:
        setAside(QStringLiteral("is damaged"));
        return;
    }
    const QVariantMap &values = read.values;
    for (const StoredValue &stored : storedValues) {
        const QString name = QString::fromUtf16(stored.name);
        // An absent key defaults to empty text and passes the type check; a list or @Variant value
        // fails it and throws midway, after the earlier properties were already replaced.
        const QVariant value = values.value(name, QString());
        if (value.metaType().id() != QMetaType::QString)
            throw trawlix::TrawlixError(QStringLiteral("Invalid data type for '%1'").arg(name));
        QString text = value.toString();
        const qsizetype nul = text.indexOf(QChar(u'\0'));
        if (nul >= 0)
            text.truncate(nul); // stored text ends at its first NUL
        this->*stored.member = text;
    }
}

void SettingsStore::setAside(const QString &reason)
{
    const QString path = filePath();
    QString kept = path + QStringLiteral(".damaged");
    // An earlier damaged copy is kept too.
    for (int copy = 2; QFileInfo(kept).exists() || QFileInfo(kept).isSymLink(); ++copy)
        kept = path + QStringLiteral(".damaged.%1").arg(copy);
    QString text = QStringLiteral("The settings file %1 %2, so its settings are not used.\n")
                       .arg(QDir::toNativeSeparators(path), reason);
    // When renaming fails the file stays in place, and the next save() cannot use it: setValues
    // returns 0 and the error names "Autosave".
    if (QDir().rename(path, kept)) {
        text += QStringLiteral(
                    "It has been kept as %1, and new settings will be saved in its place.")
                    .arg(QDir::toNativeSeparators(kept));
    } else {
        text
            += QStringLiteral(
                   "It could not be renamed %1, so no new settings can be saved until it is moved away.")
                   .arg(QDir::toNativeSeparators(kept));
    }
    emit unusableFile(text);
}

void SettingsStore::save()
{
    // With vendor or programName empty nothing is written, and the load() below returns at once as
    // well.
    if (!vendor.isEmpty() && !programName.isEmpty()) {
        createVendorFolder();
        QStringList texts;
        for (const StoredValue &stored : storedValues)
            texts << this->*stored.member;
        const QStringList names = storedNames();
        // One replacement of the file; the values before the one named here are on disk.
        const qsizetype written = trawlix::SettingsFile(filePath(), names).setValues(texts);
        // written is the index of the first value not on disk; 0 when the file could not be
        // replaced or used at all.
        if (written < names.size()) {
            throw trawlix::TrawlixError(
                QStringLiteral("Failed to set data for '%1'").arg(names[written]));
        }
    }
    // The properties end up holding exactly what the file now holds.
    load();
}
