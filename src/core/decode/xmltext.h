// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

#include <string>

namespace trawlix {

class DecodedText;

// Turns an XML document (an office document's parts) into the text a reader of the
// document sees, for the recogniser, as it streams past:
//  - Tags are removed without a trace, so text that a word processor cut into runs
//    ("<w:t>jo</w:t></w:r><w:r><w:t>e@example.com</w:t>") comes out whole.
//  - Tags that break the text for a reader (paragraphs, line breaks, tabs, table cells,
//    spreadsheet cells and strings) leave a line break, so text of two paragraphs or two
//    cells is never joined into one false address.
//  - An attribute value that holds an "@" (a link target such as
//    Target="mailto:someone@example.com" in a relationship part) comes out on its own
//    line; other attribute values (style names, ids) are left out, as a reader never
//    sees them.
//  - The five named character references and numeric ones are decoded; comments and
//    CDATA sections come out as text on their own lines.
//
// In HTML (a mail's text/html parts) tag names are matched in any case, the elements that
// break its text are those of HTML, and "&nbsp;" is a space.
class XmlText
{
public:
    enum Dialect {
        Xml,
        Html
    };
    explicit XmlText(DecodedText &out, Dialect dialect = Xml);

    void feed(QByteArrayView bytes);
    // The document's end: hands over whatever is still held. Does not end the member.
    void finish();

private:
    enum class State {
        Text,
        TagOpen,
        TagName,
        InTag,
        AttributeValue,
        Markup,
        Comment,
        CData,
        Instruction,
        Declaration,
        Reference,
    };

    void step(char c);
    void inText(char c);
    void inReference(char c);
    void endTagName();
    void endAttributeValue();
    void append(char c);
    void appendCodePoint(char32_t codePoint);
    void lineBreak();
    void flush();

    DecodedText &m_out;
    const Dialect m_dialect;
    std::string m_pending; // decoded text not yet handed over
    State m_state = State::Text;
    State m_referenceReturn = State::Text; // where a character reference stands
    std::string m_name;                    // local name of the tag in hand (after any prefix)
    bool m_nameTooLong = false;
    std::string m_reference;          // the characters after "&"
    std::string m_attribute;          // the attribute value in hand
    bool m_attributeStreamed = false; // too long to hold: handed over as it comes
    char m_quote = 0;
    std::string m_markup;   // the characters after "<!"
    int m_closers = 0;      // run of "-" (comment) or "]" (CDATA) held back
    int m_bracketDepth = 0; // inside a document type's internal subset
    bool m_questionMark = false;
};

} // namespace trawlix
