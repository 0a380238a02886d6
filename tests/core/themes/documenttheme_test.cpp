/*
 * Checks how themes are built from documents and how theme files survive being read and written.
 * DocumentThemeRoot finds or creates a top-level theme group from a project item's file name, and
 * TMarkupHarvest fills such a group from the tags, classes and ids passed to it. Dump turns a
 * theme tree into indented text, so whole trees are compared as strings. The last test works on a
 * temporary copy of the shipped themes, because it writes to the data folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/model/projecttree.h"
#include "core/themes/documenttheme.h"
#include "core/themes/themespace.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;

std::string Dump(const TThemeNode *node)
{
    std::string out;
    const int base = node->Level();
    TThemeTree::Walk(const_cast<TThemeNode *>(node), [&](TThemeNode *n) {
        // The node's direct children get no indent. This relies on Walk starting below the node:
        // for the node itself the count would be negative and turn into a huge size in the cast.
        out.append(static_cast<std::size_t>(2 * (n->Level() - base - 1)), ' ');
        // The item's kind is an index into this string, so its letters must stay in the order of
        // the kind values.
        out += "PGEV"[ItemKind(n)];
        out.append(" ").append(n->Data.Name.View());
        if (!n->Data.Values.empty())
            out.append(" ={").append(n->Data.Values.View()).append("}");
        out += '\n';
        return true;
    });
    return out;
}

TCSSNode *AddItem(TProjectTree &tree, std::uint8_t kind, std::string_view name)
{
    TCSSData data;
    data.Kind = kind;
    data.Name = name;
    return tree.AddChild(nullptr, std::move(data));
}

TEST(DocumentTheme, RootFoundByFileNameOrMade)
{
    TProjectTree project;
    TThemeTree themes;
    TCSSNode *page = AddItem(project, nkHTMLFile, "/site/Index.html");
    TCSSNode *other = AddItem(project, nkHTMLFile, "/other/index.HTML");
    TCSSNode *import = AddItem(project, nkCSSFile, "@import \"css/base.css\" screen");

    // Starts without an icon, so the theme made from it has none either until an item with a known
    // icon shares it.
    page->Data.ImageIndex = kNoImage;
    TThemeNode *root = DocumentThemeRoot(themes, page);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Data.Name, "Index.html");
    EXPECT_EQ(ItemKind(root), tkGroup);
    EXPECT_FALSE(root->ContentLoaded());
    EXPECT_EQ(root->Data.ImageIndex, kNoImage);

    // Same file name in another folder, other case: the same theme; a known icon goes to it.
    EXPECT_EQ(DocumentThemeRoot(themes, other, [](const TCSSNode *) { return 7; }), root);
    EXPECT_EQ(other->Data.ImageIndex, 7);
    EXPECT_EQ(root->Data.ImageIndex, 7);
    // A lookup that finds no icon must not wipe out the 7 already stored.
    EXPECT_EQ(DocumentThemeRoot(themes, page, [](const TCSSNode *) { return kNoImage; }), root);
    EXPECT_EQ(root->Data.ImageIndex, 7);

    EXPECT_EQ(DocumentThemeRoot(themes, import)->Data.Name, "base.css");
    // Three items gave two themes, as both index pages share one. The url( ) form of an import
    // below gives no theme at all.
    EXPECT_EQ(themes.Root()->ChildCount(), 2u);
    EXPECT_EQ(DocumentThemeRoot(themes, AddItem(project, nkCSSFile, "@import url(a.css)")), nullptr);
}

TEST(DocumentTheme, HarvestMakesEachEntryOnce)
{
    TThemeTree themes;
    TSpaceData data;
    data.Name = "page.html";
    TThemeNode *root = themes.AddChild(nullptr, std::move(data));
    {
        // The last argument maps an element name to its icon, with -1 for none.
        TMarkupHarvest harvest(themes, root, false, [](std::string_view name) { return name == "p" ? 3 : -1; });
        harvest.Tag("p", "x", "y");
        // Classes are split at blanks and the id is trimmed. "P" counts as "p", so "x" is already
        // there and just "note" is added.
        harvest.Tag("P", " x  note ", "");
        harvest.Tag("p", "", " y ");
        // "X" is not added to Classes, where ".x" exists, but div has no such class yet and keeps
        // this spelling as "div.X".
        harvest.Tag("div", "X", "z");
        // A name starting with a digit, like an empty one, drops the whole tag: class "c" shows up
        // nowhere.
        harvest.Tag("1p", "c", "");
        harvest.Tag("", "c", "");
        // The three groups are made first, at 0 to 2, so "p" is child 3.
        EXPECT_EQ(root->Child(3)->Data.ImageIndex, 3);
    }
    const std::string expected = "G Classes\n  E .x\n  E .note\nG Unions\nG Identifiers\n  E #y\n  E #z\n"
                                 "E p\n  E p.x\n  E p.note\nE div\n  E div.X\n";
    EXPECT_EQ(Dump(root), expected);

    // A second harvest finds what is there, also groups named in another case.
    root->Child(0)->Data.Name = "CLASSES";
    {
        TMarkupHarvest harvest(themes, root, false);
        harvest.Tag("DIV", "x", "Y");
    }
    EXPECT_EQ(Dump(root), "G CLASSES\n  E .x\n  E .note\nG Unions\nG Identifiers\n  E #y\n  E #z\nE p\n"
                          "  E p.x\n  E p.note\nE div\n  E div.X\n");

    // XML names keep their case.
    TSpaceData svg;
    svg.Name = "a.svg";
    TThemeNode *svgRoot = themes.AddChild(nullptr, std::move(svg));
    {
        // With true, names that differ in case are separate entries, for elements, classes and ids
        // alike.
        TMarkupHarvest harvest(themes, svgRoot, true);
        harvest.Tag("linearGradient", "", "");
        harvest.Tag("lineargradient", "", "");
        harvest.Tag("rect", "a", "A");
        harvest.Tag("rect", "A", "a");
    }
    EXPECT_EQ(Dump(svgRoot), "G Classes\n  E .a\n  E .A\nG Unions\nG Identifiers\n  E #A\n  E #a\n"
                             "E linearGradient\nE lineargradient\nE rect\n  E rect.a\n  E rect.A\n");
}

// Every theme file that ships, read, written and read again, gives the same tree.
TEST(DocumentTheme, ShippedThemeFilesRoundTrip)
{
    const fs::path shipped = fs::path(VEMORA_DATA_FOLDER) / "Themes";
    ASSERT_TRUE(fs::exists(shipped)) << "no data folder at " << shipped;
    // mkdtemp replaces the six X characters in place, so it needs this writable string and not a
    // constant.
    std::string pattern = (fs::temp_directory_path() / "vemora-shipped-XXXXXX").string();
    const fs::path work = ::mkdtemp(pattern.data());
    fs::copy(shipped, work / "Themes", fs::copy_options::recursive);
    SetDataFolder(work.string());
    int files = 0;
    for (const TThemeSpace space : {TThemeSpace::tsSelectors, TThemeSpace::tsProperties, TThemeSpace::tsValues}) {
        for (const auto &entry : fs::directory_iterator(work / ThemeFolder(space))) {
            if (entry.path().extension() != ".xml")
                continue;
            const std::string name = entry.path().stem().string();
            SCOPED_TRACE(entry.path().string());
            ++files;
            TThemeTree first;
            TSpaceData data;
            data.Name = name;
            TThemeNode *root = first.AddChild(nullptr, data);
            ASSERT_EQ(ReadThemeFile(first, root, space), "");
            // Value sets have a writer of their own that takes the name as an argument.
            if (space == TThemeSpace::tsValues)
                ASSERT_EQ(WriteValueSet(root, name), "");
            else
                ASSERT_EQ(WriteThemeFile(root, space), "");
            // A fresh tree makes sure that what is compared comes from the written file and not
            // from nodes left over from the first reading.
            TThemeTree second;
            TThemeNode *again = second.AddChild(nullptr, data);
            ASSERT_EQ(ReadThemeFile(second, again, space), "");
            EXPECT_EQ(Dump(again), Dump(root));
            // Two empty trees would also be equal, so the theme must hold something for the
            // comparison to count.
            EXPECT_GT(root->ChildCount(), 0u);
        }
    }
    // The setting is cleared before the copy is deleted, so that it does not go on naming a
    // removed folder.
    SetDataFolder({});
    fs::remove_all(work);
    // Guards against a run that passes because the loops found few or no theme files.
    EXPECT_GT(files, 10);
}

} // namespace
} // namespace vemora
