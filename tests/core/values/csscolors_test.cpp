/*
 * Pins down how colour texts are read, looked up, resolved and written again, mostly with tables
 * of texts and expected values. Two readers are covered: one gives a colour and its notation, the
 * other also gives opacity and whether the colour had to be clipped. Other tests compare the
 * hand-written keyword tables with each other and check conversions and rounding. System colours
 * travel as references that a process-wide source turns into real colours; the tests that replace
 * this source share a fixture which resets it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/base/textutils.h"
#include "core/values/csscolors.h"
#include "core/values/hslcolors.h"

namespace vemora {
namespace {

constexpr TColor kRed = ColorFromRGB(255, 0, 0);
constexpr TColor kWhite = ColorFromRGB(255, 255, 255);

TEST(ParseCSSColor, ReadsHexRgbAndKeywords)
{
    struct Row
    {
        const char *text;
        TColorKind kind;
        TColor color;
    };
    // "#f80" doubles each digit and gives 255, 136, 0. Two or seven digits are no colour, and
    // after "#ab" the later rgb() is not tried. Out-of-range numbers are clamped, so -5 becomes 0
    // and 300 becomes 255. A percent sign anywhere after "rgb(" decides the kind, yet each
    // component is read by its own form: in "rgb(10,20,30%)" only the last is a share, 76.5,
    // rounded to the even 76. A fraction such as 1.5 moves the text to the function kind.
    const Row rows[] = {
        {"#FFF", TColorKind::ckHex, kWhite},
        {"#fff", TColorKind::ckHex, kWhite},
        {" #ffffff ", TColorKind::ckHex, kWhite},
        {"#f80", TColorKind::ckHex, ColorFromRGB(255, 136, 0)},
        {"#0a0B0c", TColorKind::ckHex, ColorFromRGB(10, 11, 12)},
        {"#ffff", TColorKind::ckHex, kWhite}, // with its opacity
        {"#fffffff", TColorKind::ckNone, 0},
        {"#f00g", TColorKind::ckHex, kRed}, // what follows the digits is ignored
        // The first "#" or "rgb(" decides, wherever it stands.
        {"1px solid #f00", TColorKind::ckHex, kRed},
        {"#f00 rgb(0,0,255)", TColorKind::ckHex, kRed},
        {"#ab rgb(0,0,255)", TColorKind::ckNone, 0},
        {"url(#a)", TColorKind::ckNone, 0},
        {"1px solid red", TColorKind::ckNone, 0},
        {"rgba(1,2,3,0.5)", TColorKind::ckFunction, ColorFromRGB(1, 2, 3)},
        {"hsl(0,0%,0%)", TColorKind::ckFunction, 0},
        {"RGB(10,20,30)", TColorKind::ckDecimal, ColorFromRGB(10, 20, 30)},
        {"rgb(10, 20, 30)", TColorKind::ckDecimal, ColorFromRGB(10, 20, 30)},
        {"rgb(10,20,30) x", TColorKind::ckDecimal, ColorFromRGB(10, 20, 30)},
        {"rgb(-5,300,7)", TColorKind::ckDecimal, ColorFromRGB(0, 255, 7)},
        {"rgb(10,20)", TColorKind::ckNone, 0},
        {"rgb(10,20,30", TColorKind::ckNone, 0},
        {"rgb(,20,30)", TColorKind::ckNone, 0},
        {"rgb(1.5,20,30)", TColorKind::ckFunction, ColorFromRGB(2, 20, 30)},
        {"rgb(0 0 0 / 50%)", TColorKind::ckFunction, 0},
        {"rgb(10,20,30%)", TColorKind::ckPercent, ColorFromRGB(10, 20, 76)}, // as it always read
        {"rgb(100%,0,0)", TColorKind::ckPercent, kRed},
        {"rgb(50%,50%,50%)", TColorKind::ckPercent, ColorFromRGB(128, 128, 128)},
        {"rgb(1,2,3) 10%", TColorKind::ckPercent, ColorFromRGB(1, 2, 3)},
        {"Red", TColorKind::ckKeyword, kRed},
        {"RED", TColorKind::ckKeyword, kRed},
        {" red ", TColorKind::ckKeyword, kRed},
        {"orange", TColorKind::ckKeyword, ColorFromRGB(255, 165, 0)},
        {"transparent", TColorKind::ckKeyword, kTransparentColor},
        {"Inherit", TColorKind::ckKeyword, kInheritColor},
        {"ButtonFace", TColorKind::ckKeyword, 0xFF00000F},
        {"aliceblue", TColorKind::ckKeyword, ColorFromRGB(240, 248, 255)},
        {"grey", TColorKind::ckKeyword, ColorFromRGB(128, 128, 128)},
        {"red blue", TColorKind::ckNone, 0},
        {"", TColorKind::ckNone, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        // Starts as a real kind, so the rows that expect ckNone show that the parser writes it and
        // does not just leave the variable alone.
        TColorKind kind = TColorKind::ckKeyword;
        // With false as last argument a system colour stays a reference, which is why the
        // "ButtonFace" row expects a value with its top byte set and not a displayable colour.
        EXPECT_EQ(ParseCSSColor(row.text, kind, false), row.color);
        EXPECT_EQ(kind, row.kind);
    }
}

TEST(ParseCSSColor, OddBytesAndHugeTextsGiveAnAnswer)
{
    struct Row
    {
        std::string text;
        TColor color;
    };
    // The explicit lengths keep the embedded NUL bytes, where a plain literal would end at the
    // first one. The long rows hold over a million characters: a number of that length must clamp
    // to 255, or to 0 with a minus, instead of overflowing.
    const Row rows[] = {
        {std::string("\0#f00\0", 6), kRed}, // NUL counts as a blank
        {std::string("r\0ed", 4), 0},
        {"\xff\xfe#f00", kRed},
        {std::string(1 << 20, '#'), 0},
        {std::string(1 << 20, 'a'), 0},
        {"rgb(" + std::string(1 << 20, '9') + ",0,0)", kRed},
        {"rgb(-" + std::string(1 << 20, '9') + ",0,0)", 0},
    };
    for (const Row &row : rows) {
        // Cut to 16 bytes, or a failure would print the whole megabyte.
        SCOPED_TRACE(row.text.substr(0, 16));
        TColorKind kind;
        EXPECT_EQ(ParseCSSColor(row.text, kind, false), row.color);
    }
}

// Converted colours are compared within one step per channel: the conversions go through
// floating point and several published matrices.
::testing::AssertionResult NearColor(TColor actual, TColor expected)
{
    // Takes int parameters so that the difference can be negative before abs is applied.
    const auto off = [](int a, int b) { return std::abs(a - b) > 1; };
    // Compares channel by channel. The difference of two packed values would be huge for one step
    // in a high channel and tiny for one in the low channel.
    if (off(RedOf(actual), RedOf(expected)) || off(GreenOf(actual), GreenOf(expected))
        || off(BlueOf(actual), BlueOf(expected)))
        return ::testing::AssertionFailure() << ColorToHex(actual) << " is not near " << ColorToHex(expected);
    return ::testing::AssertionSuccess();
}

TEST(ReadCSSColor, ReadsTodaysColourSyntax)
{
    struct Row
    {
        const char *text;
        TColor color;
        int alpha;
        bool clipped;
    };
    // Opacity runs from 0 to 255: 50% is 127.5 and becomes 128, 0.25 is 63.75 and becomes 64, and
    // the single digit 8 doubles to 0x88. Clipped is set when the colour lies outside what sRGB
    // can show, as with full display-p3 red or a red of 300. In "hwb(90 60% 60%)" white and black
    // add up to 120%, so they are scaled down to a grey of 60/120, which is 128.
    const Row rows[] = {
        {"oklch(62.8% 0.2577 29.23)", kRed, 255, false},
        {"rgb(0 0 0 / 50%)", 0, 128, false},
        {"hsl(120deg 100% 25%)", ColorFromRGB(0, 128, 0), 255, false},
        {"#0f08", ColorFromRGB(0, 255, 0), 0x88, false},
        {"#11223344", ColorFromRGB(0x11, 0x22, 0x33), 0x44, false},
        {"color(display-p3 1 0 0)", kRed, 255, true},
        {"rgba(255, 0, 0, .5)", kRed, 128, false},
        {"RGBA(255 0 0 / 0.25)", kRed, 64, false},
        {"rgb(127.5 0 0)", ColorFromRGB(128, 0, 0), 255, false},
        {"rgb(300 0 0)", kRed, 255, true},
        {"hsla(240, 100%, 50%, 0.25)", ColorFromRGB(0, 0, 255), 64, false},
        {"hsl(0.5turn 100 50)", ColorFromRGB(0, 255, 255), 255, false},
        {"hsl(3.14159rad 100% 50%)", ColorFromRGB(0, 255, 255), 255, false},
        {"hsl(200grad 100% 50%)", ColorFromRGB(0, 255, 255), 255, false},
        {"hsl(none 0% 100%)", kWhite, 255, false},
        {"hwb(0 0% 0%)", kRed, 255, false},
        {"hwb(90 60% 60%)", ColorFromRGB(128, 128, 128), 255, false},
        {"lab(54.29 80.82 69.91)", kRed, 255, false},
        {"lab(54.29% 64.656% 55.928%)", kRed, 255, false}, // 100% is 100 for L, 125 for a and b
        {"oklab(62.796% 56.215% 31.463%)", kRed, 255, false},  // and 0.4 for a and b here
        {"lch(54.29 106.84 40.85)", kRed, 255, false},
        {"oklab(0.62796 0.22486 0.12585)", kRed, 255, false},
        {"oklab(100% 0 0)", kWhite, 255, false},
        {"color(srgb 1 0.5 0 / 10%)", ColorFromRGB(255, 128, 0), 26, false},
        {"color(srgb-linear 1 1 1)", kWhite, 255, false},
        {"color(xyz-d65 0.9505 1 1.089)", kWhite, 255, false},
        {"color(xyz-d50 0.9642 1 0.8252)", kWhite, 255, false},
        {"color(rec2020 1 1 1)", kWhite, 255, false},
        {"color(a98-rgb 0 0 0)", 0, 255, false},
        {"color(prophoto-rgb 1 1 1)", kWhite, 255, false},
        {"1px solid hsl(0 100% 50%)", kRed, 255, false},
        {"var(--a) #fff", kWhite, 255, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const TCSSColorValue value = ReadCSSColor(row.text, false);
        // Needed next to the colour check: a text that was not understood gives colour 0, which
        // the rows expecting black would accept.
        EXPECT_NE(value.Kind, TColorKind::ckNone);
        EXPECT_TRUE(NearColor(value.Color, row.color));
        // Opacity and clipping are compared exactly; the tolerance of one step is for the colour
        // channels alone.
        EXPECT_EQ(value.Alpha, row.alpha);
        EXPECT_EQ(value.Clipped, row.clipped);
    }
    EXPECT_EQ(ReadCSSColor("#0f08", false).Kind, TColorKind::ckHex);
    EXPECT_EQ(ReadCSSColor("oklch(62.8% 0.2577 29.23)", false).Kind, TColorKind::ckFunction);
    EXPECT_EQ(ReadCSSColor("rebeccapurple", false).Color, ColorFromRGB(0x66, 0x33, 0x99));
}

// A text that only a browser can resolve, or that is no colour at all, gets no swatch.
TEST(ReadCSSColor, GivesNoWrongColour)
{
    // The reasons differ: some texts depend on the page, some hide a colour inside a string, a url
    // or another function, and the rest break the syntax. Commas and blanks may not be mixed, the
    // comma form of hsl() needs percentages and knows no "none", and hwb() has no comma form.
    // Compare "var(--a) #fff" above, where the colour stands outside the function and is taken.
    for (const char *text : {"currentcolor", "var(--c, #fff)", "color-mix(in srgb, red, blue)",
                             "light-dark(#000, #fff)", "url(#abc)", "\"#fff\"", "'rgb(1,2,3)'",
                             "env(--x, red)", "hsl(120, 100, 25)", "rgb(255, 0 0)",
                             "lab(50 0)", "color(foo 1 0 0)", "color(srgb 1 0 0 0)", "rgb(calc(255) 0 0)",
                             "rgb(from red r g b)", "rgb(1 2 3 / )", "rgb(1 2 3 / 4 5)", "hwb(0, 0%, 0%)",
                             "oklch(62.8% 0.2577)", "rgb(1e 2 3)", "rgb(1 2 3", "hsl(1px 2% 3%)",
                             "lch(50 20% 10%)", "hsl(none, 0%, 0%)"}) {
        SCOPED_TRACE(text);
        const TCSSColorValue value = ReadCSSColor(text, false);
        EXPECT_EQ(value.Kind, TColorKind::ckNone);
        // The colour must be 0 as well, so a half-read value such as the 255 of "rgb(255, 0 0)"
        // cannot leak out with the failure.
        EXPECT_EQ(value.Color, 0u);
    }
    // "transparent" is a keyword with its own reserved value, never white.
    EXPECT_EQ(ReadCSSColor("transparent", false).Color, kTransparentColor);
}

TEST(ColorToHexAlpha, AddsTheOpacityOnlyWhenTranslucent)
{
    EXPECT_EQ(ColorToHexAlpha(kRed, 255), "#FF0000");
    EXPECT_EQ(ColorToHexAlpha(kRed, 0x80), "#FF000080");
    // Reading the written text back shows that the two extra digits mean the same opacity to the
    // reader.
    const TCSSColorValue read = ReadCSSColor(ColorToHexAlpha(kRed, 0x80), false);
    EXPECT_EQ(read.Color, kRed);
    EXPECT_EQ(read.Alpha, 0x80);
}

TEST(ParseColorComponent, ClampsIntegersAndRoundsPercentagesHalfToEven)
{
    struct Row
    {
        const char *text;
        bool ok;
        int component;
    };
    // A value without a percent sign must be a whole number, so "1.5" fails here although rgb()
    // accepts it through its newer syntax. Halves go to the even neighbour: 127.5 to 128, 76.5 to
    // 76, 25.5 to 26. Clamping applies to both forms and is no failure, not even for a number too
    // long for any integer type.
    const Row rows[] = {
        {"0", true, 0},
        {" 7 ", true, 7},
        {"-5", true, 0},
        {"300", true, 255},
        {"99999999999999999999999", true, 255},
        {"50%", true, 128},  // 127.5
        {"30%", true, 76},   // 76.5
        {"10%", true, 26},   // 25.5
        {"1.5%", true, 4},   // 3.825
        {".2%", true, 1},    // 0.51
        {"120%", true, 255},
        {"-10%", true, 0},
        {"", false, 0},
        {"-", false, 0},
        {"%", false, 0},
        {"1.5", false, 0},
        {"abc", false, 0},
        {"1,5%", false, 0}, // the decimal separator is a dot, whatever the locale
        {"nan%", false, 0},
        {"5%%", false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        std::uint8_t component = 0;
        EXPECT_EQ(ParseColorComponent(row.text, component), row.ok);
        // What a failed call leaves in the output is deliberately not tested; callers must look at
        // the result first.
        if (row.ok) {
            EXPECT_EQ(component, row.component);
        }
    }
}

TEST(FindColorKeyword, FindsEveryIndexedNameInAnyCase)
{
    for (const TColorName &entry : ColorKeywordIndex) {
        SCOPED_TRACE(entry.Name);
        // The spelling of the table, all lower case and all upper case; the lookup must not depend
        // on the table's own capitals.
        const std::string spellings[] = {std::string(entry.Name), ToLowerAscii(entry.Name),
                                         ToUpperAscii(entry.Name)};
        for (const std::string &name : spellings) {
            // Starts at 1 and not 0, so a lookup that claims success without writing is caught
            // even where the expected colour is black.
            TColor color = 1;
            EXPECT_TRUE(FindColorKeyword(name, false, color));
            EXPECT_EQ(color, entry.Color);
        }
    }
    // Near misses around real entries: a name cut short, one with a letter too many, one past the
    // end. "Aquamarine" and "grey" are real colours but not in this index; the full parser still
    // reads "grey" as a keyword. A leading blank is refused as well, although the parser accepts "
    // red ".
    for (const char *name : {"", "aqu", "aquaa", "zzz", "Aquamarine", "grey", " red"}) {
        SCOPED_TRACE(name);
        TColor color = 1;
        EXPECT_FALSE(FindColorKeyword(name, false, color));
    }
}

// The tables are written by hand four times over; they must tell the same story.
TEST(ColorTables, AgreeWithEachOther)
{
    // Looks a name up and returns its colour, reporting a missing name on the way. It returns a
    // value, so it cannot use a fatal assertion, and a missing name goes on as 0.
    const auto indexed = [](std::string_view name) {
        TColor color = 0;
        EXPECT_TRUE(FindColorKeyword(name, false, color)) << name;
        return color;
    };
    // Each keyword is followed through three places: the index must give the same colour, writing
    // that colour must give back this exact spelling, and the larger table of names must hold it
    // too.
    for (const TColorName &entry : CSSKeywordColors) {
        SCOPED_TRACE(entry.Name);
        EXPECT_EQ(indexed(entry.Name), entry.Color);
        EXPECT_EQ(ColorToCSS(entry.Color, TColorKind::ckHex), entry.Name);
        const auto named = std::find_if(NamedColors.begin(), NamedColors.end(),
            [&](const TColorName &n) { return n.Name == entry.Name; });
        // Has to stop here when the name is missing, as the next line reads through the iterator.
        ASSERT_NE(named, NamedColors.end());
        // NamedColors stores red and blue the other way round from TColor, so its numbers read
        // like hex notation. Any comparison between the tables has to swap first.
        EXPECT_EQ(SwapRedBlue(named->Color), entry.Color);
    }
    for (const TColorName &entry : CSSSystemColors) {
        SCOPED_TRACE(entry.Name);
        // These entries hold references, not colours: a marked value with the index of the system
        // colour in its low byte.
        EXPECT_TRUE(IsSystemColor(entry.Color));
        EXPECT_EQ(indexed(entry.Name), entry.Color);
    }
}

TEST(ColorTables, NamedColorsAreCapitalisedWithOneGreySpelling)
{
    for (const TColorName &entry : NamedColors) {
        SCOPED_TRACE(entry.Name);
        // Fatal, because the next line reads the first character.
        ASSERT_FALSE(entry.Name.empty());
        EXPECT_TRUE(entry.Name[0] >= 'A' && entry.Name[0] <= 'Z');
        EXPECT_EQ(entry.Name.substr(1), ToLowerAscii(entry.Name.substr(1)));
        // Nothing above the three colour bytes may be set, as that is where system references and
        // other reserved values are marked.
        EXPECT_LE(entry.Color, 0xFFFFFFu);
        // One spelling per grey keeps the table free of duplicates. "Lightgrey" is the exception
        // and the next check rules out its twin; the lookup tested below accepts both spellings.
        EXPECT_TRUE(entry.Name == "Lightgrey" || entry.Name.find("grey") == std::string_view::npos);
        EXPECT_NE(entry.Name, "Lightgray");
    }
    // The first and last entry fix the ends of the table, so an entry added before or after them
    // is noticed.
    EXPECT_EQ(SwapRedBlue(NamedColors.front().Color), ColorFromRGB(240, 248, 255)); // Aliceblue
    EXPECT_EQ(NamedColors.back().Name, "Yellowgreen");
}

TEST(FindNamedColor, KnowsEveryNameOfTheColourPageInBothGreySpellings)
{
    for (const TColorName &entry : NamedColors) {
        SCOPED_TRACE(entry.Name);
        TColor color = 0;
        EXPECT_TRUE(FindNamedColor(entry.Name, color));
        // The lookup returns a proper TColor, so the swap has already been done for the caller.
        EXPECT_EQ(color, SwapRedBlue(entry.Color));
    }
    // Covers both directions: "lightgray" must find an entry spelled with "grey", the other three
    // must find entries spelled with "gray". Success is all that is asked here, not the colour.
    for (const char *name : {"lightgray", "GREY", "darkslategrey", "slategrey"}) {
        TColor color = 0;
        EXPECT_TRUE(FindNamedColor(name, color)) << name;
    }
    TColor color = 0;
    // No colour of its own, no name at all, and a real name with one letter too many must all
    // fail.
    EXPECT_FALSE(FindNamedColor("currentcolor", color));
    EXPECT_FALSE(FindNamedColor("", color));
    EXPECT_FALSE(FindNamedColor("redd", color));
}

TEST(ColorToText, WritesEachNotation)
{
    struct Row
    {
        TColor color;
        const char *hex;
        const char *decimal;
        const char *percent;
    };
    // Hex digits are upper case and there are no blanks after the commas. Percentages are rounded
    // to whole numbers: 10 of 255 is 3.9 and 11 is 4.3, both 4%, while 12 is 4.7 and becomes 5%.
    const Row rows[] = {
        {ColorFromRGB(10, 11, 12), "#0A0B0C", "rgb(10,11,12)", "rgb(4%,4%,5%)"},
        {ColorFromRGB(255, 0, 128), "#FF0080", "rgb(255,0,128)", "rgb(100%,0%,50%)"},
        {ColorFromRGB(128, 0, 0), "#800000", "rgb(128,0,0)", "rgb(50%,0%,0%)"},
        {0, "#000000", "rgb(0,0,0)", "rgb(0%,0%,0%)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.hex);
        EXPECT_EQ(ColorToHex(row.color), row.hex);
        EXPECT_EQ(ColorToDecimalRGB(row.color), row.decimal);
        EXPECT_EQ(ColorToPercentRGB(row.color), row.percent);
    }
}

TEST(ColorToText, HexAndDecimalReadBackExactly)
{
    // The steps 5, 17 and 51 all divide 255, so each channel reaches both 0 and 255. That makes 52
    // x 16 x 6 = 4992 colours. Percent notation is left out because whole percentages cannot tell
    // all 256 levels apart.
    for (int red = 0; red < 256; red += 5)
        for (int green = 0; green < 256; green += 17)
            for (int blue = 0; blue < 256; blue += 51) {
                const TColor color = ColorFromRGB(static_cast<std::uint8_t>(red),
                    static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue));
                TColorKind kind;
                // Fatal, so a broken conversion ends at the first colour instead of printing
                // thousands of failures.
                ASSERT_EQ(ParseCSSColor(ColorToHex(color), kind, false), color);
                ASSERT_EQ(ParseCSSColor(ColorToDecimalRGB(color), kind, false), color);
                // Both reads write to the same variable, so this is the kind of the decimal text.
                ASSERT_EQ(kind, TColorKind::ckDecimal);
            }
}

TEST(ColorToCSS, PrefersAKeywordThenTheNotationOfTheKind)
{
    struct Row
    {
        TColor color;
        TColorKind kind;
        const char *text;
    };
    // A colour with a name is written as the name, whatever kind is asked for. One step away from
    // red there is no name, and then the keyword kind and the empty kind both fall back to hex. In
    // percent notation that step is lost: 1 of 255 is 0.4% and is written as 0%.
    const Row rows[] = {
        {kRed, TColorKind::ckHex, "Red"},
        {kRed, TColorKind::ckDecimal, "Red"},
        {kRed, TColorKind::ckPercent, "Red"},
        {ColorFromRGB(255, 0, 1), TColorKind::ckHex, "#FF0001"},
        {ColorFromRGB(255, 0, 1), TColorKind::ckKeyword, "#FF0001"},
        {ColorFromRGB(255, 0, 1), TColorKind::ckNone, "#FF0001"},
        {ColorFromRGB(255, 0, 1), TColorKind::ckDecimal, "rgb(255,0,1)"},
        {ColorFromRGB(255, 0, 1), TColorKind::ckPercent, "rgb(100%,0%,0%)"},
        {kTransparentColor, TColorKind::ckHex, "transparent"},
        {kInheritColor, TColorKind::ckDecimal, "inherit"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ColorToCSS(row.color, row.kind), row.text);
    }
}

// Tests see a palette they can predict: index i is rgb(i, 100, 200).
class SystemColors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The source is global to the process, so from here on every resolution uses this palette,
        // also those deep inside the conversions.
        SetSystemColorSource([](int index) {
            return ColorFromRGB(static_cast<std::uint8_t>(index), 100, 200);
        });
    }
    // Goes back to the built-in palette, also after a failed test. Without it, the test of the
    // default palette further down could see these made-up colours.
    void TearDown() override { SetSystemColorSource(nullptr); }
};

TEST_F(SystemColors, KeywordsResolveThroughTheSourceOnlyWhenAsked)
{
    for (const TColorName &entry : CSSSystemColors) {
        SCOPED_TRACE(entry.Name);
        TColorKind kind;
        EXPECT_EQ(ParseCSSColor(entry.Name, kind, false), entry.Color);
        // The same keyword with true as last argument goes through the source, while the kind
        // still says keyword.
        const TColor resolved = ParseCSSColor(entry.Name, kind, true);
        EXPECT_EQ(kind, TColorKind::ckKeyword);
        // The index sits in the low byte of the reference, which is also where TColor keeps red,
        // so RedOf yields it.
        EXPECT_EQ(resolved, ColorFromRGB(RedOf(entry.Color), 100, 200));
    }
    TColorKind kind;
    // Asking for resolution must leave plain colours alone, and also the reserved value for
    // "transparent", which is not a system colour.
    EXPECT_EQ(ParseCSSColor("red", kind, true), kRed);
    EXPECT_EQ(ParseCSSColor("transparent", kind, true), kTransparentColor);
}

TEST_F(SystemColors, NotationsWriteTheCurrentColour)
{
    const TColor buttonFace = SystemColorReference(15);
    // Index 15 gives rgb(15, 100, 200), in hex 0F, 64 and C8. The writers resolve the reference
    // themselves, so callers need not do it first.
    EXPECT_EQ(ColorToHex(buttonFace), "#0F64C8");
    EXPECT_EQ(ColorToDecimalRGB(buttonFace), "rgb(15,100,200)");
    EXPECT_EQ(ColorToCSS(buttonFace, TColorKind::ckDecimal), "rgb(15,100,200)");
    EXPECT_EQ(RGBToHSL240(buttonFace).L, RGBToHSL240(ColorFromRGB(15, 100, 200)).L);

    // The same reference now yields another colour, which shows that resolved colours are not kept
    // from earlier calls. As the new one has a name, the keyword is written.
    SetSystemColorSource([](int) { return kWhite; });
    EXPECT_EQ(ColorToCSS(buttonFace, TColorKind::ckHex), "White");
}

TEST_F(SystemColors, AFaultySourceCannotHandBackAReference)
{
    // Answers each request with another reference. If that were passed on, code that expects a
    // displayable colour would get a marked value.
    SetSystemColorSource([](int index) {
        return SystemColorReference(static_cast<std::uint8_t>(index));
    });
    const TColor resolved = ResolveSystemColor(SystemColorReference(8));
    EXPECT_FALSE(IsSystemColor(resolved));
    // The mark is dropped and the index stays behind in the red channel: 8 becomes "#080000".
    EXPECT_EQ(ColorToHex(SystemColorReference(8)), "#080000");
}

TEST(DefaultSystemPalette, TextStandsOutFromItsBackground)
{
    // Returns the lightness from 0 to 240 and checks on the way that the keyword really was
    // resolved.
    const auto lightness = [](std::string_view name) {
        TColorKind kind;
        const TColor color = ParseCSSColor(name, kind, true);
        EXPECT_FALSE(IsSystemColor(color)) << name;
        return RGBToHSL240(color).L;
    };
    const std::pair<const char *, const char *> pairs[] = {
        {"WindowText", "Window"},       {"ButtonText", "ButtonFace"}, {"MenuText", "Menu"},
        {"HighlightText", "Highlight"}, {"InfoText", "InfoBackground"},
        {"CaptionText", "ActiveCaption"}, {"GrayText", "Window"},
    };
    for (const auto &[text, background] : pairs) {
        SCOPED_TRACE(text);
        // 60 of 240 is a quarter of the scale. The absolute difference allows light text on dark
        // as well as dark on light.
        EXPECT_GE(std::abs(lightness(text) - lightness(background)), 60);
    }
    // Called for the check inside the helper, not for its result: system colours that appear in no
    // pair must resolve too.
    for (const TColorName &entry : CSSSystemColors)
        lightness(entry.Name);
    // Indices on either side of the palette answer with 0 instead of reading outside it.
    EXPECT_EQ(DefaultSystemColor(25), 0u);
    EXPECT_EQ(DefaultSystemColor(-1), 0u);
}

TEST(RGBToHSL240, MatchesTheColourPagesScale)
{
    struct Row
    {
        const char *name;
        TColor color;
        int h, s, l;
    };
    // The scale is 0 to 240 for all three values. Yellow lies at 60 of 360 degrees, which gives
    // 40. Greys have no hue and get 160, and so does red, whose hue is 0. For 100, 50, 50 the
    // lightness is 150/510, or 71, and the saturation 50/150, or 80. For 200, 100, 100 the
    // lightness is above half, so the divisor changes: 100/210 gives 114.
    const Row rows[] = {
        {"black", ColorFromRGB(0, 0, 0), 160, 0, 0},
        {"white", kWhite, 160, 0, 240},
        {"gray", ColorFromRGB(128, 128, 128), 160, 0, 120},
        {"red", kRed, 160, 240, 120},
        {"yellow", ColorFromRGB(255, 255, 0), 40, 240, 120},
        {"lime", ColorFromRGB(0, 255, 0), 80, 240, 120},
        {"aqua", ColorFromRGB(0, 255, 255), 120, 240, 120},
        {"blue", ColorFromRGB(0, 0, 255), 160, 240, 120},
        {"fuchsia", ColorFromRGB(255, 0, 255), 200, 240, 120},
        {"hue just below 1", ColorFromRGB(255, 0, 1), 240, 240, 120},
        {"dark: s over max + min", ColorFromRGB(100, 50, 50), 160, 80, 71},
        {"light: s over 2 - max - min", ColorFromRGB(200, 100, 100), 160, 114, 141},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const THSL240 hsl = RGBToHSL240(row.color);
        EXPECT_EQ(hsl.H, row.h);
        EXPECT_EQ(hsl.S, row.s);
        EXPECT_EQ(hsl.L, row.l);
    }
    // The unscaled form runs from 0 to 1 and is not rounded, so yellow's hue is compared as a
    // sixth.
    const THSL yellow = RGBToHSL(ColorFromRGB(255, 255, 0));
    EXPECT_DOUBLE_EQ(yellow.H, 1.0 / 6);
    EXPECT_DOUBLE_EQ(yellow.S, 1.0);
    EXPECT_DOUBLE_EQ(yellow.L, 0.5);
}

TEST(RoundHalfEven, SendsHalvesToTheEvenNeighbour)
{
    // Plain rounding would send 126.5 to 127 and 0.5 to 1. The negative rows follow the same rule:
    // -0.5 goes to 0 and -1.5 to -2. The last value is the hue of rgb(255, 0, 1) on the 240 scale,
    // which explains the 240 in the table above.
    const std::pair<double, long> rows[] = {{127.5, 128}, {126.5, 126}, {0.5, 0}, {1.5, 2},
        {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {239.84, 240}};
    for (const auto &[value, rounded] : rows) {
        SCOPED_TRACE(value);
        EXPECT_EQ(RoundHalfEven(value), rounded);
    }
}

} // namespace
} // namespace vemora
