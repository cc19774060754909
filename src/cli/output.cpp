#include "cli/output.h"

#include "export/codes.h"
#include "export/formats.h"

#include <functional>

namespace trawlix::cli {

namespace {

// Hands the entries first … first + count - 1 of a list to `visit`, one at a time.
using SliceReader = std::function<void(qsizetype first, qsizetype count,
                                       const std::function<void(QStringView)> &visit)>;

QByteArray lfLines(qsizetype size, const SliceReader &read)
{
    // Encoded a slice at a time, so the whole list never exists a second time as text.
    constexpr qsizetype kSlice = 4096;
    QByteArray bytes;
    QString slice;
    for (qsizetype first = 0; first < size; first += kSlice) {
        slice.clear();
        read(first, std::min(kSlice, size - first), [&slice](QStringView entry) {
            slice += entry;
            slice += u'\n';
        });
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
    return lfLines(entries.size(), [&entries](qsizetype first, qsizetype count, const auto &visit) {
        for (qsizetype i = first; i < first + count; ++i)
            visit(entries.at(i));
    });
}

QByteArray listBytes(const ScanOptions &options, const WorkingList &list)
{
    switch (options.format) {
    case OutputFormat::Lines:
        break;
    case OutputFormat::Delimited: {
        // One line per entry: slices joined give the same bytes.
        constexpr qsizetype kSlice = 4096;
        QByteArray bytes;
        for (qsizetype first = 0; first < list.size(); first += kSlice)
            bytes += listBytes(options, list.entries(first, kSlice));
        return bytes;
    }
    case OutputFormat::Web: // one head and one tail around all the links
        return webPage(list.entries());
    }
    return lfLines(list.size(), [&list](qsizetype first, qsizetype count, const auto &visit) {
        list.forEachEntry(first, count, visit);
    });
}

} // namespace trawlix::cli
