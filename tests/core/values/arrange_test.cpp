/*
 * Checks how a shorthand declaration is split into longhands, or kept whole when splitting would
 * lose or reorder text. Tables of fixed rows go through Arranged, which turns a result into one
 * line of text. The corpus and random tests have no expected texts, so they compare the words
 * before and after through LostText. In each case IsShorthand has to accept the name before
 * Arrange gets the value, since the object carries the name from one call to the other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/text/declarationtext.h"
#include "core/values/arrange.h"

namespace vemora {
namespace {

// "name: value; name: value", or "kept" when Arrange refuses.
std::string Arranged(std::string_view name, std::string_view value)
{
    // A new object for each row keeps an earlier name or result from leaking into the next one.
    TArrange arrange;
    if (!arrange.IsShorthand(name))
        return "no shorthand";
    // A refusal must also leave the result empty. Leftover pairs give a different text, so each
    // row expecting "kept" checks both.
    if (!arrange.Arrange(value))
        return arrange.Result().empty() ? "kept" : "kept, but a result is left";
    std::string out;
    // Pairs are joined in the order Result holds them, so the expected texts fix the order of the
    // longhands too.
    for (const auto &[longhand, longValue] : arrange.Result())
        out = JoinNonEmpty(out, longhand + ": " + longValue, "; ");
    return out;
}

struct TArrangeRow
{
    const char *name;
    const char *value;
    const char *expected;
};

void CheckRows(const std::vector<TArrangeRow> &rows)
{
    for (const TArrangeRow &row : rows) {
        // The rows share one EXPECT line, so the trace is what names the failing declaration.
        SCOPED_TRACE(std::string(row.name) + ": " + row.value);
        EXPECT_EQ(Arranged(row.name, row.value), row.expected);
    }
}

TEST(TArrange, IsShorthandKnowsTheFourGroupsOnly)
{
    TArrange arrange;
    for (const char *name :
        {"margin", "PADDING", " border-width ", "border-color", "border-style", "font",
            "background", "outline", "border", "border-top", "border-bottom", "border-left",
            "border-right"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(arrange.IsShorthand(name));
    }
    // "gin" is the tail of a known name and "margin][padding" joins two of them, so a lookup by
    // bare substring in a bracketed list could take them by mistake.
    for (const char *name : {"", "color", "margin-top", "border-radius", "[margin]",
             "margin][padding", "gin", "fonts", "list-style"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(arrange.IsShorthand(name));
        // The loop above left "border-right" accepted in this same object. A refused name must
        // drop it, or the value would be arranged under the old name.
        EXPECT_FALSE(arrange.Arrange("1px 2px")) << "a refused name is not remembered";
    }
}

TEST(TArrange, BoxShorthandsTakeOneToFourSides)
{
    // Missing sides are filled from the opposite one: with "1px 2px 3px" left takes 2px from
    // right, and with "1px 2px" bottom also takes 1px from top. A single value stays under the
    // shorthand's own name, even an empty one. Longhand names come out in lower case while the
    // value keeps its case, and the comma inside min() does not part it.
    CheckRows({
        {"margin", "1px 2px",
            "margin-top: 1px; margin-right: 2px; margin-bottom: 1px; margin-left: 2px"},
        {"padding", "1px 2px 3px",
            "padding-top: 1px; padding-right: 2px; padding-bottom: 3px; padding-left: 2px"},
        {"padding", "1px  2px\t3px 4px",
            "padding-top: 1px; padding-right: 2px; padding-bottom: 3px; padding-left: 4px"},
        {"border-color", "red green blue",
            "border-top-color: red; border-right-color: green; border-bottom-color: blue; "
            "border-left-color: green"},
        {"border-width", "thin thick",
            "border-top-width: thin; border-right-width: thick; border-bottom-width: thin; "
            "border-left-width: thick"},
        {"MARGIN", "0 AUTO",
            "margin-top: 0; margin-right: AUTO; margin-bottom: 0; margin-left: AUTO"},
        {"margin", "min(1px, 2vw) 0",
            "margin-top: min(1px, 2vw); margin-right: 0; margin-bottom: min(1px, 2vw); "
            "margin-left: 0"},
        {"margin", "0", "margin: 0"},
        {"padding", " 5% ", "padding: 5%"},
        {"margin", "inherit", "margin: inherit"},
        {"margin", "", "margin: "},
        // A fifth value, a comma or a slash has no side to go to.
        {"margin", "1px 2px 3px 4px 5px", "kept"},
        {"margin", "1px, 2px", "kept"},
        {"margin", "1px/2px", "kept"},
    });
}

TEST(TArrange, PatternsPlaceWordsThenKinds)
{
    // The longhands come in an order of their own, not that of the text: "italic bold 12px/30px"
    // yields font-size first. Where a word fits several places, they fill in turn, so in "normal
    // normal bold" the first normal goes to font-style and the second to font-variant. Families
    // are joined again with a comma and one blank, however they were spaced.
    CheckRows({
        {"font", "italic bold 12px/30px Georgia, serif",
            "font-size: 12px; line-height: 30px; font-style: italic; font-weight: bold; "
            "font-family: Georgia, serif"},
        {"font", "bold 12px Arial", "font-size: 12px; font-weight: bold; font-family: Arial"},
        {"font", "normal normal bold 12px Arial",
            "font-size: 12px; font-style: normal; font-variant: normal; font-weight: bold; "
            "font-family: Arial"},
        {"font", "caption", "font: caption"},
        {"font", "12px", "font-size: 12px"},
        {"font", "12px 'Times New Roman'", "font-size: 12px; font-family: 'Times New Roman'"},
        {"font", "14px/1.4 \"Helvetica Neue\",Helvetica , Arial, sans-serif",
            "font-size: 14px; line-height: 1.4; "
            "font-family: \"Helvetica Neue\", Helvetica, Arial, sans-serif"},
        {"font", "700 1em/normal monospace",
            "font-size: 1em; line-height: normal; font-weight: 700; font-family: monospace"},
        {"border", "1px solid red", "border-color: red; border-width: 1px; border-style: solid"},
        {"border-top", "2px dashed #ccc",
            "border-top-color: #ccc; border-top-width: 2px; border-top-style: dashed"},
        {"outline", "0", "outline-width: 0"},
        // The catch-all keeps what the border words do not know, in its order.
        {"border", "1px solid currentColor",
            "border: currentColor; border-width: 1px; border-style: solid"},
        {"border", "thin rgb(0 0 0 / 50%) 50%",
            "border: 50%; border-color: rgb(0 0 0 / 50%); border-width: thin"},
        {"background", "#fff url(a.png) no-repeat top left",
            "background-image: url(a.png); background-color: #fff; background-repeat: no-repeat; "
            "background-position: top left"},
        {"background", "top", "background-position: top"},
        {"background", "transparent", "background-color: transparent"},
        {"background", "rgba(0, 0, 0, .5)", "background-color: rgba(0, 0, 0, .5)"},
        {"background", "url(img/a.png) repeat-x 0 100%",
            "background-image: url(img/a.png); background-repeat: repeat-x; "
            "background-position: 0 100%"},
        {"background", "url(\"a(b).png\") fixed",
            "background-image: url(\"a(b).png\"); background-attachment: fixed"},
        {"background", "url('it\\'s.png')", "background-image: url('it\\'s.png')"},
        {"background", "url(a\\).png)", "background-image: url(a\\).png)"},
    });
}

// Whatever the patterns cannot place, or the splitting cannot give back as written, keeps
// the declaration whole.
TEST(TArrange, KeepsWhatItCannotSplitWithoutLoss)
{
    // Several rows differ from the box shorthands: "inherit" or an empty value is kept here, while
    // margin takes both as a single value. Functions such as var(), env(), attr() and calc() keep
    // the declaration whole, in capitals or with a vendor prefix too. A slash is accepted only
    // directly between font size and line height, once, with no blanks around it.
    CheckRows({
        {"background", "top left bottom", "kept"},         // a third position value
        {"background", "color-mix(in srgb, red, blue)", "kept"}, // no background word for it
        {"background", "10px top", "kept"},                 // would become "top 10px"
        {"font", "12px a\"b\"", "kept"},                    // a word glued to a quote
        {"font", "12px \"a\"b", "kept"},
        {"margin", "url(a)b", "kept"},                      // a word glued to a parenthesis
        {"border", "\"x\"solid", "kept"},
        {"margin", "var(--gap) 0", "kept"},
        {"font", "12px env(x)", "kept"},
        {"border", "1px solid attr(data-c)", "kept"},
        {"margin", "CALC(1px + 2px) 0", "kept"},
        {"border", "1px solid -webkit-calc(1px)", "kept"},
        {"background", "linear-gradient(rgba(0,0,0,.5), red)", "kept"},
        {"background", "url(a.png", "kept"},
        {"margin", "1px) 2px", "kept"},
        {"font", "12px \"Arial", "kept"},
        {"font", "12px 'Arial\\'", "kept"},
        {"background", "url( a.png )", "kept"},           // the blanks inside would be trimmed
        {"font", "12px ' Arial'", "kept"},
        {"margin", "1px\\ 2px", "kept"},
        {"background", "url(a) center/cover", "kept"},
        {"background", "url(a) center / cover", "kept"},
        {"font", "12px/1.5/2 Arial", "kept"},
        {"font", "12px / 1.5 Arial", "kept"},
        {"font", "12px/ Arial", "kept"},
        {"font", "12px \"AC/DC\"", "kept"},                  // the first slash is no size
        {"background", "url(a), url(b)", "kept"},
        {"border", "1px solid red, blue", "kept"},
        {"background", ", red", "kept"},
        {"outline", "1px auto #129FEA", "kept"}, // "outline: auto" would reset the colour
        {"border", "currentColor 1px", "kept"},
        {"margin", "0 !important", "kept"},
        {"font", "bold!ie 12px", "kept"},
        {"font", "inherit", "kept"},
        {"font", "INHERIT", "kept"},
        {"background", "initial", "kept"},
        {"border", "unset", "kept"},
        {"outline", "revert", "kept"},
        {"border-top", "revert-layer", "kept"},
        {"font", "", "kept"},
        {"background", "  ", "kept"},
        // The family list must read as written.
        {"font", "12px Times New Roman", "kept"},
        {"font", "12px serif, Arial", "kept"},
        {"font", "12px Arial, bold", "kept"},
        {"font", "12px Arial,, serif", "kept"},
        {"font", "12px, Arial", "kept"},
    });
}

TEST(TArrange, EachArrangeStartsAfresh)
{
    TArrange arrange;
    ASSERT_TRUE(arrange.IsShorthand("font"));
    ASSERT_TRUE(arrange.Arrange("bold 12px Arial"));
    // The name is still "font" from the check above; only the value is new. The three longhands of
    // the call before must be gone after this refusal.
    EXPECT_FALSE(arrange.Arrange("inherit"));
    EXPECT_TRUE(arrange.Result().empty());
    ASSERT_TRUE(arrange.IsShorthand("margin"));
    ASSERT_TRUE(arrange.Arrange("1px 2px"));
    // Exactly the four sides: a result added to instead of replaced would hold more.
    EXPECT_EQ(arrange.Result().size(), 4u);
    EXPECT_EQ(arrange.Result().front().first, "margin-top");
}

// The values of a declaration as words: cut at blanks, commas and slashes that stand
// outside quotes and parentheses.
std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    char quote = 0;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            word += c;
            // Inside quotes a backslash takes the next character along, so an escaped quote does
            // not end the string.
            if (c == '\\' && i + 1 < text.size())
                word += text[++i];
            else if (c == quote)
                quote = 0;
        } else if (depth == 0 && (IsBlank(c) || c == ',' || c == '/')) {
            // Separators are dropped and runs of them give no empty words: "12px/30px Georgia,
            // serif" becomes 12px, 30px, Georgia and serif.
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            // Quotes are looked at inside parentheses as well, so the ")" in url("a(b).png")
            // closes nothing. A stray ")" leaves the depth at 0; below zero, no later blank would
            // cut again.
            word += c;
            if (c == '"' || c == '\'')
                quote = c;
            else if (c == '(')
                ++depth;
            else if (c == ')' && depth > 0)
                --depth;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

bool IsSubsequence(const std::vector<std::string> &part, const std::vector<std::string> &whole)
{
    // One pass is enough, taking each match as early as possible. For 1px, red in 1px, solid, red
    // the index goes 1, 1, 2 and reaches the size of the part. An empty part always fits.
    std::size_t at = 0;
    for (const std::string &word : whole)
        if (at < part.size() && part[at] == word)
            ++at;
    return at == part.size();
}

// Empty when every word of the value is in the result and each longhand holds its words in
// the order written. Box shorthands repeat values across sides, so there every word must
// appear and no more is asked; elsewhere each word appears exactly once.
std::string LostText(std::string_view name, std::string_view value, const TArrange &arrange)
{
    const std::vector<std::string> original = Words(value);
    std::vector<std::string> all;
    for (const auto &[longhand, longValue] : arrange.Result()) {
        const std::vector<std::string> words = Words(longValue);
        // Order is checked within each longhand only, because the longhands themselves may come in
        // another order than the text.
        if (!IsSubsequence(words, original))
            return longhand + ": " + longValue + " is not in the order written";
        all.insert(all.end(), words.begin(), words.end());
    }
    // The bars make the search match whole names: "|border|" is not found, although "border"
    // begins three of the entries.
    const bool box = std::string_view("|margin|padding|border-width|border-color|border-style|")
                         .find("|" + ToLowerAscii(Trim(name)) + "|")
        != std::string_view::npos;
    std::vector<std::string> sortedOriginal = original;
    // Sorting takes the order out of the comparison and puts equal words side by side, which
    // std::unique below relies on.
    std::sort(sortedOriginal.begin(), sortedOriginal.end());
    std::sort(all.begin(), all.end());
    // For margin "1px 2px" the four sides give 1px, 1px, 2px, 2px, which shrink to the two words
    // written. The original shrinks too, since "0 0" would otherwise keep a word more than the
    // result.
    if (box) {
        all.erase(std::unique(all.begin(), all.end()), all.end());
        sortedOriginal.erase(std::unique(sortedOriginal.begin(), sortedOriginal.end()),
            sortedOriginal.end());
    }
    if (all != sortedOriginal)
        return "the words differ";
    return {};
}

// A simple scan of a style sheet for "name: value" inside blocks, quote and comment aware.
std::vector<std::pair<std::string, std::string>> Declarations(std::string_view css)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::string segment;
    char quote = 0;
    int depth = 0;
    for (std::size_t i = 0; i < css.size(); ++i) {
        const char c = css[i];
        // Quoted text is handled before anything else, so a brace, semicolon or comment opener
        // inside a string has no effect.
        if (quote) {
            segment += c;
            if (c == '\\' && i + 1 < css.size())
                segment += css[++i];
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const std::size_t end = css.find("*/", i + 2);
            // The index stops on the closing slash and the loop steps past it. A comment without
            // an end moves the index to the end of the text, which finishes the scan.
            i = end == std::string_view::npos ? css.size() : end + 1;
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        // Within parentheses a semicolon belongs to the value, as in a data URL inside url().
        depth += c == '(' ? 1 : (c == ')' && depth > 0 ? -1 : 0);
        if (depth == 0 && (c == '{' || c == '}' || c == ';')) {
            const std::size_t colon = segment.find(':');
            // Text before "{" is a selector and is dropped, even with a colon as in "a:hover". A
            // "}" also ends a last declaration written without a semicolon. Cutting at the first
            // colon leaves later ones in the value.
            if (c != '{' && colon != std::string::npos)
                out.emplace_back(std::string(Trim(segment.substr(0, colon))),
                    std::string(Trim(segment.substr(colon + 1))));
            segment.clear();
            continue;
        }
        segment += c;
    }
    return out;
}

