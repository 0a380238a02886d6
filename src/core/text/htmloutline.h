#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vemora {

// The elements of an HTML document that hold or name its styles, found as a browser's
// parser finds them (an HTML5 tokenizer and tree builder): a "<style" written in script
// data, an attribute value, a comment, after "<plaintext>" or in the text of a title is no
// element, and a ">" inside a quoted attribute does not end a tag. Elements the parser
// makes up (an implied head or body) have no place in the text and are not listed; nor is
// anything inside template contents or noscript, whose content a browser running scripts
// reads as text.
//
// Only places are kept, as offsets into the text; nothing of the text is copied.
struct THTMLElement
{
    enum TName : std::uint8_t { enHtml, enHead, enBody, enLink, enStyle };

    static constexpr std::size_t kNone = std::string_view::npos;

    TName Name = enHtml;
    bool Svg = false;            // an element of inline SVG (foreign content)
    std::size_t Start = 0;       // its start tag's "<"
    std::size_t StartEnd = 0;    // after the start tag's ">"
    std::size_t EndTag = kNone;  // its end tag's "<", when the text has one
    std::size_t End = kNone;     // after its end tag
    // Raw attribute values as written, without their quotes.
    std::string_view Type;
    std::string_view Rel;
    std::string_view Href;
};

struct THTMLOutline
{
    std::vector<THTMLElement> Elements; // html, head, body, link and style elements, in text order
    // Where the first element other than html, head and body starts (kNone without one).
    std::size_t FirstOther = THTMLElement::kNone;
    // After the document type, the comments and the html tag that open the text: where
    // something may be put in front of the rest.
    std::size_t PrologEnd = 0;
};

// Parses text as HTML. Linear in the text; the parser's tree is gone when it returns. A
// large text is parsed in pieces of about pieceSize bytes where the parse allows it (tests
// take a few bytes, or the whole text for one parse); the outline is the same.
THTMLOutline HTMLOutline(std::string_view text, std::size_t pieceSize = 1u << 18);

} // namespace vemora
