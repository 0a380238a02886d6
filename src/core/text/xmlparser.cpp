/*
 * Scans markup one tag at a time over a borrowed view and converts text between raw and escaped
 * form. NextTag fixes the offsets of the current tag and drops what was cached for the one before;
 * the accessors slice the text by these offsets, while the end of the name and the attribute
 * pieces are worked out on first request. DecodeEntities gives up at the first sequence it does
 * not know, whereas AppendXMLContent can write such references back unescaped when the source held
 * them.
 */
#include "core/text/xmlparser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/base/textutils.h"

namespace vemora {

namespace {

// Offset of the first c at or after from; the text's length when there is none.
std::size_t Find(std::string_view text, char c, std::size_t from)
{
    if (from >= text.size())
        return text.size();
    const void *hit = std::memchr(text.data() + from, c, text.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char *>(hit) - text.data())
               : text.size();
}

// Tolerates bounds outside the text, so callers may pass m_tagEnd + 1 for a tag without ">", which
// is one past the size; reversed bounds give an empty view.
std::string_view Slice(std::string_view text, std::size_t from, std::size_t to)
{
    if (to > text.size())
        to = text.size();
    return from < to ? text.substr(from, to - from) : std::string_view();
}

// The length of a decimal reference "&#digits;" at the start of text with its code, or 0
// when there is none or its code names no character.
std::size_t DecimalReference(std::string_view text, std::uint32_t &code)
{
    if (text.size() < 4 || text[1] != '#')
        return 0;
    std::size_t i = 2;
    code = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        code = code * 10 + static_cast<std::uint32_t>(text[i] - '0');
        // Tested after each digit, so code stays below 11141120 and cannot overflow 32 bits
        // however many digits follow.
        if (code > 0x10FFFF)
            return 0;
        ++i;
    }
    if (i == 2 || i == text.size() || text[i] != ';')
        return 0;
    if (code >= 0xD800 && code <= 0xDFFF)
        return 0;
    return i + 1;
}

// What the error message quotes: the ampersand and what follows up to a ";", stopping
// before a blank or the next ampersand, at most 16 bytes.
std::string_view OffendingSequence(std::string_view text)
{
    std::size_t n = 1;
    while (n < text.size() && n < 16 && !IsBlank(text[n]) && text[n] != '&') {
        if (text[n++] == ';')
            break;
    }
    return text.substr(0, n);
}

} // namespace

// One pass over the input, so the "&" of an entity just written is never escaped again. The
// apostrophe stays, so an attribute value encoded this way needs double quotes around it.
std::string EncodeEntities(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// Does not check that text[at] is "&"; callers must. "&frac12;" gives 8 and "&#x41;" gives 6,
// while "&#x;" and "& b;" give 0 for want of a digit or a first letter.
std::size_t XMLReferenceLength(std::string_view text, std::size_t at)
{
    auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'
               || static_cast<unsigned char>(c) >= 0x80;
    };
    auto digit = [](char c, bool hex) {
        return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    };
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex)
            ++i;
        const std::size_t digits = i;
        while (i < text.size() && digit(text[i], hex))
            ++i;
        if (i == digits)
            return 0;
    } else {
        if (i >= text.size() || !letter(text[i]))
            return 0;
        while (i < text.size() && (letter(text[i]) || digit(text[i], false) || text[i] == '-' || text[i] == '.'))
            ++i;
    }
    return i < text.size() && text[i] == ';' ? i + 1 - at : 0;
}

namespace {

// A reference the reader of XML text leaves as it is: an entity other than XML's five, or a
// character beyond ASCII (which a document in a single-byte encoding may not hold). Any
// other reference found in text was written with its "&" escaped.
bool LeftUndecoded(std::string_view reference)
{
    // Relies on XMLReferenceLength having accepted the reference: it then has at least three bytes
    // and ends in ";", so the fixed offsets here stay inside it.
    if (reference[1] != '#') {
        for (std::string_view known : {"&lt;", "&gt;", "&amp;", "&quot;", "&apos;"})
            if (reference == known)
                return false;
        return true;
    }
    const bool hex = reference[2] == 'x' || reference[2] == 'X';
    std::uint32_t code = 0;
    // Cuts off "&#" or "&#x" and the ";": "&#x263A;" leaves "263A", which is 9786 and so left
    // undecoded, while "&#65;" gives 65 and returns false.
    for (char c : reference.substr(hex ? 3 : 2, reference.size() - (hex ? 4 : 3))) {
        const std::uint32_t value = c <= '9' ? std::uint32_t(c - '0') : std::uint32_t((c | 0x20) - 'a' + 10);
        code = code * (hex ? 16 : 10) + value;
        if (code > 0x10FFFF)
            return true;
    }
    return code > 127;
}

} // namespace

