/*
 * Checks how font faces become the picker's tree and how font-family lists are read and written. A
 * face is classified from its tables or name, and the class, pitch and symbol flag pick one of the
 * generic groups. BuildFontTree then merges equal names and nests related ones under a head, and
 * FilterFontTree hides faces and rearranges the heads. The tests compare whole trees through a
 * short text form, so a misplaced face shows up at once. The list tests check that quoting keeps a
 * family apart from a generic keyword of the same name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pickers/fontgroups.h"

namespace vemora {
namespace {

// Each face starts with charset 0 alone, so a bit found later in another place must come from a
// merge or from the build.
TFontFace Face(std::string name, TFamilyClass family, bool fixed = false, TFontType type = ftTrueType)
{
    TFontFace face;
    face.Name = std::move(name);
    face.Family = family;
    face.FixedPitch = fixed;
    face.Type = type;
    face.Charsets.set(0);
    return face;
}

// "serif: A, B(B1, B2)": each group with its faces, nested ones in parentheses; hidden
// faces left out.
std::string Shape(const TFontTree &tree)
{
    std::string out;
    for (const TFontNode *group : tree.Root()->Children()) {
        if (!out.empty())
            out += "; ";
        out += group->Data.Name + ":";
        bool first = true;
        for (const TFontNode *font : group->Children()) {
            // Skipping a hidden head skips its nested faces too, visible or not. A filter that
            // left a hidden face at the head would therefore lose its relatives from this text.
            if (!font->Visible())
                continue;
            out += first ? " " : ", ";
            first = false;
            out += font->Data.Name;
            std::string nested;
            for (const TFontNode *child : font->Children())
                if (child->Visible())
                    nested += (nested.empty() ? "" : ", ") + child->Data.Name;
            if (!nested.empty())
                out += "(" + nested + ")";
        }
    }
    return out;
}

TEST(GenericGroupOf, SymbolThenPitchThenFamilyBits)
{
    struct Row
    {
        const char *what;
        bool symbol;
        bool fixed;
        TFamilyClass family;
        std::string_view group;
    };
    // The rows show the precedence. Wingdings is decorative, which alone would give "serif", so
    // its "fantasy" comes from the symbol flag. A fixed roman face goes to "monospace" because
    // pitch is looked at before family. A modern face counts as monospace only through its pitch,
    // hence "sans-serif" for the variable one.
    const Row rows[] = {
        {"Wingdings", true, false, fcDecorative, "fantasy"},
        {"a fixed serif", false, true, fcRoman, "monospace"},
        {"swiss", false, false, fcSwiss, "sans-serif"},
        {"modern, variable pitch", false, false, fcModern, "sans-serif"},
        {"roman", false, false, fcRoman, "serif"},
        {"decorative", false, false, fcDecorative, "serif"},
        {"script", false, false, fcScript, "cursive"},
        {"don't care", false, false, fcDontCare, "fantasy"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Pitch and family travel packed in one value, and the result is an index into
        // GenericFamilies.
        const int group = GenericGroupOf(row.symbol, PitchAndFamilyOf(row.fixed, row.family));
        EXPECT_EQ(GenericFamilies[static_cast<std::size_t>(group)], row.group);
    }
}

TEST(ClassifyFamily, TablesFirstThenTheName)
{
    const std::uint8_t sansPanose[10] = {2, 11, 6, 3, 0, 0, 0, 0, 0, 0};
    // Differs from sansPanose only in the fourth byte, 9 instead of 3, so that byte alone must
    // turn the answer from fcSwiss to fcModern.
    const std::uint8_t monoPanose[10] = {2, 11, 6, 9, 0, 0, 0, 0, 0, 0};
    const std::uint8_t scriptPanose[10] = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::uint8_t nothing[10] = {};
    EXPECT_EQ(ClassifyFamily("X", 8, nullptr), fcSwiss);
    EXPECT_EQ(ClassifyFamily("X", 1, nullptr), fcRoman);
    EXPECT_EQ(ClassifyFamily("X", 10, nullptr), fcScript);
    // A class of 0 says nothing, so the panose bytes are asked next. In the following line they
    // also outrank the "Sans" in the name.
    EXPECT_EQ(ClassifyFamily("X", 0, sansPanose), fcSwiss);
    EXPECT_EQ(ClassifyFamily("X Sans", 0, monoPanose), fcModern);
    EXPECT_EQ(ClassifyFamily("X", 0, scriptPanose), fcScript);
    // With class 0 and no word from panose, zeroed or null, the name decides. "Mono" has to be
    // looked for before "Sans", as this name holds both.
    EXPECT_EQ(ClassifyFamily("DejaVu Sans Mono", 0, nothing), fcModern);
    EXPECT_EQ(ClassifyFamily("Noto Serif", 0, nothing), fcRoman);
    EXPECT_EQ(ClassifyFamily("Noto Sans", 0, nullptr), fcSwiss);
    // Without any hint the class is fcDontCare, which GenericGroupOf puts under "fantasy".
    EXPECT_EQ(ClassifyFamily("Whatever", 0, nullptr), fcDontCare);
}

TEST(ConfiguredFamilyClass, TheFirstGenericAfterTheNameUnlessItIsTheCatchAll)
{
    using TList = std::vector<std::string>;
    struct Row { const char *what; TList substitutes; std::optional<TFamilyClass> expected; };
    // The search stops at the first generic name: the list with "C059" yields fcRoman at its third
    // entry, and the one with "Z003" reaches "cursive" before "sans-serif". Other family names are
    // passed over, even when they contain a generic word.
    const Row rows[] = {
        {"a serif known by its metric twins", {"C059", "New Century Schoolbook", "serif", "DejaVu Serif"}, fcRoman},
        {"monospace", {"Liberation Mono", "Courier New", "monospace"}, fcModern},
        {"a script face", {"Z003", "cursive", "sans-serif"}, fcScript},
        {"any case", {"Old English", "FANTASY"}, fcDecorative},
        {"only the catch-all: no word on it", {"Unknown Face", "sans-serif"}, std::nullopt},
        {"no generic at all", {"Unknown Face"}, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // The second argument is the generic that proves nothing. A list whose first generic is
        // that one gives no value rather than fcSwiss, so the caller can still turn to other
        // evidence.
        EXPECT_EQ(ConfiguredFamilyClass(row.substitutes, "sans-serif"), row.expected);
    }
}

TEST(SharedPart, RelatedNamesShareTheirStart)
{
    struct Row
    {
        const char *name;
        const char *next;
        const char *shared; // null: none
    };
    // The common start is cut back to a word boundary and loses its trailing separator: "Foo-Bar"
    // and "Foo-Baz" share "Foo-Ba", which becomes "Foo". A change from letter to digit is a
    // boundary too, as in "Font1". If the first name is wholly contained, as "Tahoma" in
    // "Tahomax", it counts without a boundary. "Ab" and "Ac" have only a piece of a word in
    // common, and equal names share nothing by rule.
    const Row rows[] = {
        {"Arial", "Arial Black", "Arial"},   {"Arial Black", "Arial Narrow", "Arial"},
        {"Tahoma", "Tahomax", "Tahoma"},     {"Font1", "Font2", "Font"},
        {"Foo-Bar", "Foo-Baz", "Foo"},       {"Arial", "Verdana", nullptr},
        {"A", "A B", "A"},                   {"Ab", "Ac", nullptr},
        {"X", " Y", nullptr},                {"Same", "Same", nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.name) + " / " + row.next);
        const std::optional<std::string> shared = SharedPart(row.name, row.next);
        if (row.shared) {
            ASSERT_TRUE(shared);
            EXPECT_EQ(*shared, row.shared);
        } else {
            EXPECT_FALSE(shared);
        }
    }
}

TEST(BuildFontTree, GroupsSortsMergesAndNests)
{
    // The faces are out of order on purpose, and the one with an empty name must vanish from the
    // tree.
    std::vector<TFontFace> faces = {
        Face("Verdana", fcSwiss),        Face("Arial Narrow", fcSwiss), Face("Arial", fcSwiss),
        Face("Arial Black", fcSwiss),    Face("Courier New", fcModern, true),
        Face("Times New Roman", fcRoman), Face("Comic Sans MS", fcScript), Face("", fcSwiss),
    };
    TFontFace wingdings = Face("Wingdings", fcDecorative);
    wingdings.Symbol = true;
    faces.push_back(wingdings);
    TFontFace greek = Face("verdana", fcSwiss); // the same family again, another set
    // Clearing bit 0 leaves this face with 161 alone, so finding both bits on the merged node
    // proves that the sets were joined.
    greek.Charsets.reset();
    greek.Charsets.set(161);
    // It follows "Verdana" directly, and the spelling met first is the one the node keeps.
    faces.insert(faces.begin() + 1, greek);

    TFontTree tree;
    BuildFontTree(tree, faces);
    // Groups stand in the fixed order of the generic families and faces in name order. "Arial"
    // becomes the head of its two longer relatives.
    EXPECT_EQ(Shape(tree), "serif: Times New Roman; sans-serif: Arial(Arial Black, Arial Narrow), Verdana; "
                           "cursive: Comic Sans MS; fantasy: Wingdings; monospace: Courier New");
    const TFontNode *verdana = tree.Root()->Child(1)->Child(1);
    EXPECT_TRUE(verdana->Data.Charsets.test(0));
    EXPECT_TRUE(verdana->Data.Charsets.test(161));
    // The face was given charset 0 only; bit 2 is added by the build because of its Symbol flag.
    EXPECT_TRUE(tree.Root()->Child(3)->FirstChild()->Data.Charsets.test(2)); // Symbol
}

TEST(FilterFontTree, AHiddenHeadHandsItsPlaceToAVisibleFace)
{
    TFontTree tree;
    // Arial is the only OpenType face and Fixedsys the only raster one, so each switch below hides
    // exactly one face. Wingdings has no Symbol flag here and lands in sans-serif.
    BuildFontTree(tree, {Face("Arial", fcSwiss, false, ftOpenType), Face("Arial Black", fcSwiss),
                         Face("Arial Narrow", fcSwiss), Face("Fixedsys", fcModern, true, ftRaster),
                         Face("Wingdings", fcSwiss)});
    TFontNode *head = tree.Root()->Child(1)->FirstChild();
    head->Child(0)->SetCheckState(TCheckState::csChecked); // Arial Black

    TFontFilter filter;
    filter.OpenType = false;
    filter.Raster = false;
    FilterFontTree(tree, filter);
    EXPECT_EQ(Shape(tree), "serif:; sans-serif: Arial Black(Arial Narrow), Wingdings; cursive:; fantasy:; monospace:");
    // The node stays and its data changes, so a TFontNode pointer held across FilterFontTree may
    // stand for another face afterwards.
    EXPECT_EQ(head->Data.Name, "Arial Black");
    EXPECT_EQ(head->CheckState(), TCheckState::csChecked); // the mark goes with the face

    // Arial Black now fails as well, and the head passes on to Arial Narrow. Wingdings stays
    // although DefaultNames lacks it, so that list is not the only measure.
    filter.DefaultOnly = true;
    filter.DefaultNames = {"Arial Narrow"};
    FilterFontTree(tree, filter);
    EXPECT_EQ(Shape(tree), "serif:; sans-serif: Arial Narrow, Wingdings; cursive:; fantasy:; monospace:");

    // A filter with default values shows everything and undoes the earlier moves: Arial is head
    // again and the mark is back on Arial Black.
    FilterFontTree(tree, TFontFilter{});
    EXPECT_EQ(Shape(tree), "serif:; sans-serif: Arial(Arial Black, Arial Narrow), Wingdings; cursive:; fantasy:; "
                           "monospace: Fixedsys");
    EXPECT_EQ(head->Child(0)->CheckState(), TCheckState::csChecked);
}

TEST(FontList, ReadsAndWritesFamilyLists)
{
    struct Row
    {
        const char *value;
        std::vector<std::string> names;
        const char *written;
    };
    // Each row gives the input, the names read and the text written back. Runs of blanks in an
    // unquoted name shrink to one, empty items between commas vanish, and a comma inside quotes
    // does not split. In '\41 rial' the hex escape is "A" (0x41) and the blank after it only ends
    // the escape, which leaves "Arial". An entry remembers that it was quoted, so "Arial" keeps
    // its quotes although the name does not need them.
    const Row rows[] = {
        {"Verdana, \"Times New Roman\", serif", {"Verdana", "Times New Roman", "serif"},
         "Verdana, \"Times New Roman\", serif"},
        {"Times   New Roman,serif", {"Times New Roman", "serif"}, "\"Times New Roman\", serif"},
        {"'Gill Sans', , sans-serif ,", {"Gill Sans", "sans-serif"}, "\"Gill Sans\", sans-serif"},
        {"\"a, b\", c", {"a, b", "c"}, "\"a, b\", c"},
        {"\"serif\", serif", {"serif", "serif"}, "\"serif\", serif"}, // a family named serif stays one
        {"\"Arial\"", {"Arial"}, "\"Arial\""},
        {"\"say \\\"hi\\\"\"", {"say \"hi\""}, "\"say \\\"hi\\\"\""},
        {"'\\41 rial'", {"Arial"}, "\"Arial\""},
        {"", {}, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value);
        const std::vector<TFontListEntry> list = ParseFontList(row.value);
        std::vector<std::string> names;
        for (const TFontListEntry &entry : list)
            names.push_back(entry.Name);
        EXPECT_EQ(names, row.names);
        EXPECT_EQ(WriteFontList(list), row.written);
    }
    // Faces from the tree: quoted when they hold a blank or are no plain name.
    const std::pair<const char *, const char *> faces[] = {
        {"Verdana", "Verdana"}, {"Times New Roman", "\"Times New Roman\""}, {"8bit Wonder", "\"8bit Wonder\""},
        {"0xProto", "\"0xProto\""}, {"Font.Name", "\"Font.Name\""}, {"-apple-system", "-apple-system"},
    };
    for (const auto &[name, written] : faces) {
        TFontData data;
        data.Name = name;
        EXPECT_EQ(WriteFontList({FontEntryOfNode(data)}), written);
    }
    TFontData face;
    face.Name = "fantasy";
    EXPECT_EQ(WriteFontList({FontEntryOfNode(face)}), "\"fantasy\""); // a face, not the generic family
    // The name is unchanged; Kind alone removes the quotes, because a quoted keyword would name a
    // family in CSS.
    face.Kind = fkGeneric;
    EXPECT_EQ(WriteFontList({FontEntryOfNode(face)}), "fantasy");
}

TEST(Charsets, NamesAndProbes)
{
    EXPECT_EQ(CharsetName(204), "Cyrillic");
    EXPECT_EQ(CharsetName(255), "OEM/DOS");
    EXPECT_EQ(CharsetName(3), "");
    // The callback says which characters the face has. Everything below U+0400 covers Latin and
    // Greek, while the Cyrillic block starts right there, so 204 stays unset.
    const TCharsets latinGreek = CharsetsOfFace([](char32_t c) { return c < 0x400; }, false);
    EXPECT_TRUE(latinGreek.test(0));
    EXPECT_TRUE(latinGreek.test(161));
    EXPECT_TRUE(latinGreek.test(238));
    EXPECT_FALSE(latinGreek.test(204));
    EXPECT_FALSE(latinGreek.test(2));
    // A symbol face gets bit 2 from the flag alone, even if no probed character is present.
    EXPECT_TRUE(CharsetsOfFace([](char32_t) { return false; }, true).test(2));
    EXPECT_TRUE(IsDefaultFont("Times New Roman"));
    EXPECT_TRUE(IsDefaultFont("ARIAL"));
    // The whole name has to match, in any case; a default font's name at the start is not enough.
    EXPECT_FALSE(IsDefaultFont("Arial Black"));
    EXPECT_FALSE(IsDefaultFont(""));
}

} // namespace
} // namespace vemora
