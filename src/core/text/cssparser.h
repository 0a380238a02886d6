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
    tkMarker = 5,     // "<!--" or "-->" between the rules of a style sheet
};

// What the scanner is reading; the reader tells it before each token, since CSS reads ";",
// "}" and the markers differently in a list of rules and in a list of declarations.
enum class TScanContext : std::uint8_t {
    scTopLevel,     // the rules of a style sheet: "}" closes nothing, "<!--" and "-->" are skipped
    scRuleList,     // the rules of a block such as @media
    scDeclarations, // the declarations (and nested rules) of a rule
};

// Cuts CSS text at "{", ";", "}", comments and the markers "<!--" and "-->". Quoted
// strings (with backslash escapes and line continuations), escapes and anything inside
// parentheses or brackets are opaque: a delimiter there ends no token, so
// url(data:...;base64,...) values stay whole. In a list of rules a ";" ends only an at-rule
// statement: as in CSS, a selector that holds one is part of a rule a browser drops. A
// comment met inside a token is delivered first and the token comes without it, unless
// taking it out would join the bytes on its two sides into another token ("1px/**/2px"):
// such a comment stays in the token's text. The text is never copied or changed.
class TCSSParser
{
public:
    // Scans text from offset from up to offset to; offsets of tokens count from the start
    // of text.
    explicit TCSSParser(std::string_view text, std::size_t from = 0, std::size_t to = std::string_view::npos);

    void SetContext(TScanContext context) { m_context = context; }
    bool Next();

    TCSSTokenKind TokenKind() const { return m_tokenKind; }
    std::string_view TokenText() const { return m_tokenText; }
    // Where the scan for the token began: the end of the token before it (a comment cut out
    // of a token begins at its "/*").
    std::size_t TokenStart() const { return m_tokenStart; }
    // The first byte of the token's text; its delimiter when the text is empty.
    std::size_t OwnStart() const { return m_own; }
    // Just after the last byte of the token's text that is not blank (comments in it count).
    std::size_t TextEnd() const { return m_textEnd; }
    // Just after its delimiter.
    std::size_t TokenEnd() const { return m_tokenEnd; }
    // A comment cut out of the text of the token that follows it.
    bool Embedded() const { return m_embedded; }
    // The token ends because the text does (its end, or a comment that never ends): no
    // delimiter was met.
    bool AtEnd() const { return m_atEnd; }

private:
    void SkipString();
    void SkipBlock();
    std::size_t SkipEscape(std::size_t at) const;
    bool OpensRawUrl(std::size_t open) const;
    bool TextBlankBefore(std::size_t at) const;
    std::size_t FirstNonBlank(std::size_t limit) const;
    bool StartsWithAt() const;
    bool CustomPropertyValue() const;
    bool CommentJoins(std::size_t open, std::size_t end) const;
    void Deliver(TCSSTokenKind kind, std::size_t end, std::size_t resume);

    std::string_view m_text;
    TScanContext m_context = TScanContext::scTopLevel;
    std::size_t m_cursor = 0;
    std::size_t m_regionStart = 0;  // where the current token's region began
    std::size_t m_segmentStart = 0; // start of the part of the token after the last cut comment
    bool m_ended = false;
    bool m_tailDelivered = false; // the text before an endless comment went out first
    std::string m_pending;        // the token's text before a comment that was cut out of it
    std::string m_built;
    bool m_hasPending = false;

    TCSSTokenKind m_tokenKind = tkCloseEmpty;
    std::string_view m_tokenText;
    std::size_t m_tokenStart = 0;
    std::size_t m_own = 0;
    std::size_t m_textEnd = 0;
    std::size_t m_tokenEnd = 0;
    bool m_embedded = false;
    bool m_atEnd = false;
};

// Where a text leaves the scanner when it ends: inside a string, a comment, brackets or an
// unquoted url(, or right after a backslash. Whatever is written after such a text would be
// read as part of it, so the writer closes it first, the way the end of the text closed it.
struct TOpenText
{
    char Quote = 0;       // the quote of an open string
    bool RawUrl = false;  // inside an unquoted url(
    bool Comment = false; // inside a comment
    bool Escape = false;  // the last byte was an unescaped backslash
    std::string Closers;  // the closing brackets still owed, innermost last

    bool Open() const { return Quote || RawUrl || Comment || Escape || !Closers.empty(); }
    bool InBrackets() const { return !Closers.empty() || RawUrl; }
    // What closes it as the end of the text did: a string keeps what it held, an escape at
    // the end stands for U+FFFD.
    std::string CloseText() const;
};

// Feeds text to the state; call again with the next piece to go on. With colonAt, the scan
// stops at the first ":" that stands in no string, url( or comment, and gives its offset
// there (npos when there is none).
TOpenText ScanOpenText(std::string_view text, TOpenText state = {}, std::size_t *colonAt = nullptr);
// One step of that scan: the state after the character at i, and where the next step
// begins (an escape or a comment's "/*" take two characters).
std::size_t StepOpenText(std::string_view text, std::size_t i, TOpenText &state);
// True when a text can leave a string, an escape, a comment or a bracket open; without a
// quote, a backslash, a slash or an opening bracket it cannot, and most texts are spared the scan.
bool MayLeaveOpen(std::string_view text);

// The text with blanks removed at its end, except a line end that ends a string or follows
// a backslash: without it the string or the escape would take in what is written next.
std::string_view TrimRightKeepingLineEnd(std::string_view text);

} // namespace vemora
