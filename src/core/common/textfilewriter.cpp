// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/textfilewriter.h"

#include "common/trawlixerror.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace trawlix {

TextFileSave::TextFileSave(const QString &path)
    : m_file(path)
{
    errno = 0;
    // Unbuffered, and every step checked here: Qt 6.4's commit() reports success for a write
    // that a full disk cut short, and it ignores a failed sync to disk.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(FileWrite::CannotCreate);
}

FileWrite TextFileSave::fail(FileWrite result)
{
    // The system's word for the step that just failed, taken before anything else runs.
    // Qt refuses an existing file it may not write without asking the system.
    int error = errno;
    if (error == 0)
        error = result == FileWrite::CannotCreate ? EACCES : EIO;
    m_reason = QString::fromLocal8Bit(std::strerror(error));
    m_state = result;
    return result;
}

bool TextFileSave::write(QByteArrayView bytes)
{
    errno = 0;
    if (m_state == FileWrite::Done && m_file.write(bytes.data(), bytes.size()) != bytes.size())
        fail(FileWrite::WriteFailed);
    return m_state == FileWrite::Done;
}

FileWrite TextFileSave::commit()
{
    if (m_state != FileWrite::Done) {
        m_file.cancelWriting(); // QSaveFile removes its temporary file
        return m_state;
    }
    errno = 0;
    if (::fsync(m_file.handle()) != 0 || !m_file.commit())
        return fail(FileWrite::WriteFailed); // QSaveFile removes its temporary file
    return FileWrite::Done;
}

FileWrite replaceFile(const QString &path, const QByteArray &bytes, QString *reason)
{
    TextFileSave save(path);
    save.write(bytes);
    const FileWrite result = save.commit();
    if (reason)
        *reason = save.reason();
    return result;
}

void raiseFileWriteError(const QString &path, FileWrite result, const QString &reason)
{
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

void writeTextFile(const QString &path, const QByteArray &bytes)
{
    QString reason;
    const FileWrite result = replaceFile(path, bytes, &reason);
    raiseFileWriteError(path, result, reason);
}

} // namespace trawlix