void AppendXMLContent(std::string &out, std::string_view text, bool inCData, std::string_view references)
{
    if (inCData) {
        std::size_t i = 0;
        for (std::size_t at = text.find("]]>"); at != std::string_view::npos; at = text.find("]]>", i)) {
            out.append(text.substr(i, at - i));
            // The "]]" stays in the old section and the ">" begins the new one, so "a]]>b" is
            // split after "a]]" and reads back unchanged.
            out += "]]]]><![CDATA[>";
            i = at + 3;
        }
        out.append(text.substr(i));
        return;
    }
    std::string_view kept; // the last reference found in references
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&' && !references.empty()) {
            const std::size_t length = XMLReferenceLength(text, i);
            const std::string_view reference = text.substr(i, length);
            // The length test must come first, as LeftUndecoded reads bytes that an empty
            // reference lacks. An "&nbsp;" that references does not hold falls through and becomes
            // "&amp;nbsp;".
            if (length > 0 && LeftUndecoded(reference)
                && (reference == kept || references.find(reference) != std::string_view::npos)) {
                kept = reference;
                out.append(reference);
                i += length - 1;
                continue;
            }
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c; break;
        }
    }
}

// Copies the plain runs between ampersands and replaces each known sequence. XML's "&apos;" and
// hexadecimal references are not among them and fail.
TDecodedText DecodeEntities(std::string_view text)
{
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&quot;", '"'}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};

    TDecodedText result;
    std::size_t amp = Find(text, '&', 0);
    if (amp == text.size()) {
        result.Text = text;
        return result;
    }
    result.Text.reserve(text.size());
    std::size_t done = 0;
    while (amp < text.size()) {
        result.Text.append(text.substr(done, amp - done));
        const std::string_view rest = text.substr(amp);
        std::size_t length = 0;
        for (const auto &[entity, c] : kEntities) {
            if (rest.starts_with(entity)) {
                result.Text += c;
                length = entity.size();
                break;
            }
        }
        if (length == 0) {
            std::uint32_t code = 0;
            length = DecimalReference(rest, code);
            if (length == 0) {
                // Drops what was decoded so far, so a failure never hands out half a text. The
                // position is amp + 1 to count from 1: in "a &x;" it is 3.
                result.Text.clear();
                result.Error = "Invalid HTML encoded character ("
                               + std::string(OffendingSequence(rest)) + ") at position "
                               + std::to_string(amp + 1);
                return result;
            }
            AppendUtf8(result.Text, code);
        }
        done = amp + length;
        // The search goes on behind the replaced sequence, so its result is not decoded twice:
        // "&amp;lt;" gives "&lt;" and not "<".
        amp = Find(text, '&', done);
    }
    result.Text.append(text.substr(done));
    return result;
}

bool TXMLParser::NextTag()
{
    const std::size_t size = m_text.size();
    if (m_position >= size)
        return false;
    m_tagStart = m_position;
    m_tagEnd = Find(m_text, '>', m_tagStart + 1);
    if (m_quotedValues && m_tagStart + 1 < size && m_text[m_tagStart + 1] != '!' && m_text[m_tagStart + 1] != '/'
        && m_text[m_tagStart + 1] != '?') {
        // A quote after "=" opens a value that runs to its partner.
        char last = '\0';
        std::size_t i = m_tagStart + 1;
        while (i < size && m_text[i] != '>') {
            const char c = m_text[i];
            if ((c == '"' || c == '\'') && last == '=') {
                const std::size_t close = m_text.find(c, i + 1);
                // A value with no partner quote takes the rest of the text, so the tag counts as
                // unclosed and the next call returns false.
                i = close == std::string_view::npos ? size : close + 1;
                last = c;
                continue;
            }
            // Blanks leave last alone, so the quote in a = "x>y" still opens a value.
            if (!IsBlank(c))
                last = c;
            ++i;
        }
        m_tagEnd = i;
    }
    const bool closed = m_tagEnd < size;

    // The "/" of "/>" wins over the opening characters; it must stand inside the tag.
    if (closed && m_tagEnd > m_tagStart + 1 && m_text[m_tagEnd - 1] == '/') {
        m_kind = tgEmpty;
    } else {
        const char second = m_tagStart + 1 < size ? m_text[m_tagStart + 1] : '\0';
        m_kind = second == '!' ? tgDeclaration
                 : second == '/' ? tgEnd
                 : second == '?' ? tgInstruction
                                 : tgStart;
    }
    m_contentEnd = m_kind == tgEmpty ? m_tagEnd - 1 : m_tagEnd;
    // An empty tag skips only the "<" whatever follows it, so "</p/>" has the name "/p".
    const std::size_t opener = m_kind == tgStart || m_kind == tgEmpty ? 1 : 2;
    m_nameStart = std::min(m_tagStart + opener, m_contentEnd);

    m_position = closed ? Find(m_text, '<', m_tagEnd + 1) : size;
    m_nameRunKnown = false;
    m_attributesKnown = false;
    return true;
}

