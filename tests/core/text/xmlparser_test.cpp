/*
 * Checks a forgiving tag scanner and the entity functions on exact tables, broken input and real
 * documents. The scanner is driven by NextTag, and each other query describes the tag it stopped
 * at together with the text up to the next one. The central rule is that the TagAndText pieces,
 * joined in order, give the input back byte for byte, however malformed it is. ExpectScansBack
 * checks that rule for fixed, random and corpus texts, while the tables pin down names,
 * attributes, marks and decoding errors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/text/xmlparser.h"

namespace vemora {
namespace {

using namespace std::string_literals;

// One line per tag: kind, TagName, and the FullName when it differs.
std::string Tags(std::string_view text)
{
    TXMLParser parser(text);
    std::string out;
    while (parser.NextTag()) {
        out += std::to_string(parser.TagKind()) + ":" + std::string(parser.TagName());
        // TagName drops the last colon and what follows it: "a:b:c" gives "a:b", so the row reads
        // "a:b(a:b:c)".
        if (parser.FullName() != parser.TagName())
            out += "(" + std::string(parser.FullName()) + ")";
        out += " ";
    }
    return out;
}

// Scans text to the end, asking for everything a caller may ask for, and checks that the
// tags put together give the text back and that every attribute lies inside its tag.
void ExpectScansBack(std::string_view text)
{
    TXMLParser parser(text);
    std::string joined;
    std::size_t tags = 0;
    while (parser.NextTag()) {
        // A tag takes at least one byte, so more tags than bytes means the scanner is standing
        // still; without this limit such a fault would loop forever.
        ASSERT_LE(++tags, text.size()) << "no progress";
        const std::string_view tag = parser.TagText();
        ASSERT_EQ(parser.TagAndText().substr(0, tag.size()), tag);
        for (const TXMLAttribute &attribute : parser.Attributes()) {
            // These are pointer comparisons, so names and values have to be views into the scanned
            // text; copies would fail here even with the right characters.
            EXPECT_GE(attribute.Name.data(), tag.data());
            EXPECT_LE(attribute.Value.data() + attribute.Value.size(), tag.data() + tag.size());
        }
        (void)parser.TrimmedText();
        joined += parser.TagAndText();
    }
    // The sizes are compared first because a failure then shows two numbers, while the check of
    // the contents prints neither text.
    EXPECT_EQ(joined.size(), text.size());
    EXPECT_TRUE(joined == text);
}

// The digit is the tag's kind: 0 opens, 1 closes, 2 closes itself, 3 starts with "!" and 4 with
// "?". A slash at the end wins over one at the start, so "</p/>" is 2 with the name "/p". The
// first byte of the text is dropped as if it were "<", which is why "ab<p>" gives the name "b<p".
TEST(XMLParser, KindAndNameOfEachTag)
{
    struct Row { const char *text; const char *tags; };
    const Row rows[] = {
        {"<p class=x>a</p><br/><br /><!-- c --><!DOCTYPE html><?xml version=\"1.0\"?>",
         "0:p 1:p 2:br 2:br 3:-- 3:DOCTYPE 4:xml "},
        {"<svg:style><a:b:c/></svg:style>", "0:svg(svg:style) 2:a:b(a:b:c) 1:svg(svg:style) "},
        // The first tag starts at the first byte, whatever stands there.
        {"ab<p>c<i>", "0:b<p 0:i "},
        {"\n<html>", "0:<html "},
        // A byte of code 33 or less ends the name: tab, newline, "!".
        {"<p\tid=1><q\n><a!b>", "0:p 0:q 0:a "},
        {"</p/><></>", "2:/p 0: 2: "},
        // No ">": the tag runs to the end; a lone "<" is a tag without a name.
        {"<p><a href=\"x", "0:p 0:a "},
        {"<p><", "0:p 0: "},
        {"<!", "3: "},
        {"", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Tags(row.text), row.tags);
    }
}

TEST(XMLParser, TextAroundTheTags)
{
    const std::string text = "<head><style type=\"text/css\">\n a { } \n</style> &lt;b&gt; </head>";
    TXMLParser parser(text);
    // Before the first NextTag there is no current tag, yet the queries may be called and give
    // empty results.
    EXPECT_EQ(parser.TagKind(), tgNone);
    EXPECT_EQ(parser.TagAndText(), "");
    EXPECT_EQ(parser.TagName(), "");

    ASSERT_TRUE(parser.NextTag());
    ASSERT_TRUE(parser.NextTag());
    EXPECT_EQ(parser.TagText(), "<style type=\"text/css\">");
    EXPECT_EQ(parser.TagInner(), "style type=\"text/css\"");
    EXPECT_EQ(parser.RawTextAfter(), "\n a { } \n");
    EXPECT_EQ(parser.TrimmedText().Text, "a { }");
    // The first mark goes behind "<style ...>" and the second, set after the next NextTag, in
    // front of "</style>", so the text between them is the style's content without either tag.
    parser.MarkAfterTag();

    ASSERT_TRUE(parser.NextTag());
    EXPECT_EQ(parser.TagKind(), tgEnd);
    parser.MarkBeforeTag();
    EXPECT_EQ(parser.TextBetweenMarks(), "\n a { } \n");
    EXPECT_EQ(parser.TagAndText(), "</style> &lt;b&gt; ");
    // Decoding keeps the blanks around the text, whereas TrimmedText both decodes and trims: "
    // &lt;b&gt; " becomes " <b> " here and "<b>" below.
    EXPECT_EQ(parser.DecodedTextAfter().Text, " <b> ");
    EXPECT_EQ(parser.TrimmedText().Text, "<b>");
    EXPECT_EQ(parser.TagStart(), text.find("</style>"));

    ASSERT_TRUE(parser.NextTag());
    EXPECT_EQ(parser.RawTextAfter(), "");
    // Asked twice because reaching the end has to be a lasting state; another call must not start
    // over.
    EXPECT_FALSE(parser.NextTag());
    EXPECT_FALSE(parser.NextTag());
}

TEST(XMLParser, AttributeValues)
{
    // The tag and the value are std::string, not char pointers, so that the last row keeps the
    // characters behind its zero byte.
    struct Row { std::string tag; const char *name; std::string value; };
    const Row rows[] = {
        {"<link href=a.css>", "href", "a.css"},
        {"<link href=\"a b.css\">", "href", "a b.css"},
        {"<link href='a\"b'>", "href", "a\"b"},
        {"<link href = \"a.css\" >", "href", "a.css"},
        {"<link HREF=a.css>", "href", "a.css"},
        {"<input checked value=1>", "checked", ""},
        {"<input checked value=1>", "value", "1"},
        {"<a href=>", "href", ""},
        {"<a x=1 x=2>", "x", "1"},
        {"<a =x>", "x", ""},
        {"<a b==c>", "b", "c"},
        {"<a b=c=d>", "c", "d"},
        {"<br class=x/>", "class", "x"},
        {"<p title=\"a>b\">", "title", "a"},   // the tag ends at the first ">"
        {"<p title=\"open>", "title", "open"}, // the quote ends with the tag
        {"<p title='x", "title", "x"},         // and so does the text
        {"<p a=&amp;>", "a", "&amp;"},         // values stay raw
        {"<?xml-stylesheet type=\"text/css\" href=\"s.css\"?>", "href", "s.css"},
        {"<p id=\"a\0b\">"s, "id", "a\0b"s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        TXMLParser parser(row.tag);
        ASSERT_TRUE(parser.NextTag());
        // A name without a value gives an empty string, and so does an absent one, so the result
        // does not tell the two apart. Of two equal names the first wins: "x=1 x=2" gives "1".
        EXPECT_EQ(parser.Attribute(row.name), row.value);
    }

    TXMLParser parser("<a b=\"c d\" e=f g>");
    ASSERT_TRUE(parser.NextTag());
    // The pieces are names and values in order, without the tag's name and without quotes. The
    // bare "g" is a piece but has no "=", so Attributes holds just the pairs of b and e.
    const std::vector<std::string_view> pieces(parser.AttributePieces().begin(),
                                               parser.AttributePieces().end());
    EXPECT_EQ(pieces, (std::vector<std::string_view>{"b", "c d", "e", "f", "g"}));
    ASSERT_EQ(parser.Attributes().size(), 2u);
    EXPECT_EQ(parser.Attributes()[1].Name, "e");
    EXPECT_EQ(parser.Attributes()[1].Value, "f");
}

TEST(XMLParser, CaseSensitiveAttributeNames)
{
    TXMLParser parser("<?xml-stylesheet TYPE=\"text/css\" type=x ?>");
    ASSERT_TRUE(parser.NextTag());
    EXPECT_EQ(parser.Attribute("type"), "text/css");
    // The setting also affects lookups in the tag already read. Ignoring case, "type" meets TYPE
    // first and gives "text/css"; with case it skips to the second attribute, and "Type" matches
    // neither.
    parser.SetCaseSensitive(true);
    EXPECT_EQ(parser.Attribute("type"), "x");
    EXPECT_EQ(parser.Attribute("Type"), "");
}

TEST(XMLParser, AnyBytesComeBackWhole)
{
    const std::string rows[] = {
        "",
        "plain text without tags",
        "<",
        ">",
        "<<<>>>",
        "<p>a\0b<q x=\"\0\">\0"s,
        "<a href=\"unterminated><b c='d>e",
        "\xff\xfe<\x80\x81 \xc3=\"\xa9\">\xed\xa0\x80",
        "<a\r\nb\r\n=\r\nc>\r\n</a>\r\n",
    };
    for (const std::string &row : rows) {
        SCOPED_TRACE(row);
        ExpectScansBack(row);
    }

    // Random texts over the bytes that matter to the scanner.
    const std::string alphabet = "<>/!?='\" \t\r\nab:&#;\0\xff"s;
    // The fixed seed makes mt19937 give the same texts on each run, so the number in the trace is
    // enough to reproduce a failure. Lengths run from 0 to 199, the empty text included.
    std::mt19937 random(20240601);
    for (int i = 0; i < 300; ++i) {
        std::string text(random() % 200, ' ');
        for (char &c : text)
            c = alphabet[random() % alphabet.size()];
        SCOPED_TRACE(i);
        ExpectScansBack(text);
    }
}

TEST(XMLParser, CorpusDocumentsComeBackWhole)
{
    namespace fs = std::filesystem;
    int files = 0;
    for (const char *folder : {"html", "markup"}) {
        const fs::path path = fs::path(VEMORA_CORPUS) / folder;
        std::error_code code;
        // With an error code, a folder that cannot be opened gives an empty loop instead of an
        // exception; the count after the loops catches the case where neither folder yields a
        // document.
        for (const fs::directory_entry &entry : fs::directory_iterator(path, code)) {
            const TFileText file = LoadTextFile(entry.path().string());
            ASSERT_TRUE(file.Ok()) << file.Error;
            SCOPED_TRACE(entry.path().string());
            ExpectScansBack(file.Text);
            ++files;
        }
    }
    if (files == 0)
        FAIL() << "no markup documents in " << VEMORA_CORPUS;
}

TEST(Entities, EncodeTouchesOnlyFourCharacters)
{
    EXPECT_EQ(EncodeEntities("a \"b\" & <c> 'd' \xe9"), "a &quot;b&quot; &amp; &lt;c&gt; 'd' \xe9");

    // The round trip includes the zero byte, control characters and bytes above 127, which are not
    // valid UTF-8 in this order, so neither function may stop at or alter them.
    std::string everyByte;
    for (int c = 0; c < 256; ++c)
        everyByte += static_cast<char>(c);
    const TDecodedText back = DecodeEntities(EncodeEntities(everyByte));
    ASSERT_TRUE(back.Ok()) << back.Error;
    EXPECT_EQ(back.Text, everyByte);
}

TEST(Entities, Decode)
{
    // Positions count from 1 in the encoded text and point at the "&": in the last row "ok &amp; "
    // takes nine bytes, so the error is at 10. The quoted entity is cut at 16 characters. A
    // failure leaves the decoded text empty, even if earlier entities were fine. 1114112 is the
    // first number past Unicode's range and 55296 the first surrogate.
    struct Row { std::string text; std::string decoded; std::string error; };
    const Row rows[] = {
        {"Shorthands &amp; more", "Shorthands & more", ""},
        {"&lt;&gt;&quot;&amp;amp;", "<>\"&amp;", ""},
        {"&#65;&#0066;&#9;", "AB\t", ""},
        {"&#0;", "\0"s, ""},
        {"&#233; &#8364;", "\xc3\xa9 \xe2\x82\xac", ""},
        {"x &nbsp; y", "", "Invalid HTML encoded character (&nbsp;) at position 3"},
        {"a&b c", "", "Invalid HTML encoded character (&b) at position 2"},
        {"&", "", "Invalid HTML encoded character (&) at position 1"},
        {"&amp", "", "Invalid HTML encoded character (&amp) at position 1"},
        {"&AMP;", "", "Invalid HTML encoded character (&AMP;) at position 1"},
        {"&#;", "", "Invalid HTML encoded character (&#;) at position 1"},
        {"&#x41;", "", "Invalid HTML encoded character (&#x41;) at position 1"},
        {"&#1114112;", "", "Invalid HTML encoded character (&#1114112;) at position 1"},
        {"&#55296;", "", "Invalid HTML encoded character (&#55296;) at position 1"},
        {"ok &amp; &bogus-and-very-long-name;", "",
         "Invalid HTML encoded character (&bogus-and-very-) at position 10"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const TDecodedText result = DecodeEntities(row.text);
        EXPECT_EQ(result.Text, row.decoded);
        EXPECT_EQ(result.Error, row.error);
    }
}

} // namespace
} // namespace vemora
