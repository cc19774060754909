#include "cli/output.h"

#include "export/codes.h"
#include "export/formats.h"

namespace trawlix::cli {

namespace {

QByteArray lfLines(const QStringList &entries)
{
    // Encoded a slice at a time, so the whole list never exists a second time as text.
    constexpr qsizetype kSlice = 4096;
    QByteArray bytes;
    QString slice;
    for (qsizetype first = 0; first < entries.size(); first += kSlice) {
        slice.clear();
        const qsizetype end = std::min(entries.size(), first + kSlice);
        for (qsizetype i = first; i < end; ++i) {
            slice += entries.at(i);
            slice += u'\n';
        }
        bytes += fileText(slice);
    }
    return bytes;
}

} // namespace

QByteArray listBytes(const ScanOptions &options, const QStringList &entries)
{
    switch (options.format) {
    case OutputFormat::Lines:
        break;
    case OutputFormat::Delimited:
        return delimitedText(entries, convertdelimiter(options.delimiterCode, QString()),
                             converttextid(options.quoteCode, QString()));
    case OutputFormat::Web:
        return webPage(entries);
    }
    return lfLines(entries);
}

QByteArray listBytes(const ScanOptions &options, const WorkingList &list)
{
    // A page of links has one head and one tail around all of them.
    if (options.format == OutputFormat::Web)
        return listBytes(options, list.entries());
    // Lines and delimited text are one line per entry: slices joined give the same bytes.
    constexpr qsizetype kSlice = 4096;
    QByteArray bytes;
    QString slice;
    for (qsizetype first = 0; first < list.size(); first += kSlice) {
        if (options.format != OutputFormat::Lines) {
            bytes += listBytes(options, list.entries(first, kSlice));
            continue;
        }
        slice.clear();
        list.forEachEntry(first, kSlice, [&slice](QStringView entry) {
            slice += entry;
            slice += u'\n';
        });
        bytes += fileText(slice);
    }
    return bytes;
}

} // namespace trawlix::cli