std::size_t TXMLParser::NameRunEnd() const
{
    if (!m_nameRunKnown) {
        std::size_t i = m_nameStart;
        // The cast matters where char is signed: bytes from 0x80 up would be negative and end a
        // UTF-8 name early.
        while (i < m_contentEnd && static_cast<unsigned char>(m_text[i]) > 33)
            ++i;
        m_nameRunEnd = i;
        m_nameRunKnown = true;
    }
    return m_nameRunEnd;
}

std::string_view TXMLParser::FullName() const
{
    if (m_kind == tgNone)
        return {};
    return Slice(m_text, m_nameStart, NameRunEnd());
}

std::string_view TXMLParser::TagName() const
{
    const std::string_view run = FullName();
    const std::size_t colon = run.rfind(':');
    return colon == std::string_view::npos ? run : run.substr(0, colon);
}

std::string_view TXMLParser::TagText() const
{
    if (m_kind == tgNone)
        return {};
    return Slice(m_text, m_tagStart, m_tagEnd + 1);
}

std::string_view TXMLParser::TagInner() const
{
    if (m_kind == tgNone)
        return {};
    return Slice(m_text, m_tagStart + 1, m_tagEnd);
}

std::string_view TXMLParser::RawTextAfter() const
{
    if (m_kind == tgNone)
        return {};
    return Slice(m_text, m_tagEnd + 1, m_position);
}

std::string_view TXMLParser::TagAndText() const
{
    if (m_kind == tgNone)
        return {};
    return Slice(m_text, m_tagStart, m_position);
}

TDecodedText TXMLParser::DecodedTextAfter() const { return DecodeEntities(RawTextAfter()); }

// An error position counts from the first byte left after trimming, not from the start of the
// text.
TDecodedText TXMLParser::TrimmedText() const { return DecodeEntities(Trim(RawTextAfter())); }

// The marks outlast NextTag; with the second unset or before the first, Slice returns an empty
// view.
std::string_view TXMLParser::TextBetweenMarks() const
{
    return Slice(m_text, m_firstMark + 1, m_secondMark);
}

void TXMLParser::CutAttributes() const
{
    if (m_attributesKnown)
        return;
    m_attributesKnown = true;
    m_pieces.clear();
    m_attributes.clear();
    if (m_kind == tgNone)
        return;

    // An "=" names the piece before it; the next piece made becomes the value of every
    // name still waiting for one ("a==b" gives a=b twice).
    std::size_t waiting = 0;
    // waiting is the index of the first attribute still without a value; those before it are not
    // touched again. "a=1=2" makes the pieces a, 1, 2 and the attributes a=1 and 1=2.
    auto addPiece = [&](std::string_view piece) {
        m_pieces.push_back(piece);
        for (; waiting < m_attributes.size(); ++waiting)
            m_attributes[waiting].Value = piece;
    };

    const std::size_t end = m_contentEnd;
    std::size_t i = NameRunEnd();
    while (i < end) {
        const char c = m_text[i];
        if (IsBlank(c)) {
            ++i;
        } else if (c == '=') {
            if (!m_pieces.empty())
                m_attributes.push_back({m_pieces.back(), {}});
            ++i;
        } else if (c == '"' || c == '\'') {
            // Searching only up to end keeps an unpaired quote inside this tag; Find then returns
            // end, and i = close + 1 stops the loop.
            const std::size_t close = Find(m_text.substr(0, end), c, i + 1);
            addPiece(Slice(m_text, i + 1, close));
            i = close + 1;
        } else {
            const std::size_t from = i;
            while (i < end && !IsBlank(m_text[i]) && m_text[i] != '=')
                ++i;
            addPiece(m_text.substr(from, i - from));
        }
    }
}

// The span points into a vector that is refilled for a later tag, so use it before stepping on;
// the views in it point into the scanned text and last longer.
std::span<const std::string_view> TXMLParser::AttributePieces() const
{
    CutAttributes();
    return m_pieces;
}

std::span<const TXMLAttribute> TXMLParser::Attributes() const
{
    CutAttributes();
    return m_attributes;
}

// Of attributes with the same name the first wins. The result does not tell a missing attribute
// from one with an empty value.
std::string_view TXMLParser::Attribute(std::string_view name) const
{
    for (const TXMLAttribute &attribute : Attributes()) {
        if (m_caseSensitive ? attribute.Name == name : EqualsNoCase(attribute.Name, name))
            return attribute.Value;
    }
    return {};
}

} // namespace vemora
