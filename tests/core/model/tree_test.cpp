/*
 * Exercises the project tree: row numbers after edits, refused moves, very deep nesting, modified
 * marks on files, watched pointers and texts kept in an arena, and at the end the line and hint
 * shown for a comment. The tree tests build their own TProjectTree, so no state passes between
 * them, and a null parent stands for the root. Nodes come from Item() or a TCSSData filled by
 * hand, are added through the tree, and are then read back through their pointers, which stay
 * valid until the node is deleted.
 */
#include <gtest/gtest.h>

#include "core/model/projecttree.h"

namespace vemora {
namespace {

// Sets just the kind and the name; the other fields keep their defaults, which the status test
// below relies on when it expects fsAdded.
TCSSData Item(std::uint8_t kind, std::string_view name)
{
    TCSSData d;
    d.Kind = kind;
    d.Name = name;
    return d;
}

TEST(Tree, RowsFollowInsertMoveAndDelete)
{
    TProjectTree tree;
    TCSSNode *a = tree.AddChild(nullptr, Item(nkSelector, "a"));
    TCSSNode *c = tree.AddChild(nullptr, Item(nkSelector, "c"));
    TCSSNode *b = tree.InsertBefore(c, Item(nkSelector, "b"));
    ASSERT_EQ(tree.Root()->ChildCount(), 3u);
    EXPECT_EQ(a->Row(), 0u);
    EXPECT_EQ(b->Row(), 1u);
    EXPECT_EQ(c->Row(), 2u);

    // Three children are in place and a is still one of them, so index 3 is the end: a, b, c
    // becomes b, c, a.
    EXPECT_TRUE(tree.Move(a, nullptr, 3)); // to the end
    EXPECT_EQ(b->Row(), 0u);
    EXPECT_EQ(c->Row(), 1u);
    EXPECT_EQ(a->Row(), 2u);

    // Either move would make a node its own ancestor and cut the branch off from the root.
    EXPECT_FALSE(tree.Move(tree.Root()->Child(0), tree.Root()->Child(0), 0)) << "under itself";
    tree.AddChild(c, Item(nkProperty, "x"));
    EXPECT_FALSE(tree.Move(c, c->Child(0), 0)) << "under its own child";

    tree.Delete(b);
    EXPECT_EQ(c->Row(), 0u);
    EXPECT_EQ(a->Row(), 1u);
    // Left are c, its child x, and a; the root is not counted.
    EXPECT_EQ(tree.NodeCount(), 3u);
}

TEST(Tree, DeepNestingNeitherRecursesNorLeaks)
{
    TProjectTree tree;
    TCSSNode *n = tree.Root();
    tree.BeginUpdate(); // as the reader does
    // Each new node becomes the parent of the next, so a walk or a clean-up that recursed would
    // need one stack frame per level, 200000 of them.
    for (int i = 0; i < 200000; ++i)
        n = tree.AddChild(n, Item(nkSelector, "a-long-selector-name-on-the-heap"));
    tree.EndUpdate();
    EXPECT_EQ(n->Level(), 200000);
    int visited = 0;
    // The callback counts first and then returns true to go on. As 200000 nodes were added, the
    // count also shows that the root itself is not visited.
    TProjectTree::Walk(tree.Root(), [&](TCSSNode *) { return ++visited, true; });
    EXPECT_EQ(visited, 200000);
    tree.Clear();
    EXPECT_EQ(tree.NodeCount(), 0u);
}

TEST(Tree, EditsMarkTheOwningFileModifiedButNotInsideAnUpdate)
{
    TProjectTree tree;
    TCSSNode *folder = tree.AddChild(nullptr, Item(nkDirectory, "/site/"));
    TCSSNode *file = tree.AddChild(folder, Item(nkCSSFile, "a.css"));
    EXPECT_EQ(file->Data.Status, fsAdded) << "adding a file to a folder marks nothing";

    tree.BeginUpdate();
    TCSSNode *rule = tree.AddChild(file, Item(nkSelector, "a"));
    tree.AddChild(rule, Item(nkProperty, "color"));
    tree.EndUpdate();
    EXPECT_EQ(file->Data.Status, fsAdded) << "changes in an update bracket mark nothing";

    // The edit happens two levels below the file, so the mark has to climb from the deleted
    // property through the rule to the file node.
    tree.Delete(rule->Child(0));
    EXPECT_EQ(file->Data.Status, fsModified);
}

TEST(Tree, WatchedPointersLetGoOfDeletedNodes)
{
    TProjectTree tree;
    TCSSNode *folder = tree.AddChild(nullptr, Item(nkDirectory, "/a/"));
    TCSSNode *file = tree.AddChild(folder, Item(nkCSSFile, "a.css"));
    TCSSNode *kept = tree.AddChild(nullptr, Item(nkDirectory, "/b/"));
    TCSSNode *focused = file;
    TCSSNode *other = kept;
    tree.Watch(&focused);
    tree.Watch(&other);
    tree.Delete(folder);
    EXPECT_EQ(focused, nullptr) << "a node deleted with its parent";
    EXPECT_EQ(other, kept);
    // The tree holds the addresses of these two locals. They are declared after it and so end
    // before it does; unwatching keeps it from holding addresses of variables that are gone.
    tree.Unwatch(&focused);
    tree.Unwatch(&other);
}

TEST(Tree, TextsInTheArenaAreCopiedOutWhole)
{
    // Declared outside the block so that it outlives the tree and the arena the name was stored
    // in.
    TCSSData copy;
    {
        TProjectTree tree;
        TCSSData data;
        data.Kind = nkSelector;
        data.Name = TCompactString("a selector longer than the inline room", tree.Arena());
        TCSSNode *node = tree.AddChild(nullptr, std::move(data));
        copy = node->Data;
        node->Data.Name = "renamed, the arena text is simply left behind";
    }
    EXPECT_EQ(copy.Name.View(), "a selector longer than the inline room") << "the copy owns its text";
}

TEST(ItemLine, CommentsShowTheirFirstWords)
{
    struct Row { const char *comment; const char *shown; };
    const Row rows[] = {
        {"/**\n * Bootstrap v5.3\n * MIT licence\n */", "Bootstrap v5.3"},
        {"/* ==========\n   Buttons\n   ========== */", "Buttons"},
        {"/*! normalize.css v8 */", "normalize.css v8"},
        {"/* --- Layout --- */", "Layout"},
        {"/* a */", "a"},
        {"/**/", "/**/"},        // no words: the text as it is
        {"/* open", "open"},      // never closed
        {"/*\r\n  #header\r\n*/", "#header"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.comment);
        TCSSData data = Item(nkComment, row.comment);
        // The line is the first one with words after stars and rulers are dropped: the first row
        // gives "Bootstrap v5.3" and leaves out the licence line.
        EXPECT_EQ(ItemLine(data).Text, row.shown);
        EXPECT_EQ(ItemHint(data).Text, row.comment); // the hint keeps all of it
    }
}

} // namespace
} // namespace vemora
