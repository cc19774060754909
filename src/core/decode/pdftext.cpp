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

#include <memory>
#include <mutex>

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

} // namespace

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
