// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settingsfile.h"

#include "common/textfilewriter.h"
#include "common/trawlixerror.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trawlix {
namespace {

// The file's bytes; an absent file holds none.
SettingsProblem readBytes(const QString &path, QByteArray *bytes, QString *reason)
{
    bytes->clear();
    // Without O_NONBLOCK, opening a pipe would wait for a writer that never comes.
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return SettingsProblem::None;
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return SettingsProblem::Unreadable;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *reason = file.errorString();
        return SettingsProblem::Unreadable;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return SettingsProblem::NotRegular;
    // One byte more than allowed tells a file that grew meanwhile from one that fits.
    *bytes = file.read(MaxSettingsFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        bytes->clear();
        return SettingsProblem::Unreadable;
    }
    if (bytes->size() > MaxSettingsFileSize) {
        bytes->clear();
        return SettingsProblem::TooLarge;
    }
    return SettingsProblem::None;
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

// True when `bytes` are an INI file such as QSettings writes: UTF-8 text without NUL bytes in
// which every line is empty, a comment, a [section] or a key=value pair (a line ending in a
// backslash goes on in the next). QSettings itself passes over most damage without a word
// and reads what it can, which would be taken for the user's settings.
bool isIniText(const QByteArray &bytes)
{
    if (bytes.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        return false;
    QString line;
    for (const QStringView physical : QStringView(text).tokenize(u'\n')) {
        line += physical.trimmed();
        if (line.endsWith(u'\\')) {
            line.chop(1);
            continue;
        }
        const bool sound = line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')
            || (line.startsWith(u'[') && line.contains(u']')) || line.contains(u'=');
        if (!sound)
            return false;
        line.clear();
    }
    return true;
}

// The named values in `bytes`; an empty map with *damaged set when they are no INI file.
std::optional<QVariantMap> decode(CopyFolder &folder, const QByteArray &bytes,
                                  const QStringList &names, QString *copyName, bool *damaged)
{
    QVariantMap values;
    *damaged = !isIniText(bytes);
    if (bytes.isEmpty() || *damaged)
        return values;
    *copyName = folder.nextName();
    QFile copy(*copyName);
    if (!folder.isValid() || !copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size()
        || !copy.flush()) {
        return std::nullopt;
    }
    copy.close();
    const QSettings settings(*copyName, QSettings::IniFormat);
    if (settings.status() == QSettings::FormatError) {
        *damaged = true;
        return values;
    }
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
    QString reason;
    if (readBytes(copyName, &bytes, &reason) != SettingsProblem::None)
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
{}

SettingsRead SettingsFile::read() const
{
    SettingsRead read;
    QByteArray bytes;
    read.problem = readBytes(m_path, &bytes, &read.reason);
    if (read.problem != SettingsProblem::None)
        return read;
    CopyFolder folder;
    QString copyName;
    bool damaged = false;
    const std::optional<QVariantMap> values = decode(folder, bytes, m_names, &copyName, &damaged);
    if (!values) {
        throw TrawlixError(
            QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(copyName)));
    }
    if (damaged)
        read.problem = SettingsProblem::Damaged;
    else
        read.values = *values;
    return read;
}

qsizetype SettingsFile::setValues(const QStringList &texts) const
{
    Q_ASSERT(texts.size() == m_names.size());
    QByteArray bytes;
    QString reason;
    if (readBytes(m_path, &bytes, &reason) != SettingsProblem::None)
        return 0; // what the file held could not be kept
    CopyFolder folder;
    QString copyName;
    bool damaged = false;
    const std::optional<QVariantMap> stored = decode(folder, bytes, m_names, &copyName, &damaged);
    if (!stored || damaged)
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
        const std::optional<QVariantMap> decoded
            = decode(folder, *encoded, m_names, &copyName, &damaged);
        if (!decoded || damaged)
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
