// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace trawlix {

namespace {

constexpr uid_t Nobody = 65534;

// A folder inside `parent` that belongs to the unprivileged user alone.
bool makeOwnFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    return QDir().mkdir(path) && ::chown(name.constData(), Nobody, Nobody) == 0
        && ::chmod(name.constData(), 0700) == 0;
}

UnprivilegedRun failed(const QString &why)
{
    UnprivilegedRun run;
    run.output = QStringLiteral("Cannot run the test as an unprivileged user: ") + why;
    return run;
}

} // namespace

bool runsAsRoot()
{
    return ::geteuid() == 0;
}

UnprivilegedRun rerunAsUnprivilegedUser()
{
    // Root's own folders (the build tree among them) need not be open to that user, so the
    // binary is copied into a folder that is, beside the child's own home and temporary folder.
    QTemporaryDir folder;
    if (!folder.isValid())
        return failed(folder.errorString());
    if (::chmod(QFile::encodeName(folder.path()).constData(), 0755) != 0)
        return failed(QStringLiteral("chmod of %1").arg(folder.path()));
    const QString binary
        = folder.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    if (!QFile::copy(QCoreApplication::applicationFilePath(), binary))
        return failed(QStringLiteral("copying the test binary to %1").arg(binary));
    const QString home = folder.filePath(QStringLiteral("home"));
    const QString temp = folder.filePath(QStringLiteral("tmp"));
    const QString runtime = folder.filePath(QStringLiteral("runtime"));
    if (!makeOwnFolder(home) || !makeOwnFolder(temp) || !makeOwnFolder(runtime))
        return failed(QStringLiteral("making the child's folders in %1").arg(folder.path()));

    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (const char *tag = QTest::currentDataTag(); tag && *tag)
        function += QLatin1Char(':') + QString::fromUtf8(tag);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("TMPDIR"), temp);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    environment.remove(QStringLiteral("XDG_CACHE_HOME"));

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(home);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                 QStringLiteral("--clear-groups"), binary, function});
    if (!child.waitForStarted(-1))
        return failed(QStringLiteral("setpriv: ") + child.errorString());
    child.waitForFinished(-1);

    UnprivilegedRun run;
    run.output = QStringLiteral("As user 65534, %1:\n").arg(function)
        + QString::fromLocal8Bit(child.readAll());
    // Qt Test exits with the number of failures; "Totals" shows that the function ran at all.
    run.passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && run.output.contains(QStringLiteral("Totals:"));
    run.skipped = run.output.contains(QStringLiteral("\nSKIP   : "));
    return run;
}

} // namespace trawlix
