#include "common/textfilewriter.h"

#include "common/trawlixerror.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace trawlix {

FileWrite replaceFile(const QString &path, const QByteArray &bytes, QString *reason)
{
    // The system's word for the step that just failed, taken before anything else runs.
    // Qt refuses an existing file it may not write without asking the system.
    const auto failed = [reason](FileWrite result) {
        int error = errno;
        if (error == 0)
            error = result == FileWrite::CannotCreate ? EACCES : EIO;
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(error));
        return result;
    };
    errno = 0;
    QSaveFile file(path);
    // Unbuffered, and every step checked here: Qt 6.4's commit() reports success for a write
    // that a full disk cut short, and it ignores a failed sync to disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(FileWrite::CannotCreate);
    if (file.write(bytes) != bytes.size() || ::fsync(file.handle()) != 0 || !file.commit())
        return failed(FileWrite::WriteFailed); // QSaveFile removes its temporary file
    return FileWrite::Done;
}

void writeTextFile(const QString &path, const QByteArray &bytes)
{
    QString reason;
    const FileWrite result = replaceFile(path, bytes, &reason);
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    switch (result) {
    case FileWrite::Done:
        return;
    case FileWrite::CannotCreate:
        throw TrawlixError(QStringLiteral("Cannot create file %1: %2").arg(shown, reason));
    case FileWrite::WriteFailed:
        throw TrawlixError(QStringLiteral("Stream write error: %1: %2").arg(shown, reason));
    }
}

} // namespace trawlix
