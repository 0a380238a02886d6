#include <gtest/gtest.h>

#include "core/editing/clipboardtexts.h"
#include "editingfixture.h"

namespace vemora {
namespace {

using testing::TSheetFixture;

struct TNoHost : IProjectHost
{
};

TWriterOptions Compact()
{
    TWriterOptions options;
    options.Compact = true;
    options.Format = true; // every item in the layout, whatever it was read as
    return options;
}

TEST(CopyClip, ItemAndContentByKind)
{
    TSheetFixture f("a{color:red;background-image:url(img/b.png) ! important}");
    TCSSNode *rule = f.At({0});
    TClipboardContent item = CopyItemClip(rule, Compact());
    EXPECT_TRUE(item.HasText);
    EXPECT_EQ(item.Text, "a{color:red;background-image:url(img/b.png) ! important;}");
    EXPECT_FALSE(item.HasFiles());
    // Contents of a rule: its declarations, without selector and braces.
    TClipboardContent content = CopyContentClip(rule, f.Tree, Compact());
    EXPECT_EQ(content.Text, "color:red;background-image:url(img/b.png) ! important;");
    // A url() value: the file it names, and the value as text.
    content = CopyContentClip(f.At({0, 1}), f.Tree, Compact());
    EXPECT_EQ(content.Text, "url(img/b.png) ! important;");
    EXPECT_EQ(content.Files, std::vector<std::string>{"/site/img/b.png"});
    EXPECT_FALSE(CopyContentClip(f.At({0, 0}), f.Tree, Compact()).HasFiles());
    // A style sheet is copied as its file, not as its text.
    item = CopyItemClip(f.Sheet, Compact());
    EXPECT_FALSE(item.HasText);
    EXPECT_EQ(item.Files, std::vector<std::string>{"/site/a.css"});
    item = CopyItemClip(nullptr, Compact());
    EXPECT_TRUE(item.HasText);
    EXPECT_EQ(item.Text, "");
}

TEST(CopyClip, FolderContentListsItsVisibleFilesAndFolders)
{
    TSheetFixture f("a{}");
    for (const char *name : {"sub/", "b.html", "hidden.css"}) {
        TCSSData data;
        data.Name = name;
        data.Kind = ClassifyPath(name);
        TCSSNode *item = f.Tree.AddChild(f.Folder, data);
        if (std::string_view(name) == "hidden.css")
            item->SetMark(nmVisible, false);
        if (std::string_view(name) == "sub/") {
            TCSSData deeper;
            deeper.Name = "deep.css";
            deeper.Kind = nkCSSFile;
            f.Tree.AddChild(item, deeper);
        }
    }
    const TClipboardContent content = CopyContentClip(f.Folder, f.Tree, Compact());
    EXPECT_FALSE(content.HasText);
    EXPECT_EQ(content.Files, (std::vector<std::string>{"/site/a.css", "/site/sub", "/site/b.html"}));
    EXPECT_EQ(CopyContentClip(nullptr, f.Tree, Compact()).Files, std::vector<std::string>{"/site"});
}

TEST(FileLists, WriteAndReadBack)
{
    const std::vector<std::string> paths = {"/a b/c%d.css", "/caf\xE9/\xC3\xA9t\xC3\xA9.css", "/x"};
    const std::string list = UriList(paths);
    EXPECT_EQ(list.substr(0, list.find("\r\n")), "file:///a%20b/c%25d.css");
    EXPECT_EQ(ReadUriList(list), paths);
    const std::string gnome = GnomeCopiedFiles(paths);
    EXPECT_TRUE(gnome.starts_with("copy\nfile:///a%20b/"));
    EXPECT_EQ(ReadGnomeCopiedFiles(gnome), paths);
    EXPECT_EQ(ReadUriList("# a comment\r\nhttp://host/a.css\r\nfile://otherhost/b\r\nfile://localhost/c\r\n"
                          "file:/d\nfile:///bad%2\nfile:///nul%00\n"),
              (std::vector<std::string>{"/c", "/d"}));
    EXPECT_TRUE(ReadGnomeCopiedFiles("copy").empty());
    // The plain text a file manager puts beside the list is the list again.
    EXPECT_TRUE(TextNamesFiles("/a b/c%d.css\n/caf\xE9/\xC3\xA9t\xC3\xA9.css\n/x\n", paths));
    EXPECT_TRUE(TextNamesFiles(list, paths));
    EXPECT_FALSE(TextNamesFiles("/x", paths));
    EXPECT_FALSE(TextNamesFiles("a { color: red }", {"/x"}));
}

TEST(PasteTarget, ByKindAndText)
{
    TSheetFixture f("a{color:red;/*c*/} @media print{b{c:d}} @charset \"x\";");
    TCSSData other;
    other.Kind = nkOtherFile;
    other.Name = "notes.txt";
    TCSSNode *notes = f.Tree.AddChild(f.Folder, other);
    struct Row
    {
        const char *Name;
        TCSSNode *Focused;
        const char *Text;
        TCSSNode *Target;
    };
    const Row rows[] = {
        {"declaration on a rule", f.At({0}), "margin:0", f.At({0})},
        {"rule on a rule goes beside it", f.At({0}), "p{margin:0}", f.Sheet},
        {"at-rule on a rule goes beside it", f.At({0}), "@import \"x.css\";", f.Sheet},
        {"declaration on a declaration", f.At({0, 0}), "margin:0", f.At({0})},
        {"rule on a declaration", f.At({0, 0}), "p{}", f.Sheet},
        {"declaration on a comment in a rule", f.At({0, 1}), "margin:0", f.At({0})},
        {"rule on a sheet", f.Sheet, "p{}", f.Sheet},
        {"declaration on a sheet", f.Sheet, "margin:0", f.Sheet},
        {"rule in a block", f.At({1, 0}), "p{}", f.At({1})},
        {"rule on a block", f.At({1}), "p{}", f.At({1})},
        {"rule on a statement", f.At({2}), "p{}", f.Sheet},
        {"folder: the current style", f.Folder, "p{}", nullptr},
        {"other file: the current style", notes, "p{}", nullptr},
        {"nothing: the current style", nullptr, "p{}", nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(PasteTarget(row.Focused, row.Text), row.Target);
    }
}

TEST(PasteText, AddsWhatTheTextHolds)
{
    TSheetFixture f("a{color:red} b{}");
    TNoHost projectHost;
    TProjectFiles files(f.Tree, projectHost);
    TClipboardCommands commands(f.Tree, files, f.Host);
    // A rule's text pasted on a sheet adds the rule, which takes the focus.
    TCommandOutcome outcome = commands.PasteText(f.Sheet, "p { margin: 0 }");
    EXPECT_EQ(f.Text(), "a{color:red;}\nb{}\np{margin:0;}");
    EXPECT_EQ(outcome.Focus, f.At({2}));
    EXPECT_EQ(f.Sheet->Data.Status, fsModified);
    // Declarations pasted on a rule join it; the rule keeps the focus.
    outcome = commands.PasteText(f.At({1}), "color: red; margin: 0");
    EXPECT_EQ(f.Text(), "a{color:red;}\nb{color:red;margin:0;}\np{margin:0;}");
    EXPECT_EQ(outcome.Focus, f.At({1}));
    // A rule pasted on a declaration goes into the sheet, not into the rule.
    commands.PasteText(f.At({0, 0}), "q{}");
    EXPECT_EQ(f.Text(), "a{color:red;}\nb{color:red;margin:0;}\np{margin:0;}\nq{}");
    // With a folder focused a new sheet takes it.
    commands.PasteText(f.Folder, "x{y:z}");
    EXPECT_EQ(f.Host.NewSheets, 1);
    EXPECT_EQ(TSheetFixture::Compact(f.Folder->LastChild()), "x{y:z;}");
}

TEST(PasteFiles, DeclarationTakesTheFirstFile)
{
    TSheetFixture f("a{background:none}");
    TNoHost projectHost;
    TProjectFiles files(f.Tree, projectHost);
    TClipboardCommands commands(f.Tree, files, f.Host);
    std::string errors;
    TCSSNode *property = f.At({0, 0});
    commands.PasteFiles(property, {"/site/img/a b.png", "/site/other.png"}, errors);
    EXPECT_EQ(property->Data.Value.Str(), "url(\"img/a b.png\")");
    EXPECT_EQ(f.Sheet->Data.Status, fsModified);
    commands.PasteFiles(property, {}, errors);
    EXPECT_EQ(property->Data.Value.Str(), "");
    EXPECT_TRUE(errors.empty());
    // Anywhere else the files join the project where the focus is.
    const TCommandOutcome outcome = commands.PasteFiles(f.Folder, {"/site/new.css"}, errors);
    ASSERT_TRUE(outcome.Focus);
    EXPECT_EQ(outcome.Focus->Parent(), f.Folder);
    EXPECT_EQ(outcome.Focus->Data.Name.Str(), "new.css");
}

} // namespace
} // namespace vemora
