/*
 * Checks that the problem list stays right while the tree changes under it. Most tests use a fake
 * checker with a handful of rules, so the expected problems and the number of items checked can be
 * read off the CSS; the last one runs the real checker and compares with a fresh list. The list
 * gets its checker as a callback and rechecks the touched rule on each edit, while project-wide
 * work waits for the background. CheckFor does a slice of that work and returns true while some is
 * left, so tests loop on it to reach the end result.
 */
#include "core/editing/problemlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "core/base/paths.h"
#include "core/editing/itemcommands.h"
#include "core/values/csschecker.h"
#include "editingfixture.h"

namespace vemora {
namespace {

using testing::TSheetFixture;

// A checker small enough to read: "colr" is unknown, "width: red" invalid, "padding" after
// "padding-left" overridden, "*zoom" a hack, and var(--name) unknown unless the rule it
// was asked about declares it (as a check of one rule knows no more). It counts the items
// it is asked about.
struct TFakeChecker
{
    // Raised before the kind is tested, so rules count as well as declarations.
    int Calls = 0;

    // unit is the item the list asked about. It bounds the search for a variable's declaration, so
    // a declaration asked about alone knows nothing of its siblings.
    void Check(const TCSSNode &item, const TCSSNode &unit, std::vector<TProblem> &out)
    {
        ++Calls;
        const std::string_view name = item.Data.Name.View();
        const std::string_view value = item.Data.Value.View();
        const auto add = [&](TSeverity severity, const char *rule, std::string message) {
            // The range is one character from the item's own start, enough to give the row a line
            // and column.
            out.push_back(TProblem{&item, item.Data.Span.Own, item.Data.Span.Own + 1, severity, rule, message});
        };
        if (item.Data.Kind != nkProperty)
            return;
        if (name == "colr")
            add(TSeverity::svError, "unknown-property", "colr");
        if (name == "width" && value == "red")
            add(TSeverity::svError, "invalid-value", "red");
        if (name == "*zoom")
            add(TSeverity::svInfo, "hack", "zoom");
        // Looks backwards, so a longhand counts just when it is written earlier; moving
        // padding-left behind padding ends the problem.
        if (name == "padding")
            for (const TCSSNode *before = item.PrevSibling(); before; before = before->PrevSibling())
                if (before->Data.Name.View() == "padding-left")
                    add(TSeverity::svWarning, "overridden", "padding");
        if (const std::size_t at = value.find("var("); at != std::string_view::npos) {
            // For "var(--x)" at is 0 and the bracket is at 7, so 7 - 0 - 4 = 3 characters from
            // position 4 give "--x". Without a bracket the count becomes huge and substr cuts it
            // to the rest of the value.
            const std::string_view used = value.substr(at + 4, value.find(')', at) - at - 4);
            bool declared = false;
            // The cast is there because Walk takes a mutable node; the callback just reads.
            // Returning true keeps the walk going.
            TProjectTree::Walk(const_cast<TCSSNode *>(&unit), [&](TCSSNode *node) {
                declared = declared || node->Data.Name.View() == used;
                return true;
            });
            if (!declared)
                add(TSeverity::svWarning, "unknown-variable", "`" + std::string(used) + "` is declared nowhere");
        }
    }
    // With below set, the descendants are checked with item as their unit: a var() in a rule then
    // sees what that rule declares, but nothing from other rules.
    void operator()(const TCSSNode &item, bool below, std::vector<TProblem> &out)
    {
        Check(item, item, out);
        if (below)
            TProjectTree::Walk(const_cast<TCSSNode *>(&item), [&](TCSSNode *node) {
                Check(*node, item, out);
                return true;
            });
    }
};

// The base is constructed first, so the sheet has been read before List exists, and the
// constructor has to ask for the first check itself. List's callback holds this fixture's address,
// so a fixture must not be copied or moved.
struct TListFixture : TSheetFixture
{
    TFakeChecker Checker;
    TProblemList List{Tree, [this](const TCSSNode &item, bool below, std::vector<TProblem> &out) {
                          Checker(item, below, out);
                      }};

    explicit TListFixture(std::string_view css) : TSheetFixture(css) { CheckAll(); }

