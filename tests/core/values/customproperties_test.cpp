/*
 * Checks how custom properties are found in single values, in raw style sheet text and across a
 * project tree. The first two tests work on plain strings and offsets. The fixture parses small
 * sheets into one shared tree, so a lookup from its root sees them in the order they were added.
 * Results are mostly flattened into strings, which makes order and duplicates part of the
 * comparison.
 */
#include <gtest/gtest.h>

#include "core/text/cssreader.h"
#include "core/values/customproperties.h"

namespace vemora {
namespace {

// An empty list gives an empty string, which is what the row without references expects.
std::string Joined(const std::vector<std::string> &names)
{
    std::string out;
    for (const std::string &name : names)
        out += (out.empty() ? "" : " ") + name;
    return out;
}

TEST(VarReferences, FindsEveryReferenceOnce)
{
    struct Row
    {
        const char *Value;
        const char *Names;
    };
    // Names are expected in order of first appearance, without repeats: the third row meets --a,
    // then --b, then --c in the fallback of --b, and the second --a adds nothing. The function
    // name matches in either case, while names keep their case and their escapes. An unclosed var(
    // still counts.
    const Row rows[] = {
        {"var(--a)", "--a"},
        {"VAR( /* c */ --a )", "--a"},
        {"calc(var(--a) * 2) var(--b, var(--c, 1px)) var(--a)", "--a --b --c"},
        {"var(--Main) var(--main)", "--Main --main"},
        {"var(--esc\\.aped)", "--esc\\.aped"},
        // Not references: inside strings and comments, a longer function name, no name yet.
        {"\"var(--s)\" /* var(--c) */ somevar(--x) var()", ""},
        {"url(a) var(--a", "--a"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Value);
        EXPECT_EQ(Joined(VarReferences(row.Value)), row.Names);
    }
}

TEST(VarReferences, OffsetsFindTheNameAndThePrefixBeingTyped)
{
    // Offsets start at 0: the outer var( is at 4 and its name at 8, the nested one at 13 and --bb
    // at 17. Offset 19 lies inside both references, and the inner one wins.
    const std::string_view value = "1px var(--a, var(--bb)) red";
    EXPECT_EQ(VarReferenceAt(value, 4), "--a");  // on "var("
    EXPECT_EQ(VarReferenceAt(value, 10), "--a"); // in the name
    EXPECT_EQ(VarReferenceAt(value, 19), "--bb");
    EXPECT_EQ(VarReferenceAt(value, 1), "");
    EXPECT_EQ(VarReferenceAt(value, 26), "");

    // The name stands at 4 to 12 as a definition and at 31 to 39 as a reference. Offset 45 is a
    // dash inside x--y, where the dashes do not begin the name, and 999 is past the end.
    const std::string_view code = "a { --main-bg: red; color: var(--main-bg); x--y: 1 }";
    EXPECT_EQ(CustomPropertyNameAt(code, 4), "--main-bg");
    EXPECT_EQ(CustomPropertyNameAt(code, 13), "--main-bg"); // just after it
    EXPECT_EQ(CustomPropertyNameAt(code, 35), "--main-bg");
    EXPECT_EQ(CustomPropertyNameAt(code, 22), "");         // "color"
    EXPECT_EQ(CustomPropertyNameAt(code, 45), "");         // "x--y"
    EXPECT_EQ(CustomPropertyNameAt(code, 999), "");

    struct Row
    {
        const char *Text; // the caret at its end
        bool InName;
        const char *Prefix;
    };
    // The caret counts as in a name right after the opening bracket, before a dash is typed. After
    // the comma it is in the fallback, and after the closing bracket or in a string there is no
    // name to complete.
    const Row rows[] = {
        {"color: var(", true, ""},   {"color: var(-", true, "-"},
        {"color: var(--ma", true, "--ma"}, {"a{b: calc(1px + var( --x", true, "--x"},
        {"color: var(--a, var(--b", true, "--b"}, {"color: var(--a, ", false, ""},
        {"color: var(--a) ", false, ""}, {"color: \"var(", false, ""}, {"color: red", false, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Text);
        // The preset value shows up a call that returns true without filling in the prefix;
        // starting from an empty string, the first row would pass regardless.
        std::string prefix = "unset";
        const std::string_view text = row.Text;
        EXPECT_EQ(VarPrefixAt(text, text.size(), prefix), row.InName);
        if (row.InName) {
            EXPECT_EQ(prefix, row.Prefix);
        }
    }
}

// A project of two sheets: definitions in several rules, uses in both files.
class CustomPropertiesTest : public ::testing::Test
{
protected:
    // Parses the text below a new file node in the shared tree. The order of calls decides which
    // sheet comes first in project-wide results.
    TCSSNode *Sheet(std::string_view name, std::string_view text)
    {
        TCSSData data;
        data.Kind = nkCSSFile;
        data.Name = name;
        TCSSNode *file = m_tree.AddChild(nullptr, std::move(data));
        TCSSReader(m_tree).ReadFile(file, text);
        return file;
    }
    // The declaration whose rule and name are given, the n-th of them.
    TCSSNode *Find(TCSSNode *file, std::string_view rule, std::string_view name, int n = 0)
    {
        TCSSNode *found = nullptr;
        TProjectTree::Walk(file, [&](TCSSNode *node) {
            // n-- stands last in the condition, so it counts down only on declarations that match
            // both name and rule: n = 1 skips the first match and takes the second.
            if (!found && node->Data.Kind == nkProperty && node->Data.Name.View() == name
                && node->Parent()->Data.Name.View() == rule && n-- == 0)
                found = node;
            return true;
        });
        EXPECT_NE(found, nullptr) << rule << " " << name;
        return found;
    }
    std::string Where(const std::vector<TCSSNode *> &items)
    {
        std::string out;
        for (TCSSNode *item : items)
            out += ItemPath(item) + ":" + std::string(item->Parent()->Data.Name.View()) + " ";
        return out;
    }

