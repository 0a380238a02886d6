/*
 * Checks the quick toolbars from three sides: how a toolbar text is read into entries, when a
 * button shows as down, and what a click does to the tree. Reading needs no tree, as
 * ReadToolbarFile works on a string and an icon callback. The button tests build a small sheet
 * with TSheetFixture, act on its nodes and compare the text of the sheet. Steps within a click
 * test build on one another, so their order matters.
 */
#include <gtest/gtest.h>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/editing/quicktoolbars.h"
#include "editingfixture.h"

namespace vemora {
namespace {

using testing::TSheetFixture;

TEST(ToolbarFile, LinesSeparatorsAndButtons)
{
    // Seven lines give six entries: the empty line and the line of two blanks become separators,
    // and noicon is dropped.
    const std::string text = "font-weight: bold|Bold text\r\n\r\n  display  \r\nnoicon|x\r\ncolor:red\n  \nwidth|W";
    // The callback goes by the caption, so an entry must have its caption before its icon is asked
    // for; -1 means no icon.
    const auto icon = [](const TToolbarEntry &e) { return e.Caption == "noicon" ? -1 : 7; };
    const std::vector<TToolbarEntry> entries = ReadToolbarFile(text, TToolbarKind::tbProperties, icon);
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].Caption, "font-weight: bold");
    // The hint keeps the whole line, bar included; the caption stops at the bar and is split at
    // the colon into name and value.
    EXPECT_EQ(entries[0].Hint, "font-weight: bold|Bold text");
    EXPECT_EQ(entries[0].Name, "font-weight");
    EXPECT_EQ(entries[0].Value, "bold");
    EXPECT_EQ(entries[0].Icon, 7);
    EXPECT_TRUE(entries[1].Separator);
    EXPECT_EQ(entries[2].Name, "display");
    EXPECT_EQ(entries[2].Value, "");
    // A line without an icon makes no button; lines that end with LF alone are lines too.
    EXPECT_EQ(entries[3].Name, "color");
    EXPECT_EQ(entries[3].Value, "red");
    EXPECT_TRUE(entries[4].Separator);
    EXPECT_EQ(entries[5].Caption, "width");

    const std::vector<TToolbarEntry> selectors
        = ReadToolbarFile("a:hover|Link under the pointer\r\nh1", TToolbarKind::tbSelectors, icon);
    ASSERT_EQ(selectors.size(), 2u);
    // A selector isn't split at its colon; read as a property this line would give the name a and
    // the value hover.
    EXPECT_EQ(selectors[0].Name, "a:hover");
    EXPECT_EQ(selectors[0].Value, "");
    EXPECT_EQ(selectors[1].Hint, "h1");
}

TEST(ToolbarFile, ShippedFilesGiveButtons)
{
    for (const char *name : {"Selectors.txt", "Properties.txt"}) {
        SCOPED_TRACE(name);
        const TFileText file = LoadTextFile(std::string(VEMORA_DATA_FOLDER) + "/Toolbars/" + name);
        ASSERT_TRUE(file.Ok()) << file.Error;
        const TToolbarKind kind = name[0] == 'S' ? TToolbarKind::tbSelectors : TToolbarKind::tbProperties;
        // Icon 0 counts as an icon, so no line is dropped for want of one.
        const auto entries = ReadToolbarFile(file.Text, kind, [](const TToolbarEntry &) { return 0; });
        std::size_t buttons = 0;
        for (const TToolbarEntry &entry : entries) {
            buttons += entry.Separator ? 0 : 1;
            EXPECT_TRUE(entry.Separator || !entry.Name.empty()) << entry.Hint;
        }
        // Catches a file that loads without error but holds next to nothing, which the loop alone
        // would let pass.
        EXPECT_GT(buttons, 10u);
    }
}

