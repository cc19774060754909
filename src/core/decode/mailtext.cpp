// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/mailtext.h"

#include "decode/decodedtext.h"
#include "decode/xmltext.h"

#include <QByteArray>

// GLib names a structure member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace trawlix {

namespace {

void initGMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

template<typename T>
struct Unref
{
    void operator()(T *object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template<typename T>
using Owned = std::unique_ptr<T, Unref<T>>;

// The text of a part, for XmlText, which writes where a DecodedText would.
class PartText : public DecodedText
{
public:
    explicit PartText(MailParts &out)
        : m_out(out)
    {}
    void text(QByteArrayView bytes) override { m_out.text(bytes); }
    void memberEnd() override { m_out.partEnd(); }

private:
    MailParts &m_out;
};

// A parser, its stream and the stream's buffer, kept from one message to the next: made
// anew for each, they cost more than a small message's reading.
class Parser
{
public:
    Parser()
        : m_bytes(g_byte_array_new())
        , m_stream(g_mime_stream_mem_new())
        , m_parser(g_mime_parser_new())
        , m_options(g_mime_parser_options_new())
    {
        g_mime_parser_set_format(m_parser.get(), GMIME_FORMAT_MESSAGE);
    }
    ~Parser()
    {
        g_mime_parser_options_free(m_options);
        m_parser.reset();
        m_stream.reset();
        g_byte_array_free(m_bytes, TRUE);
    }
    Parser(const Parser &) = delete;
    Parser &operator=(const Parser &) = delete;

    // The message read from a copy of `bytes`, or null. The message must be gone before
    // the next is parsed: its parts read their content from that copy.
    GMimeMessage *parse(QByteArrayView bytes, GMimeParserWarningFunc warning, gpointer data)
    {
        g_byte_array_set_size(m_bytes, 0);
        g_byte_array_append(m_bytes, reinterpret_cast<const guint8 *>(bytes.data()),
                            guint(bytes.size()));
        g_mime_stream_mem_set_byte_array(GMIME_STREAM_MEM(m_stream.get()), m_bytes);
        g_mime_parser_init_with_stream(m_parser.get(), m_stream.get());
        g_mime_parser_options_set_warning_callback(m_options, warning, data);
        return g_mime_parser_construct_message(m_parser.get(), m_options);
    }

private:
    GByteArray *m_bytes;
    Owned<GMimeStream> m_stream;
    Owned<GMimeParser> m_parser;
    GMimeParserOptions *m_options;
};

// Messages up to this size leave the thread's parser and its buffer to the next.
constexpr qsizetype kLargestKeptMessage = 1024 * 1024;
thread_local std::unique_ptr<Parser> t_spareParser;

class MessageReader
{
public:
    MessageReader(QByteArrayView message, MailParts &out)
        : m_message(message)
        , m_out(out)
    {}

    bool read()
    {
        initGMime();
        // The thread's parser, unless a message being read on it holds it (an attachment
        // that is mail is read while its message still is).
        std::unique_ptr<Parser> parser = std::move(t_spareParser);
        if (!parser)
            parser = std::make_unique<Parser>();
        bool going = true;
        {
            const Owned<GMimeMessage> message(parser->parse(m_message, noteWarning, this));
            if (message)
                going = readObject(GMIME_OBJECT(message.get()));
            else
                m_damaged = true;
        }
        // A large message's buffer is not kept.
        if (m_message.size() <= kLargestKeptMessage)
            t_spareParser = std::move(parser);
        if (going && m_damaged) {
            // Whatever the parser could not make sense of is still read as it stands.
            m_out.text(m_message);
            m_out.partEnd();
        }
        return going;
    }

private:
    static void noteWarning(gint64, GMimeParserWarning warning, const char *, gpointer self)
    {
        switch (warning) {
        case GMIME_WARN_MALFORMED_MULTIPART:
        case GMIME_WARN_TRUNCATED_MESSAGE:
        case GMIME_WARN_MALFORMED_MESSAGE:
        case GMIME_WARN_PART_WITHOUT_CONTENT:
        case GMIME_CRIT_INVALID_HEADER_NAME:
        case GMIME_CRIT_MULTIPART_WITHOUT_BOUNDARY:
        case GMIME_CRIT_NESTING_OVERFLOW:
        case GMIME_CRIT_PART_WITHOUT_HEADERS_OR_CONTENT:
        case GMIME_WARN_INVALID_RFC2047_HEADER_VALUE:
            static_cast<MessageReader *>(self)->m_damaged = true;
            break;
        default:
            break;
        }
    }

    void text(const char *text)
    {
        if (text && *text)
            m_out.text(QByteArrayView(text, qsizetype(std::strlen(text))));
    }

    // Each field as it stands and again decoded, each on its own line.
    void readHeaders(GMimeObject *object)
    {
        GMimeHeaderList *headers = g_mime_object_get_header_list(object);
        const int count = g_mime_header_list_get_count(headers);
        for (int i = 0; i < count; ++i) {
            GMimeHeader *header = g_mime_header_list_get_header_at(headers, i);
            const char *raw = g_mime_header_get_raw_value(header);
            const char *decoded = g_mime_header_get_value(header);
            text(g_mime_header_get_raw_name(header));
            m_out.text(": ");
            text(raw);
            m_out.text("\n");
            if (decoded && (!raw || std::strcmp(raw, decoded) != 0)) {
                text(decoded);
                m_out.text("\n");
            }
        }
        m_out.partEnd();
    }

    bool readObject(GMimeObject *object)
    {
        readHeaders(object);
        if (GMIME_IS_MESSAGE(object)) {
            GMimeObject *body = g_mime_message_get_mime_part(GMIME_MESSAGE(object));
            return !body || readBody(body);
        }
        return readBody(object);
    }

    bool readBody(GMimeObject *object)
    {
        if (GMIME_IS_MULTIPART(object)) {
            GMimeMultipart *multipart = GMIME_MULTIPART(object);
            if (!closes(multipart))
                m_damaged = true;
            text(g_mime_multipart_get_prologue(multipart));
            m_out.partEnd();
            const int count = g_mime_multipart_get_count(multipart);
            for (int i = 0; i < count; ++i) {
                if (!readObject(g_mime_multipart_get_part(multipart, i)))
                    return false;
            }
            text(g_mime_multipart_get_epilogue(multipart));
            m_out.partEnd();
            return true;
        }
        if (GMIME_IS_MESSAGE_PART(object)) {
            // A nested message goes through the decoder as a file of its own would.
            GMimeMessage *nested = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
            if (!nested)
                return true;
            char *bytes = g_mime_object_to_string(GMIME_OBJECT(nested), nullptr);
            const bool going = m_out.part(QByteArrayView(bytes, qsizetype(std::strlen(bytes))));
            g_free(bytes);
            return going;
        }
        if (GMIME_IS_PART(object))
            return readPart(GMIME_PART(object));
        return true;
    }

    // Whether the multipart's closing boundary is in the message at all.
    bool closes(GMimeMultipart *multipart) const
    {
        const char *boundary = g_mime_multipart_get_boundary(multipart);
        if (!boundary)
            return false;
        const QByteArray closing = "--" + QByteArray(boundary) + "--";
        return m_message.indexOf(closing) >= 0;
    }

    // The part's content as it stands. The parser's streams over a message in memory are
    // windows onto that memory, read in place; any other stream is copied out.
    QByteArrayView rawContent(GMimeStream *stream)
    {
        if (GMIME_IS_STREAM_MEM(stream)) {
            const GByteArray *buffer = GMIME_STREAM_MEM(stream)->buffer;
            if (buffer) {
                const gint64 size = gint64(buffer->len);
                const gint64 start = std::clamp<gint64>(stream->bound_start, 0, size);
                const gint64 end = stream->bound_end < 0
                    ? size
                    : std::clamp<gint64>(stream->bound_end, start, size);
                return QByteArrayView(reinterpret_cast<const char *>(buffer->data) + start,
                                      qsizetype(end - start));
            }
        }
        m_encoded.clear();
        if (g_mime_stream_reset(stream) < 0) {
            m_damaged = true;
            return {};
        }
        char buffer[16 * 1024];
        for (;;) {
            const ssize_t got = g_mime_stream_read(stream, buffer, sizeof buffer);
            if (got < 0)
                m_damaged = true;
            if (got <= 0)
                break;
            m_encoded.append(buffer, std::size_t(got));
        }
        return QByteArrayView(m_encoded.data(), qsizetype(m_encoded.size()));
    }

    // The part's content with its transfer encoding undone. Decoded here rather than
    // through a filter stream, which costs a few objects per part.
    QByteArrayView decodedContent(GMimeDataWrapper *content)
    {
        const GMimeContentEncoding encoding = g_mime_data_wrapper_get_encoding(content);
        if (encoding == GMIME_CONTENT_ENCODING_UUENCODE) {
            // Its "begin" line is the filter's to find.
            const Owned<GMimeStream> decoded(g_mime_stream_mem_new());
            if (g_mime_data_wrapper_write_to_stream(content, decoded.get()) < 0)
                m_damaged = true;
            GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(decoded.get()));
            m_decoded.assign(reinterpret_cast<const char *>(bytes->data), bytes->len);
            return QByteArrayView(m_decoded.data(), qsizetype(m_decoded.size()));
        }
        GMimeStream *stream = g_mime_data_wrapper_get_stream(content);
        if (!stream) {
            m_damaged = true;
            return {};
        }
        const QByteArrayView raw = rawContent(stream);
        if (encoding != GMIME_CONTENT_ENCODING_BASE64
            && encoding != GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE)
            return raw;
        if (!wellEncoded(raw, encoding))
            m_damaged = true;
        GMimeEncoding state;
        g_mime_encoding_init_decode(&state, encoding);
        m_decoded.resize(g_mime_encoding_outlen(&state, std::size_t(raw.size())));
        const std::size_t size
            = g_mime_encoding_flush(&state, raw.data(), std::size_t(raw.size()), m_decoded.data());
        return QByteArrayView(m_decoded.data(), qsizetype(size));
    }

    // Whether the part in hand holds only what its encoding allows: a part labelled base64
    // or quoted-printable that is not (plain text under a wrong label) is read as it stands
    // too, or its addresses would be lost.
    static bool wellEncoded(QByteArrayView raw, GMimeContentEncoding encoding)
    {
        const std::string_view text(raw.data(), std::size_t(raw.size()));
        if (encoding == GMIME_CONTENT_ENCODING_BASE64) {
            // A byte at a time through a table: the check reads every byte of the part.
            static const std::array<bool, 256> allowed = [] {
                std::array<bool, 256> table{};
                for (int i = 0; i < 256; ++i) {
                    const char c = char(i);
                    table[std::size_t(i)] = g_ascii_isalnum(c) || c == '+' || c == '/' || c == '='
                        || g_ascii_isspace(c);
                }
                return table;
            }();
            return std::all_of(text.begin(), text.end(),
                               [](char c) { return allowed[static_cast<unsigned char>(c)]; });
        }
        for (std::size_t at = text.find('='); at != std::string_view::npos;
             at = text.find('=', at + 1)) {
            const std::string_view next = text.substr(at + 1, 2);
            const bool escape
                = next.size() == 2 && g_ascii_isxdigit(next[0]) && g_ascii_isxdigit(next[1]);
            const bool softBreak = next.starts_with('\n') || next.starts_with("\r\n")
                || next.starts_with(' ') || next.starts_with('\t') || next.empty();
            if (!escape && !softBreak)
                return false;
        }
        return true;
    }

    bool readPart(GMimePart *part)
    {
        GMimeDataWrapper *content = g_mime_part_get_content(part);
        if (!content)
            return true;
        const QByteArrayView body = decodedContent(content);
        GMimeContentType *type = g_mime_object_get_content_type(GMIME_OBJECT(part));
        if (!type || !g_mime_content_type_is_type(type, "text", "*"))
            return m_out.part(body);
        const char *charset = g_mime_content_type_get_parameter(type, "charset");
        const bool html = g_mime_content_type_is_type(type, "text", "html");
        gchar *converted = nullptr;
        gsize convertedSize = 0;
        if (charset && g_ascii_strcasecmp(charset, "utf-8") != 0
            && g_ascii_strcasecmp(charset, "us-ascii") != 0) {
            const char *name = g_mime_charset_iconv_name(charset);
            converted = g_convert(body.data(), gssize(body.size()), "UTF-8", name, nullptr,
                                  &convertedSize, nullptr);
            // An unknown charset or bytes that are not in it: the part as it stands.
            if (!converted)
                m_damaged = true;
        }
        const QByteArrayView textBytes
            = converted ? QByteArrayView(converted, qsizetype(convertedSize)) : body;
        if (html) {
            PartText out(m_out);
            XmlText reader(out, XmlText::Html);
            reader.feed(textBytes);
            reader.finish();
        } else {
            m_out.text(textBytes);
        }
        g_free(converted);
        m_out.partEnd();
        return true;
    }

    const QByteArrayView m_message;
    MailParts &m_out;
    bool m_damaged = false;
    std::string m_encoded; // the part in hand as it stands
    std::string m_decoded; // and with its transfer encoding undone
};

} // namespace

bool readMessage(QByteArrayView message, MailParts &out)
{
    return MessageReader(message, out).read();
}

} // namespace trawlix
