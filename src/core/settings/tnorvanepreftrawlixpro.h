#pragma once

#include <QObject>
#include <QString>

// The program's nine preferences, kept in a settings file:
// <root>/<Vendor>/<Program_name>.ini, root being the user's configuration folder.
// Every value is text; the store gives them no meaning and applies no defaults.
// Failures are raised as trawlix::TrawlixError with the text the user sees.
class TNorvanePrefTrawlixPro : public QObject
{
    Q_OBJECT
public:
    explicit TNorvanePrefTrawlixPro(QObject *owner = nullptr);

    // Read and written directly, in declaration order.
    QString Autosave;
    QString Columns;
    QString Openfrom;     // stored as "Default Open Dir"
    QString Saveto;       // stored as "Default Save Dir"
    QString Delimiter;
    QString Maximise;
    QString Numbers;
    QString Textid;
    QString Listmax;
    QString Vendor;       // not stored: the folder under the root
    QString Program_name; // not stored: the file in that folder

    // The folder that plays the current-user root; defaults to the user's configuration
    // folder. Tests point it at a temporary folder.
    QString root() const { return m_root; }
    void setRoot(const QString &root) { m_root = root; }

    // <root>/<Vendor>/<Program_name>.ini
    QString filePath() const;

    // Both do nothing while Vendor or Program_name is empty, and create the Vendor folder
    // when it is missing ("Failed to create key <Vendor>").
    // Loadprefs: an absent or unreadable file and an absent value read as empty text; text ends
    // at its first NUL; a value of another type raises "Invalid data type for '<name>'" with
    // the values before it already replaced.
    // Saveprefs: writes the nine values in one replacement of the file, then reloads them with
    // Loadprefs. "Failed to set data for '<name>'" names the first value in the order that
    // could not be written: those before it are on disk, it and those after keep their stored
    // text, and there is no reload. A file that cannot be replaced at all names "Autosave".
    // A damaged file never stops them: what QSettings can no longer make out of it reads as
    // empty text, and Saveprefs writes a sound file again that holds only the nine values.
    void Loadprefs();
    void Saveprefs();

private:
    void createVendorFolder() const;

    QString m_root;
};