TEST(ToolbarButtons, DownWhenTheRuleHoldsIt)
{
    TSheetFixture f("a{color:blue;display:none;color:red} h1{} H2{}");
    f.At({2})->SetMark(nmVisible, false);
    TCSSNode *rule = f.At({0});
    struct Row
    {
        const char *Name, *Value;
        bool Down;
    };
    // The rule holds color twice and the first one decides, so blue is down and red is not. An
    // empty value asks only whether the property is there. Case doesn't matter in names or values.
    const Row properties[] = {{"color", "", true},      {"color", "blue", true}, {"COLOR", "BLUE", true},
                              {"color", "red", false},  {"display", "none", true}, {"margin", "", false}};
    for (const Row &row : properties) {
        SCOPED_TRACE(std::string(row.Name) + ": " + row.Value);
        EXPECT_EQ(PropertyButtonDown(rule, row.Name, row.Value), row.Down);
    }
    EXPECT_TRUE(SelectorButtonDown(f.Sheet, "H1"));
    EXPECT_FALSE(SelectorButtonDown(f.Sheet, "h2")); // hidden
    EXPECT_FALSE(SelectorButtonDown(f.Sheet, "p"));
    EXPECT_FALSE(PropertyButtonDown(nullptr, "color", ""));
}

TEST(ToolbarButtons, PropertyClicks)
{
    TSheetFixture f("a{color:blue}");
    TQuickToolbarCommands commands(f.Tree, f.Host);
    TCSSNode *rule = f.At({0});
    // 'color: red' down sets the declaration that is there.
    EXPECT_EQ(commands.PropertyClicked(rule, "color", "red", true, {}), f.At({0, 0}));
    EXPECT_EQ(f.Text(), "a{color:red;}");
    // Up hides it; down again brings the same item back with the button's value.
    TCSSNode *color = f.At({0, 0});
    commands.PropertyClicked(rule, "color", "red", false, {});
    EXPECT_FALSE(color->Visible());
    EXPECT_EQ(f.Text(), "a{}");
    // The hidden color is found by name and used again, so the pointer is the same and no second
    // color appears.
    EXPECT_EQ(commands.PropertyClicked(rule, "color", "green", true, {}), color);
    EXPECT_TRUE(color->Visible());
    EXPECT_EQ(f.Text(), "a{color:green;}");
    EXPECT_EQ(f.Sheet->Data.Status, fsModified);

    // A bare name: the space checks its entry and the tree is left to it.
    int asked = 0;
    // Returning true says that the space took the click, so the command adds nothing and returns
    // null.
    const TSpaceCheck space = [&](std::string_view name, std::string_view value, bool checked) {
        ++asked;
        EXPECT_EQ(name, "display");
        EXPECT_EQ(value, "");
        EXPECT_TRUE(checked);
        return true;
    };
    EXPECT_EQ(commands.PropertyClicked(rule, "display", "", true, space), nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f.Text(), "a{color:green;}");
    // Without an entry in a space the declaration is made, empty.
    ASSERT_TRUE(commands.PropertyClicked(rule, "display", "", true, {}));
    EXPECT_EQ(f.Text(), "a{color:green;display:;}");
    EXPECT_EQ(commands.SetDeclaration(nullptr, "x", "y"), nullptr);
}

TEST(ToolbarButtons, SelectorClicks)
{
    TSheetFixture f("h1{}");
    TQuickToolbarCommands commands(f.Tree, f.Host);
    TCSSNode *added = commands.SelectorClicked(f.At({0}), "a:hover", true, {});
    ASSERT_TRUE(added);
    EXPECT_EQ(f.Text(), "h1{}\na:hover{}");
    // The name picks the rule, not the focus: a:hover is passed in, yet h1 goes.
    EXPECT_EQ(commands.SelectorClicked(added, "H1", false, {}), f.Sheet);
    EXPECT_EQ(f.Text(), "a:hover{}");
    EXPECT_FALSE(SelectorButtonDown(f.Sheet, "h1"));
    // Without a style sheet one is made.
    ASSERT_TRUE(commands.SelectorClicked(f.Folder, "p", true, {}));
    EXPECT_EQ(f.Host.NewSheets, 1);
    EXPECT_EQ(TSheetFixture::Compact(f.Folder->LastChild()), "p{}");
}

} // namespace
} // namespace vemora
