#include <gtest/gtest.h>

#include "core/text/cssparser.h"
#include "core/text/declarationtext.h"

namespace vemora {
namespace {

// The tokens of a text as "kind:text" lines, read as the reader reads a style sheet: rules
// at the top, declarations inside blocks.
std::string Tokens(std::string_view text)
{
    TCSSParser parser(text);
    std::string out;
    int depth = 0;
    for (;;) {
        parser.SetContext(depth == 0 ? TScanContext::scTopLevel : TScanContext::scDeclarations);
        if (!parser.Next())
            break;
        if (parser.TokenKind() == tkOpenBlock)
            ++depth;
        else if ((parser.TokenKind() == tkCloseText || parser.TokenKind() == tkCloseEmpty) && !parser.AtEnd() && depth > 0)
            --depth;
        out += std::to_string(parser.TokenKind()) + ':';
        out += parser.TokenText();
        out += '\n';
    }
    return out;
}

TEST(TCSSParser, CutsAtDelimitersCommentsAndMarkers)
{
    struct Row { const char *text; const char *tokens; };
    const Row rows[] = {
        {"a{color:red}", "0:a\n2:color:red\n3:\n"},
        {"a { }", "0:a\n3:\n3:\n"},
        {"color: /* c */ red;", "4:/* c */\n2:color:  red;\n"},
        {"a{color: /* c */ red;}", "0:a\n4:/* c */\n1:color:  red\n3:\n3:\n"},
        {"a /* x */ { }", "4:/* x */\n0:a\n3:\n3:\n"},
        {"/*/ b */", "4:/*/ b */\n3:\n"},
        // A list of rules: ";" ends only an at-rule statement, "}" closes nothing, and the
        // markers count only between rules.
        {".a; .b { c: d }", "0:.a; .b\n2:c: d\n3:\n"},
        {"} .a { c: d }", "0:} .a\n2:c: d\n3:\n"},
        {".x-->.y {}", "0:.x-->.y\n3:\n3:\n"},
        {"color: red; margin: 0", "2:color: red; margin: 0\n"},
        // Comments that would join the bytes on their two sides stay in the text.
        {"@media/*c*/print{}", "0:@media/*c*/print\n3:\n3:\n"},
        {"a{margin:1px/**/2px}", "0:a\n2:margin:1px/**/2px\n3:\n"},
        {"a { b: /* c */ d }", "0:a\n4:/* c */\n2:b:  d\n3:\n"},
        {"a{b:c/**/(d)}", "0:a\n2:b:c/**/(d)\n3:\n"}, // cut out, "c(" would be a function
        // Comments side by side are judged by what follows the last of them.
        {"a{b:c/*1*//*2*/\n}", "0:a\n4:/*1*/\n4:/*2*/\n2:b:c\n3:\n"},
        {"a{b:1px/*1*//*2*/2px}", "0:a\n2:b:1px/*1*//*2*/2px\n3:\n"},
        {"a /* open", "2:a\n4:/* open\n3:\n"}, // a comment that never ends comes last
        {"<!-- a{} -->", "5:\n0:a\n3:\n5:\n3:\n"},
        {"@charset \"x\"; @import \"y\";", "1:@charset \"x\"\n1:@import \"y\"\n3:\n"},
        {"", "3:\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Tokens(row.text), row.tokens);
    }
}

TEST(TCSSParser, StringsParenthesesAndEscapesAreOpaque)
{
    struct Row { const char *text; const char *tokens; };
    const Row rows[] = {
        {"a{b:url(data:x;base64,{}/*)}", "0:a\n2:b:url(data:x;base64,{}/*)\n3:\n"},
        {"a{b:url( 'x;y' )}", "0:a\n2:b:url( 'x;y' )\n3:\n"},
        {"a{b:url(it's;x)}", "0:a\n2:b:url(it's;x)\n3:\n"},
        {"a{b:url('a)b');c:d}", "0:a\n1:b:url('a)b')\n2:c:d\n3:\n"},
        {"a{b:url(\"a)b\");c:d}", "0:a\n1:b:url(\"a)b\")\n2:c:d\n3:\n"},
        {"a[title=\"x;}{ /*\"]{}", "0:a[title=\"x;}{ /*\"]\n3:\n3:\n"},
        {"a{content:'a\\';b'}", "0:a\n2:content:'a\\';b'\n3:\n"},
        {".a\\{b{c:d}", "0:.a\\{b\n2:c:d\n3:\n"},
        {".w-\\(1\\){c:d}", "0:.w-\\(1\\)\n2:c:d\n3:\n"},
        {"a{b:calc((1px + 2px) * 3);c:d}", "0:a\n1:b:calc((1px + 2px) * 3)\n2:c:d\n3:\n"},
        // Blocks in a custom property and brackets anywhere are part of the value.
        {"a{--x: {}; color: red}", "0:a\n1:--x: {}\n2:color: red\n3:\n"},
        {"a{--w: [a;b]; c: d}", "0:a\n1:--w: [a;b]\n2:c: d\n3:\n"},
        {"a{b: f(/* ) */ x); c: d}", "0:a\n1:b: f(/* ) */ x)\n2:c: d\n3:\n"},
        // A backslash before CR LF continues the string.
        {"a{content:\"a\\\r\nb;\";c:d}", "0:a\n1:content:\"a\\\r\nb;\"\n2:c:d\n3:\n"},
        // The end of the text closes an open string.
        {".a { content: \"x", "0:.a\n2:content: \"x\n"},
        // A string ends at a line end, as CSS reads it, so one stray quote costs one line;
        // the line end stays with the text it closes.
        {"a{content:\"x\n;b:c}", "0:a\n1:content:\"x\n\n2:b:c\n3:\n"},
        // An unclosed parenthesis runs to the end: nothing after it is lost, it is kept in
        // the one token.
        {"a{b:c(;d}e{}", "0:a\n2:b:c(;d}e{}\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Tokens(row.text), row.tokens);
    }
}

TEST(TCSSParser, NulIsAnOrdinaryCharacter)
{
    const std::string text("a\0b{c:\0}", 8);
    EXPECT_EQ(Tokens(text), std::string("0:a\0b\n2:c:\0\n3:\n", 15));
}

// A declaration splits at its first colon outside strings, brackets, comments and escapes,
// wherever that stands against the sixteen bytes the scan looks at at once; whether it has
// one at all is told with the parts.
TEST(DeclarationText, SplitsAtTheFirstColonThatCounts)
{
    struct TCase
    {
        std::string_view Text, Name, Value;
        bool Colon;
    };
    const TCase cases[] = {
        {"color: red", "color", "red", true},
        {"--x", "--x", "", false},
        {"--x:", "--x", "", true},
        {": red", ": red", "", true},
        {"a\\:b: c", "a\\:b", "c", true},
        {"background-image-long-name: url(a:b)", "background-image-long-name", "url(a:b)", true},
        {"content\\\"is-long-enough-for-a-step:x", "content\\\"is-long-enough-for-a-step", "x", true},
        {"[grid-area-name-long:x]", "[grid-area-name-long:x]", "", false},
        {"a/* the: comment */b: c", "a/* the: comment */b", "c", true},
        {"sixteen-bytes-ab:c", "sixteen-bytes-ab", "c", true},
    };
    for (const TCase &c : cases) {
        std::string_view name;
        std::string_view value;
        EXPECT_EQ(SplitDeclarationView(c.Text, name, value), c.Colon) << c.Text;
        EXPECT_EQ(name, c.Name) << c.Text;
        EXPECT_EQ(value, c.Value) << c.Text;
        EXPECT_EQ(DeclarationHasColon(c.Text), c.Colon) << c.Text;
    }
}

} // namespace
} // namespace vemora