TEST(TArrange, LosesNoWordOfTheCorpusShorthands)
{
    const std::filesystem::path folder = VEMORA_CORPUS;
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << "no corpus at " << folder;
    int arranged = 0;
    int kept = 0;
    for (const auto &file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".css")
            continue;
        const TFileText text = LoadTextFile(file.path().string());
        ASSERT_TRUE(text.Ok()) << text.Error;
        for (const auto &[name, rawValue] : Declarations(text.Text)) {
            // The priority is split off first, because Arrange keeps a value with "!important"
            // whole and such declarations would never be tested.
            const std::string value = SplitImportant(rawValue).Value;
            TArrange arrange;
            if (!arrange.IsShorthand(name))
                continue;
            // Being kept is a valid outcome for a real declaration, so it is counted and not
            // reported as a failure.
            if (!arrange.Arrange(value)) {
                ++kept;
                continue;
            }
            ++arranged;
            const std::string lost = LostText(name, value, arrange);
            EXPECT_EQ(lost, "") << file.path().filename() << ": " << name << ": " << value;
        }
    }
    std::cout << "corpus shorthands arranged: " << arranged << ", kept whole: " << kept << '\n';
    // Without this the test would pass on a folder with no style sheets or when every shorthand is
    // refused.
    EXPECT_GT(arranged, 0) << "the corpus exercised nothing";
}

