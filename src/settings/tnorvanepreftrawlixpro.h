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

    // Both do nothing while Vendor or Program_name is empty. A damaged file never stops
    // them: a value that cannot be made out of it reads as empty text, and Saveprefs writes
    // a clean file again.
    void Loadprefs();
    void Saveprefs();

private:
    void createVendorFolder() const;

    QString m_root;
};
