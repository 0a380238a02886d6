/*
 * Checks what copying takes from a project tree and what pasting puts into it. The copy functions
 * turn a node into a TClipboardContent, which holds text, file paths or both. Lists of paths are
 * written in two clipboard formats and read back. For a paste, PasteTarget chooses the receiving
 * node from the focused item and the text, and TClipboardCommands carries the paste out and
 * returns the item to focus next. Most tests use a fixture with one sheet, /site/a.css, whose
 * items f.At finds by child positions from the sheet down.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/base/textutils.h"
#include "core/editing/clipboardtexts.h"
#include "../files/filestesting.h"
#include "editingfixture.h"

namespace vemora {
namespace {

using testing::TSheetFixture;

// Can stay empty because IProjectHost leaves no function pure. A pure function added there would
// stop these tests from compiling.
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
    // The last declaration has no semicolon and "! important" is written with a blank. The copied
    // text adds the semicolon and keeps the blank.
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
    // The priority and the semicolon come along with the value; only the property name is left
    // out.
    EXPECT_EQ(content.Text, "url(img/b.png) ! important;");
    // The address in the sheet is relative, so it is resolved against the folder of the sheet:
    // img/b.png in /site/a.css gives /site/img/b.png.
    EXPECT_EQ(content.Files, std::vector<std::string>{"/site/img/b.png"});
    // The value "red" names no file, so the copy holds text alone.
    EXPECT_FALSE(CopyContentClip(f.At({0, 0}), f.Tree, Compact()).HasFiles());
    // A style sheet is copied as its file, not as its text.
    item = CopyItemClip(f.Sheet, Compact());
    EXPECT_FALSE(item.HasText);
    EXPECT_EQ(item.Files, std::vector<std::string>{"/site/a.css"});
    item = CopyItemClip(nullptr, Compact());
    // Copying nothing still counts as a text copy, with an empty text, and not as a copy without
    // content.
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
        // Taken out of view only; the node stays in the tree, and the copy has to skip it by its
        // mark.
        if (std::string_view(name) == "hidden.css")
            item->SetMark(nmVisible, false);
        // The file one level down must not appear in the list, as copying the folder "sub" already
        // brings it along.
        if (std::string_view(name) == "sub/") {
            TCSSData deeper;
            deeper.Name = "deep.css";
            deeper.Kind = nkCSSFile;
            f.Tree.AddChild(item, deeper);
        }
    }
    const TClipboardContent content = CopyContentClip(f.Folder, f.Tree, Compact());
    EXPECT_FALSE(content.HasText);
    // The order is that of the tree, with the fixture's own a.css first. The slash at the end of
    // "sub/" is gone from the path.
    EXPECT_EQ(content.Files, (std::vector<std::string>{"/site/a.css", "/site/sub", "/site/b.html"}));
    // With no item given, the content is the folder /site itself and not what it holds.
    EXPECT_EQ(CopyContentClip(nullptr, f.Tree, Compact()).Files, std::vector<std::string>{"/site"});
}

TEST(FileLists, WriteAndReadBack)
{
    // A blank and a percent sign have to be escaped, and \xE9 alone isn't valid UTF-8. File names
    // are bytes, so they must come back unchanged whatever their encoding.
    const std::vector<std::string> paths = {"/a b/c%d.css", "/caf\xE9/\xC3\xA9t\xC3\xA9.css", "/x"};
    const std::string list = UriList(paths);
    // Lines end in a carriage return and line feed, as the URI list format asks. The blank becomes
    // %20 and the percent sign %25, so "%d" can't be taken for an escape when the list is read.
    EXPECT_EQ(list.substr(0, list.find("\r\n")), "file:///a%20b/c%25d.css");
    EXPECT_EQ(ReadUriList(list), paths);
    const std::string gnome = GnomeCopiedFiles(paths);
    // This format puts the action, "copy", on a line of its own before the addresses and separates
    // them by a line feed alone.
    EXPECT_TRUE(gnome.starts_with("copy\nfile:///a%20b/"));
    EXPECT_EQ(ReadGnomeCopiedFiles(gnome), paths);
    // Two of the seven lines count. The comment, the web address, the other host, the escape with
    // one digit and the escaped NUL are passed over without spoiling the rest. "localhost" and the
    // form with a single slash both name local files, and either line end will do.
    EXPECT_EQ(ReadUriList("# a comment\r\nhttp://host/a.css\r\nfile://otherhost/b\r\nfile://localhost/c\r\n"
                          "file:/d\nfile:///bad%2\nfile:///nul%00\n"),
              (std::vector<std::string>{"/c", "/d"}));
    EXPECT_TRUE(ReadGnomeCopiedFiles("copy").empty());
    // The plain text a file manager puts beside the list is the list again.
    EXPECT_TRUE(TextNamesFiles("/a b/c%d.css\n/caf\xE9/\xC3\xA9t\xC3\xA9.css\n/x\n", paths));
    EXPECT_TRUE(TextNamesFiles(list, paths));
    // One path out of three isn't the list, so such a text counts as text in its own right.
    EXPECT_FALSE(TextNamesFiles("/x", paths));
    EXPECT_FALSE(TextNamesFiles("a { color: red }", {"/x"}));
}

TEST(PasteTarget, ByKindAndText)
{
    // Gives the rule at {0} with a declaration and a comment, the block at {1} with a rule inside,
    // and the statement at {2}.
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
        // Null when the focused item gives no place inside a sheet.
        TCSSNode *Target;
    };
    // The text is judged first. Declarations go to the rule at or around the focus. A rule or an
    // at-rule climbs to the nearest node that can hold one: from the declaration at {0, 0} it
    // passes the rule and ends at the sheet, while from {1, 0} it stops at the block.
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
    // A paste has to mark the sheet as changed, not just change its items.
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
    // The host is asked for a new sheet and counts the request. The sheet then stands last in the
    // folder, where the next line finds it.
    EXPECT_EQ(f.Host.NewSheets, 1);
    EXPECT_EQ(TSheetFixture::Compact(f.Folder->LastChild()), "x{y:z;}");
}

// A sheet not read yet is read before the paste goes in: its own rules stay, in front.
TEST(PasteText, ReadsASheetNotReadYetFirst)
{
    // A real file is needed, since the paste has to fetch the sheet's content from disk.
    testing::TTempFolder disk;
    disk.Write("a.css", "a{color:red}");
    TProjectTree tree;
    testing::TSheetHost host(tree);
    TCSSData folderData;
    folderData.Kind = nkDirectory;
    // The folder's name is the path on disk, and the sheet below it has only its file name. The
    // two together lead to the file.
    folderData.Name = disk.Path();
    host.Folder = tree.AddChild(nullptr, folderData);
    TCSSData sheetData;
    sheetData.Kind = nkCSSFile;
    sheetData.Name = "a.css";
    TCSSNode *sheet = tree.AddChild(host.Folder, sheetData);
    // Without this state the test would pass without any reading having taken place.
    ASSERT_FALSE(sheet->ContentLoaded());
    TNoHost projectHost;
    TProjectFiles files(tree, projectHost);
    TClipboardCommands commands(tree, files, host);
    commands.PasteText(sheet, "p{margin:0}");
    EXPECT_EQ(TSheetFixture::Compact(sheet), "a{color:red;}\np{margin:0;}");
}

std::string CorpusText(const char *name)
{
    // Binary mode keeps the line ends as they are in the file. A file that can't be opened gives
    // an empty text, which the size check in the test catches.
    std::ifstream in(std::string(VEMORA_CORPUS) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Replaced(std::string text, std::string_view from, std::string_view to)
{
    // The search goes on behind the inserted text. Turning "\n" into "\r\n" would otherwise find
    // its own line feed again and never end. In "a\nb" the match is at 1 and the next search
    // starts at 3. The text searched for must not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Pasted text, however it was laid out, goes into a real sheet as the sheet's own items
// stand: braces, indent unit, colon, "!important", blank lines between rules and line
// ends. Nothing else of the file changes, and a shorthand stays as it was written.
TEST(PasteText, TakesTheStyleOfTheFile)
{
    const std::string normalize = CorpusText("normalize-8.0.1.css");
    const std::string pure = CorpusText("pure-3.1.0.css");
    struct Row { const char *name; std::string css; const char *added; };
    // The last two rows are made from files already read: one swaps an indent of two blanks for a
    // tab, the other turns every line end into a carriage return and line feed. The text expected
    // starts with the gap between rules, so two line feeds mean a blank line.
    const Row rows[] = {
        {"Bootstrap", CorpusText("bootstrap-5.3.9.css"),
         "\n\n.card {\n  font-weight: bold;\n  line-height: 1.5 !important;\n  color: red;\n  margin: 0 auto;\n}"},
        {"Minified", CorpusText("bootstrap-5.3.9.min.css"),
         "\n.card{font-weight:bold;line-height:1.5!important;color:red;margin:0 auto;}"},
        {"Pure", pure,
         "\n.card {\n    font-weight: bold;\n    line-height: 1.5 !important;\n    color: red;\n    margin: 0 auto;\n}"},
        {"Tabs", Replaced(normalize, "\n  ", "\n\t"),
         "\n\n.card {\n\tfont-weight: bold;\n\tline-height: 1.5 !important;\n\tcolor: red;\n\tmargin: 0 auto;\n}"},
        {"CarriageReturns", Replaced(pure, "\n", "\r\n"),
         "\r\n.card {\r\n    font-weight: bold;\r\n    line-height: 1.5 !important;\r\n    color: red;\r\n"
         "    margin: 0 auto;\r\n}"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_GT(row.css.size(), 1000u) << "corpus file missing";
        TSheetFixture f(row.css);
        // The sheet keeps its line break as data beside its items, so it is set here for the row
        // that uses carriage returns.
        if (DetectLineBreak(row.css) == "\r\n")
            f.Sheet->Data.LineBreak = TLineBreak::lbCRLF;
        TNoHost projectHost;
        TProjectFiles files(f.Tree, projectHost);
        TClipboardCommands commands(f.Tree, files, f.Host);
        // The pasted text is laid out like none of the files, with a line break inside and no
        // blanks around the braces, so a layout copied from the clipboard would show.
        const TCommandOutcome outcome
            = commands.PasteText(f.Sheet, ".card{font-weight:bold;\nline-height:1.5 !important}");
        ASSERT_TRUE(outcome.Focus);
        EXPECT_EQ(outcome.Focus->Data.Name.Str(), ".card");
        // The second paste goes to the rule the first one returned as focus, so declarations
        // joining a new rule are checked for layout as well.
        commands.PasteText(outcome.Focus, "color: red;\n   margin : 0 auto;");
        // The file's last blanks stay last.
        const std::string_view css = row.css;
        // Cuts the file before its last blanks. For "x{}\n" the expected text is "x{}", then the
        // new rule, then "\n".
        const std::string_view body = TrimRight(css);
        const std::string expected = std::string(body) + row.added + std::string(css.substr(body.size()));
        // Written with default options, not with Compact(), which would lay every item out anew
        // and hide a change to the rest of the file.
        EXPECT_EQ(StyleSheetText(f.Sheet, TWriterOptions()), expected);
    }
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
    // The path is made relative to the sheet in /site, and the blank in the name calls for quotes.
    // The second file is passed over, as a declaration takes one.
    EXPECT_EQ(property->Data.Value.Str(), "url(\"img/a b.png\")");
    EXPECT_EQ(f.Sheet->Data.Status, fsModified);
    // An empty list is no error: it empties the value.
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
