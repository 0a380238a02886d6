/*
 * Checks that the settings reach the HTML Tidy library under the right option names, and that a
 * page's text comes back from it undamaged. Some tests create a TTidyDocument, hand it settings
 * through SetOptions and read single options back by name. Others call TidyText, which runs the
 * whole job and returns Text or Error, and then look at the same document for the options the run
 * left in it. Options can be set and read only after Create has succeeded, directly or through
 * TidyText.
 */
#include <gtest/gtest.h>

#include "core/code/tidydocument.h"
#include "core/model/cssdata.h"

namespace vemora {
namespace {

// What the library says for a value we set: "1"/"0" come back as "yes"/"no".
std::string Expected(const std::string &value)
{
    // Only the text decides, not the option's type: a numeric option set to 0 or 1 would be
    // expected as "no" or "yes" too. The settings compared through this function therefore use
    // other numbers, such as 3 and 100.
    return value == "1" ? "yes" : value == "0" ? "no" : value;
}

TEST(TidyDocument, OptionsReachTheLibrary)
{
    TTidySettings settings;
    settings.Indent = true;
    settings.AutoIndent = true;
    settings.IndentSpaces = 3;
    settings.IndentAttributes = true;
    settings.Wrap = true;
    settings.WrapColumn = 100;
    settings.Clear.Declaration = "strict";
    settings.Clear.DropComments = true;
    settings.Clear.UppercaseSelectors = true;
    settings.Clear.TypeXHTML = true;
    // Each encoding gets a document of its own, so an option set in the first turn can't pass for
    // one set in the second.
    for (const bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8);
        TTidyDocument document;
        ASSERT_EQ(document.Create(), "");
        document.SetOptions(settings, nkHTMLFile, utf8);
        // This loop proves that what the list holds arrives, but not that the list is complete.
        // The fixed values below it catch an option the list leaves out or gets wrong.
        for (const auto &[name, value] : TidyOptionList(settings, nkHTMLFile, utf8)) {
            SCOPED_TRACE(name);
            EXPECT_EQ(document.OptionValue(name), Expected(value));
        }
        EXPECT_EQ(document.OptionValue("indent"), "auto");
        EXPECT_EQ(document.OptionValue("indent-spaces"), "3");
        EXPECT_EQ(document.OptionValue("wrap"), "100");
        EXPECT_EQ(document.OptionValue("doctype"), "strict");
        // The kind of the file decides this: an HTML file isn't read as XML even with TypeXHTML
        // on.
        EXPECT_EQ(document.OptionValue("input-xml"), "no");
        EXPECT_EQ(document.OptionValue("add-xml-decl"), "no");
        EXPECT_EQ(document.OptionValue("alt-text"), "info");
    }
}

TEST(TidyDocument, UncheckedIndentSetsNeitherIndentOption)
{
    // Indent is left alone while both settings that depend on it are filled in. The 7 differs from
    // the library's 2, so a leak would show.
    TTidySettings settings;
    settings.IndentSpaces = 7;
    settings.AutoIndent = true;
    TTidyDocument document;
    ASSERT_EQ(document.Create(), "");
    document.SetOptions(settings, nkHTMLFile, true);
    EXPECT_EQ(document.OptionValue("indent"), "no");
    EXPECT_EQ(document.OptionValue("indent-spaces"), "2"); // the library's own default
    // Tidy takes a wrap of 0 as no wrapping at all, so long lines stay whole when wrapping isn't
    // asked for.
    EXPECT_EQ(document.OptionValue("wrap"), "0");
}

TEST(TidyDocument, SvgIsParsedAsXml)
{
    TTidySettings settings; // "XML" of the clear options is off
    TTidyDocument document;
    // No Create comes first here, as TidyText prepares the document itself. The caller passes the
    // document in so that its options can be read afterwards.
    const TTidyResult result = TidyText(
        document, "<svg xmlns=\"http://www.w3.org/2000/svg\"><linearGradient id=\"g\"/><rect/></svg>", settings, nkSVGFile);
    ASSERT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(document.OptionValue("input-xml"), "yes");
    EXPECT_EQ(document.OptionValue("add-xml-decl"), "yes");
    EXPECT_EQ(document.OptionValue("add-xml-space"), "yes");
    // An HTML parse would have lower-cased the element and dropped what it does not know.
    EXPECT_NE(result.Text.find("<linearGradient id=\"g\""), std::string::npos) << result.Text;
    EXPECT_NE(result.Text.find("<?xml"), std::string::npos) << result.Text;
}

// Tidy's "omit" drops the document type, which would put the page into quirks mode.
TEST(TidyDocument, TheDocumentTypeStays)
{
    TTidyDocument document;
    const std::string page = "<!doctype html>\n<html><head><title>t</title></head><body><p>x</p></body></html>";
    const TTidyResult result = TidyText(document, page, TTidySettings{}, nkHTMLFile);
    ASSERT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(document.OptionValue("doctype"), "omit");
    // The lower-case spelling and the line break show that the page's own document type was put
    // back, not one the library wrote.
    EXPECT_TRUE(result.Text.starts_with("<!doctype html>\n")) << result.Text;
    EXPECT_EQ(DocumentType("<!-- c -->\n<!DOCTYPE html PUBLIC \"x\">\n<html>"), "<!DOCTYPE html PUBLIC \"x\">");
    // A document type counts only before the first element. A comment in front of it, as in the
    // check above, is skipped.
    EXPECT_EQ(DocumentType("<html><!doctype html>"), "");
}

TEST(TidyDocument, ChoicesThatSetNothingOrOneOption)
{
    TTidySettings plain;
    TTidySettings dropFonts = plain;
    // Equal lists mean that this choice has no Tidy option behind it.
    dropFonts.Clear.DropFONTandCENTERtags = true;
    EXPECT_EQ(TidyOptionList(plain, nkHTMLFile, true), TidyOptionList(dropFonts, nkHTMLFile, true));

    TTidyDocument document;
    ASSERT_EQ(document.Create(), "");
    document.SetOptions(plain, nkHTMLFile, true); // "Clean up Microsoft Word markup" is on by default
    EXPECT_EQ(document.OptionValue("bare"), "yes");
    EXPECT_EQ(document.OptionValue("word-2000"), "no");
    EXPECT_FALSE(document.SetOption("doctype-mode", "omit"));
    EXPECT_FALSE(document.SetOption("no-such-option", "1"));
}

TEST(TidyDocument, TextSurvivesCleaning)
{
    // Holds two-byte and three-byte characters, an entity and a no-break space. The literal is
    // split before "b" because a hex escape takes every hex digit that follows, so "\xA0b" would
    // be read as one escape.
    const std::string utf8Page = "<html><head><title>t</title></head><body><p title=\"\xC3\xA9\">caf\xC3\xA9 \xE2\x80\x94 "
                                 "\xE6\x97\xA5\xE6\x9C\xAC &eacute; a\xC2\xA0" "b</p></body></html>";
    TTidySettings noWord;
    noWord.Clear.CleanFromMSWordStuff = false;
    struct Row
    {
        const char *Name;
        std::string Text;
        TTidySettings Settings;
        std::vector<std::string> Kept;
    };
    // In the single-byte row \xE9, \x93 and \x94 must return as the same bytes, not as UTF-8. The
    // NUL row passes its length, 22, since a string built from the bare literal would stop after
    // "<p>a".
    const Row rows[] = {
        {"UTF-8 page, default choices", utf8Page, TTidySettings{},
         {"caf\xC3\xA9 ", "\xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9", "title=\"\xC3\xA9\""}},
        // "Clean up Microsoft Word markup" is what makes the library write ASCII dashes.
        {"UTF-8 page without Word cleaning", utf8Page, noWord,
         {"caf\xC3\xA9 \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9 a&nbsp;b"}},
        {"single-byte text", "<html><head><title>t</title></head><body><p>caf\xE9 \x93q\x94</p></body></html>",
         TTidySettings{}, {"caf\xE9 \x93q\x94"}},
        {"a NUL byte does not end the text", std::string("<p>a\0b</p><p>after</p>", 22), TTidySettings{}, {"after"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        TTidyDocument document;
        const TTidyResult result = TidyText(document, row.Text, row.Settings, nkHTMLFile);
        ASSERT_TRUE(result.Ok()) << result.Error;
        for (const std::string &kept : row.Kept)
            EXPECT_NE(result.Text.find(kept), std::string::npos) << result.Text;
        // The encoding must not change on the way: UTF-8 stays UTF-8, and the single-byte row,
        // which isn't valid UTF-8, must not turn into it.
        EXPECT_EQ(IsValidUtf8(result.Text), IsValidUtf8(row.Text));
    }
}

TEST(TidyDocument, NoDocumentNoRun)
{
    // Create is left out on purpose. Each call must then answer with a plain failure value: an
    // error text, false or an empty string.
    TTidyDocument document;
    EXPECT_EQ(document.Clean("<p>a</p>").Error, kTidyNotInitialized);
    EXPECT_FALSE(document.SetOption("wrap", "10"));
    EXPECT_EQ(document.OptionValue("wrap"), "");
}

TEST(TidyDocument, EmptyDocumentGivesEmptyText)
{
    TTidyDocument document;
    const TTidyResult result = TidyText(document, "", TTidySettings{}, nkHTMLFile);
    // Empty input counts as a success with nothing to show, not as an error.
    ASSERT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(result.Text, "");
}

TEST(IsValidUtf8, Cases)
{
    struct Row
    {
        std::string Text;
        bool Valid;
    };
    // The refused rows each break another rule: \xE9 lacks its following bytes, \xC0\xAF is an
    // overlong "/", \xED\xA0\x80 is the surrogate D800, \xE2\x80 stops one byte short, and
    // \xF4\x90\x80\x80 is 110000 hex, just past the last code point, 10FFFF.
    const Row rows[] = {{"", true},           {"plain", true},          {"caf\xC3\xA9", true},
                        {"\xF0\x9F\x98\x80", true}, {"caf\xE9", false},  {"\xC0\xAF", false},
                        {"\xED\xA0\x80", false},    {"\xE2\x80", false}, {"\xF4\x90\x80\x80", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(IsValidUtf8(row.Text), row.Valid);
    }
}

} // namespace
} // namespace vemora
