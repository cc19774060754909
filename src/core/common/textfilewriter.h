#pragma once

#include <QByteArray>
#include <QString>

namespace trawlix {

enum class FileWrite {
    Done,
    CannotCreate,
    WriteFailed
};

// Replaces the file at `path` with `bytes` through a temporary file in the same folder that
// is renamed over it only when complete and on disk, so a failure never destroys the old file:
// the target is then exactly as before (absent, or its old content) and no temporary is left.
// On a failure `reason`, when given, receives the system's reason.
FileWrite replaceFile(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

// replaceFile() for the program's text files, failures raised as TrawlixError:
// "Cannot create file <full name>: <reason>" when the file cannot be created, and
// "Stream write error: <full name>: <reason>" when writing or committing it falls short.
void writeTextFile(const QString &path, const QByteArray &bytes);

} // namespace trawlix
