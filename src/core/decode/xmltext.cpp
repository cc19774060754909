// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/xmltext.h"

#include "decode/decodedtext.h"

#include <array>
#include <string_view>

namespace trawlix {

namespace {

// Handed over in pieces of this size at most.
constexpr std::size_t kPieceSize = 64 * 1024;
// An attribute value longer than this is handed over as it comes, on its own line.
constexpr std::size_t kLongestHeldAttribute = 64 * 1024;
// Longer tag names are none of those below.
constexpr std::size_t kLongestTagName = 32;
// "&#x10FFFF;" and "&quot;" are the longest references that mean anything.
constexpr std::size_t kLongestReference = 10;

// Local names (without the namespace prefix) of the elements that break the text, in the
// word processing, spreadsheet and presentation formats of Office Open XML (w:p, w:br,
// w:cr, w:tab, w:tc; si, c, row; a:p, a:br) and of OpenDocument (text:p, text:h,
// text:line-break, text:tab, text:s, table:table-cell, text:list-item).
constexpr std::array<std::string_view, 14> kBreakingTags = {
    "p",  "h", "br",  "cr",         "tab", "tc",         "tr",
    "si", "c", "row", "line-break", "s",   "table-cell", "list-item",
};

// HTML's elements that a browser shows apart from the text around them.
constexpr std::array<std::string_view, 22> kHtmlBreakingTags = {
    "p",  "br", "div", "td", "th",    "tr", "li",         "table", "h1", "h2", "h3",
    "h4", "h5", "h6",  "hr", "title", "ul", "blockquote", "pre",   "dd", "dt", "ol",
};

bool isBreakingTag(std::string_view name, XmlText::Dialect dialect)
{
    if (dialect == XmlText::Html) {
        std::string lower(name);
        for (char &c : lower)
            c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        for (const std::string_view breaking : kHtmlBreakingTags) {
            if (lower == breaking)
                return true;
        }
        return false;
    }
    for (const std::string_view breaking : kBreakingTags) {
        if (name == breaking)
            return true;
    }
    return false;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'
        || static_cast<unsigned char>(c) >= 0x80;
}

// The character a reference names, or 0 when it names none.
char32_t referencedCharacter(std::string_view name, XmlText::Dialect dialect)
{
    if (dialect == XmlText::Html && name == "nbsp")
        return U' ';
    if (name == "lt")
        return U'<';
    if (name == "gt")
        return U'>';
    if (name == "amp")
        return U'&';
    if (name == "quot")
        return U'"';
    if (name == "apos")
        return U'\'';
    if (name.size() < 2 || name[0] != '#')
        return 0;
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty())
        return 0;
    char32_t value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return 0;
        value = value * (hex ? 16 : 10) + char32_t(digit);
        if (value > 0x10FFFF)
            return 0;
    }
    if (value >= 0xD800 && value <= 0xDFFF)
        return 0;
    return value;
}

} // namespace

XmlText::XmlText(DecodedText &out, Dialect dialect)
    : m_out(out)
    , m_dialect(dialect)
{}

void XmlText::feed(QByteArrayView bytes)
{
    const char *c = bytes.data();
    const char *const end = c + bytes.size();
    while (c != end) {
        if (m_state == State::Text) {
            // Text up to the next tag or reference goes over as it stands, in one piece.
            const char *run = c;
            while (run != end && *run != '<' && *run != '&')
                ++run;
            m_pending.append(c, std::size_t(run - c));
            c = run;
            if (c == end)
                break;
        }
        step(*c++);
    }
    if (m_pending.size() >= kPieceSize)
        flush();
}

void XmlText::finish()
{
    // A reference or value cut off by the end is text as it stands.
    if (m_state == State::Reference) {
        m_state = m_referenceReturn;
        append('&');
        for (const char c : m_reference)
            append(c);
    }
    if (m_state == State::AttributeValue)
        endAttributeValue();
    flush();
}

