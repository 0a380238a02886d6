#pragma once

#include <cstdint>
#include <string_view>

#include "core/code/codeview.h"

namespace vemora {

// Styles of the code view, one byte per text byte. Every language has its own numbers so
// that the view gives each the colours of its own highlighter.
enum TCodeStyle : std::uint8_t {
    csDefault = 0,
    csCSSSelector = 1,
    csCSSProperty = 2,
    csCSSValue = 3,
    csCSSNumber = 4,
    csCSSComment = 5,
    csCSSSymbol = 6,
    csCSSAtRule = 7,
    csCSSString = 8,
    csCSSImportant = 9,
    csHTMLText = 11,
    csHTMLTag = 12,
    csHTMLAttribute = 13,
    csHTMLValue = 14,
    csHTMLComment = 15,
    csHTMLSymbol = 16,
    csHTMLEntity = 17,
    csHTMLDeclaration = 18,
    csXMLText = 21,
    csXMLElement = 22,
    csXMLAttribute = 23,
    csXMLValue = 24,
    csXMLComment = 25,
    csXMLSymbol = 26,
    csXMLCData = 27,
    csXMLInstruction = 28,
    csJSDefault = 31,
    csJSKeyword = 32,
    csJSIdentifier = 33,
    csJSNumber = 34,
    csJSString = 35,
    csJSComment = 36,
    csJSSymbol = 37,
    csMarkerMaroon = 40, // the tags around an embedded style sheet or script
    csMarkerRed = 41,    // the tags around a plain "<script>"
};
constexpr int kCodeStyleCount = 42;

// Where the colouring stands at the end of a line, so that a later line can be coloured
// without going back to the start. Packed into an int for the editor's line states.
struct TStyleState
{
    std::uint8_t Range = 0;   // 0 the text's own language, 1 an embedded style sheet, 2 an embedded script
    bool RedMarker = false;   // the range started with a plain "<script>"
    std::uint8_t Markup = 0;  // where a markup scan stands (in text, a tag, a value, a comment, ...)
    std::uint8_t CSS = 0;     // where a CSS scan stands (selector, at-rule, property, value)
    std::uint8_t CSSFlags = 0; // inside a comment or a string
    std::uint8_t CSSDepth = 0; // open blocks of rules (@media and its kin)
    std::uint8_t JS = 0;      // where a script scan stands (code, comment, string)

    std::int32_t Pack() const;
    static TStyleState Unpack(std::int32_t packed);
    bool operator==(const TStyleState &) const = default;
};

// The colouring of the code view: CSS, HTML with the style sheets and scripts inside it,
// XML, each line by line. Embedded ranges start at a "style" or "script" start tag (any
// case, with or without attributes, on one line; a script tag that closes itself holds
// nothing) and end at the matching end tag. The declaration-block mode starts a CSS text
// inside a declaration block, so 'color: red' is a property and not a selector.
class TCodeStyler
{
public:
    TCodeStyler(TCodeLanguage language = TCodeLanguage::clCSS, bool declarationBlock = false)
        : m_language(language), m_declarationBlock(declarationBlock)
    {
    }

    TCodeLanguage Language() const { return m_language; }
    bool DeclarationBlock() const { return m_declarationBlock; }
    TStyleState StartState() const;
    // Colours one line (with its line end) that starts in state; writes one style per byte
    // into styles and returns the state at the line's end.
    TStyleState StyleLine(std::string_view line, TStyleState state, std::uint8_t *styles) const;
    // Colours a whole text from its start.
    void StyleText(std::string_view text, std::uint8_t *styles) const;

private:
    TCodeLanguage m_language;
    bool m_declarationBlock;
};

} // namespace vemora
