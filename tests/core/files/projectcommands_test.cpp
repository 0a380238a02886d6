// Folders listed on expansion, files screened before they join, Save As, Save All and new files.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "projecttesting.h"
#include "core/base/paths.h"

namespace vemora {
namespace {

using testing::Items;
using testing::TProject;
using testing::TTempFolder;

TCSSNode *Child(TCSSNode *node, std::string_view name)
{
    for (TCSSNode *child : node->Children())
        if (child->Data.Name.View() == name)
            return child;
    return nullptr;
}

// A folder opened as a whole lists its sheets and documents one level at a time, on
// loading (the view's expansion); other files, hidden entries and what the folder item
// holds already stay out.
TEST(ProjectFiles, FolderItemListsItsFilesOnExpansion)
{
    TProject p;
    p.Folder.Write("site/b.css", "b{}");
    p.Folder.Write("site/A.HTML", "<p>");
    p.Folder.Write("site/notes.txt", "x");
    p.Folder.Write("site/.hidden.css", "x");
    p.Folder.Write("site/css/deep/c.css", "c{}");
    p.Folder.Write("site/img/i.png", "x");
    TCSSNode *folder = p.Files.AddFolderItem(p.Folder.Path("site"));
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->HasMark(nmHasChildren)); // expandable before it is listed
    p.Files.AddFileItem(p.Folder.Path("site/b.css"), folder);
    EXPECT_EQ(p.Files.LoadFileContent(folder), "");
    EXPECT_EQ(Items(p.Tree, p.Folder.Path()), "9 <tmp>/site/\n"
                                              "  3 b.css (Added)\n"
                                              "  9 css/\n"
                                              "  9 img/\n"
                                              "  6 A.HTML (Added)\n");
    TCSSNode *css = Child(folder, "css/");
    ASSERT_NE(css, nullptr);
    EXPECT_EQ(p.Files.LoadFileContent(css), "");
    TCSSNode *deep = Child(css, "deep/");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(p.Files.LoadFileContent(deep), "");
    ASSERT_EQ(deep->ChildCount(), 1u);
    EXPECT_EQ(ItemPath(deep->Child(0)), p.Folder.Path("site/css/deep/c.css"));
    // The listed sheet reads as any opened one; listing twice adds nothing.
    EXPECT_EQ(p.Files.LoadFileContent(deep->Child(0)), "");
    EXPECT_EQ(deep->Child(0)->ChildCount(), 1u);
    EXPECT_EQ(p.Files.LoadFileContent(folder), "");
    EXPECT_EQ(folder->ChildCount(), 4u);
    // A folder that is not there is an item the user can fill, not one to list.
    EXPECT_FALSE(p.Files.AddFolderItem(p.Folder.Path("none"))->HasMark(nmHasChildren));
}

// A file that cannot be read gets no item and says why; a binary one is asked about and
// joins only on Yes; folders and missing files join without a word.
TEST(ProjectFiles, UnreadableAndBinaryFilesAreScreened)
{
    TProject p;
    p.Folder.Write("ok.css", "a{}");
    p.Folder.Write("bin.css", std::string("a{}\0\1\2", 6));
    p.Folder.Write("pic.png", std::string("\x89PNG\0\0", 7));
    p.Folder.Write("locked.css", "a{}");
    ::chmod(p.Folder.Path("locked.css").c_str(), 0);
    const bool root = ::geteuid() == 0; // root reads whatever the mode says
    const std::vector<std::string> paths = {p.Folder.Path("ok.css"), p.Folder.Path("locked.css"),
                                            p.Folder.Path("bin.css"), p.Folder.Path("new.css"),
                                            p.Folder.Path("pic.png")};
    std::vector<TItemResult> results = p.Files.AddPaths(p.Tree.Root(), paths);
    ASSERT_EQ(results.size(), 5u);
    EXPECT_NE(results[4].Item, nullptr); // a picture is never read: nothing to ask
    EXPECT_NE(results[0].Item, nullptr);
    if (!root) {
        EXPECT_EQ(results[1].Item, nullptr);
        EXPECT_NE(results[1].Error.find("Permission denied"), std::string::npos) << results[1].Error;
    }
    EXPECT_EQ(results[2].Item, nullptr);
    EXPECT_EQ(results[2].Error, "");
    EXPECT_NE(results[3].Item, nullptr);
    EXPECT_EQ(p.Host.AskedBinary, std::vector<std::string>{p.Folder.Path("bin.css")});

    p.Host.OpenBinary = true;
    results = p.Files.AddPaths(p.Tree.Root(), {p.Folder.Path("bin.css")});
    ASSERT_NE(results[0].Item, nullptr);
    EXPECT_EQ(p.Host.AskedBinary.size(), 2u);
}

// Save As writes what Save would to the new name, leaves the old file alone, keeps the
// overwritten file's text as ".bak", and the item then stands for the new file: a page
// that links it names the new file.
TEST(ProjectFiles, SaveAsMovesTheItemToTheNewFile)
{
    TProject p;
    p.Folder.Write("site/index.html", "<link rel=stylesheet href=a.css><p>x</p>\n");
    p.Folder.Write("site/a.css", "a { color: red }\n");
    p.Folder.Write("site/old.css", "old{}\n");
    TCSSNode *page = p.Open("site/index.html");
    ASSERT_EQ(page->ChildCount(), 1u);
    TCSSNode *sheet = page->Child(0);
    ASSERT_EQ(p.Files.LoadFileContent(sheet), "");
    p.Tree.Delete(sheet->Child(0)->Child(0));
    p.Tree.MarkModified(sheet);

    TSaveResult saved = p.Files.CSSSaveAs(sheet, p.Folder.Path("site/old.css"));
    EXPECT_EQ(saved.Error, "");
    EXPECT_EQ(p.Folder.Read("site/old.css"), "a { }\n");
    EXPECT_EQ(p.Folder.Read("site/old.css.bak"), "old{}\n");
    EXPECT_EQ(p.Folder.Read("site/a.css"), "a { color: red }\n");
    EXPECT_EQ(ItemPath(sheet), p.Folder.Path("site/old.css"));
    EXPECT_EQ(sheet->Data.Status, fsSaved);
    EXPECT_EQ(page->Data.Status, fsModified);
    EXPECT_FALSE(p.Files.ChangedOnDisk(sheet));

    saved = p.Files.CSSSaveAs(sheet, p.Folder.Path("site/new/b.css"));
    EXPECT_EQ(saved.Error, "");
    EXPECT_FALSE(p.Folder.Exists("site/new/b.css.bak"));
    EXPECT_EQ(p.Folder.Read("site/new/b.css"), "a { }\n");

    for (const char *bad : {"site/b.html", "site"}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(p.Files.CSSSaveAs(sheet, p.Folder.Path(bad)).Error, "");
    }
    EXPECT_EQ(ItemPath(sheet), p.Folder.Path("site/new/b.css"));
}

// Save All writes each modified file once (also when two items hold it), leaves the
// others alone and goes on past one that fails.
TEST(ProjectFiles, SaveAllWritesEveryModifiedFileOnce)
{
    TProject p;
    p.Folder.Write("a.css", "a{x:y}\n");
    p.Folder.Write("b.css", "b{x:y}\n");
    p.Folder.Write("c.css", "c{x:y}\n");
    TCSSNode *a = p.Open("a.css");
    TCSSNode *twin = p.Open("a.css");
    TCSSNode *b = p.Open("b.css");
    TCSSNode *c = p.Open("c.css");
    for (TCSSNode *sheet : {a, c}) {
        p.Tree.Delete(sheet->Child(0)->Child(0));
        p.Tree.MarkModified(sheet);
    }
    ::chmod(p.Folder.Path().c_str(), 0555); // no ".temp" can be made: both fail
    const bool root = ::geteuid() == 0;
    std::vector<std::string> errors = p.Files.CSSSaveAll();
    ::chmod(p.Folder.Path().c_str(), 0755);
    if (!root) {
        EXPECT_EQ(errors.size(), 2u);
    }
    errors = p.Files.CSSSaveAll();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(p.Folder.Read("a.css"), "a{}\n");
    EXPECT_EQ(p.Folder.Read("c.css"), "c{}\n");
    EXPECT_FALSE(p.Folder.Exists("b.css.bak"));
    EXPECT_EQ(twin->Data.Status, fsSaved);
    EXPECT_EQ(b->Data.Status, fsLoaded);
}

// New files: from the template of their extension or empty, never over an existing one.
TEST(ProjectFiles, CreateNewFileNeverOverwrites)
{
    TTempFolder folder;
    folder.Write("there.css", "keep");
    EXPECT_EQ(TProjectFiles::CreateNewFile(folder.Path("sub/new.css")), "");
    EXPECT_TRUE(folder.Exists("sub/new.css"));
    EXPECT_NE(TProjectFiles::CreateNewFile(folder.Path("there.css")), "");
    EXPECT_EQ(folder.Read("there.css"), "keep");
}

} // namespace
} // namespace vemora
