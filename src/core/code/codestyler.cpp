/*
 * Colours CSS, HTML, XML and script text by writing one style byte for each text byte. StyleText
 * cuts the text at its line feeds and hands the state returned for one line to the next; StyleLine
 * picks a step function from the language and the current range, and that function paints at least
 * one byte and moves the scan on. The steps share a TScan, whose State refers to StyleLine's own
 * copy of the state. In markup, StartsRange switches to the CSS or script step and EndsRange
 * switches back. Lines have to be coloured in order, since a comment, string or tag may have been
 * opened on an earlier one.
 */
#include "core/code/codestyler.h"

#include <algorithm>
#include <array>

#include "core/base/textutils.h"

namespace vemora {

namespace {

// Stored in TStyleState::Range, so these numbers have to agree with the ones described there.
enum : std::uint8_t { rgHost = 0, rgCSS = 1, rgScript = 2 };

// Stored in TStyleState::Markup. mkText has to stay 0, as a default state starts in text, and Pack
// keeps four bits for the value, so it may not go above 15.
enum : std::uint8_t {
    mkText,
    mkTagName,
    mkAttributes,
    mkAfterEquals,
    mkValueSingle,
    mkValueDouble,
    mkUnquoted,
    mkComment,
    mkDeclaration,
    mkInstruction,
    mkCData,
};

// Stored in TStyleState::CSS, in three bits once packed. A default state is ccSelector, which is
// where a style sheet begins.
enum : std::uint8_t { ccSelector, ccAtGroup, ccAtOther, ccProperty, ccValue };
// Stored in TStyleState::CSSFlags beside the place in the CSS, so that a comment or string can end
// and the scan goes on as selector, property or value just as before. One flag at most is set at a
// time, because it is assigned and not added.
enum : std::uint8_t { cfComment = 1, cfSingle = 2, cfDouble = 4 };
enum : std::uint8_t { jsCode, jsComment, jsSingle, jsDouble, jsTemplate };

// The part a byte of markup plays; each language gives it its own style.
enum class TMarkupRole : std::uint8_t {
    Text, Tag, Attribute, Value, Comment, Symbol, Entity, Declaration, CData, Instruction
};

// XML has fewer distinctions than HTML here: its entities look like text and its declarations like
// instructions. HTML in turn gives CDATA and instructions the declaration style.
std::uint8_t MarkupStyle(TMarkupRole role, bool xml)
{
    switch (role) {
    case TMarkupRole::Text: return xml ? csXMLText : csHTMLText;
    case TMarkupRole::Tag: return xml ? csXMLElement : csHTMLTag;
    case TMarkupRole::Attribute: return xml ? csXMLAttribute : csHTMLAttribute;
    case TMarkupRole::Value: return xml ? csXMLValue : csHTMLValue;
    case TMarkupRole::Comment: return xml ? csXMLComment : csHTMLComment;
    case TMarkupRole::Symbol: return xml ? csXMLSymbol : csHTMLSymbol;
    case TMarkupRole::Entity: return xml ? csXMLText : csHTMLEntity;
    case TMarkupRole::Declaration: return xml ? csXMLInstruction : csHTMLDeclaration;
    case TMarkupRole::CData: return xml ? csXMLCData : csHTMLDeclaration;
    case TMarkupRole::Instruction: return xml ? csXMLInstruction : csHTMLDeclaration;
    }
    return csDefault;
}

// Bytes from 0x80 up count as name bytes, which keeps the parts of a UTF-8 character in one run.
// The cast matters where char is signed, as such bytes would compare as negative.
bool IsNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || static_cast<unsigned char>(c) >= 0x80;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// At-rules whose blocks hold rules rather than declarations.
constexpr std::array<std::string_view, 12> kGroupingAtRules = {
    "media", "supports", "document", "-moz-document", "layer", "container", "scope", "starting-style",
    "keyframes", "-webkit-keyframes", "-moz-keyframes", "-o-keyframes"};

constexpr std::array<std::string_view, 44> kScriptKeywords = {
    "async", "await", "break", "case", "catch", "class", "const", "continue", "debugger", "default", "delete",
    "do", "else", "export", "extends", "false", "finally", "for", "function", "get", "if", "import", "in",
    "instanceof", "let", "new", "null", "of", "return", "set", "static", "super", "switch", "this", "throw",
    "true", "try", "typeof", "undefined", "var", "void", "while", "with", "yield"};
// StepScript looks words up by binary search, which misses entries in an unsorted list. The check
// also catches an array size larger than the list, since the empty entries at the end would break
// the order.
static_assert(std::is_sorted(kScriptKeywords.begin(), kScriptKeywords.end()));

// One line being coloured.
struct TScan
{
    std::string_view Line;
    std::uint8_t *Styles;
    TStyleState &State;
    bool XML;
    std::size_t I = 0;

