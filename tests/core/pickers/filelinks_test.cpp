/*
 * Follows a file from the file page into a style sheet and through the operations offered on it.
 * GetURL() and LinkedFilePath() are inverse steps between a path and a url() value, TFileMask
 * filters names, and PickFile() builds the value to write. The rename, time and copy tests work on
 * real files in temporary folders, and the desktop entry test looks up an application and splits
 * its command line from files it writes itself. The last test covers which declaration gets the
 * focus when a value page opens.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/editing/valuepages.h"
#include "core/pickers/filelinks.h"
#include "core/pickers/fileops.h"
#include "core/text/cssreader.h"
#include "core/values/shorthandsplitter.h"
#include "tempfolder.h"

namespace vemora {
namespace {

TEST(GetURL, LinksRelativeToTheStyleSheet)
{
    struct Row
    {
        const char *path;
        const char *base;
        const char *link;
    };
    // The base may end in a slash or not. Quotes and backslashes get a backslash; a newline
    // becomes the CSS escape "\a " whose blank ends the hexadecimal digits and is not part of the
    // name. From /site/css to /other two folders have to be left, hence "../../". With an empty
    // base the absolute path is written, and the way back is not checked.
    const Row rows[] = {
        {"/site/css/a.png", "/site/css", "url(\"a.png\")"},
        {"/site/css/img/a.png", "/site/css/", "url(\"img/a.png\")"},
        {"/site/a.png", "/site/css", "url(\"../a.png\")"},
        {"/site/img/a.png", "/site/css", "url(\"../img/a.png\")"},
        {"/site/css/my file (1).png", "/site/css", "url(\"my file (1).png\")"},
        {"/site/css/say \"hi\".png", "/site/css", "url(\"say \\\"hi\\\".png\")"},
        {"/site/css/back\\slash.png", "/site/css", "url(\"back\\\\slash.png\")"},
        {"/site/css/new\nline.png", "/site/css", "url(\"new\\a line.png\")"},
        {"/site/css/é.png", "/site/css", "url(\"é.png\")"},
        {"/other/a.png", "/site/css", "url(\"../../other/a.png\")"},
        {"/site/css/a.png", "", "url(\"/site/css/a.png\")"}, // a new sheet with no folder yet
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        const std::string link = GetURL(row.path, row.base);
        EXPECT_EQ(link, row.link);
        // What is written reads back as the same file.
        if (*row.base) {
            EXPECT_EQ(LinkedFilePath(link, row.base), row.path);
        }
    }
}

TEST(LinkedFilePath, FindsTheFileOfAValue)
{
    struct Row
    {
        const char *value;
        const char *path;
    };
    // Query and fragment are cut off and percent escapes decoded: "../a.png?v=2#top" is
    // /site/a.png. An empty result means that the value names no local file, which covers other
    // schemes, links that start with a host, an empty url() and values that are no link.
    const Row rows[] = {
        {"url(img/a.png)", "/site/css/img/a.png"},
        {"URL( 'img/a.png' )", "/site/css/img/a.png"},
        {"url(\"../a.png?v=2#top\")", "/site/a.png"},
        {"url(my%20file.png)", "/site/css/my file.png"},
        {"url(/abs/a.png)", "/abs/a.png"},
        {"url(file:///abs/a.png)", "/abs/a.png"},
        {"url(http://example.com/a.png)", ""},
        {"url(//cdn/a.png)", ""},
        {"url(data:image/png;base64,AAAA)", ""},
        {"url()", ""},
        {"red", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(LinkedFilePath(row.value, "/site/css"), row.path);
    }
}

TEST(TFileMask, MatchesNameAndExtensionHalves)
{
    struct Row
    {
        const char *mask;
        const char *name;
        bool match;
    };
    // A mask list is split at the semicolons, blanks around a part are dropped and empty parts
    // ignored, so " ; " matches nothing. Name and extension are compared separately, which is why
    // "*.*" also takes Makefile.
    const Row rows[] = {
        {"*.*", "a.png", true},
        {"*.*", "Makefile", true},
        {"*.*", ".bashrc", true},
        {"*.bmp;*.gif;*.png;*.jpg;*.jpeg", "logo.PNG", true}, // no wildcard: any case
        {"*.bmp;*.gif;*.png;*.jpg;*.jpeg", "site.css", false},
        {"*.js; *.htc", "a.htc", true},
        {"*.js; *.htc", "a.js", true},
        {"*.js; *.htc", "a.json", false},
        {"*.jp?", "a.jpg", true},
        {"*.jp?", "a.JPG", false}, // a wildcard half compares with exact case
        {"a*.css", "abc.css", true},
        {"a*.css", "bac.css", false},
        {"*.tar.gz", "x.gz", false},
        {"", "a.png", false},
        {" ; ", "a.png", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.mask) + " " + row.name);
        EXPECT_EQ(TFileMask(row.mask).Matches(row.name), row.match);
    }
    EXPECT_EQ(TFileMask("*.js; *.htc").Masks(), (std::vector<std::string>{"*.js", "*.htc"}));
    // The stars have to give way to each other: they take "xx", "y" and "bz", which leaves the
    // final c for the end of the text. The next line fails on the d left over, since the whole
    // text must match.
    EXPECT_TRUE(WildcardMatch("*a*b*c", "xxaybbzc"));
    EXPECT_FALSE(WildcardMatch("*a*b*c", "xxaybbzcd"));
}

TEST(PickFile, ImagesNameTheirPropertyOnlyIntoAnEmptyField)
{
    // The extension counts as an image in any case. A style sheet, or a property field already
    // filled, gets no property name.
    TPickedValue picked = PickFile("/site/img/logo.PNG", "/site/css", "");
    EXPECT_EQ(picked.Value, "url(\"../img/logo.PNG\")");
    EXPECT_EQ(picked.Property, "background-image");
    picked = PickFile("/site/css/site.css", "/site/css", "");
    EXPECT_EQ(picked.Value, "url(\"site.css\")");
    EXPECT_EQ(picked.Property, "");
    picked = PickFile("/site/css/a.png", "/site/css", "list-style-image");
    EXPECT_EQ(picked.Property, "");
}

TEST(FileOperations, RenameNeverOverwrites)
{
    TempFolder folder;
    // Stops here if no folder could be made: with an empty path the names below would be relative
    // to the working directory.
    ASSERT_FALSE(folder.Path().empty());
    folder.Write("a.png", "A");
    folder.Write("b.png", "B");
    EXPECT_FALSE(RenameEntry(folder.Path(), "a.png", "b.png"));
    // The false result is not enough, because a plain POSIX rename replaces an existing target
    // without a word. The content shows that b.png survived.
    EXPECT_EQ(LoadTextFile(folder.Path() + "b.png").Text, "B");
    // A new name is a name in the same folder, never a path: "sub" exists, so a rename
    // to "sub/c.png" would move the file.
    ASSERT_EQ(::mkdir((folder.Path() + "sub").c_str(), 0755), 0);
    for (const char *bad : {"", ".", "..", "sub/c.png", "sub/"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(RenameEntry(folder.Path(), "a.png", bad));
        EXPECT_EQ(LoadTextFile(folder.Path() + "a.png").Text, "A") << "the file left its folder";
    }
    EXPECT_FALSE(RenameEntry(folder.Path() + "sub/", "../a.png", "c.png")) << "an old name is no path either";
    EXPECT_FALSE(FileExists(folder.Path() + "sub/c.png"));
    EXPECT_FALSE(RenameEntry(folder.Path(), "missing.png", "c.png"));
    EXPECT_TRUE(RenameEntry(folder.Path(), "a.png", "c (1).png"));
    EXPECT_EQ(LoadTextFile(folder.Path() + "c (1).png").Text, "A");
}

TEST(FileOperations, SetsAccessAndWriteTimesButNotCreation)
{
    TempFolder folder;
    const std::string path = folder.Write("a.css");
    // Nanoseconds since 1970. The LL constant comes first so that the product is computed in 64
    // bits; the 123 milliseconds show that fractions of a second are kept.
    const std::int64_t time = 1000000000LL * 1600000000 + 123000000; // 2020-09-13
    EXPECT_TRUE(SetEntryTime(path, TTimeKind::tkWrite, time));
    EXPECT_TRUE(SetEntryTime(folder.Path(), TTimeKind::tkAccess, time)); // a folder too
    EXPECT_FALSE(SetEntryTime(path, TTimeKind::tkCreation, time));
    EXPECT_FALSE(SetEntryTime(folder.Path() + "missing", TTimeKind::tkWrite, time));
    struct stat info{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1600000000);
    EXPECT_EQ(info.st_mtim.tv_nsec, 123000000);
}

TEST(FileOperations, CopyIntoTheStyleSheetsFolderWarnsInsteadOfOverwriting)
{
    TempFolder source;
    TempFolder css;
    const std::string image = source.Write("a.png", "new");
    TCopyResult result = CopyIntoFolder(image, css.Path());
    EXPECT_TRUE(result.Copied);
    EXPECT_EQ(result.Target, css.Path() + "a.png");
    EXPECT_EQ(LoadTextFile(result.Target).Text, "new");

    css.Write("a.png", "old");
    result = CopyIntoFolder(image, css.Path());
    EXPECT_FALSE(result.Copied);
    // Exists tells the two failures apart: set when the target name is taken, clear when the
    // source is missing, as at the end of this test. Target is filled in even for the refused
    // copy, since the warning is made from it.
    EXPECT_TRUE(result.Exists);
    EXPECT_EQ(LoadTextFile(css.Path() + "a.png").Text, "old");
    EXPECT_EQ(LoadTextFile(image).Text, "new");
    EXPECT_EQ(CopyWarning(result.Target), "The file \"" + css.Path() + "a.png\" already exists in CSS location.");

    result = CopyIntoFolder(source.Path() + "missing.png", css.Path());
    EXPECT_FALSE(result.Copied);
    EXPECT_FALSE(result.Exists);
}

TEST(DesktopEntries, TheDefaultApplicationAndItsCommandLine)
{
    TempFolder config;
    TempFolder data;
    ASSERT_EQ(::mkdir((data.Path() + "applications").c_str(), 0755), 0);
    data.Write("applications/viewer.desktop",
               "[Desktop Entry]\nName=Viewer\nName[de]=Betrachter\nExec=viewer --open \"%f\" --title %c\n"
               "Icon=viewer\n[Desktop Action new]\nExec=nothing\n");
    data.Write("applications/editor.desktop", "[Desktop Entry]\nName=Editor\nExec=\"ed it\" %U\n");
    data.Write("applications/hidden.desktop", "[Desktop Entry]\nName=Hidden\nExec=h\nHidden=true\n");
    data.Write("applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=editor.desktop;\n");
    // The list is tried in order: gone.desktop has no file, hidden.desktop is marked Hidden, so
    // viewer.desktop is the first that can be used.
    config.Write("mimeapps.list", "[Default Applications]\nimage/png=gone.desktop;hidden.desktop;viewer.desktop\n"
                                  "[Removed Associations]\ntext/css=editor.desktop;\n");

    const std::vector<std::string> configs{config.Path()};
    const std::vector<std::string> datas{data.Path()};
    // "de_DE.UTF-8" has no exact entry, so the name comes from the shorter key Name[de].
    std::optional<TDesktopEntry> app = DefaultApplication({"image/png"}, configs, datas, {}, "de_DE.UTF-8");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->Name, "Betrachter");
    // %f becomes the path as a single argument in spite of its blank, and %c the translated name.
    // The Exec line of the action group further down in the file must not replace the main one.
    EXPECT_EQ(ExecArguments(*app, "/x/a b.png"),
              (std::vector<std::string>{"viewer", "--open", "/x/a b.png", "--title", "Betrachter"}));
    // CSS derives from plain text, whose application comes from the cache.
    app = DefaultApplication({"text/css", "text/plain"}, configs, datas, {});
    ASSERT_TRUE(app);
    EXPECT_EQ(app->Name, "Editor");
    EXPECT_EQ(ExecArguments(*app, "/x/a b.css"), (std::vector<std::string>{"ed it", "file:///x/a%20b.css"}));
    EXPECT_FALSE(DefaultApplication({"application/x-none"}, configs, datas, {}));

    TDesktopEntry plain;
    plain.Exec = "prog";
    // Without a field code the path is added at the end. The list holds separate arguments and no
    // shell line, so the semicolon and the blanks remain part of the name.
    EXPECT_EQ(ExecArguments(plain, "/a;rm -rf ~"), (std::vector<std::string>{"prog", "/a;rm -rf ~"}));
    // A quote that is never closed makes the whole line unusable, and the list comes back empty.
    plain.Exec = "prog \"open";
    EXPECT_TRUE(ExecArguments(plain, "/a").empty());
}

TEST(FittingItem, ValuePagesFocusADeclarationTheyEdit)
{
    TProjectTree tree;
    TCSSData sheet;
    sheet.Kind = nkCSSFile;
    TCSSNode *file = tree.AddChild(nullptr, sheet);
    TShorthandSplitter shorthands;
    TCSSReader(tree, &shorthands).ReadFile(file, "a{width:1px;font-family:serif;background-color:red;list-style:url(a.png)}b{}");
    TCSSNode *a = file->Child(0);
    TCSSNode *width = a->Child(0);
    // The search starts at a declaration that does not fit and looks among the others of its rule;
    // given the rule itself, it looks among its children.
    EXPECT_EQ(FittingItem(width, TValuePage::vpColors)->Data.Name, "background-color");
    EXPECT_EQ(FittingItem(width, TValuePage::vpFonts)->Data.Name, "font-family");
    EXPECT_EQ(FittingItem(a, TValuePage::vpFiles)->Data.Name, "list-style");
    // This page does not ask for a certain kind of declaration, so the focus stays where it is. An
    // empty rule or a file node is also returned as it is.
    EXPECT_EQ(FittingItem(width, TValuePage::vpSets), width);
    EXPECT_EQ(FittingItem(file->Child(1), TValuePage::vpColors), file->Child(1));
    EXPECT_EQ(FittingItem(file, TValuePage::vpColors), file);
    a->Child(2)->SetMark(nmVisible, false); // a deleted declaration is no candidate
    // The list-style that is left holds no colour, so nothing fits any more and the focus goes to
    // the rule, not back to width.
    EXPECT_EQ(FittingItem(width, TValuePage::vpColors), a);
}

} // namespace
} // namespace vemora
