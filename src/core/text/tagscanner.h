#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "core/base/textutils.h"
#include "core/text/xmlparser.h"

namespace vemora {

// Steps through a text tag by tag like TXMLParser, but takes a comment or a CDATA section
// as one unit, so that tags written inside it are never looked at. Offsets count from the
// start of the whole text; scanning starts at the first "<" at or after from, so bytes in
// front of the first tag (a byte-order mark, blanks) are never taken for a tag name.
//
// It knows tags, not documents: which elements hide their content, where a head ends or
// which tags hold styles is for the HTML and XML documents that scan with it.
class TTagScanner
{
public:
    TTagScanner(std::string_view text, std::size_t from, bool caseSensitive)
        : m_text(text), m_base(std::min(text.find('<', from), text.size())), m_parser(text.substr(m_base))
    {
        m_parser.SetCaseSensitive(caseSensitive);
        m_parser.SetQuotedValues(true);
    }

    // Steps to the next tag, comment or CDATA section; false at the end of the text.
    bool Next();

    // Steps to the next end tag named name, passing over everything before it as raw text:
    // the end of a script, a style element or any element whose content is not looked at.
    // The end tag is searched for in the text itself, as browsers do, so a "<" in a script
    // cannot hide it.
    // With xml, CDATA sections and comments are passed over whole, as an XML parser does:
    // an end tag written inside them is text.
    bool SkipTo(std::string_view name, bool xml = false);

    TTagKind Kind() const { return m_kind; }
    // A comment or CDATA section: the parser's name and attributes say nothing about it.
    bool Unit() const { return m_unit; }
    // False for a tag without its ">" or a comment without its close: it runs to the end of
    // the text, and whatever is put in after it would become part of it.
    bool Closed() const { return m_closed; }
    bool Is(TTagKind kind, std::string_view name) const
    {
        return !m_unit && m_kind == kind && EqualsNoCase(m_parser.TagName(), name);
    }
    bool IsOpening(std::string_view name) const { return Is(tgStart, name) || Is(tgEmpty, name); }
    const TXMLParser &Parser() const { return m_parser; }
    std::size_t Start() const { return m_start; }
    std::size_t End() const { return m_end; }
    std::size_t NextStart() const { return m_base + m_parser.Position(); }
    std::string_view TagText() const { return m_text.substr(m_start, m_end - m_start); }

private:
    // The parser starts again at, which is a "<" or the end of the text.
    void Rebase(std::size_t at);

    void Place()
    {
        m_start = m_base + m_parser.TagStart();
        m_end = std::min(m_base + m_parser.TagEnd() + 1, m_text.size());
    }

    std::string_view m_text;
    std::size_t m_base;
    TXMLParser m_parser;
    TTagKind m_kind = tgNone;
    bool m_unit = false;
    bool m_closed = true;
    std::size_t m_start = 0;
    std::size_t m_end = 0;
};

} // namespace vemora
