#include "settings/settingsfile.h"

#include "common/trawlixerror.h"
#include "common/textfilewriter.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <optional>

namespace trawlix {
namespace {

// The file's bytes; an absent file holds none. False when it exists but cannot be read.
bool readBytes(const QString &path, QByteArray *bytes)
{
    bytes->clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// Where QSettings' copies live during one operation: one fresh temporary folder, and in it a
// name never given before in this process, so QSettings never sees a path twice.
class CopyFolder
{
public:
    QString nextName()
    {
        if (!m_dir.isValid())
            return QDir::tempPath();
        static quint64 copies = 0; // the GUI thread alone reads and writes settings
        return m_dir.filePath(QStringLiteral("copy%1.ini").arg(++copies));
    }

    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

std::optional<QVariantMap> decode(CopyFolder &folder, const QByteArray &bytes,
                                  const QStringList &names, QString *copyName)
{
    QVariantMap values;
    if (bytes.isEmpty())
        return values;
    *copyName = folder.nextName();
    QFile copy(*copyName);
    if (!folder.isValid() || !copy.open(QIODevice::WriteOnly)
        || copy.write(bytes) != bytes.size() || !copy.flush()) {
        return std::nullopt;
    }
    copy.close();
    const QSettings settings(*copyName, QSettings::IniFormat);
    for (const QString &name : names) {
        if (settings.contains(name))
            values.insert(name, settings.value(name));
    }
    return values;
}

std::optional<QByteArray> encode(CopyFolder &folder, const QVariantMap &values)
{
    if (!folder.isValid())
        return std::nullopt;
    const QString copyName = folder.nextName();
    {
        // A fresh QSettings on a file that does not exist yet: its status after sync() speaks
        // of this write alone, never of an earlier read.
        QSettings settings(copyName, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setValue(it.key(), it.value());
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return std::nullopt;
    }
    QByteArray bytes;
    if (!readBytes(copyName, &bytes))
        return std::nullopt;
    return bytes;
}

// The index of the first name whose value differs between the two, or names.size().
qsizetype firstDifference(const QVariantMap &a, const QVariantMap &b, const QStringList &names)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (a.value(names[i]) != b.value(names[i]) || a.contains(names[i]) != b.contains(names[i]))
            return i;
    }
    return names.size();
}

} // namespace

SettingsFile::SettingsFile(const QString &path, const QStringList &names)
    : m_path(path)
    , m_names(names)
{
}

QVariantMap SettingsFile::values() const
{
    QByteArray bytes;
    if (!readBytes(m_path, &bytes))
        return {};
    CopyFolder folder;
    QString copyName;
    const std::optional<QVariantMap> values = decode(folder, bytes, m_names, &copyName);
    if (!values) {
        throw TrawlixError(
            QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(copyName)));
    }
    return *values;
}

qsizetype SettingsFile::setValues(const QStringList &texts) const
{
    Q_ASSERT(texts.size() == m_names.size());
    QByteArray bytes;
    if (!readBytes(m_path, &bytes))
        return 0; // what the file held could not be kept
    CopyFolder folder;
    QString copyName;
    const std::optional<QVariantMap> stored = decode(folder, bytes, m_names, &copyName);
    if (!stored)
        return 0;

    // QSettings reports success for a copy that a full disk cut short, and cannot write some
    // texts (a lone UTF-16 surrogate), so every encoded copy is decoded again and must give
    // back exactly the values it was made of. When one does not come back, the values before
    // it are written with the rest as stored, and that copy is checked the same way.
    qsizetype written = m_names.size();
    while (written > 0) {
        QVariantMap wanted = *stored;
        for (qsizetype i = 0; i < written; ++i)
            wanted.insert(m_names[i], texts[i]);
        const std::optional<QByteArray> encoded = encode(folder, wanted);
        if (!encoded)
            return 0;
        const std::optional<QVariantMap> decoded = decode(folder, *encoded, m_names, &copyName);
        if (!decoded)
            return 0;
        const qsizetype surviving = firstDifference(*decoded, wanted, m_names);
        if (surviving == m_names.size())
            return replaceFile(m_path, *encoded) == FileWrite::Done ? written : 0;
        if (surviving >= written)
            return 0; // a stored value would change: write nothing rather than that
        written = surviving;
    }
    return 0; // not even the first value survives: the file stays as it was
}

} // namespace trawlix
