// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Exports a list of addresses in each file format as the program does (build the bytes, then
// writeTextFile: temporary file, sync to disk, rename over the target) and, in the same run,
// writes the same bytes with one plain write(2); reports the ratio. Because the export syncs
// its file to disk, the plain write is also timed followed by fsync(2), for reference. The
// "streamed" rows save the same list a slice at a time (writeExport into a TextFileSave), so
// that its file's bytes never exist whole.
//
//   bench_export [FOLDER] [--runs N] [--entries N]
#include "benchutil.h"

#include "common/textfilewriter.h"
#include "export/codes.h"
#include "export/formats.h"
#include "harvest/addressorder.h"
#include "harvest/workinglist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace trawlix;

namespace {

// Deterministic addresses of realistic length, made only of address characters.
QStringList addresses(int count)
{
    static const char *const domains[]
        = {"example.zz", "mail.example.zz", "post.example.org", "campus.example.edu"};
    quint32 state = 12345;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    QStringList entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString local;
        const int length = 5 + int(next() >> 28);
        for (int c = 0; c < length; ++c)
            local += QChar(u'a' + char16_t((next() >> 24) % 26));
        entries << local + u'.' + QString::number(i) + u'@' + QLatin1String(domains[next() >> 30]);
    }
    return entries;
}

} // namespace

int main(int argc, char **argv)
{
    const bench::Arguments arguments(argc, argv, {"--runs", "--entries"});
    const QString folder = arguments.rest().isEmpty() ? QString() : arguments.rest().last();
    const int runs = arguments.count("--runs", 9);
    const int count = arguments.count("--entries", 100000);
    QTemporaryDir temporary(folder.isEmpty()
                                ? QDir::tempPath() + QStringLiteral("/bench_export-XXXXXX")
                                : folder + QStringLiteral("/bench_export-XXXXXX"));
    if (!temporary.isValid()) {
        std::fprintf(stderr, "cannot create a folder for the files\n");
        return 2;
    }
    const QString exported = temporary.filePath(QStringLiteral("export.txt"));
    const QString plain = temporary.filePath(QStringLiteral("plain.txt"));
    const QStringList entries = addresses(count);

    struct Format
    {
        const char *name;
        std::function<QByteArray()> build; // the file's bytes, to check the saved file
        std::function<void()> save;
        std::function<void()> encode; // the "(build)" column: the bytes made, not kept
    };
    const QString delimiter = convertdelimiter(QStringLiteral("3"), QString());
    const QString specifier = converttextid(QStringLiteral("1"), QString());
    // The streamed rows save the core's sorted list, as trawlix-scan does.
    const AddressOrder order;
    WorkingList list(order);
    for (const QString &entry : entries)
        list.add(entry);
    const QStringList sorted = list.entries();
    const EntrySlices slices = [&list](qsizetype first, qsizetype many, const auto &visit) {
        list.forEachText(first, many, visit);
    };
    const auto streamed = [&](const ExportFormat &format) {
        return [&, format] {
            TextFileSave file(exported);
            writeExport(format, entries.size(), slices,
                        [&file](QByteArrayView bytes) { return file.write(bytes); });
            {
                const FileWrite result = file.commit();
                raiseFileWriteError(exported, result, file.reason());
            }
        };
    };
    const auto whole = [&](const std::function<QByteArray()> &build) {
        return [&, build] { writeTextFile(exported, build()); };
    };
    const auto encodeOnly = [&](const ExportFormat &format) {
        return [&, format] {
            writeExport(format, entries.size(), slices, [](QByteArrayView) { return true; });
        };
    };
    const auto buildOnly
        = [](const std::function<QByteArray()> &build) { return [build] { (void)build(); }; };
    const ExportFormat delimitedFormat = ExportFormat::delimited(delimiter, specifier);
    const auto delimitedBytes = [&] { return delimitedText(entries, delimiter, specifier); };
    const auto webBytes = [&] { return webPage(entries); };
    const auto plainBytes = [&] { return plainLines(entries); };
    const auto sortedDelimited = [&] { return delimitedText(sorted, delimiter, specifier); };
    const auto sortedWeb = [&] { return webPage(sorted); };
    const Format formats[] = {
        {"delimited", delimitedBytes, whole(delimitedBytes), buildOnly(delimitedBytes)},
        {"web page", webBytes, whole(webBytes), buildOnly(webBytes)},
        {"plain", plainBytes, whole(plainBytes), buildOnly(plainBytes)},
        {"delimited, streamed", sortedDelimited, streamed(delimitedFormat),
         encodeOnly(delimitedFormat)},
        {"web page, streamed", sortedWeb, streamed(ExportFormat::webPage()),
         encodeOnly(ExportFormat::webPage())},
    };

    std::printf("%d entries, folder %s, %d runs after one warm-up, median times in ms\n", count,
                qPrintable(QDir::toNativeSeparators(temporary.path())), runs);
    std::printf("%-20s %10s %9s %9s %9s %11s %13s %17s\n", "format", "bytes", "export", "(build)",
                "plain", "plain+sync", "export/plain", "export/plain+sync");
    for (const Format &format : formats) {
        const QByteArray bytes = format.build();
        std::vector<double> exportTimes, buildTimes, plainTimes, syncedTimes;
        for (int run = 0; run <= runs; ++run) {
            const double exportTime = bench::seconds(format.save);
            const double buildTime = bench::seconds(format.encode);
            const double plainTime
                = bench::seconds([&] { bench::plainWrite(plain, bytes, false); });
            const double syncedTime
                = bench::seconds([&] { bench::plainWrite(plain, bytes, true); });
            if (run == 0)
                continue; // warm-up
            exportTimes.push_back(exportTime);
            buildTimes.push_back(buildTime);
            plainTimes.push_back(plainTime);
            syncedTimes.push_back(syncedTime);
        }
        QFile check(exported);
        if (!check.open(QIODevice::ReadOnly) || check.readAll() != bytes) {
            std::fprintf(stderr, "%s: the exported file differs from the bytes built\n",
                         format.name);
            return 1;
        }
        const double e = bench::median(exportTimes), p = bench::median(plainTimes),
                     s = bench::median(syncedTimes);
        std::printf("%-20s %10lld %9.2f %9.2f %9.2f %11.2f %13.2f %17.2f\n", format.name,
                    static_cast<long long>(bytes.size()), e * 1e3, bench::median(buildTimes) * 1e3,
                    p * 1e3, s * 1e3, e / p, e / s);
    }
    return 0;
}