    TProjectTree m_tree;
};

TEST_F(CustomPropertiesTest, DefinitionsUsesAndNames)
{
    TCSSNode *base = Sheet("base.css", ":root { --brand: #ff0000; --gap: 4px }\n"
                                       ".dark { --brand: rgb(0 0 255) }\n"
                                       "a { color: var(--brand); margin: var(--gap) }");
    TCSSNode *page = Sheet("page.css", ".card { --brand: green; border-color: var(--brand, red) }\n"
                                       ".card .title { color: var(--brand) }\n"
                                       "p { padding: var(--gap) var(--missing) }\n"
                                       "q { content: \"var(--brand)\"; --BRAND: x }");
    TCSSNode *root = m_tree.Root();
    EXPECT_EQ(Where(CustomPropertyDefinitions(root, "--brand")), "base.css::root base.css:.dark page.css:.card ");
    EXPECT_EQ(Where(CustomPropertyUses(root, "--brand")), "base.css:a page.css:.card page.css:.card .title ");
    EXPECT_EQ(Where(CustomPropertyUses(root, "--gap")), "base.css:a page.css:p ");
    // The names come sorted, capitals first, and once each although --brand has three definitions.
    // --missing is used but defined nowhere, so it is absent.
    EXPECT_EQ(Joined(CustomPropertyNames(root)), "--BRAND --brand --gap");

    // A hidden item is neither shown nor written: it defines nothing.
    Find(base, ".dark", "--brand")->SetMark(nmVisible, false);
    EXPECT_EQ(Where(CustomPropertyDefinitions(root, "--brand")), "base.css::root page.css:.card ");
    (void)page;
}

TEST_F(CustomPropertiesTest, GoToDefinitionPrefersTheRuleThenTheFileThenTheProject)
{
    TCSSNode *base = Sheet("base.css", ":root { --c: red }\n.x { --c: blue; color: var(--c) }\n"
                                       ".y { --c: green }\n.z { color: var(--c) }");
    TCSSNode *other = Sheet("other.css", ".w { color: var(--c); --d: 1 }\n.n { .m { color: var(--d) } }\n"
                                         ".v { --d: 2; .u { color: var(--d) } }");
    TCSSNode *root = m_tree.Root();
    struct Row
    {
        TCSSNode *From;
        const char *Name;
        TCSSNode *Expected;
    };
    // For .z three definitions in base.css compete and the last, in .y, wins. other.css has no
    // --c, so .w gets the first of the project, and so does a null starting point.
    const Row rows[] = {
        {Find(base, ".x", "color"), "--c", Find(base, ".x", "--c")},     // same rule
        {Find(base, ".z", "color"), "--c", Find(base, ".y", "--c")},     // last of its file
        {Find(other, ".w", "color"), "--c", Find(base, ":root", "--c")}, // first of the project
        {Find(other, ".m", "color"), "--d", Find(other, ".v", "--d")},   // last of its file
        {Find(other, ".u", "color"), "--d", Find(other, ".v", "--d")},   // the rule it is nested in
        {nullptr, "--c", Find(base, ":root", "--c")},
        {Find(base, ".z", "color"), "--none", nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(DefinitionFor(root, row.From, row.Name), row.Expected);
    }
}

TEST_F(CustomPropertiesTest, HintListsEveryDefinitionWithItsColour)
{
    Sheet("a.css", ":root { --fg: #00ff00; --pad: 2px }\n.b { --fg: hsl(0 100% 50% / 50%) }");
    TCSSNode *uses = Sheet("b.css", "p { border: var(--pad) solid var(--fg); color: var(--unknown) }");
    const std::vector<TVarHint> hints = VarHints(m_tree.Root(), Find(uses, "p", "border"));
    // There is one hint per reference, in the order of the value: --pad comes before --fg although
    // a.css defines --fg first. The sizes are ASSERTs because the lines below index into the
    // lists.
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[0].Name, "--pad");
    ASSERT_EQ(hints[0].Definitions.size(), 1u);
    EXPECT_FALSE(hints[0].Definitions[0].HasColor);
    EXPECT_EQ(hints[0].Definitions[0].File, "a.css");
    EXPECT_EQ(hints[0].Definitions[0].Selector, ":root");
    EXPECT_EQ(hints[0].Definitions[0].Value, "2px");
    EXPECT_EQ(hints[1].Name, "--fg");
    ASSERT_EQ(hints[1].Definitions.size(), 2u);
    EXPECT_TRUE(hints[1].Definitions[0].HasColor);
    EXPECT_EQ(hints[1].Definitions[0].Color.Color, ColorFromRGB(0, 255, 0));
    EXPECT_TRUE(hints[1].Definitions[1].HasColor);
    EXPECT_EQ(hints[1].Definitions[1].Color.Color, ColorFromRGB(255, 0, 0));
    EXPECT_LT(hints[1].Definitions[1].Color.Alpha, 255);

    // A name without a definition still gets its hint, with an empty list.
    const std::vector<TVarHint> unknown = VarHints(m_tree.Root(), Find(uses, "p", "color"));
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_TRUE(unknown[0].Definitions.empty());
}

} // namespace
} // namespace vemora