void XmlText::step(char c)
{
    switch (m_state) {
    case State::Text:
        inText(c);
        break;
    case State::TagOpen:
        if (c == '/') {
            m_state = State::TagName;
        } else if (c == '!') {
            m_markup.clear();
            m_state = State::Markup;
        } else if (c == '?') {
            m_questionMark = false;
            m_state = State::Instruction;
        } else if (isNameStart(c)) {
            m_state = State::TagName;
            step(c);
        } else {
            // Not a tag ("a < b" in a careless file): the "<" was text.
            m_state = State::Text;
            append('<');
            inText(c);
        }
        break;
    case State::TagName:
        if (isSpace(c) || c == '/' || c == '>') {
            endTagName();
            m_state = c == '>' ? State::Text : State::InTag;
        } else if (c == ':') {
            m_name.clear(); // the prefix; the local name follows
        } else if (m_name.size() < kLongestTagName) {
            m_name += c;
        } else {
            m_nameTooLong = true;
        }
        break;
    case State::InTag:
        if (c == '>') {
            m_state = State::Text;
        } else if (c == '"' || c == '\'') {
            m_quote = c;
            m_attribute.clear();
            m_attributeStreamed = false;
            m_state = State::AttributeValue;
        }
        break;
    case State::AttributeValue:
        if (c == m_quote) {
            endAttributeValue();
            m_state = State::InTag;
        } else if (c == '&') {
            m_reference.clear();
            m_referenceReturn = State::AttributeValue;
            m_state = State::Reference;
        } else {
            append(c);
        }
        break;
    case State::Reference:
        inReference(c);
        break;
    case State::Markup:
        m_markup += c;
        if (m_markup == "--") {
            m_closers = 0;
            lineBreak();
            m_state = State::Comment;
        } else if (m_markup == "[CDATA[") {
            m_closers = 0;
            lineBreak();
            m_state = State::CData;
        } else if (!std::string_view("--").starts_with(m_markup)
                   && !std::string_view("[CDATA[").starts_with(m_markup)) {
            // A document type or other declaration: nothing a reader sees.
            m_bracketDepth = 0;
            m_state = State::Declaration;
            step(c);
        }
        break;
    case State::Comment:
    case State::CData: {
        // "-->" ends a comment, "]]>" a CDATA section: their "-" or "]" are held back
        // until it is clear whether they belong to the text or to the end.
        const char closer = m_state == State::Comment ? '-' : ']';
        if (c == closer) {
            ++m_closers;
        } else if (c == '>' && m_closers >= 2) {
            for (int i = 2; i < m_closers; ++i)
                append(closer);
            lineBreak();
            m_state = State::Text;
        } else {
            for (int i = 0; i < m_closers; ++i)
                append(closer);
            m_closers = 0;
            append(c);
        }
        break;
    }
    case State::Instruction:
        if (c == '>' && m_questionMark)
            m_state = State::Text;
        m_questionMark = c == '?';
        break;
    case State::Declaration:
        if (c == '[')
            ++m_bracketDepth;
        else if (c == ']' && m_bracketDepth > 0)
            --m_bracketDepth;
        else if (c == '>' && m_bracketDepth == 0)
            m_state = State::Text;
        break;
    }
}

void XmlText::inText(char c)
{
    if (c == '<') {
        m_name.clear();
        m_nameTooLong = false;
        m_state = State::TagOpen;
    } else if (c == '&') {
        m_reference.clear();
        m_referenceReturn = State::Text;
        m_state = State::Reference;
    } else {
        append(c);
    }
}

void XmlText::inReference(char c)
{
    if (c == ';') {
        m_state = m_referenceReturn;
        const char32_t character = referencedCharacter(m_reference, m_dialect);
        if (character != 0) {
            appendCodePoint(character);
        } else {
            append('&');
            for (const char held : m_reference)
                append(held);
            append(';');
        }
        return;
    }
    if (m_reference.size() < kLongestReference && c != '<' && c != '&' && c != m_quote
        && !isSpace(c)) {
        m_reference += c;
        return;
    }
    // No reference after all: the "&" and what followed it are text.
    m_state = m_referenceReturn;
    append('&');
    for (const char held : m_reference)
        append(held);
    step(c);
}

void XmlText::endTagName()
{
    if (!m_nameTooLong && isBreakingTag(m_name, m_dialect))
        lineBreak();
}

void XmlText::endAttributeValue()
{
    if (m_attributeStreamed) {
        lineBreak();
    } else if (m_attribute.find('@') != std::string::npos) {
        lineBreak();
        m_pending += m_attribute;
        lineBreak();
    }
    m_attribute.clear();
    m_attributeStreamed = false;
}

void XmlText::append(char c)
{
    const bool inAttribute = m_state == State::AttributeValue
        || (m_state == State::Reference && m_referenceReturn == State::AttributeValue);
    if (!inAttribute) {
        m_pending += c;
        return;
    }
    if (m_attributeStreamed) {
        m_pending += c;
        return;
    }
    m_attribute += c;
    if (m_attribute.size() > kLongestHeldAttribute) {
        lineBreak();
        m_pending += m_attribute;
        m_attribute.clear();
        m_attributeStreamed = true;
    }
}

void XmlText::appendCodePoint(char32_t codePoint)
{
    // UTF-8, as the document's text is.
    if (codePoint < 0x80) {
        append(char(codePoint));
    } else if (codePoint < 0x800) {
        append(char(0xC0 | (codePoint >> 6)));
        append(char(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        append(char(0xE0 | (codePoint >> 12)));
        append(char(0x80 | ((codePoint >> 6) & 0x3F)));
        append(char(0x80 | (codePoint & 0x3F)));
    } else {
        append(char(0xF0 | (codePoint >> 18)));
        append(char(0x80 | ((codePoint >> 12) & 0x3F)));
        append(char(0x80 | ((codePoint >> 6) & 0x3F)));
        append(char(0x80 | (codePoint & 0x3F)));
    }
}

void XmlText::lineBreak()
{
    m_pending += '\n';
}

void XmlText::flush()
{
    if (!m_pending.empty())
        m_out.text(QByteArrayView(m_pending.data(), qsizetype(m_pending.size())));
    m_pending.clear();
}

} // namespace trawlix
