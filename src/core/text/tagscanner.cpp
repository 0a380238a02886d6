/*
 * Moves a tag parser through a text while keeping offsets that count from the start of the whole
 * text. The parser sees the text from m_base on only, so Place adds m_base to its positions; when
 * a stretch has to be jumped, Rebase starts a new parser further on. Next does so behind comments
 * and CDATA sections, SkipTo at the end tag it has found.
 */
#include "core/text/tagscanner.h"

#include <algorithm>

namespace vemora {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

} // namespace

bool TTagScanner::Next()
{
    if (!m_parser.NextTag())
        return false;
    m_kind = m_parser.TagKind();
    m_unit = false;
    Place();
    m_closed = m_parser.TagEnd() < m_parser.Text().size();
    if (m_kind == tgDeclaration) {
        const std::string_view rest = m_text.substr(m_start);
        std::string_view close;
        std::size_t from = m_start;
        if (rest.starts_with("<!--")) {
            close = "-->";
            // Two and not four, since the dashes of the opening may serve the close: "<!-->" is a
            // whole comment of five bytes.
            from += 2;
        } else if (rest.starts_with("<![CDATA[")) {
            close = "]]>";
            from += 9;
        }
        if (!close.empty()) {
            const std::size_t at = m_text.find(close, from);
            const std::size_t closeEnd = at == kNone ? m_text.size() : at + close.size();
            // The scan goes on at the next "<" after it: what looks like tags inside it
            // (with quotes that would run past its end) is never read.
            Rebase(std::min(m_text.find('<', closeEnd), m_text.size()));
            // Only m_end is corrected: Place has set m_start already, and after Rebase its sums
            // would use the new m_base.
            m_end = closeEnd;
            m_unit = true;
            m_closed = at != kNone;
        }
    }
    return true;
}

void TTagScanner::Rebase(std::size_t at)
{
    // The new parser knows nothing of the old one's settings, so the case rule is carried over by
    // hand.
    const bool caseSensitive = m_parser.CaseSensitive();
    m_base = at;
    m_parser = TXMLParser(m_text.substr(at));
    m_parser.SetCaseSensitive(caseSensitive);
    m_parser.SetQuotedValues(true);
}

bool TTagScanner::SkipTo(std::string_view name, bool xml)
{
    std::size_t from = m_end;
    // Each search is remembered until it is passed, so that a text of many sections is
    // scanned once.
    std::size_t at = 0;
    std::size_t cdata = 0;
    std::size_t comment = 0;
    bool first = true;
    for (;;) {
        if (first || (at != kNone && at < from))
            at = m_text.find("</", from);
        if (xml) {
            if (first || (cdata != kNone && cdata < from))
                cdata = m_text.find("<![CDATA[", from);
            if (first || (comment != kNone && comment < from))
                comment = m_text.find("<!--", from);
            first = false;
            const std::size_t unit = std::min(cdata, comment);
            if (unit < at) {
                const std::size_t close = m_text.find(unit == cdata ? "]]>" : "-->", unit + (unit == cdata ? 9 : 4));
                if (close == kNone)
                    return false;
                from = close + 3;
                continue;
            }
        }
        first = false;
        // This is the earliest "</" left, so a name that does not fit behind it fits behind no
        // later one. On false the scanner stands where it stood before the call.
        if (at == kNone || at + 2 + name.size() > m_text.size())
            return false;
        const std::size_t after = at + 2 + name.size();
        // The byte after the name has to end it, or "</scripts>" would match "script".
        if (EqualsNoCase(m_text.substr(at + 2, name.size()), name)
            && (after == m_text.size() || IsBlank(m_text[after]) || m_text[after] == '/' || m_text[after] == '>')) {
            Rebase(at);
            m_parser.NextTag();
            m_kind = tgEnd;
            m_unit = false;
            Place();
            m_closed = m_parser.TagEnd() < m_parser.Text().size();
            return true;
        }
        from = at + 2;
    }
}

} // namespace vemora