    std::string_view Rest() const { return Line.substr(I); }
    // Cuts the count to what is left of the line, so callers may ask for more without writing past
    // the style buffer. This is also what moves the scan on.
    void Paint(std::size_t count, std::uint8_t style)
    {
        count = std::min(count, Line.size() - I);
        std::fill(Styles + I, Styles + I + count, style);
        I += count;
    }
    // Colours up to and including the next c of the line (or to its end).
    void PaintThrough(char c, std::uint8_t style)
    {
        const std::size_t at = Line.find(c, I);
        Paint(at == std::string_view::npos ? Line.size() - I : at - I + 1, style);
    }
};

// The end tag of an embedded range, coloured like the tag that opened it.
bool EndsRange(TScan &scan, std::string_view endTag)
{
    if (scan.Line[scan.I] != '<' || !StartsWithNoCase(scan.Rest(), endTag))
        return false;
    // Read before the state is replaced below, which clears RedMarker. The new state also drops
    // any open comment or string of the range, so the markup after it starts in plain text.
    const std::uint8_t marker = scan.State.RedMarker ? csMarkerRed : csMarkerMaroon;
    scan.PaintThrough('>', marker);
    scan.State = TStyleState{.Markup = mkText};
    return true;
}

void StepCSS(TScan &scan, bool embedded)
{
    TStyleState &st = scan.State;
    const std::string_view rest = scan.Rest();
    const char c = rest[0];
    const char next = rest.size() > 1 ? rest[1] : '\0';
    // Tested ahead of comments and strings, so the end tag closes the style sheet even inside an
    // unclosed comment. A text that is CSS alone has no such tag and skips the test.
    if (embedded && EndsRange(scan, "</style"))
        return;
    if (st.CSSFlags & cfComment) {
        if (c == '*' && next == '/') {
            scan.Paint(2, csCSSComment);
            st.CSSFlags = 0;
        } else {
            scan.Paint(1, csCSSComment);
        }
        return;
    }
    if (st.CSSFlags & (cfSingle | cfDouble)) {
        // An escaped byte is painted with its backslash, so an escaped quote does not end the
        // string. At the end of the line next is 0 and the backslash is painted alone.
        if (c == '\\' && next != '\0' && next != '\n' && next != '\r') {
            scan.Paint(2, csCSSString);
            return;
        }
        // A line end ends a string that was left open.
        if (c == (st.CSSFlags & cfSingle ? '\'' : '"') || c == '\n' || c == '\r')
            st.CSSFlags = 0;
        scan.Paint(1, csCSSString);
        return;
    }
    if (c == '/' && next == '*') {
        st.CSSFlags = cfComment;
        // Both bytes are consumed at once, so the star that opens a comment cannot also serve to
        // close it.
        scan.Paint(2, csCSSComment);
        return;
    }
    if (c == '"' || c == '\'') {
        st.CSSFlags = c == '"' ? cfDouble : cfSingle;
        scan.Paint(1, csCSSString);
        return;
    }
    switch (st.CSS) {
    case ccSelector:
        if (c == '@') {
            std::size_t end = 1;
            // For "@media" the loop stops at 6 and the keyword is the five bytes after the "@".
            // Lower case is needed because the list is compared exactly.
            while (end < rest.size() && IsNameByte(rest[end]))
                ++end;
            const std::string keyword = ToLowerAscii(rest.substr(1, end - 1));
            const bool grouping =
                std::find(kGroupingAtRules.begin(), kGroupingAtRules.end(), keyword) != kGroupingAtRules.end();
            st.CSS = grouping ? ccAtGroup : ccAtOther;
            scan.Paint(end, csCSSAtRule);
        } else if (c == '{') {
            st.CSS = ccProperty;
            scan.Paint(1, csCSSSymbol);
        } else if (c == '}') {
            // The depth is unsigned, so a stray closing brace at depth 0 must not count down and
            // wrap to 255.
            if (st.CSSDepth > 0)
                --st.CSSDepth;
            scan.Paint(1, csCSSSymbol);
        } else if (c == ',' || c == ';') {
            scan.Paint(1, csCSSSymbol);
        } else {
            scan.Paint(1, csCSSSelector);
        }
        return;
    case ccAtGroup:
    case ccAtOther:
        // A grouping rule's block holds selectors, any other block holds declarations. "@media
        // print { a { color: red } }" goes to ccSelector at depth 1, then ccProperty, ccValue,
        // back to ccSelector at the inner brace, and to depth 0 at the outer one. The cap of 15 is
        // the most that Pack's four bits can hold.
        if (c == '{') {
            if (st.CSS == ccAtGroup) {
                st.CSSDepth = static_cast<std::uint8_t>(std::min(st.CSSDepth + 1, 15));
                st.CSS = ccSelector;
            } else {
                st.CSS = ccProperty;
            }
            scan.Paint(1, csCSSSymbol);
        } else if (c == ';' || c == '}') {
            // A statement without a block, such as "@import", ends at its semicolon and leaves the
            // scan ready for the next selector.
            st.CSS = ccSelector;
            scan.Paint(1, csCSSSymbol);
        } else {
            scan.Paint(1, IsDigit(c) ? csCSSNumber : csCSSValue);
        }
        return;
    case ccProperty:
        if (c == ':') {
            st.CSS = ccValue;
            scan.Paint(1, csCSSSymbol);
        } else if (c == '}') {
            st.CSS = ccSelector;
            scan.Paint(1, csCSSSymbol);
        } else if (c == ';' || c == '{') {
            scan.Paint(1, csCSSSymbol);
        } else {
            scan.Paint(1, csCSSProperty);
        }
        return;
    default: // ccValue
        if (c == ';') {
            st.CSS = ccProperty;
            scan.Paint(1, csCSSSymbol);
        } else if (c == '}') {
            st.CSS = ccSelector;
            scan.Paint(1, csCSSSymbol);
        } else if (c == '!') {
            // Blanks may stand between the "!" and its word, so "! important" is painted as one
            // run.
            std::size_t end = 1;
            while (end < rest.size() && (rest[end] == ' ' || rest[end] == '\t'))
                ++end;
            while (end < rest.size() && IsNameByte(rest[end]))
                ++end;
            scan.Paint(end, csCSSImportant);
        } else if ((IsDigit(c) || ((c == '.' || c == '-' || c == '+') && IsDigit(next)))
                   && (scan.I == 0 || !IsNameByte(scan.Line[scan.I - 1]))) {
            std::size_t end = 1;
            while (end < rest.size() && (IsNameByte(rest[end]) || rest[end] == '.' || rest[end] == '%'))
                ++end;
            scan.Paint(end, csCSSNumber);
        } else if (c == ',' || c == '(' || c == ')') {
            scan.Paint(1, csCSSSymbol);
        } else {
            scan.Paint(1, csCSSValue);
        }
        return;
    }
}

void StepScript(TScan &scan)
{
    TStyleState &st = scan.State;
    // The end tag wins over open strings and comments here too. A text that is script alone also
    // passes this way; StyleLine then puts its range back.
    if (EndsRange(scan, "</script"))
        return;
    const std::string_view rest = scan.Rest();
    const char c = rest[0];
    const char next = rest.size() > 1 ? rest[1] : '\0';
    switch (st.JS) {
    case jsComment:
        if (c == '*' && next == '/') {
            scan.Paint(2, csJSComment);
            st.JS = jsCode;
        } else {
            scan.Paint(1, csJSComment);
        }
        return;
    case jsSingle:
    case jsDouble:
    case jsTemplate: {
        if (c == '\\' && next != '\0' && next != '\n' && next != '\r') {
            scan.Paint(2, csJSString);
            return;
        }
        // Only a template may run over several lines. The other two kinds of string end with the
        // line, so a forgotten quote does not colour the rest of the script.
        const char quote = st.JS == jsSingle ? '\'' : st.JS == jsDouble ? '"' : '`';
        if (c == quote || (st.JS != jsTemplate && (c == '\n' || c == '\r')))
            st.JS = jsCode;
        scan.Paint(1, csJSString);
        return;
    }
    default: break;
    }
    if (c == '/' && next == '/') {
        // To the line's end, or to the end tag that closes the script on this line.
        std::size_t end = rest.size();
        for (std::size_t at = rest.find('<'); at != std::string_view::npos; at = rest.find('<', at + 1))
            if (StartsWithNoCase(rest.substr(at), "</script")) {
                end = at;
                break;
            }
        // The state stays jsCode: the comment is painted whole in this step and nothing of it is
        // left for the next line.
        scan.Paint(end, csJSComment);
    } else if (c == '/' && next == '*') {
        st.JS = jsComment;
        scan.Paint(2, csJSComment);
    } else if (c == '\'' || c == '"' || c == '`') {
        st.JS = c == '\'' ? jsSingle : c == '"' ? jsDouble : jsTemplate;
        scan.Paint(1, csJSString);
    } else if (IsDigit(c)) {
        std::size_t end = 1;
        while (end < rest.size() && (IsNameByte(rest[end]) || rest[end] == '.'))
            ++end;
        scan.Paint(end, csJSNumber);
    } else if (IsNameByte(c) || c == '$') {
        std::size_t end = 1;
        while (end < rest.size() && (IsNameByte(rest[end]) || rest[end] == '$'))
            ++end;
        // The whole word is looked up, case and all, so "format" is not taken for the keyword
        // "for".
        const std::string_view word = rest.substr(0, end);
        const bool keyword = std::binary_search(kScriptKeywords.begin(), kScriptKeywords.end(), word);
        scan.Paint(end, keyword ? csJSKeyword : csJSIdentifier);
    } else if (IsBlank(c)) {
        scan.Paint(1, csJSDefault);
    } else {
        scan.Paint(1, csJSSymbol);
    }
}

// A "style" or "script" start tag on this line opens an embedded range; returns false when
// the tag at the scan is none.
bool StartsRange(TScan &scan)
{
    const std::string_view rest = scan.Rest();
    // Starts after the "<". For an end tag the next byte is a slash, which is no name byte, so the
    // name stays empty and the tag is refused.
    std::size_t end = 1;
    while (end < rest.size() && IsNameByte(rest[end]))
        ++end;
    const std::string_view name = rest.substr(1, end - 1);
    const bool style = EqualsNoCase(name, "style");
    if (!style && !EqualsNoCase(name, "script"))
        return false;
    if (end < rest.size() && !IsBlank(rest[end]) && rest[end] != '>')
        return false;
    // The start tag has to close on this line. Without a ">", or when a slash stands right before
    // it, nothing has been painted or changed and StepMarkup colours an ordinary tag. The look
    // back at close - 1 is in range, as close is at least end, which is at least 1.
    const std::size_t close = rest.find('>', end);
    if (close == std::string_view::npos || rest[close - 1] == '/')
        return false;
    TStyleState &st = scan.State;
    // A fresh state makes the embedded text start at a selector or in plain code, whatever an
    // earlier range left behind.
    st = TStyleState{.Range = style ? rgCSS : rgScript};
    // Red is for a script tag without attributes, in any case; the comparison takes in everything
    // up to the ">".
    st.RedMarker = !style && EqualsNoCase(rest.substr(0, close + 1), "<script>");
    scan.Paint(close + 1, st.RedMarker ? csMarkerRed : csMarkerMaroon);
    return true;
}

void StepMarkup(TScan &scan)
{
    TStyleState &st = scan.State;
    const std::string_view rest = scan.Rest();
    const char c = rest[0];
    const auto paint = [&](std::size_t count, TMarkupRole role) { scan.Paint(count, MarkupStyle(role, scan.XML)); };
    switch (st.Markup) {
    case mkText:
        if (c == '<') {
            // The longer openings have to be tested before the bare "<!" they begin with, or
            // comments and CDATA would be taken for declarations. StartsRange comes last and, when
            // it returns true, has already painted the tag and set the state.
            if (rest.starts_with("<!--")) {
                st.Markup = mkComment;
                paint(4, TMarkupRole::Comment);
            } else if (rest.starts_with("<![CDATA[")) {
                st.Markup = mkCData;
                paint(9, TMarkupRole::CData);
            } else if (rest.starts_with("<!")) {
                st.Markup = mkDeclaration;
                paint(2, TMarkupRole::Declaration);
            } else if (rest.starts_with("<?")) {
                st.Markup = mkInstruction;
                paint(2, TMarkupRole::Instruction);
            } else if (!StartsRange(scan)) {
                st.Markup = mkTagName;
                paint(rest.starts_with("</") ? 2 : 1, TMarkupRole::Symbol);
            }
        } else if (c == '&') {
            // For "&amp;" the loop stops at 4 and the semicolon makes it 5. The limit of 32 keeps
            // a lone ampersand before a long word from colouring all of it, and an ampersand with
            // no name after it is painted alone.
            std::size_t end = 1;
            while (end < rest.size() && end < 32 && (IsNameByte(rest[end]) || rest[end] == '#'))
                ++end;
            if (end < rest.size() && rest[end] == ';')
                ++end;
            paint(end, TMarkupRole::Entity);
        } else {
            paint(1, TMarkupRole::Text);
        }
        return;
    case mkTagName:
        if (c == '>') {
            st.Markup = mkText;
            paint(1, TMarkupRole::Symbol);
        } else if (c == '/') {
            paint(1, TMarkupRole::Symbol);
        } else if (IsBlank(c)) {
            st.Markup = mkAttributes;
            paint(1, TMarkupRole::Text);
        } else {
            paint(1, TMarkupRole::Tag);
        }
        return;
    case mkAttributes:
    case mkAfterEquals:
    case mkUnquoted:
        if (c == '>') {
            st.Markup = mkText;
            paint(1, TMarkupRole::Symbol);
        } else if (IsBlank(c)) {
            // A blank ends an unquoted value, but mkAfterEquals outlasts it, so in "a = b" the b
            // is still a value.
            if (st.Markup == mkUnquoted)
                st.Markup = mkAttributes;
            // The unquoted value is tested next, ahead of the equals sign and the quotes, so in
            // "href=x?a=b" everything after the first equals sign stays value.
            paint(1, TMarkupRole::Text);
        } else if (st.Markup == mkUnquoted) {
            paint(1, TMarkupRole::Value);
        } else if (c == '=') {
            st.Markup = mkAfterEquals;
            paint(1, TMarkupRole::Symbol);
        } else if (c == '"' || c == '\'') {
            st.Markup = c == '"' ? mkValueDouble : mkValueSingle;
            paint(1, TMarkupRole::Value);
        } else if (st.Markup == mkAfterEquals) {
            st.Markup = mkUnquoted;
            paint(1, TMarkupRole::Value);
        } else if (c == '/' || c == '?') {
            paint(1, TMarkupRole::Symbol);
        } else {
            paint(1, TMarkupRole::Attribute);
        }
        return;
    case mkValueSingle:
    case mkValueDouble:
        // Only the quote that opened the value closes it: a ">", the other quote or a line end
        // inside is value like the rest.
        if (c == (st.Markup == mkValueSingle ? '\'' : '"'))
            st.Markup = mkAttributes;
        paint(1, TMarkupRole::Value);
        return;
    case mkComment:
        if (rest.starts_with("-->")) {
            st.Markup = mkText;
            paint(3, TMarkupRole::Comment);
        } else {
            paint(1, TMarkupRole::Comment);
        }
        return;
    case mkCData:
        if (rest.starts_with("]]>")) {
            st.Markup = mkText;
            paint(3, TMarkupRole::CData);
        } else {
            paint(1, TMarkupRole::CData);
        }
        return;
    case mkInstruction:
        if (rest.starts_with("?>")) {
            st.Markup = mkText;
            paint(2, TMarkupRole::Instruction);
        } else {
            paint(1, TMarkupRole::Instruction);
        }
        return;
    default: // mkDeclaration
        if (c == '>')
            st.Markup = mkText;
        paint(1, TMarkupRole::Declaration);
        return;
    }
}

} // namespace

// Bits 0-1 hold the range, 2 the red marker, 3-6 the markup, 7-9 the CSS place, 10-12 its flags,
// 13-16 the depth and 17-19 the script. An embedded style sheet inside a declaration block gives 1
// + (3 << 7) = 385. With 20 bits in use the result is never negative, and a default state packs to
// 0. Unpack has to mirror any change, and a field that outgrows its mask would lose its high bits.
std::int32_t TStyleState::Pack() const
{
    std::uint32_t packed = (Range & 3u) | (RedMarker ? 4u : 0u) | ((Markup & 15u) << 3) | ((CSS & 7u) << 7)
                         | ((CSSFlags & 7u) << 10) | ((CSSDepth & 15u) << 13) | ((JS & 7u) << 17);
    return static_cast<std::int32_t>(packed);
}

TStyleState TStyleState::Unpack(std::int32_t value)
{
    const auto packed = static_cast<std::uint32_t>(value);
    TStyleState state;
    state.Range = static_cast<std::uint8_t>(packed & 3u);
    state.RedMarker = (packed & 4u) != 0;
    state.Markup = static_cast<std::uint8_t>((packed >> 3) & 15u);
    state.CSS = static_cast<std::uint8_t>((packed >> 7) & 7u);
    state.CSSFlags = static_cast<std::uint8_t>((packed >> 10) & 7u);
    state.CSSDepth = static_cast<std::uint8_t>((packed >> 13) & 15u);
    state.JS = static_cast<std::uint8_t>((packed >> 17) & 7u);
    return state;
}

// The declaration block counts for CSS only; HTML and XML start from the default state, in text.
TStyleState TCodeStyler::StartState() const
{
    TStyleState state;
    if (m_language == TCodeLanguage::clCSS && m_declarationBlock)
        state.CSS = ccProperty;
    if (m_language == TCodeLanguage::clJavaScript)
        state.Range = rgScript;
    return state;
}

// The styles buffer needs room for line.size() bytes. An empty line writes nothing and returns the
// state as it came.
TStyleState TCodeStyler::StyleLine(std::string_view line, TStyleState state, std::uint8_t *styles) const
{
    TScan scan{line, styles, state, m_language == TCodeLanguage::clXML};
    const bool script = m_language == TCodeLanguage::clJavaScript;
    while (scan.I < line.size()) {
        // A CSS text never looks at Range, while in HTML and XML the range is read anew after each
        // step, since a start or end tag may change it within the line.
        if (m_language == TCodeLanguage::clCSS)
            StepCSS(scan, false);
        else if (state.Range == rgCSS)
            StepCSS(scan, true);
        else if (state.Range == rgScript || script)
            StepScript(scan);
        else
            StepMarkup(scan);
        if (script)
            state.Range = rgScript; // a script alone has no end tag to leave by
    }
    return state;
}

void TCodeStyler::StyleText(std::string_view text, std::uint8_t *styles) const
{
    TStyleState state = StartState();
    std::size_t start = 0;
    while (start < text.size()) {
        // The line feed stays with its line, because strings left open are ended by it. Passing
        // single lines matters: script line comments and PaintThrough run to the end of the view
        // they get. For "a\nb" the pieces are bytes 0-1 and byte 2, and styles moves along by the
        // same start.
        const std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        state = StyleLine(text.substr(start, next - start), state, styles + start);
        start = next;
    }
}

} // namespace vemora