    void CheckAll()
    {
        List.CheckProject();
        while (List.CheckFor(std::chrono::milliseconds(50))) { }
    }
    // The rules of every problem, by position.
    std::vector<std::string> Rules() const
    {
        // Written as rule@line:column, counted from 1 for items read from text; an item added by
        // code has no place and shows 0:0.
        std::vector<std::string> rules;
        for (const TProblemRow &row : List.Rows())
            rules.push_back(row.Problem->Rule + "@" + std::to_string(row.Line) + ":" + std::to_string(row.Column));
        return rules;
    }
    void SetValue(TCSSNode *item, std::string_view name, std::string_view value)
    {
        item->Data.Name = std::string(name);
        item->Data.Value = std::string(value);
        // Writing to Data tells nobody; without this call the list would keep the problems of the
        // old value.
        Tree.NotifyDataChanged(item);
    }
};

TEST(ProblemList, FindsProblemsPerItemWithPlaceAndDropMark)
{
    TListFixture f("a {\n  colr: red;\n  width: red;\n}\nb { *zoom: 1; padding-left: 0; padding: 1px }\n");
    EXPECT_EQ(f.Rules(), (std::vector<std::string>{"unknown-property@2:3", "invalid-value@3:3", "hack@5:5",
                                                   "overridden@5:32"}));
    EXPECT_EQ(f.List.Count(), 4u);
    EXPECT_TRUE(f.List.Dropped(f.At({0, 0})));
    EXPECT_FALSE(f.List.Dropped(f.At({1, 0}))); // a hack stays as written
    EXPECT_EQ(f.List.Worst(f.At({0, 1}))->Rule, "invalid-value");
    EXPECT_EQ(f.List.Worst(f.At({1, 1})), nullptr);
    // The severity is a lower bound: two errors and one warning reach svWarning, the hack at
    // svInfo does not.
    EXPECT_EQ(f.List.Rows(TSeverity::svWarning).size(), 3u);
    EXPECT_EQ(f.List.Rows(TSeverity::svError).size(), 2u);
}

// Each edit is checked at once, and only the rule it touched.
TEST(ProblemList, EditsCheckOnlyTheTouchedRule)
{
    struct Row
    {
        const char *name;
        std::function<void(TListFixture &)> edit;
        std::vector<std::string> rules;
    };
    // Places come from the text as it was read and are not counted anew: with the first rule
    // removed, the override is still at 1:61.
    const Row rows[] = {
        {"value fixed", [](TListFixture &f) { f.SetValue(f.At({0, 1}), "width", "1px"); },
         {"unknown-property@1:5", "overridden@1:61"}},
        {"name broken", [](TListFixture &f) { f.SetValue(f.At({1, 1}), "colr", "0"); },
         {"unknown-property@1:5", "invalid-value@1:16", "unknown-property@1:44"}},
        {"longhand removed", [](TListFixture &f) { f.Tree.Delete(f.At({1, 1})); },
         {"unknown-property@1:5", "invalid-value@1:16"}},
        {"longhand moved after",
         [](TListFixture &f) { f.Tree.Move(f.At({1, 1}), f.At({1}), 3); },
         {"unknown-property@1:5", "invalid-value@1:16"}},
        {"declaration added",
         [](TListFixture &f) {
             // Kind keeps its default, which must be a declaration, as the fake checker passes
             // over other kinds. The item was not read from text, so its row has the place 0:0 and
             // sorts first.
             TCSSData d;
             d.Name = "colr";
             d.Value = "blue";
             f.Tree.AddChild(f.At({1}), d);
         },
         {"unknown-property@0:0", "unknown-property@1:5", "invalid-value@1:16", "overridden@1:61"}},
        {"rule removed", [](TListFixture &f) { f.Tree.Delete(f.At({0})); }, {"overridden@1:61"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TListFixture f("a { colr: red; width: red } b { margin: 0; padding-left: 0; padding: 1px }");
        // The full check made by the fixture has already raised the count.
        f.Checker.Calls = 0;
        row.edit(f);
        EXPECT_EQ(f.Rules(), row.rules);
        // The added declaration is the largest case: the second rule and its four declarations
        // make five calls.
        EXPECT_LE(f.Checker.Calls, 5); // one rule with its declarations, not the sheet
        EXPECT_FALSE(f.List.Busy());
    }
}

TEST(ProblemList, CustomPropertiesDecideProjectWide)
{
    TListFixture f("a { color: var(--x) } b { --y: 1 }");
    EXPECT_EQ(f.Rules(), (std::vector<std::string>{"unknown-variable@1:5"}));
    // The edit touches rule b, but the verdict it changes belongs to rule a, which the check of
    // the touched rule does not reach.
    f.SetValue(f.At({1, 0}), "--x", "1");
    EXPECT_TRUE(f.List.Busy()); // the other items' turn comes in the background
    while (f.List.CheckFor(std::chrono::milliseconds(50))) { }
    EXPECT_TRUE(f.Rules().empty());
    f.Tree.Delete(f.At({1, 0}));
    while (f.List.CheckFor(std::chrono::milliseconds(50))) { }
    EXPECT_EQ(f.Rules(), (std::vector<std::string>{"unknown-variable@1:5"}));
}

// A batch says nothing of what went: only items still in the tree keep their problems, and
// the project is checked again.
TEST(ProblemList, BatchKeepsOnlyLiveItemsAndChecksAgain)
{
    TListFixture f("a { colr: red } b { width: red }");
    f.Tree.BeginUpdate();
    f.Tree.Delete(f.At({0}));
    // Reading adds c behind the b that is still there, so two errors are due at the end: "width:
    // red" in b and "colr" in c.
    TCSSReader(f.Tree).ReadFile(f.Sheet, "c { colr: 1 }");
    f.Tree.EndUpdate();
    // The rows are matched by address and not followed, because a problem kept by mistake could
    // point at a deleted node.
    std::vector<const TCSSNode *> live;
    TProjectTree::Walk(f.Tree.Root(), [&](TCSSNode *node) {
        live.push_back(node);
        return true;
    });
    for (const TProblemRow &row : f.List.Rows())
        EXPECT_NE(std::ranges::find(live, row.Problem->Item), live.end());
    EXPECT_TRUE(f.List.Busy());
    while (f.List.CheckFor(std::chrono::milliseconds(50))) { }
    EXPECT_EQ(f.List.Count(), 2u);
    EXPECT_EQ(f.List.CountsPerFile().size(), 1u);
    EXPECT_EQ(f.List.CountsPerFile()[0].Errors, 2u);
}

// The whole-project check runs in slices; rows that come and go between them neither skip
// an item nor leave a removed one behind.
TEST(ProblemList, SlicedCheckKeepsItsPlaceWhileTheTreeChanges)
{
    std::string css;
    for (int i = 0; i < 300; ++i)
        css += "r" + std::to_string(i) + " { colr: red }\n";
    TListFixture f(css);
    f.List.CheckProject();
    // A zero budget must still do some work, or the loop with the same budget below would not end,
    // but it must not get through 300 rules at once.
    EXPECT_TRUE(f.List.CheckFor(std::chrono::steady_clock::duration::zero()));
    const std::size_t first = f.List.Count();
    ASSERT_GT(first, 0u);
    // Staying below 200 keeps row 250 ahead of the walk.
    ASSERT_LT(first, 200u);
    // Behind the walk, under its place, and ahead of it.
    f.Tree.Delete(f.At({0}));
    // The first slice found rows 0 to first - 1. Deleting row 0 moved the others up by one, so
    // this index now names the rule the walk would take next.
    f.Tree.Delete(f.At({static_cast<std::uint32_t>(first - 1)}));
    f.Tree.Delete(f.At({250}));
    TCSSData rule;
    rule.Kind = nkSelector;
    rule.Name = "new";
    // Goes in at row 1, behind the place of the walk, so its problem has to come from following
    // the edit.
    TCSSNode *added = f.Tree.Insert(f.Sheet, 1, rule);
    TCSSData declaration;
    declaration.Name = "colr";
    f.Tree.AddChild(added, declaration);
    while (f.List.CheckFor(std::chrono::steady_clock::duration::zero())) { }
    // 300 rules, less the three deleted, plus the one inserted.
    EXPECT_EQ(f.List.Count(), 298u);
    EXPECT_EQ(f.List.Rows().size(), 298u);
}

TEST(ProblemList, LoadsFilesNotReadYetWhenCheckingTheProject)
{
    TListFixture f("a { width: red }");
    TCSSData other;
    other.Kind = nkCSSFile;
    other.Name = "b.css";
    TCSSNode *unread = f.Tree.AddChild(f.Folder, other);
    // The mark says that the file has content although it has no child nodes yet, which is the
    // state the loader is meant for.
    unread->SetMark(nmHasChildren, true);
    int loads = 0;
    f.List.SetLoader([&](TCSSNode *file) {
        ++loads;
        TCSSReader(f.Tree).ReadFile(file, "b { colr: 1 }\nc { colr: 2 }");
    });
    f.CheckAll();
    EXPECT_EQ(loads, 0); // only a check asked for reads files
    // The second argument asks for unread files to be loaded; the plain call in CheckAll left the
    // file alone.
    f.List.CheckProject(false, true);
    while (f.List.CheckFor(std::chrono::milliseconds(50))) { }
    EXPECT_EQ(loads, 1);
    const std::vector<TFileProblemCount> counts = f.List.CountsPerFile();
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0].Path, "/site/a.css");
    EXPECT_EQ(counts[1].Path, "/site/b.css");
    EXPECT_EQ(counts[1].Errors, 2u);
    EXPECT_EQ(f.List.Rows().back().Line, 2u);
}

} // namespace
} // namespace vemora

