/*
 * Checks the search for a node by part of its name, on a small tree written as a one-line outline.
 * Build() turns the outline into nodes, Named() finds a node by its exact name, and the table
 * gives FindNameContaining() a start node, a direction and a text. The node type holds nothing but
 * a name, which the search reads through a callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/treesearch.h"

namespace vemora {
namespace {

struct TNamed
{
    std::string Name;
};
using TNamedTree = TTree<TNamed>;
using TNamedNode = TTreeNode<TNamed>;

// "a(b c(d)) e": a tree from a line, children in brackets.
TNamedNode *Build(TNamedTree &tree, TNamedNode *parent, std::string_view &text)
{
    // The text is passed by reference, so nested calls eat from the same view and the caller goes
    // on where they stopped.
    TNamedNode *last = nullptr;
    while (!text.empty()) {
        const char c = text.front();
        if (c == ' ') {
            text.remove_prefix(1);
        } else if (c == '(') {
            text.remove_prefix(1);
            // The result is dropped on purpose: last must stay the node before the bracket, not
            // its last child.
            Build(tree, last, text);
        } else if (c == ')') {
            text.remove_prefix(1);
            return last;
        } else {
            const std::size_t end = text.find_first_of(" ()");
            last = tree.AddChild(parent, TNamed{std::string(text.substr(0, end))});
            // The last name, "zz" below, has no delimiter after it. substr() cuts npos down to the
            // rest, but remove_prefix() must not go past the size.
            text.remove_prefix(end == std::string_view::npos ? text.size() : end);
        }
    }
    return last;
}

TNamedNode *Named(TNamedTree &tree, std::string_view name)
{
    for (TNamedNode *n = tree.Root()->FirstChild(); n; n = NodeAfter(n))
        if (n->Data.Name == name)
            return n;
    return nullptr;
}

TEST(TreeSearch, FindsByPartOfTheNameInDepthFirstOrderAndGoesRound)
{
    TNamedTree tree;
    std::string_view outline = "Box(margin padding Shadow(box-shadow text-shadow)) Text(color text-align) zz";
    Build(tree, nullptr, outline);
    auto name = [](const TNamedNode *n) { return std::string_view(n->Data.Name); };
    struct Row
    {
        const char *what;
        const char *from; // "" for a fresh search
        bool next;
        const char *text;
        const char *found; // "" for none
    };
    // The depth-first order is Box, margin, padding, Shadow, box-shadow, text-shadow, Text, color,
    // text-align, zz. From text-shadow nothing further on contains "shadow", so the search starts
    // over and reaches Shadow.
    const Row rows[] = {
        {"typing finds the first item containing the text", "", false, "shadow", "Shadow"},
        {"below collapsed items, any case", "", false, "BOX-SH", "box-shadow"},
        {"a fresh search ignores where the focus is", "text-align", false, "shadow", "Shadow"},
        {"next goes on after the focused item", "Shadow", true, "shadow", "box-shadow"},
        {"next leaves the branch", "box-shadow", true, "text", "text-shadow"},
        {"next goes round past the end", "text-shadow", true, "shadow", "Shadow"},
        {"the only match stays found", "color", true, "colo", "color"},
        {"no match", "", false, "grid", ""},
        {"an empty text finds nothing", "", false, "", ""},
        {"a text longer than any name", "zz", true, "zzz", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        TNamedNode *from = *row.from ? Named(tree, row.from) : nullptr;
        TNamedNode *found = FindNameContaining(tree, from, row.next, row.text, name);
        EXPECT_EQ(found, *row.found ? Named(tree, row.found) : nullptr);
    }
    // A filter leaves kinds out; the walk still goes below them.
    auto noGroups = [](const TNamedNode *n) { return n->ChildCount() == 0; };
    // Shadow contains the text too but has children, so the filter passes over it and its first
    // child is found.
    EXPECT_EQ(FindNameContaining(tree, nullptr, false, "shadow", name, noGroups), Named(tree, "box-shadow"));
}

} // namespace
} // namespace vemora
