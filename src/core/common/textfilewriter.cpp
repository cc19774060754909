#include "common/textfilewriter.h"

#include "common/trawlixerror.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace trawlix {

FileWrite replaceFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Unbuffered, and every step checked here: Qt 6.4's commit() reports success for a write
    // that a full disk cut short, and it ignores a failed sync to disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FileWrite::CannotCreate;
    if (file.write(bytes) != bytes.size() || ::fsync(file.handle()) != 0 || !file.commit())
        return FileWrite::WriteFailed; // QSaveFile removes its temporary file
    return FileWrite::Done;
}

void writeTextFile(const QString &path, const QByteArray &bytes)
{
    switch (replaceFile(path, bytes)) {
    case FileWrite::Done:
        return;
    case FileWrite::CannotCreate:
        throw TrawlixError(QStringLiteral("Cannot create file %1")
                               .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
    case FileWrite::WriteFailed:
        throw TrawlixError(QStringLiteral("Stream write error"));
    }
}

} // namespace trawlix
