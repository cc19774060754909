#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

namespace trawlix {

enum class FileWrite {
    Done,
    CannotCreate,
    WriteFailed
};

// Replaces the file at `path` with what is written to it, a piece at a time, through a
// temporary file in the same folder that is renamed over it only by commit(), when complete
// and on disk, so a failure (or a save dropped uncommitted) never destroys the old file: the
// target is then exactly as before (absent, or its old content) and no temporary is left.
class TextFileSave
{
public:
    explicit TextFileSave(const QString &path);

    // Appends `bytes`; false once anything has failed (nothing more is written then).
    bool write(QByteArrayView bytes);
    FileWrite commit();

private:
    QSaveFile m_file;
    FileWrite m_state = FileWrite::Done;
};

// TextFileSave with all of `bytes` at once.
FileWrite replaceFile(const QString &path, const QByteArray &bytes);

// A failed save of the program's text files raised as TrawlixError:
// "Cannot create file <full name>" when the file cannot be created, and
// "Stream write error" when writing or committing it falls short. Done raises nothing.
void raiseFileWriteError(const QString &path, FileWrite result);

// replaceFile(), failures raised by raiseFileWriteError().
void writeTextFile(const QString &path, const QByteArray &bytes);

} // namespace trawlix
