// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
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
    // The system's reason for the step that failed; empty while nothing has.
    QString reason() const { return m_reason; }

private:
    FileWrite fail(FileWrite result);

    QSaveFile m_file;
    FileWrite m_state = FileWrite::Done;
    QString m_reason;
};

// TextFileSave with all of `bytes` at once. On a failure `reason`, when given, receives the
// system's reason.
FileWrite replaceFile(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

// A failed save of the program's text files raised as TrawlixError:
// "Cannot create file <full name>: <reason>" when the file cannot be created, and
// "Stream write error: <full name>: <reason>" when writing or committing it falls short.
// Done raises nothing.
void raiseFileWriteError(const QString &path, FileWrite result, const QString &reason);

// replaceFile(), failures raised by raiseFileWriteError().
void writeTextFile(const QString &path, const QByteArray &bytes);

} // namespace trawlix
