#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vemora {

// Token kinds of the CSS scanner.
enum TCSSTokenKind : std::uint8_t {
    tkOpenBlock = 0,  // "{": the selector or at-rule prelude before it
    tkStatement = 1,  // ";": a declaration or an at-rule statement
    tkCloseText = 2,  // "}" or the end, with text before it
    tkCloseEmpty = 3, // "}" or the end, with nothing before it
    tkComment = 4,    // "/*" ... "*/", delivered whole
    tkMarker = 5,     // "<!--" or "-->"
};

// Cuts CSS text at "{", ";", "}", comments and the markers "<!--" and "-->". Quoted
// strings (with backslash escapes), escapes and anything inside parentheses are opaque:
// a delimiter there ends no token, so url(data:...;base64,...) values stay whole. A comment
// met inside a token is delivered first; the token then comes without it. The text is
// never copied or changed; a token is a view into it unless a comment was cut out of it.
class TCSSParser
{
public:
    explicit TCSSParser(std::string_view text) : m_text(text) {}

    bool Next();

    TCSSTokenKind TokenKind() const { return m_tokenKind; }
    std::string_view TokenText() const { return m_tokenText; }
    // Offsets of the last token in the text: where its scan began and where it ended
    // (just after its delimiter).
    std::size_t TokenStart() const { return m_tokenStart; }
    std::size_t TokenEnd() const { return m_cursor; }

private:
    // Skips a quoted string that starts at m_cursor; a string also ends at a line end that
    // is not escaped, as CSS reads it.
    void SkipString();
    // Skips a parenthesised run that starts at m_cursor ("("), nested ones included.
    void SkipParentheses();
    std::size_t SkipEscape(std::size_t at) const;
    bool OpensRawUrl(std::size_t open) const;
    void Deliver(TCSSTokenKind kind, std::size_t end, std::size_t resume);

    std::string_view m_text;
    std::size_t m_cursor = 0;
    std::size_t m_segmentStart = 0; // start of the part of the token after the last comment
    std::size_t m_tokenStart = 0;
    bool m_ended = false;
    TCSSTokenKind m_tokenKind = tkCloseEmpty;
    std::string_view m_tokenText;
    std::string m_pending; // the token's text before a comment that was cut out of it
    std::string m_built;
    bool m_hasPending = false;
    bool m_tailDelivered = false; // the text before an endless comment went out first
};

// Where a text leaves the scanner when it ends: inside a string, a parenthesis or a comment,
// or right after a backslash. The writer needs this: a terminator written after such a
// text would be read as part of it.
struct TOpenText
{
    char Quote = 0;          // the quote of an open string
    std::uint32_t Depth = 0; // open parentheses
    bool RawUrl = false;     // inside an unquoted url(
    bool Comment = false;    // inside a comment
    bool Escape = false;     // the last byte was an unescaped backslash

    // Line ends that close it: one ends a string or is taken by a lone backslash; a
    // backslash inside a string takes one and the next ends the string.
    int LineEndsToClose() const
    {
        if (Depth > 0 || Comment)
            return 0;
        return (Quote != 0 ? 1 : 0) + (Escape ? 1 : 0);
    }
    // Line ends that close a string or take an escape, at any depth of parentheses.
    int LineEndsToCloseString() const
    {
        return Comment ? 0 : (Quote != 0 ? 1 : 0) + (Escape ? 1 : 0);
    }
    // Only the end of the text closes it.
    bool OpenToEnd() const { return Depth > 0 || Comment; }
};

// Feeds text to the state; call again with the next piece to go on. With colonAt, the scan
// stops at the first ":" that stands in no string, url( or comment, and gives its offset
// there (npos when there is none).
TOpenText ScanOpenText(std::string_view text, TOpenText state = {}, std::size_t *colonAt = nullptr);
// One step of that scan: the state after the character at i, and where the next step
// begins (an escape or a comment's "/*" take two characters).
std::size_t StepOpenText(std::string_view text, std::size_t i, TOpenText &state);
// True when a text can leave a string, an escape or a comment open; without a quote, a
// backslash or a slash it cannot, and most texts are spared the scan.
bool MayLeaveOpen(std::string_view text);

} // namespace vemora
