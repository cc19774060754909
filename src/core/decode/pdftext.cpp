// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/pdftext.h"

#include "decode/decodedtext.h"

// poppler's C++ interface gives the text; it has no way to the links, which its GLib
// interface reads from the same engine.
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
// GLib names a structure member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <poppler.h>
#pragma pop_macro("signals")

#include <zlib.h>

#include <limits>
#include <memory>
#include <mutex>
#include <string>

namespace trawlix {

namespace {

void ignoreMessage(const std::string &, void *) {}

// poppler reports what it repairs on standard error; a damaged file is ours to report.
void silencePoppler()
{
    static std::once_flag once;
    std::call_once(once, [] { poppler::set_debug_error_function(ignoreMessage, nullptr); });
}

// A complete PDF ends with "%%EOF" (and perhaps line ends or padding after it). poppler
// repairs a file that was cut short and shows what is left, so without this test a
// truncated file would pass as read.
bool endsWithEofMarker(QByteArrayView pdf)
{
    return pdf.last(std::min<qsizetype>(pdf.size(), 1024)).indexOf("%%EOF") >= 0;
}

void lineBreak(DecodedText &out)
{
    out.text("\n");
}

bool stopped(const std::atomic<bool> *stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

void pageTexts(const poppler::document &document, DecodedText &out, const std::atomic<bool> *stop)
{
    for (int i = 0; i < document.pages() && !stopped(stop); ++i) {
        const std::unique_ptr<poppler::page> page(document.create_page(i));
        if (!page)
            continue;
        const poppler::byte_array text = page->text().to_utf8();
        out.text(QByteArrayView(text.data(), qsizetype(text.size())));
        lineBreak(out);
    }
}

void linkTargets(QByteArrayView pdf, DecodedText &out, const std::atomic<bool> *stop)
{
    // Static bytes: poppler reads the caller's buffer without a copy.
    GBytes *bytes = g_bytes_new_static(pdf.data(), gsize(pdf.size()));
    PopplerDocument *document = poppler_document_new_from_bytes(bytes, nullptr, nullptr);
    g_bytes_unref(bytes);
    if (!document)
        return;
    const int pages = poppler_document_get_n_pages(document);
    for (int i = 0; i < pages && !stopped(stop); ++i) {
        PopplerPage *page = poppler_document_get_page(document, i);
        if (!page)
            continue;
        GList *links = poppler_page_get_link_mapping(page);
        for (GList *link = links; link; link = link->next) {
            const auto *mapping = static_cast<const PopplerLinkMapping *>(link->data);
            if (mapping->action && mapping->action->type == POPPLER_ACTION_URI
                && mapping->action->uri.uri) {
                out.text(mapping->action->uri.uri);
                lineBreak(out);
            }
        }
        poppler_page_free_link_mapping(links);
        g_object_unref(page);
    }
    g_object_unref(document);
}

// The bytes a zlib stream starting at `data` inflates to, up to `limit`; 0 when it is none.
qint64 inflatedBytes(QByteArrayView data, qint64 limit)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return 0;
    static thread_local std::string sink(64 * 1024, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(std::min<qsizetype>(data.size(), std::numeric_limits<uInt>::max()));
    qint64 total = 0;
    while (total <= limit) {
        stream.next_out = reinterpret_cast<Bytef *>(sink.data());
        stream.avail_out = uInt(sink.size());
        const int status = inflate(&stream, Z_NO_FLUSH);
        total += qint64(sink.size() - stream.avail_out);
        if (status != Z_OK)
            break;
    }
    inflateEnd(&stream);
    return total;
}

} // namespace

qint64 inflatedStreamBytes(QByteArrayView pdf, qint64 limit)
{
    qint64 total = 0;
    for (qsizetype at = pdf.indexOf("stream"); at >= 0 && total <= limit;
         at = pdf.indexOf("stream", at + 6)) {
        // "stream" then CR LF or LF opens a stream's data ("endstream" does not).
        qsizetype data = at + 6;
        if (at > 0 && pdf[at - 1] == 'd')
            continue;
        if (data < pdf.size() && pdf[data] == '\r')
            ++data;
        if (data >= pdf.size() || pdf[data] != '\n')
            continue;
        total += inflatedBytes(pdf.sliced(data + 1), limit - total);
    }
    return total;
}

bool pdfText(QByteArrayView pdf, DecodedText &out, const std::atomic<bool> *stop)
{
    silencePoppler();
    if (pdf.size() > kLargestPdf)
        return false;
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(pdf.data(), int(pdf.size())));
    if (!document || document->is_locked())
        return false;
    pageTexts(*document, out, stop);
    linkTargets(pdf, out, stop);
    return !stopped(stop) && endsWithEofMarker(pdf);
}

} // namespace trawlix
