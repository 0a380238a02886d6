/*
 * Covers the colour picker from the tree of colours to the text written into a declaration, and
 * the contrast report next to it. BuildColorTree() fills the tree, SyncColorMarks() checks the
 * nodes that equal the colour of a value, and SortColorTree() reorders the groups. In the other
 * direction PickColorNode() and ApplyColor() turn a node or a colour into a new value, and
 * sometimes a property name. The contrast tests start from plain colours and go on to rules read
 * from CSS, where the opposite colour has to be found first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/pickers/colornodes.h"
#include "core/pickers/contrast.h"
#include "core/text/cssreader.h"
#include "core/themes/iconcache.h"
#include "core/values/shorthandsplitter.h"

namespace vemora {
namespace {

// Looks at the top level only and gives null for an unknown name. The tests use the result
// unchecked, so pass a name that BuildColorTree() creates.
TColorNode *Group(TColorTree &tree, std::string_view name)
{
    for (TColorNode *top : tree.Root()->Children())
        if (top->Data.Name == name)
            return top;
    return nullptr;
}

std::vector<std::string> Checked(TColorTree &tree)
{
    std::vector<std::string> names;
    TColorTree::Walk(tree.Root(), [&](TColorNode *node) {
        // A node in a group is listed as "Group/Name", a top-level one by its bare name. Red
        // stands in two groups, and this tells the two apart. The names come in walk order, so the
        // expected lists must follow the order of the tree.
        if (node->CheckState() == TCheckState::csChecked)
            names.push_back(node->Parent()->IsRoot() ? node->Data.Name
                                                     : node->Parent()->Data.Name + "/" + node->Data.Name);
        return true;
    });
    return names;
}

TEST(BuildColorTree, GroupsKeywordsSystemNamesAndHundredAndOneGreys)
{
    TColorTree tree;
    BuildColorTree(tree, nullptr);
    std::vector<std::string> tops;
    for (TColorNode *top : tree.Root()->Children())
        tops.push_back(top->Data.Name);
    EXPECT_EQ(tops, (std::vector<std::string>{"Keyword", "transparent", "inherit", "System", "Named colours", "Grayscale"}));
    EXPECT_EQ(Group(tree, "Keyword")->ChildCount(), 17u);
    EXPECT_EQ(Group(tree, "System")->ChildCount(), 28u);
    EXPECT_EQ(Group(tree, "Named colours")->ChildCount(), NamedColors.size());
    TColorNode *grays = Group(tree, "Grayscale");
    // 101 steps because both ends count. They run downwards, so child i holds (100 - i)%: child 0
    // is "100%", child 100 is "0%".
    ASSERT_EQ(grays->ChildCount(), 101u);
    EXPECT_EQ(grays->FirstChild()->Data.Name, "100%");
    EXPECT_EQ(grays->LastChild()->Data.Name, "0%");
    EXPECT_EQ(grays->Child(50)->Data.Color, ColorFromRGB(128, 128, 128)); // 127.5, halves to even
    EXPECT_EQ(Group(tree, "Keyword")->CheckType(), kNoCheck);
    EXPECT_EQ(Group(tree, "transparent")->CheckType(), kRadioCheck);
    EXPECT_EQ(Group(tree, "transparent")->Data.Order, 0);
    EXPECT_EQ(Group(tree, "Keyword")->FirstChild()->Data.Order, 1);
    // Numbering starts with 0 for transparent and goes on with 1 at the first keyword. The last
    // grey's number equals the count of all colours inside groups, so the group headings take no
    // number from this run.
    EXPECT_EQ(grays->LastChild()->Data.Order, 17 + 28 + static_cast<int>(NamedColors.size()) + 101);
    const TColorNodeData &red = Group(tree, "Keyword")->Child(12)->Data;
    EXPECT_EQ(red.Name, "Red");
    EXPECT_EQ(red.Hue, 160);
    EXPECT_EQ(red.Saturation, 240);
    EXPECT_EQ(red.Lightness, 120);
}

TEST(BuildColorTree, EqualColoursShareOneSwatch)
{
    TIconCache icons;
    std::vector<std::string> made;
    // Returns the position of the key in made, so the list shows both which swatches were drawn
    // and how often. The icon number 500 below stands well apart from these positions.
    icons.SetSwatchMaker([&](std::string_view key) {
        made.emplace_back(key);
        return static_cast<std::int32_t>(made.size() - 1);
    });
    icons.Add("transparent", 500);
    icons.Finish();
    const TColorIcons colorIcons{[&](std::string_view name) { return icons.FindIcon(name); },
                                 [&](std::string_view hex) { return icons.ColorIcon(hex); }};
    TColorTree tree;
    BuildColorTree(tree, &colorIcons);
    EXPECT_EQ(Group(tree, "transparent")->Data.ImageIndex, 500);
    EXPECT_EQ(Group(tree, "inherit")->Data.ImageIndex, -1);
    const std::int32_t aqua = Group(tree, "Keyword")->FirstChild()->Data.ImageIndex;
    // -2 is neither a position in made nor the -1 given for a missing icon, so the comparison
    // fails if no node is called Cyan.
    std::int32_t cyan = -2;
    for (TColorNode *node : Group(tree, "Named colours")->Children())
        if (node->Data.Name == "Cyan")
            cyan = node->Data.ImageIndex;
    EXPECT_EQ(aqua, cyan);
    // Aqua and Cyan are different nodes with one colour. The maker must have run once for it, with
    // the later nodes served from the cache.
    EXPECT_EQ(std::count(made.begin(), made.end(), "#00FFFF"), 1);
    // Translucent colours get swatches of their own; the two reserved keywords none.
    EXPECT_NE(icons.ColorIcon("#00ffff80"), aqua);
    // Asked for in lower case, made under an upper-case key: spellings that differ in case lead to
    // one swatch.
    EXPECT_EQ(made.back(), "#00FFFF80");
    EXPECT_EQ(icons.ColorIcon("inherit"), -1);
}

TEST(SyncColorMarks, ChecksEveryNodeOfTheValuesColour)
{
    TColorTree tree;
    BuildColorTree(tree, nullptr);
    // The calls below share one tree on purpose: each must clear the marks of the one before, or
    // old names would turn up in the next list.
    EXPECT_EQ(SyncColorMarks(tree, "red"), ColorFromRGB(255, 0, 0));
    EXPECT_EQ(Checked(tree), (std::vector<std::string>{"Keyword/Red", "Named colours/Red"}));
    SyncColorMarks(tree, "aliceblue");
    EXPECT_EQ(Checked(tree), std::vector<std::string>{"Named colours/Aliceblue"});
    // The value is converted to 8-bit RGB before comparing, and these numbers round to 255, 0, 0.
    SyncColorMarks(tree, "oklch(62.8% 0.2577 29.23)");
    EXPECT_EQ(Checked(tree), (std::vector<std::string>{"Keyword/Red", "Named colours/Red"}));
    // Alpha plays no part in the marks: half-transparent cyan checks the nodes of the opaque
    // colour.
    SyncColorMarks(tree, "rgb(0 255 255 / 50%)");
    EXPECT_EQ(Checked(tree), (std::vector<std::string>{"Keyword/Aqua", "Named colours/Aqua", "Named colours/Cyan"}));
    SyncColorMarks(tree, "transparent");
    EXPECT_EQ(Checked(tree), std::vector<std::string>{"transparent"});
    SyncColorMarks(tree, "#808080");
    EXPECT_EQ(Checked(tree), (std::vector<std::string>{"Keyword/Gray", "Named colours/Gray", "Grayscale/50%"}));
    // A value without a colour clears the marks and returns 0. That is also the number of black,
    // so the result alone does not tell the two cases apart.
    EXPECT_EQ(SyncColorMarks(tree, "12px"), 0u);
    EXPECT_TRUE(Checked(tree).empty());
    // A value of several parts marks the colour the caret is on, or its last colour.
    SyncColorMarks(tree, "1px solid aliceblue");
    EXPECT_EQ(Checked(tree), std::vector<std::string>{"Named colours/Aliceblue"});
    // "linear-gradient(" has 16 characters, so the caret stands right before "red".
    SyncColorMarks(tree, "linear-gradient(red, #808080)", 16);
    EXPECT_EQ(Checked(tree), (std::vector<std::string>{"Keyword/Red", "Named colours/Red"}));
    SyncColorMarks(tree, "linear-gradient(red, #808080)");
    EXPECT_EQ(Checked(tree), (std::vector<std::string>{"Keyword/Gray", "Named colours/Gray", "Grayscale/50%"}));
}

TEST(ColorInNotation, KeywordWritesEveryCSSNameInLowerCase)
{
    // Some colours have two CSS names, and one of them has to win: aqua over cyan, fuchsia over
    // magenta, darkgray over darkgrey. The match is exact: 255, 0, 1 is one step away from red,
    // has no name and falls back to hexadecimal.
    const std::pair<TColor, const char *> rows[] = {
        {ColorFromRGB(0, 0, 0x80), "navy"},         {ColorFromRGB(0, 0, 0x8B), "darkblue"},
        {ColorFromRGB(0, 0xFF, 0xFF), "aqua"},      {ColorFromRGB(0xFF, 0, 0xFF), "fuchsia"},
        {ColorFromRGB(0xA9, 0xA9, 0xA9), "darkgray"}, {ColorFromRGB(0x66, 0x33, 0x99), "rebeccapurple"},
        {ColorFromRGB(0xFF, 0, 1), "#FF0001"},      {kTransparentColor, "transparent"},
    };
    for (const auto &[color, text] : rows)
        EXPECT_EQ(ColorInNotation(color, TColorNotation::cnKeyword), text);
}

TEST(SortColorTree, HeaderCycleOrdersEachGroupAndRestoresTheBuildOrder)
{
    TColorTree tree;
    BuildColorTree(tree, nullptr);
    TColorNode *keywords = Group(tree, "Keyword");
    TColorNode *grays = Group(tree, "Grayscale");
    SortColorTree(tree, TColorColumn::ccName, true);
    EXPECT_EQ(grays->FirstChild()->Data.Name, "0%"); // by lightness, not "0%" < "1%" < "10%"
    EXPECT_EQ(grays->Child(10)->Data.Name, "10%");
    // Descending, so full red comes first and the keywords without red last. Nothing is checked
    // about the order among equal values.
    SortColorTree(tree, TColorColumn::ccRed, false);
    EXPECT_EQ(RedOf(keywords->LastChild()->Data.Color), 0);
    EXPECT_EQ(RedOf(keywords->FirstChild()->Data.Color), 255);
    SortColorTree(tree, TColorColumn::ccNone, true);
    EXPECT_EQ(keywords->FirstChild()->Data.Name, "Aqua");
    EXPECT_EQ(keywords->LastChild()->Data.Name, "Yellow");
    EXPECT_EQ(grays->FirstChild()->Data.Name, "100%");
    EXPECT_EQ(tree.Root()->Child(1)->Data.Name, "transparent"); // the top never moves
}

TEST(PickColorNode, KeywordsAlwaysOtherColoursOnlyOverAColour)
{
    TColorTree tree;
    BuildColorTree(tree, nullptr);
    // Returns a reference into the tree, which the table rows keep. The tree must therefore stay
    // unchanged for as long as the rows are used.
    const auto node = [&](std::string_view group, std::string_view name) -> const TColorNodeData & {
        for (TColorNode *n : Group(tree, group)->Children())
            if (n->Data.Name == name)
                return n->Data;
        // Reports the wrong name but still has to return something; the group's own data lets the
        // table be built.
        ADD_FAILURE() << name;
        return Group(tree, group)->Data;
    };
    // Built by hand because the lookup above searches the children of a group, and inherit is a
    // top-level node.
    TColorNodeData inherit;
    inherit.Kind = cnSpecial;
    inherit.Name = "inherit";
    inherit.Color = kInheritColor;
    struct Row
    {
        const char *what;
        const TColorNodeData &node;
        TColorNotation notation;
        const char *property;
        const char *value;
        bool write;
        const char *newValue;
        const char *newProperty;
        std::optional<std::size_t> caret = std::nullopt;
    };
    // A named colour or a grey needs a colour to replace or an empty field. An item from the
    // Keyword group also replaces a single value such as "12px", but not "1px solid", which has
    // several parts and no colour among them. Keyword and System items keep their name whatever
    // the notation: Navy gives "navy" under hexadecimal. A property name comes back only where the
    // property field was empty.
    const Row rows[] = {
        {"a name over a length", node("Named colours", "Aliceblue"), TColorNotation::cnKeyword, "width", "12px", false, "", ""},
        {"a grey over a length", node("Grayscale", "50%"), TColorNotation::cnKeyword, "width", "12px", false, "", ""},
        {"a keyword over a length", node("Keyword", "Red"), TColorNotation::cnKeyword, "width", "12px", true, "red", ""},
        {"a name in lower case", node("Keyword", "Navy"), TColorNotation::cnHexadecimal, "color", "#fff", true, "navy",
         ""},
        {"a system colour as named", node("System", "ButtonFace"), TColorNotation::cnDecimal, "color", "red", true,
         "ButtonFace", ""},
        {"into empty fields", node("Named colours", "Aliceblue"), TColorNotation::cnHexadecimal, "", "", true, "#F0F8FF",
         "color"},
        {"50% is the keyword gray", node("Grayscale", "50%"), TColorNotation::cnKeyword, "color", "#ff0000", true,
         "gray", ""},
        {"every CSS name is a keyword", node("Named colours", "Darkblue"), TColorNotation::cnKeyword, "color", "red", true,
         "darkblue", ""},
        {"only the colour of a border", node("Named colours", "Darkblue"), TColorNotation::cnHexadecimal, "border",
         "1px solid red", true, "1px solid #00008B", ""},
        {"a keyword only for the colour", node("Keyword", "Blue"), TColorNotation::cnKeyword, "border",
         "1px solid red", true, "1px solid blue", ""},
        {"the colour under the caret", node("Keyword", "Blue"), TColorNotation::cnKeyword, "background",
         "linear-gradient(red, green)", true, "linear-gradient(blue, green)", "", 17},
        {"the last colour without one", node("Grayscale", "0%"), TColorNotation::cnDecimal, "background",
         "linear-gradient(red, green)", true, "linear-gradient(red, rgb(0,0,0))", ""},
        {"no colour to replace", node("Keyword", "Red"), TColorNotation::cnKeyword, "border", "1px solid", false, "",
         ""},
        {"inherit stands alone", inherit, TColorNotation::cnKeyword, "border", "1px solid red", true,
         "inherit", ""},
        {"over a colour of today", node("Named colours", "Tomato"), TColorNotation::cnDecimal, "color", "oklch(70% 0.1 20)",
         true, "rgb(255,99,71)", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Fresh for each row, so that no row depends on a colour left by an earlier one.
        TColor current = 0;
        const TPickedValue picked = PickColorNode(row.node, current, row.notation, row.property, row.value, row.caret);
        EXPECT_EQ(picked.Write, row.write);
        EXPECT_EQ(picked.Value, row.newValue);
        EXPECT_EQ(picked.Property, row.newProperty);
    }
}

TEST(ApplyColor, SwitchingTheNotationRewritesTheLastColour)
{
    const TColor gray = GrayStep(50);
    const std::pair<TColorNotation, const char *> rows[] = {
        {TColorNotation::cnKeyword, "gray"},
        {TColorNotation::cnDecimal, "rgb(128,128,128)"},
        {TColorNotation::cnPercentage, "rgb(50%,50%,50%)"},
        {TColorNotation::cnHexadecimal, "#808080"},
    };
    // The capital letter shows that the old colour is recognised in any case.
    std::string value = "Gray";
    for (const auto &[notation, text] : rows) {
        SCOPED_TRACE(text);
        const TPickedValue picked = ApplyColor(gray, notation, "color", value);
        ASSERT_TRUE(picked.Write);
        EXPECT_EQ(picked.Value, text);
        // Each result is the input of the next step, so every notation written must also be
        // recognised as a colour. The new text is made from gray, not from the old text: 128 of
        // 255 is about 50.2% and is written as 50%, yet the next step still gives #808080.
        value = picked.Value;
    }
    // No colour in the value: black, and only into an empty property field.
    EXPECT_FALSE(ApplyColor(0, TColorNotation::cnKeyword, "width", "auto").Write);
    // With an empty property field the old value "auto" is replaced as a whole, and the property
    // is named as well.
    const TPickedValue black = ApplyColor(0, TColorNotation::cnKeyword, "", "auto");
    EXPECT_EQ(black.Value, "black");
    EXPECT_EQ(black.Property, "color");
}

TEST(Contrast, RatiosAndVerdicts)
{
    struct Row
    {
        TColor front, back;
        const char *ratio;
        const char *verdict;
    };
    // The limits are those of WCAG: 4.5 for AA and 7 for AAA, lowered to 3 and 4.5 for large text.
    // #777777 on white stays just below 4.5 and #767676 just above. Black on white is the highest
    // ratio there is, (1 + 0.05) / (0 + 0.05) = 21.
    const Row rows[] = {
        {ColorFromRGB(0x77, 0x77, 0x77), ColorFromRGB(255, 255, 255), "4.48:1",
         "fails AA for normal text, passes AA for large text"},
        {0, ColorFromRGB(255, 255, 255), "21.00:1", "passes AAA"},
        {ColorFromRGB(0x76, 0x76, 0x76), ColorFromRGB(255, 255, 255), "4.54:1", "passes AA, AAA for large text"},
        {ColorFromRGB(0xAA, 0xAA, 0xAA), ColorFromRGB(255, 255, 255), "2.32:1", "fails AA"},
        {ColorFromRGB(255, 255, 255), ColorFromRGB(255, 255, 255), "1.00:1", "fails AA"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.ratio);
        const double ratio = ContrastRatio(row.front, row.back);
        // The lighter colour is always the one divided by the darker, so swapping text and
        // background must change nothing.
        EXPECT_DOUBLE_EQ(ratio, ContrastRatio(row.back, row.front));
        EXPECT_EQ(ContrastRatioText(ratio), row.ratio);
        EXPECT_EQ(ContrastVerdictText(JudgeContrast(ratio)), row.verdict);
    }
    // A ratio right on a threshold passes it.
    const std::pair<double, const char *> thresholds[] = {
        {3.0, "fails AA for normal text, passes AA for large text"},
        {4.5, "passes AA, AAA for large text"},
        {7.0, "passes AAA"},
        {2.999, "fails AA"}};
    for (const auto &[ratio, verdict] : thresholds)
        EXPECT_EQ(ContrastVerdictText(JudgeContrast(ratio)), verdict) << ratio << ":1";
    // Never shown as passing when it does not: 4.4999 is cut to 4.49, not rounded up.
    EXPECT_EQ(ContrastRatioText(4.4999), "4.49:1");
    // Rounding would give 7.00 and look like AAA, so the text is cut. 6.994 rounds to 6.99 anyway,
    // and 5.556 may round up to 5.56 because no limit lies in between.
    EXPECT_EQ(ContrastRatioText(6.996), "6.99:1");
    EXPECT_EQ(ContrastRatioText(6.994), "6.99:1");
    EXPECT_EQ(ContrastRatioText(5.556), "5.56:1");
}

TEST(Contrast, ComparesWithTheRuleOrTheBrowsersDefaults)
{
    TProjectTree tree;
    TCSSData sheet;
    sheet.Kind = nkCSSFile;
    TCSSNode *file = tree.AddChild(nullptr, sheet);
    TShorthandSplitter shorthands;
    // The rule a sets its background colour only inside the shorthand, so the reader is given the
    // splitter; b uses the longhand with an alpha.
    TCSSReader(tree, &shorthands).ReadFile(file, "a{background:url(a.png) #000;color:#777}b{background-color:rgb(0 0 0 / 50%)}");
    TCSSNode *a = file->Child(0);
    TCSSNode *b = file->Child(1);
    const TColor gray = ColorFromRGB(0x77, 0x77, 0x77);

    // Without a rule there is nothing to compare with, so white is taken as the page colour and
    // Assumed tells the reader of the report so.
    TContrastReport report = ContrastInRule(gray, 255, "color", nullptr);
    EXPECT_TRUE(report.Assumed);
    EXPECT_EQ(report.Against, "background-color");
    EXPECT_EQ(report.Text, "Contrast 4.48:1 against background-color #FFFFFF (not set, the browser's default): "
                           "fails AA for normal text, passes AA for large text");
    report = ContrastInRule(gray, 255, "color", a);
    EXPECT_FALSE(report.Assumed);
    EXPECT_EQ(report.Other, 0u);
    // The property says which side the given colour is on: for a background the other side is the
    // text colour of the rule, here #777.
    report = ContrastInRule(ColorFromRGB(255, 255, 255), 255, "background-color", a);
    EXPECT_EQ(report.Against, "color");
    EXPECT_EQ(report.Other, gray);
    // Half-transparent black (alpha 128 of 255) over the white page.
    report = ContrastInRule(ColorFromRGB(255, 255, 255), 255, "color", b);
    // White shows through with the remaining 127 of 255, and black adds nothing: 255 * 127 / 255 =
    // 127.
    EXPECT_EQ(report.Other, ColorFromRGB(127, 127, 127));
}

// What a reader sees decides: a translucent colour is laid over what lies below it, and a
// hidden declaration is not in the sheet.
TEST(Contrast, TranslucentColoursAndHiddenDeclarations)
{
    struct Row
    {
        const char *name;
        const char *css; // the rule; its last declaration is hidden when hide is set
        bool hide;
        TColor color;
        std::uint8_t alpha;
        const char *property;
        const char *ratio;
    };
    // Alpha 77 over white gives 255 - 77 = 178 in each channel, a grey with 2.12:1 against white.
    // In the third row the translucent colour comes from the rule and the ratio is 2.10. Rows with
    // a hidden declaration must give the result of a rule without it: in the last one #777777 is
    // measured against the white that is still shown.
    const Row rows[] = {
        {"black text at 30% on the page", "a{}", false, 0, 77, "color", "2.12:1"},
        {"opaque black text", "a{}", false, 0, 255, "color", "21.00:1"},
        {"white page under black text at 30%", "a{color:rgb(0 0 0 / 30%)}", false, ColorFromRGB(255, 255, 255), 255,
         "background-color", "2.10:1"}, // 30% exactly, where 77 of 255 is a little more
        {"a hidden background is not there", "a{background-color:#000}", true, 0, 255, "color", "21.00:1"},
        {"a hidden colour is not there", "a{color:#fff}", true, ColorFromRGB(255, 255, 255), 255, "background-color",
         "21.00:1"},
        {"the background shown decides", "a{background-color:#fff;background:#000}", true, ColorFromRGB(0x77, 0x77, 0x77),
         255, "color", "4.48:1"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TProjectTree tree;
        TCSSData sheet;
        sheet.Kind = nkCSSFile;
        TCSSNode *file = tree.AddChild(nullptr, sheet);
        TCSSReader(tree).ReadFile(file, row.css);
        TCSSNode *rule = file->Child(0);
        // The node stays in the tree and just loses its visible mark, so ContrastInRule() itself
        // has to pass over it.
        if (row.hide)
            rule->LastChild()->SetMark(nmVisible, false);
        const TContrastReport report = ContrastInRule(row.color, row.alpha, row.property, rule);
        EXPECT_EQ(ContrastRatioText(report.Ratio), row.ratio) << report.Text;
    }
}

} // namespace
} // namespace vemora
