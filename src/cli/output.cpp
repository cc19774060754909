// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/output.h"

#include "export/codes.h"

namespace trawlix::cli {

ExportFormat outputFormat(const ScanOptions &options)
{
    switch (options.format) {
    case OutputFormat::Lines:
        break;
    case OutputFormat::Delimited:
        // The empty fallbacks are never reached for options from parseCommandLine, which refuses
        // unknown codes.
        return ExportFormat::delimited(convertdelimiter(options.delimiterCode, QString()),
                                       converttextid(options.quoteCode, QString()));
    case OutputFormat::Web:
        return ExportFormat::webPage();
    }
    // Plain lines use a default ExportFormat with LF line ends.
    ExportFormat lines;
    lines.lineEnd = QStringLiteral("\n");
    return lines;
}

} // namespace trawlix::cli