// Random values from pieces that tend to break splitting: every one is either kept or
// arranged without losing a word, and nothing hangs.
TEST(TArrange, RandomValuesAreKeptOrArrangedWithoutLoss)
{
    // Lone quotes, parentheses and backslashes make unbalanced values. The null character needs
    // the count constructor, as a plain literal would end at it and give an empty piece.
    const std::string pieces[] = {"1px", "solid", "red", "#fff", "url(a.png)", "url(\"a(b).png\")",
        "'x y'", "\"q\"", ",", " ", "  ", "/", "(", ")", "\\", "!", std::string(1, '\0'), "\xff",
        "bold", "serif", "Arial", "12px/30px", "top", "left", "0", "50%", "none", "rgb(1, 2, 3)",
        "inherit", "\t", "'", "\"", "x-1", "|", "normal", "caption", "no-repeat", "a|b"};
    const char *names[] = {"margin", "font", "background", "border", "border-left"};
    // The fixed seed repeats the same values on each run of a build, so a failure can be
    // reproduced.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 8);
    // A blank follows a piece in about six of ten cases; the rest are glued to the next piece,
    // giving words such as "1pxsolid".
    std::bernoulli_distribution blank(0.6);
    int arranged = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string value;
        for (int n = length(random); n > 0; --n) {
            value += pieces[piece(random)];
            if (blank(random))
                value += ' ';
        }
        for (const char *name : names) {
            TArrange arrange;
            ASSERT_TRUE(arrange.IsShorthand(name));
            if (!arrange.Arrange(value))
                continue;
            ++arranged;
            // ASSERT ends the test at the first loss, so one fault does not print thousands of
            // similar lines.
            ASSERT_EQ(LostText(name, value, arrange), "") << name << ": " << value;
        }
    }
    EXPECT_GT(arranged, 0);
}

TEST(TArrange, HugeValuesAreRefused)
{
    std::string words;
    // This makes 800,000 characters of words that are valid one by one, so the refusal comes from
    // their number alone.
    for (int i = 0; i < 200000; ++i)
        words += "1px ";
    for (const char *name : {"margin", "font", "background", "border"}) {
        SCOPED_TRACE(name);
        TArrange arrange;
        ASSERT_TRUE(arrange.IsShorthand(name));
        EXPECT_FALSE(arrange.Arrange(words));
    }
    TArrange arrange;
    ASSERT_TRUE(arrange.IsShorthand("border"));
    std::string hundred = "solid";
    for (int i = 0; i < 100; ++i)
        hundred += " x";
    // "solid" goes to the style and the hundred x's, unknown to the border words, to the
    // catch-all. One more x makes 101 and the whole value is refused, not cut short.
    EXPECT_TRUE(arrange.Arrange(hundred)) << "the catch-all holds a hundred values";
    EXPECT_FALSE(arrange.Arrange(hundred + " x"));
}

} // namespace
} // namespace vemora
