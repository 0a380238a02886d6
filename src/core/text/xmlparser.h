#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vemora {

// Kind of the scanner's current tag.
enum TTagKind : std::uint8_t {
    tgStart = 0,       // <p>
    tgEnd = 1,         // </p>
    tgEmpty = 2,       // any tag whose ">" follows a "/": <br/>, also </p/>
    tgDeclaration = 3, // opened by "<!": comments, document types, sections
    tgInstruction = 4, // opened by "<?"
    tgNone = 5,        // before the first tag
};

// Element text with its character references decoded. Decoding fails on an ampersand that
// starts none of the known references; then Error holds the message for the user and Text
// is empty.
struct TDecodedText
{
    std::string Text;
    std::string Error;
    bool Ok() const { return Error.empty(); }
};

// Replaces the four characters that would break a tag or an attribute (", &, <, >) with
// their entities; every other byte stays as it is.
std::string EncodeEntities(std::string_view text);
// Appends text to the content of an XML element: "&", "<" and ">" as their entities; inside
// a CDATA section (inCData) every byte as it is but for "]]>", which would end the section
// and is written across two. With references, the raw XML the text was read from, a
// reference that text holds as written because it was not decoded (an entity XML does not
// define, "&nbsp;", or a character the document's encoding cannot hold, "&#x263A;") stays
// a reference when references holds it too: escaped, it would become other text.
void AppendXMLContent(std::string &out, std::string_view text, bool inCData, std::string_view references = {});
// The length of the entity or character reference at text[at] ("&"), or 0 when none
// stands there. Only its form is checked.
std::size_t XMLReferenceLength(std::string_view text, std::size_t at);

// Turns "&quot;", "&amp;", "&lt;", "&gt;" and decimal references ("&#65;") back into
// characters. A reference below 128 gives that byte; a higher one gives the character in
// UTF-8, since that is what our texts hold. Any other ampersand sequence fails with
// "Invalid HTML encoded character (<sequence>) at position <n>", n counting the text's
// bytes from 1.
TDecodedText DecodeEntities(std::string_view text);

// One attribute of a tag: both texts point into the scanned text, the value raw (without
// its quotes, no references decoded). Without "=" there is no attribute, only a piece.
struct TXMLAttribute
{
    std::string_view Name;
    std::string_view Value;
};

// Scans a markup text tag by tag without building a tree and without copying the text: it
// keeps a view, so the text must outlive the scanner. Every tag runs from its "<" to the
// next ">"; the text after it up to the next "<" belongs to it, so the TagAndText of all
// tags in order give back the text byte for byte, whatever bytes it holds. The first tag
// starts at the very first byte, whatever stands there; a text that does not start with
// a tag therefore makes its first bytes part of the first tag's name. Nothing here checks
// that tags are well formed or balanced: a "<" without ">" runs to the end, a quote
// without its partner ends at the tag's end. Attributes are cut into pieces only when
// asked for, once per tag.
class TXMLParser
{
public:
    explicit TXMLParser(std::string_view text) : m_text(text) {}

    // Steps to the next tag; false at the end of the text (at once for an empty text).
    bool NextTag();

    TTagKind TagKind() const { return m_kind; }
    // The name run up to its last ":" when it holds one ("svg:style" gives "svg").
    std::string_view TagName() const;
    // The whole name run: from the name start up to a byte of code 33 or less, or the
    // end of the tag's content.
    std::string_view FullName() const;
    // From "<" to ">" inclusive.
    std::string_view TagText() const;
    // TagText without its "<" and ">".
    std::string_view TagInner() const;
    // The text after the tag up to the next "<", as it stands.
    std::string_view RawTextAfter() const;
    // TagText followed by RawTextAfter.
    std::string_view TagAndText() const;
    TDecodedText DecodedTextAfter() const;
    // RawTextAfter without blanks (code 32 or less) at both ends, then decoded.
    TDecodedText TrimmedText() const;

    // Remember the current tag's ">" (first mark) or "<" (second mark); the text between
    // them is then the content between two tags, e.g. of a "style" element.
    void MarkAfterTag() { m_firstMark = m_tagEnd; }
    void MarkBeforeTag() { m_secondMark = m_tagStart; }
    std::string_view TextBetweenMarks() const;

    // The value of the first attribute with that name; empty when there is none.
    std::string_view Attribute(std::string_view name) const;
    // The pieces of the attribute text: quoted strings without their quotes, runs of
    // non-blank bytes up to "=" or a blank.
    std::span<const std::string_view> AttributePieces() const;
    // One entry per "=": the piece before it and the piece after it (empty when none).
    std::span<const TXMLAttribute> Attributes() const;

    // Attribute names compare without regard to ASCII case unless this is set; XML and
    // SVG documents set it.
    void SetCaseSensitive(bool on) { m_caseSensitive = on; }
    // A start tag then ends at the first ">" outside its quoted attribute values, as it does
    // for an XML or HTML parser: '<style media="(width >= 600px)">' is one tag. Documents set
    // it; theme files keep the plain rule.
    void SetQuotedValues(bool on) { m_quotedValues = on; }
    bool CaseSensitive() const { return m_caseSensitive; }

    std::string_view Text() const { return m_text; }
    // 0-based offsets: the current tag's "<", its ">" (the text's length when it has
    // none), and where the next tag begins.
    std::size_t TagStart() const { return m_tagStart; }
    std::size_t TagEnd() const { return m_tagEnd; }
    std::size_t Position() const { return m_position; }

private:
    std::size_t NameRunEnd() const;
    void CutAttributes() const;

    std::string_view m_text;
    std::size_t m_nameStart = 0;
    std::size_t m_contentEnd = 0; // the ">" or the "/" of "/>"
    std::size_t m_tagStart = 0;
    std::size_t m_tagEnd = 0;
    std::size_t m_position = 0;
    std::size_t m_firstMark = 0;
    std::size_t m_secondMark = 0;
    TTagKind m_kind = tgNone;
    bool m_caseSensitive = false;
    bool m_quotedValues = false;

    // Worked out on first use for the current tag; the vectors keep their capacity from
    // tag to tag.
    mutable std::size_t m_nameRunEnd = 0;
    mutable bool m_nameRunKnown = false;
    mutable bool m_attributesKnown = false;
    mutable std::vector<std::string_view> m_pieces;
    mutable std::vector<TXMLAttribute> m_attributes;
};

} // namespace vemora
