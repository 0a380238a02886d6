/*
 * Checks TCodeStyler by colouring short texts and comparing the style bytes at chosen places.
 * Styles colours a whole text and StyleOf looks up the style where a fragment begins. One test
 * also colours line by line, handing the packed state from each line to the next, and the last
 * test packs and unpacks such a state by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/code/codestyler.h"

namespace vemora {
namespace {

std::vector<std::uint8_t> Styles(const TCodeStyler &styler, std::string_view text)
{
    // The filler shows up in the result wherever the styler leaves a byte unwritten.
    std::vector<std::uint8_t> styles(text.size(), 0xFF);
    styler.StyleText(text, styles.data());
    return styles;
}

// The style of the first byte of the first occurrence of what after from.
std::uint8_t StyleOf(const TCodeStyler &styler, std::string_view text, std::string_view what, std::size_t from = 0)
{
    const std::size_t at = text.find(what, from);
    EXPECT_NE(at, std::string_view::npos) << what;
    // EXPECT_NE lets the test go on after a failure, so a missing fragment must not be used as an
    // index.
    return at == std::string_view::npos ? 0xFF : Styles(styler, text)[at];
}

TEST(CodeStyler, EmbeddedStyleSheetAndScriptInHtml)
{
    const std::string page = "<html><head>\n<style type=\"text/css\">\np { color: red; }\n</style>\n"
                             "<script>\nvar x = 'a'; // note\n</script>\n<SCRIPT type=\"module\">if (x) {}</SCRIPT>\n"
                             "</head><body class=\"b\">&amp; text<!-- c --></body></html>";
    const TCodeStyler html(TCodeLanguage::clHTML);
    struct Row
    {
        const char *What;
        std::uint8_t Style;
    };
    // Each fragment is found at its first, case-sensitive occurrence, so its spelling chooses the
    // place: " text" needs its space, or it would hit type="text/css". The bare script tag is
    // expected in red and those with attributes in maroon, with each closing tag checked like its
    // opening one.
    const Row rows[] = {
        {"<style", csMarkerMaroon},  {"p {", csCSSSelector},   {"color", csCSSProperty},
        {"red", csCSSValue},         {"</style>", csMarkerMaroon}, {"<script>", csMarkerRed},
        {"var", csJSKeyword},        {"x =", csJSIdentifier},  {"'a'", csJSString},
        {"// note", csJSComment},    {"</script>", csMarkerRed}, {"<SCRIPT", csMarkerMaroon},
        {"if", csJSKeyword},         {"body", csHTMLTag},      {"class", csHTMLAttribute},
        {"\"b\"", csHTMLValue},      {"&amp;", csHTMLEntity},  {" text", csHTMLText},
        {"<!-- c", csHTMLComment},   {"html>", csHTMLTag},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.What);
        EXPECT_EQ(StyleOf(html, page, row.What), row.Style);
    }
}

TEST(CodeStyler, DeclarationBlockMode)
{
    // There are no braces here: with the second argument true the text is read as the inside of a
    // block, and with false the same first word is a selector.
    const std::string text = "color: red ! important; /* c */";
    EXPECT_EQ(StyleOf(TCodeStyler(TCodeLanguage::clCSS, true), text, "color"), csCSSProperty);
    EXPECT_EQ(StyleOf(TCodeStyler(TCodeLanguage::clCSS, true), text, "red"), csCSSValue);
    EXPECT_EQ(StyleOf(TCodeStyler(TCodeLanguage::clCSS, true), text, "! important"), csCSSImportant);
    EXPECT_EQ(StyleOf(TCodeStyler(TCodeLanguage::clCSS, false), text, "color"), csCSSSelector);
}

TEST(CodeStyler, CssBlocksNumbersAndStrings)
{
    // The blocks nest two deep and two bare braces close them. The brace in quotes is part of a
    // string and must not count as a third.
    const std::string sheet = "@media print {\n  a:hover { margin: 10px -2em; content: \"}\" }\n}\nb { c: d }";
    const TCodeStyler css;
    EXPECT_EQ(StyleOf(css, sheet, "@media"), csCSSAtRule);
    EXPECT_EQ(StyleOf(css, sheet, "a:hover"), csCSSSelector);
    EXPECT_EQ(StyleOf(css, sheet, "10px"), csCSSNumber);
    EXPECT_EQ(StyleOf(css, sheet, "-2em"), csCSSNumber);
    EXPECT_EQ(StyleOf(css, sheet, "\"}\""), csCSSString);
    EXPECT_EQ(StyleOf(css, sheet, "b {"), csCSSSelector); // the @media block closed
    EXPECT_EQ(StyleOf(css, sheet, "c:"), csCSSProperty);
}

TEST(CodeStyler, LinesCarryTheirState)
{
    // Coloured line by line from packed states, as the editor does, the result is the same
    // as for the whole text at once.
    const std::string text = "<p title='a\nb'>x<!-- c\nd -->\n<style>\n/* e\nf */ g {\nh: i }\n</style><script>/*\n*/</script>";
    // The text is mostly markup, yet it goes through the CSS styler too: only the agreement of
    // both ways of colouring matters here.
    for (const TCodeLanguage language : {TCodeLanguage::clHTML, TCodeLanguage::clXML, TCodeLanguage::clCSS}) {
        const TCodeStyler styler(language);
        const std::vector<std::uint8_t> whole = Styles(styler, text);
        std::vector<std::uint8_t> lines(text.size(), 0xFF);
        std::int32_t state = styler.StartState().Pack();
        for (std::size_t start = 0; start < text.size();) {
            // A line includes its newline. In the last line find gives npos, the minimum takes the
            // final byte instead, and end becomes the text's size: "ab\ncd" gives the ends 3 and
            // 5.
            const std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
            // Only what fits in the packed number passes to the next line, so a field lost in
            // packing shows as a difference.
            state = styler.StyleLine(text.substr(start, end - start), TStyleState::Unpack(state), lines.data() + start)
                        .Pack();
            start = end;
        }
        EXPECT_EQ(lines, whole);
    }
    // Two equal results could both be wrong, so four line starts are checked by name. Each depends
    // on the line before: an open attribute value, an HTML comment, a CSS comment and a
    // declaration block.
    EXPECT_EQ(StyleOf(TCodeStyler(TCodeLanguage::clHTML), text, "b'"), csHTMLValue);
    EXPECT_EQ(StyleOf(TCodeStyler(TCodeLanguage::clHTML), text, "d -->"), csHTMLComment);
    EXPECT_EQ(StyleOf(TCodeStyler(TCodeLanguage::clHTML), text, "f */"), csCSSComment);
    EXPECT_EQ(StyleOf(TCodeStyler(TCodeLanguage::clHTML), text, "h:"), csCSSProperty);
}

TEST(TStyleState, PacksEveryField)
{
    // No field is left at zero, so one that Pack drops makes the round trip fail.
    const TStyleState state{.Range = 2, .RedMarker = true, .Markup = 10, .CSS = 4, .CSSFlags = 5, .CSSDepth = 15, .JS = 4};
    EXPECT_EQ(TStyleState::Unpack(state.Pack()), state);
    EXPECT_EQ(TStyleState::Unpack(0), TStyleState{});
}

} // namespace
} // namespace vemora
