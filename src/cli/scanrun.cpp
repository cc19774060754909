// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/scanrun.h"

#include "cli/output.h"
#include "cli/progress.h"
#include "cli/scanjobs.h"
#include "common/displayname.h"
#include "common/filesave.h"
#include "common/trawlixerror.h"
#include "decode/decodedread.h"
#include "export/formats.h"
#include "harvest/capacity.h"
#include "harvest/overflowfiles.h"
#include "harvest/queueentry.h"
#include "harvest/scansession.h"

#include <cstring>
#include <limits>
#include <sys/stat.h>

namespace trawlix::cli {

namespace {

// Prefix for every error line the tool writes, so that each message starts with the program's
// name.
const QString kProgram = QStringLiteral("trawlix-scan: ");

// Writes the reason and then a hint line to standard error, and gives exit status 2 (kExitUsage).
int usageError(const Console &console, const QString &reason)
{
    console.errorLine(kProgram + reason);
    console.errorLine(QStringLiteral("Try 'trawlix-scan --help'."));
    return kExitUsage;
}

// The session's queue.
QList<QueuedFile> queuedFiles(const QList<ScanJob> &jobs)
{
    // Builds one entry per job, in the same order as the jobs. The loop in runScan relies on that
    // order to pair each result it takes with jobs.at(i). A LinkLoop job becomes Skipped, so the
    // session reads nothing for it but still gives it a result.
    QList<QueuedFile> files;
    files.reserve(jobs.size());
    for (const ScanJob &job : jobs) {
        ReadJob::Kind kind = ReadJob::Kind::File;
        switch (job.kind) {
        case ScanJob::Kind::File:
            break;
        case ScanJob::Kind::StandardInput:
            kind = ReadJob::Kind::StandardInput;
            break;
        case ScanJob::Kind::Unreadable:
            kind = ReadJob::Kind::Unreadable;
            break;
        case ScanJob::Kind::LinkLoop:
            kind = ReadJob::Kind::Skipped;
            break;
        }
        files.append(QueuedFile{job.path, job.mode, kind});
    }
    return files;
}

// Before the first overflow page: no page may replace a queued file after `current`, not
// read yet, nor the -o file, or the run would lose it; then nothing at all is written.
void refuseOverflowClash(const ScanOptions &options, const QList<ScanJob> &jobs, qsizetype current)
{
    // Only File entries after `current` count as unread: earlier ones and the one being merged
    // have already been read. Standard input, unlistable folders and link loops are never files a
    // page could overwrite.
    QList<QByteArray> unread;
    for (qsizetype i = current + 1; i < jobs.size(); ++i) {
        if (jobs.at(i).kind == ScanJob::Kind::File)
            unread.append(jobs.at(i).path);
    }
    const std::optional<OverflowClash> clash
        = findOverflowClash(options.overflowDir, unread, options.outputFile);
    if (!clash)
        return;
    // `output` marks a clash with the -o file; otherwise the victim is a queued file.
    const QString text = clash->output
        ? QStringLiteral("overflow file %1 would replace the output file %2; nothing written")
        : QStringLiteral("overflow file %1 would replace %2, which is queued and not yet "
                         "read; nothing written");
    // Caught in runScan, which then returns kExitWriteFailed without calling writeList, so no list
    // is written.
    throw TrawlixError(text.arg(displayName(clash->page), displayName(clash->victim)));
}

// Waits for the next file's result, keeping the progress line moving meanwhile.
FileRead nextResult(ScanSession &session, ProgressLine &progress, qsizetype filesDone,
                    const Console &console)
{
    // With a progress line, the wait is 100 ms so that the line refreshes about ten times a
    // second. Without one, a timeout serves nothing, so the wait is an hour.
    const std::chrono::milliseconds wait(console.progress ? 100 : 3'600'000);
    for (;;) {
        if (std::optional<FileRead> read = session.takeNext(wait))
            return std::move(*read);
        // Shows the same count of finished files with the bytes read so far, so a long file still
        // shows movement.
        progress.update(filesDone, session.bytesRead());
    }
}

// "cannot write list.txt: No space left on device"
QString cannotWrite(const QString &name, int error)
{
    // strerror gives the system's text for `error` in the local encoding.
    return QStringLiteral("cannot write %1: %2")
        .arg(name, QString::fromLocal8Bit(std::strerror(error)));
}

// Writes the finished list where it was asked for, a slice at a time; gives the exit
// status, `status` if all went well. A reader at the end of a pipe who stopped listening is
// no error of ours.
int writeList(const ScanOptions &options, const WorkingList &list, const Console &console,
              int status)
{
    const ExportFormat format = outputFormat(options);
    // writeExport pulls entries through this callback in ranges of (first, count), so the export
    // is produced a slice at a time from the list.
    const EntrySlices slices = [&list](qsizetype first, qsizetype count, const auto &visit) {
        list.forEachText(first, count, visit);
    };
    if (!options.outputFile.isEmpty()) {
        // StreamedSave::write stops writing after the first failure; only finish() reports it, so
        // the error is printed once.
        StreamedSave save(options.outputFile);
        writeExport(format, list.size(), slices,
                    [&save](QByteArrayView bytes) { return save.write(bytes); });
        if (const int error = save.finish()) {
            console.errorLine(kProgram + cannotWrite(displayName(options.outputFile), error));
            return kExitWriteFailed;
        }
        return status;
    }
    WriteResult result = WriteResult::Done;
    int error = 0;
    // The callback returns false on anything but Done, which tells writeExport to stop producing
    // output.
    writeExport(format, list.size(), slices, [&](QByteArrayView bytes) {
        result = writeAll(console.out, bytes, &error);
        return result == WriteResult::Done;
    });
    // Any outcome other than Failed keeps `status`, including a reader that stopped listening.
    if (result != WriteResult::Failed)
        return status;
    console.errorLine(kProgram + cannotWrite(QStringLiteral("standard output"), error));
    return kExitWriteFailed;
}

} // namespace

int runScan(const ScanOptions &options, const Console &givenConsole)
{
    // A copy, so that --quiet can turn off progress without changing the caller's console.
    Console console = givenConsole;
    console.progress = console.progress && !options.quiet;

    struct stat overflowFolder;
    // The folder is checked only when a list maximum is set, before anything is read. stat follows
    // links, so a link to a folder passes the check.
    if (options.listmax
        && (::stat(options.overflowDir.constData(), &overflowFolder) != 0
            || !S_ISDIR(overflowFolder.st_mode)))
        return usageError(console,
                          QStringLiteral("'%1' is not a folder (--overflow-dir)")
                              .arg(displayName(options.overflowDir)));

    const QList<ScanJob> jobs = queueJobs(options.operands, options.followLinks);
    const QLocale locale; // the user's, as the desktop program's list
    const AddressOrder order(locale);
    WorkingList master(order);

    // Without --listmax the limit is INT_MAX, which in effect never triggers overflow pages.
    const int limit = options.listmax.value_or(std::numeric_limits<int>::max());
    int filesSaved = 0;
    // Captured by reference in saveOverflowPage, so the clash check sees the entry being merged at
    // the moment the first page is saved.
    qsizetype current = 0; // the queue entry being merged
    // Pages are numbered from 1: the first call (filesSaved 0) runs the clash check and writes
    // page 1, and the next call writes page 2. A failed save throws, and the catch below turns
    // that into exit status 3.
    const SavePage saveOverflowPage = [&](const QStringList &page) {
        if (filesSaved == 0)
            refuseOverflowClash(options, jobs, current);
        const QByteArray name = overflowFilePath(options.overflowDir, filesSaved + 1);
        if (const int error = saveFile(name, plainLines(page)))
            throw TrawlixError(cannotWrite(displayName(name), error));
        ++filesSaved;
    };

    // Starts at 0 and drops to 1 (kExitSomeUnread) after any read that does not complete.
    int status = kExitAllRead;
    ProgressLine progress(console, jobs.size());
    try {
        ReaderOptions reading;
        reading.numbersSwitch = options.numbers;
        // With --decode, each file goes through decodingStep, which unpacks containers before the
        // recogniser sees them.
        if (options.decode)
            reading.readStep = decodingStep;
        reading.standardInput = console.in;
        ScanSession session(master, queuedFiles(jobs), locale, limit, saveOverflowPage, reading);
        for (qsizetype i = 0; i < jobs.size(); ++i) {
            // Set before the result is taken, so the clash check treats only entries after i as
            // unread.
            current = i;
            const ScanJob &job = jobs.at(i);
            FileRead read = nextResult(session, progress, i, console);
            // A link loop is reported but does not change the exit status. Its read outcome is not
            // checked.
            if (job.kind == ScanJob::Kind::LinkLoop) {
                progress.clear();
                console.errorLine(kProgram + displayName(job.path)
                                  + QStringLiteral(": symbolic link loop, not followed again"));
            } else if (read.outcome != ReadOutcome::Completed) {
                // The progress line is cleared first, so the error message does not land on the
                // same terminal line.
                progress.clear();
                console.errorLine(displayName(job.path) + resultSuffix(read.outcome));
                status = kExitSomeUnread;
            }
            // Every result is applied, including failed and skipped ones, so the list follows
            // queue order.
            session.apply(read);
            // Counts i + 1 files done with the session's running byte total.
            progress.update(i + 1, session.bytesRead());
        }
    } catch (const TrawlixError &error) {
        // An overflow page that cannot be saved: the list would be wrong, so none is written.
        progress.clear();
        // The whole run stops here: none of the remaining files are merged, and no list is
        // written.
        console.errorLine(kProgram + error.text());
        return kExitWriteFailed;
    }
    // Cleared before the list is written, so no partial progress line is left on the terminal
    // ahead of the output.
    progress.clear();

    return writeList(options, master, console, status);
}

int runTool(const QList<QByteArray> &arguments, const Console &console)
{
    // Help and version go to standard output with exit status 0, whatever the write gives. A usage
    // error gives 2, and only Run goes on to scan.
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    switch (parsed.action) {
    case ParsedCommandLine::Action::Help:
        writeAll(console.out, helpText().toUtf8());
        return kExitAllRead;
    case ParsedCommandLine::Action::Version:
        writeAll(console.out, versionText().toUtf8());
        return kExitAllRead;
    case ParsedCommandLine::Action::UsageError:
        return usageError(console, parsed.error);
    case ParsedCommandLine::Action::Run:
        break;
    }
    return runScan(parsed.options, console);
}

} // namespace trawlix::cli
