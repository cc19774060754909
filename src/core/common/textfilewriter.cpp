#include "common/textfilewriter.h"

#include "common/trawlixerror.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace trawlix {

TextFileSave::TextFileSave(const QString &path)
    : m_file(path)
{
    // Unbuffered, and every step checked here: Qt 6.4's commit() reports success for a write
    // that a full disk cut short, and it ignores a failed sync to disk.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        m_state = FileWrite::CannotCreate;
}

bool TextFileSave::write(QByteArrayView bytes)
{
    if (m_state == FileWrite::Done && m_file.write(bytes.data(), bytes.size()) != bytes.size())
        m_state = FileWrite::WriteFailed;
    return m_state == FileWrite::Done;
}

FileWrite TextFileSave::commit()
{
    if (m_state != FileWrite::Done) {
        m_file.cancelWriting(); // QSaveFile removes its temporary file
        return m_state;
    }
    if (::fsync(m_file.handle()) != 0 || !m_file.commit())
        return FileWrite::WriteFailed; // QSaveFile removes its temporary file
    return FileWrite::Done;
}

FileWrite replaceFile(const QString &path, const QByteArray &bytes)
{
    TextFileSave save(path);
    save.write(bytes);
    return save.commit();
}

void raiseFileWriteError(const QString &path, FileWrite result)
{
    switch (result) {
    case FileWrite::Done:
        return;
    case FileWrite::CannotCreate:
        throw TrawlixError(QStringLiteral("Cannot create file %1")
                               .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
    case FileWrite::WriteFailed:
        throw TrawlixError(QStringLiteral("Stream write error"));
    }
}

void writeTextFile(const QString &path, const QByteArray &bytes)
{
    raiseFileWriteError(path, replaceFile(path, bytes));
}

} // namespace trawlix