namespace vemora {
namespace {

// The real checker over a real sheet with a few planted faults: whatever edits come, the
// list ends where a check from scratch of the same tree ends.
TEST(ProblemList, FollowingEditsEndsWhereACheckFromScratchDoes)
{
    const std::string data = (std::filesystem::path(VEMORA_TEST_DATA).parent_path().parent_path() / "data").string();
    std::string error;
    const std::shared_ptr<const TGrammarData> grammar = LoadGrammarData(data, error);
    // The data folder is part of the repository: missing grammar is a fault, not a reason to skip.
    ASSERT_TRUE(grammar) << error;
    TCSSChecker checker(grammar);
    // Holds the checker by reference, so the checker has to outlive the lists that are given this
    // callback.
    const auto check = [&](const TCSSNode &item, bool below, std::vector<TProblem> &out) {
        if (below)
            checker.CheckTree(item, out);
        else
            checker.CheckItem(item, out);
    };
    // Added behind the real sheet, so these are its last three rules and can be found from the
    // end, however many rules come before.
    const std::string planted = "a { colr: red; width: red; padding-left: 0; padding: 1px }\n"
                                "b { color: var(--nope) }\nc { --nope: 1 }\n";
    TSheetFixture f(LoadTextFile((std::filesystem::path(VEMORA_CORPUS) / "normalize-8.0.1.css").string()).Text + planted);
    TProblemList list(f.Tree, check);
    // The item's address is part of each line: a problem must sit on the same node, not just read
    // the same. Such lines can be compared just between lists over one tree.
    const auto snapshot = [](const TProblemList &of) {
        std::vector<std::string> lines;
        for (const TProblemRow &row : of.Rows())
            lines.push_back(std::to_string(reinterpret_cast<std::uintptr_t>(row.Problem->Item)) + " "
                            + row.Problem->Rule + " " + row.Problem->Message);
        return lines;
    };
    const auto finish = [](TProblemList &of) {
        while (of.CheckFor(std::chrono::milliseconds(50))) { }
    };
    const auto fromScratch = [&] {
        TProblemList fresh(f.Tree, check);
        fresh.CheckProject();
        finish(fresh);
        return snapshot(fresh);
    };
    list.CheckProject();
    finish(list);
    const std::uint32_t last = f.Sheet->ChildCount() - 1;
    TCSSNode *a = f.Sheet->Child(last - 2);
    ASSERT_EQ(a->Data.Name.View(), "a");
    // var(--nope) adds nothing here because the third rule declares it, and the count also shows
    // that the real sheet brings no problems of its own.
    EXPECT_EQ(list.Count(), 3u); // colr, width: red, the overridden longhand
    struct Row
    {
        const char *name;
        std::function<void()> edit;
    };
    // These edits build on one another in a single tree, so their order matters. The first planted
    // rule starts as colr, width, padding-left, padding: child 1 is the width and child 3 the
    // shorthand until the move changes the order.
    const Row rows[] = {
        {"invalid value fixed",
         [&] {
             a->Child(1)->Data.Value = "10px";
             f.Tree.NotifyDataChanged(a->Child(1));
         }},
        {"shorthand made invalid",
         [&] {
             a->Child(3)->Data.Value = "1px 2px 3px 4px 5px";
             f.Tree.NotifyDataChanged(a->Child(3));
         }},
        {"custom property removed", [&] { f.Tree.Delete(f.Sheet->Child(last)->Child(0)); }},
        {"longhand moved behind the shorthand", [&] { f.Tree.Move(a->Child(2), a, 4); }},
        {"rules sorted", [&] { f.Tree.SortChildren(a, [](const TCSSNode &x, const TCSSNode &y) {
                                   return x.Data.Name.View() < y.Data.Name.View();
                               }); }},
        {"rule read again in a batch",
         [&] {
             // The rule node stays and just its children are replaced, so the pointer remains
             // usable. The new --nope takes the place of the one deleted earlier, which makes
             // var(--nope) in the second rule known again.
             f.Tree.BeginUpdate();
             f.Tree.DeleteChildren(a);
             TCSSReader(f.Tree).ReadItem(a, "a { margin: auto auto auto auto auto; --nope: 2 }");
             f.Tree.EndUpdate();
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.edit();
        finish(list);
        EXPECT_EQ(snapshot(list), fromScratch());
    }
    // Shows that the last comparison was not between two empty lists.
    EXPECT_GT(list.Count(), 0u);
}

} // namespace
} // namespace vemora
