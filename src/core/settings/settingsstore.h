// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

// The program's ten preferences, kept in a settings file:
// <root>/<vendor>/<programName>.ini, root being the user's configuration folder.
// Every value is text; the store gives them no meaning and applies no defaults.
// Failures are raised as trawlix::TrawlixError with the text the user sees.
class SettingsStore : public QObject
{
    Q_OBJECT
public:
    explicit SettingsStore(QObject *owner = nullptr);

    // Read and written directly, in declaration order.
    QString autosave;
    QString columns;
    QString openFrom; // stored as "Default Open Dir"
    QString saveTo;   // stored as "Default Save Dir"
    QString delimiter;
    QString maximise;
    QString numbers;
    QString textId;
    QString listMax;
    QString decode;      // look inside compressed files and documents
    QString vendor;      // not stored: the folder under the root
    QString programName; // not stored: the file in that folder

    // The folder that plays the current-user root; defaults to the user's configuration
    // folder. Tests point it at a temporary folder.
    QString root() const { return m_root; }
    void setRoot(const QString &root) { m_root = root; }

    // <root>/<vendor>/<programName>.ini
    QString filePath() const;

    // Both do nothing while vendor or programName is empty, and create the vendor folder
    // when it is missing ("Failed to create key <vendor>").
    // load(): an absent file and an absent value read as empty text; text ends at its first
    // NUL; a value of another type raises "Invalid data type for '<name>'" with the values
    // before it already replaced. A file that cannot be used (not a regular file, larger than
    // 1 MiB, unreadable or damaged) is renamed <file>.damaged (.damaged.2, ... when taken),
    // so nothing in it is lost and the next save() writes a sound one; the properties keep
    // their values (at start-up: empty, so the program starts with its defaults), and
    // unusableFile() tells the user once.
    // save(): writes the ten values in one replacement of the file, then reloads them with
    // load(). "Failed to set data for '<name>'" names the first value in the order that
    // could not be written: those before it are on disk, it and those after keep their stored
    // text, and there is no reload. A file that cannot be replaced at all names "Autosave".
    // save() does not write over a file that cannot be used; load() sets it aside first.
    void load();
    void save();

    // The settings file could not be used: a text for the user that names it and says why.
    Q_SIGNAL void unusableFile(const QString &text);

private:
    void createVendorFolder() const;
    // Renames the file that cannot be used and tells why; `reason` ends "The settings file
    // <name> ...".
    void setAside(const QString &reason);

    QString m_root;
};
