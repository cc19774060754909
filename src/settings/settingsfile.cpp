#include "settings/settingsfile.h"

#include "common/trawlixerror.h"
#include "export/textfilewriter.h"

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

// QSettings' copies live in a fresh temporary folder each time, so it never sees a path twice.
QString copyPath(const QTemporaryDir &dir)
{
    return dir.isValid() ? dir.filePath(QStringLiteral("copy.ini")) : QDir::tempPath();
}

std::optional<QVariantMap> decode(const QByteArray &bytes, const QStringList &names,
                                  QString *copyName)
{
    QVariantMap values;
    if (bytes.isEmpty())
        return values;
    QTemporaryDir dir;
    *copyName = copyPath(dir);
    QFile copy(*copyName);
    if (!dir.isValid() || !copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size()
        || !copy.flush()) {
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

std::optional<QByteArray> encode(const QVariantMap &values)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return std::nullopt;
    const QString copyName = copyPath(dir);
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
    QString copyName;
    const std::optional<QVariantMap> values = decode(bytes, m_names, &copyName);
    if (!values) {
        throw TrawlixError(
            QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(copyName)));
    }
    return *values;
}

bool SettingsFile::setValue(const QString &name, const QString &text) const
{
    QByteArray bytes;
    if (!readBytes(m_path, &bytes))
        return false; // the other values could not be kept
    QString copyName;
    std::optional<QVariantMap> values = decode(bytes, m_names, &copyName);
    if (!values)
        return false;
    values->insert(name, text);

    // QSettings reports success for a copy that a full disk cut short (and cannot write some
    // texts, such as a lone UTF-16 surrogate), so the encoded text is decoded again and must
    // give back exactly the values it was made of.
    const std::optional<QByteArray> encoded = encode(*values);
    if (!encoded || decode(*encoded, m_names, &copyName) != values)
        return false;
    return replaceFile(m_path, *encoded) == FileWrite::Done;
}

} // namespace trawlix
