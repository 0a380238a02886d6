#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "../text/csstesting.h"
#include "filestesting.h"
#include "projecttesting.h"
#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/files/projectfiles.h"
#include "core/files/textencoding.h"
#include "core/themes/documenttheme.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;
using testing::Dump;
using testing::TTempFolder;
using testing::Items;
using testing::TFakeHost;
using testing::TProject;


TEST(ProjectFiles, AddingNamesItemsRelativeToWhatHoldsThem)
{
    TProject p;
    p.Folder.Write("site/a.css", "a{}");
    p.Folder.Write("other/b.css", "b{}");
    p.Folder.Write("site/style2.css", "");
    fs::create_directories(p.Folder.Path("lib"));
    // "Open...": the first file makes the folder, the next goes into it; a folder is added at
    // the top, so the file after it goes to the top with its full path.
    p.Files.AddPaths(p.Tree.Root(), {p.Folder.Path("site/a.css"), p.Folder.Path("other/b.css"), p.Folder.Path("lib"),
                                     p.Folder.Path("site/new.html")});
    TCSSNode *site = p.Tree.Root()->Child(0);
    TCSSNode *sheet = site->Child(0);
    // "Add File..." on a style sheet puts the file under it (an import); new names are
    // free in the tree and on disk.
    p.Files.AddPaths(sheet, {p.Folder.Path("other/c.css")});
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(p.Files.AddFileItem({}, site).Item, nullptr);
    ASSERT_NE(p.Files.AddFileItem({}, site, TAttachMode::amAddChildLast, nkDirectory).Item, nullptr);
    ASSERT_NE(p.Files.AddFileItem({}, nullptr, TAttachMode::amAddChildLast, nkHTMLFile).Item, nullptr);
    ASSERT_NE(p.Files.AddFileItem("", nullptr, TAttachMode::amAddChildLast, nkHTMLFile).Item, nullptr);
    EXPECT_EQ(Items(p.Tree, p.Folder.Path()), "9 <tmp>/site/\n"
                                              "  3 a.css (Modified)\n"
                                              "    3 ../other/c.css (Added)\n"
                                              "  3 ../other/b.css (Added)\n"
                                              "  3 style1.css (Added)\n"
                                              "  3 style3.css (Added)\n"
                                              "  3 style4.css (Added)\n"
                                              "  9 Dir1/\n"
                                              "9 <tmp>/lib/\n"
                                              "6 <tmp>/site/new.html (Added)\n"
                                              "9 <tmp>/Documents/\n"
                                              "  6 file1.html (Added)\n"
                                              "  6 file2.html (Added)\n");
    EXPECT_TRUE(sheet->HasMark(nmHasChildren));
    // The new theme roots of what was opened.
    EXPECT_EQ(p.Themes.Root()->ChildCount(), 4u);

    // References from documents are URL-decoded; paths from the file system are not.
    EXPECT_EQ(p.Files.AddFileItem("a%20b.css", sheet, TAttachMode::amAddChildLast, nkCSSFile, true).Item->Data.Name,
              "a b.css");
    EXPECT_EQ(p.Files.AddFileItem("100%25.css", sheet).Item->Data.Name, "100%25.css");
    EXPECT_EQ(p.Files.AddFileItem("a%x.css", sheet, TAttachMode::amAddChildLast, nkCSSFile, true).Error,
              "Invalid URL encoded character (%x.) at position 2");
    EXPECT_EQ(p.Files.AddFileItem("a.css%", sheet, TAttachMode::amAddChildLast, nkCSSFile, true).Error,
              "Error decoding URL style (%XX) encoded string at position 6");
    // Inserted before a sibling, relative to the sibling's parent.
    TCSSNode *before = p.Files.AddFileItem(p.Folder.Path("other/d.css"), sheet, TAttachMode::amInsertBefore).Item;
    EXPECT_EQ(before->Parent(), site);
    EXPECT_EQ(before->Data.Name, "../other/d.css");
}

TEST(ProjectFiles, LoadingReadsEachKindItsWay)
{
    TProject p;
    p.Folder.Write("site/a.css", "@import \"css/b.css\";\r\na{color:red}\r\n");
    p.Folder.Write("site/css/b.css", "b{margin:0}");
    p.Folder.Write("site/notes.txt", "p{color:red}");
    p.Folder.Write("site/page.html", "<html><head><link rel=stylesheet type=text/css href='a.css'>"
                                     "<style>h1{margin:0}</style></head><body><p class=x id=y>t</p></body></html>");

    TCSSNode *sheet = p.Open("site/a.css");
    EXPECT_EQ(sheet->Data.Status, fsLoaded);
    EXPECT_EQ(sheet->Data.LineBreak, TLineBreak::lbCRLF);
    TCSSNode *import = sheet->Child(0);
    ASSERT_EQ(p.Files.LoadFileContent(import), "");
    EXPECT_EQ(Dump(sheet), "3 @import \"css/b.css\"\n  1 b\n    0 margin: 0\n1 a\n  0 color: red\n");
    EXPECT_EQ(p.Files.CSSSaveFile(sheet).Error, "");
    EXPECT_EQ(p.Folder.Read("site/a.css"), "@import \"css/b.css\";\r\na{color:red}\r\n") << "saved as read";

    TCSSNode *missing = p.Open("site/missing.css");
    EXPECT_EQ(missing->Data.Status, fsAdded);
    EXPECT_TRUE(missing->ContentLoaded());
    TCSSNode *other = p.Open("site/notes.txt");
    EXPECT_EQ(other->Data.Status, fsLoaded);
    EXPECT_EQ(other->ChildCount(), 0u);

    // Before start-up has loaded the icons nothing is loaded.
    TCSSNode *page = p.Add("site/page.html");
    p.Files.SetIconsLoaded(false);
    EXPECT_EQ(p.Files.LoadFileContent(page), "");
    EXPECT_FALSE(page->ContentLoaded());
    p.Files.SetIconsLoaded(true);
    EXPECT_EQ(p.Files.LoadFileContent(page), "");
    EXPECT_EQ(Dump(page), "3 a.css\n1 h1\n  0 margin: 0\n");
    EXPECT_EQ(page->Data.Status, fsLoaded);
    const TThemeNode *theme = p.Themes.Root()->LastChild();
    EXPECT_EQ(theme->Data.Name, "page.html");
    const std::size_t harvested = theme->ChildCount();
    EXPECT_EQ(harvested, 5u); // Classes, Unions, Identifiers, body, p

    // Text from the code view: read anew, the document is modified, nothing harvested.
    p.Tree.DeleteChildren(page);
    EXPECT_EQ(p.Files.ReadDocumentText(page, "<head><style>i{}</style></head><body><em class=z>", true), "");
    EXPECT_EQ(Dump(page), "1 i\n");
    EXPECT_EQ(page->Data.Status, fsModified);
    EXPECT_EQ(theme->ChildCount(), harvested);
}

TEST(ProjectFiles, SavingMakesMissingFilesFromTemplatesAndKeepsABackup)
{
    TProject p;
    TCSSNode *fresh = p.Add("new/deep/fresh.css");
    ASSERT_EQ(p.Files.SaveFileItem(fresh, false).Error, "");
    const std::string templateText = LoadTextFile(std::string(VEMORA_DATA_FOLDER) + "/Templates/template.css").Text;
    ASSERT_FALSE(templateText.empty());
    EXPECT_EQ(fresh->Data.Status, fsSaved);
    // The template joined the item; the user never saw it as a file, so there is no .bak.
    const std::string first = p.Folder.Read("new/deep/fresh.css");
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(p.Folder.Exists("new/deep/fresh.css.bak"));

    TCSSData rule;
    rule.Kind = nkSelector;
    rule.Name = "em";
    p.Tree.AddChild(fresh, rule);
    EXPECT_EQ(fresh->Data.Status, fsModified);
    EXPECT_TRUE(p.Files.SaveAllAndReload(fresh).empty());
    EXPECT_EQ(p.Folder.Read("new/deep/fresh.css.bak"), first);
    EXPECT_NE(p.Folder.Read("new/deep/fresh.css").find("em"), std::string::npos);
    EXPECT_FALSE(p.Folder.Exists("new/deep/fresh.css.temp"));

    // The code view's text is saved as it stands; a file of another kind never gets a text
    // of ours; a folder is no file item.
    p.Host.Editor[fresh] = "/* typed */";
    EXPECT_EQ(p.Files.SaveFileItem(fresh, true).Error, ""); // skipped: saved already
    EXPECT_EQ(p.Files.SaveFileItem(fresh, false).Error, "");
    EXPECT_EQ(p.Folder.Read("new/deep/fresh.css"), "/* typed */");
    p.Folder.Write("new/data.bin", std::string("\0\xFF", 2));
    TCSSNode *binary = p.Open("new/data.bin");
    EXPECT_TRUE(p.Files.SaveFileItem(binary, false).IsFile);
    EXPECT_EQ(p.Folder.Read("new/data.bin"), std::string("\0\xFF", 2));
    EXPECT_FALSE(p.Files.SaveFileItem(p.Tree.Root()->Child(0), false).IsFile);

    // A file whose template is missing starts empty; a .bak that was there already is
    // someone's and stays.
    TCSSNode *page = p.Add("new/x.htm");
    p.Folder.Write("new/x.htm.bak", "keep");
    EXPECT_EQ(p.Files.SaveFileItem(page, false).Error, "");
    EXPECT_TRUE(p.Folder.Exists("new/x.htm"));
    EXPECT_EQ(p.Folder.Read("new/x.htm.bak"), "keep");
}

// A file system that fails once at one step, and cannot swap two files in one step.
class TFailingFileSystem : public IFileSystem
{
public:
    std::string FailAt; // "write", "remove", "rename to .bak", "rename into place"
    int Failures = 1;

    std::string WriteNewFile(const std::string &path, std::string_view text, const TFileOwner *owner) override
    {
        if (Fails(FailAt == "write"))
            return "Cannot write \"" + path + "\": No space left on device";
        return IFileSystem::WriteNewFile(path, text, owner);
    }
    std::string Remove(const std::string &path) override
    {
        if (Fails(FailAt == "remove" && path.ends_with(".bak")))
            return "Cannot delete \"" + path + "\": Permission denied";
        return IFileSystem::Remove(path);
    }
    std::string Rename(const std::string &from, const std::string &to) override
    {
        if (Fails((FailAt == "rename to .bak" && to.ends_with(".bak"))
                  || (FailAt == "rename into place" && from.ends_with(".temp"))))
            return "Cannot rename \"" + from + "\": Permission denied";
        return IFileSystem::Rename(from, to);
    }
    std::string Exchange(const std::string &, const std::string &, bool &unsupported) override
    {
        unsupported = true;
        return {};
    }

private:
    bool Fails(bool here) { return here && Failures-- > 0; }
};

TEST(ProjectFiles, FailedSavesLoseNothing)
{
    struct Row { const char *step; const char *names; };
    const Row rows[] = {{"write", "a.css.temp"}, {"remove", "a.css.bak"}, {"rename into place", "a.css.temp"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.step);
        TProject p;
        p.Folder.Write("a.css", "a{color:red}");
        p.Folder.Write("a.css.bak", "old");
        TFailingFileSystem failing;
        failing.FailAt = row.step;
        p.Files.SetFileSystem(failing);
        TCSSNode *sheet = p.Open("a.css");
        p.Tree.Delete(sheet->Child(0));
        ASSERT_EQ(sheet->Data.Status, fsModified);
        const TSaveResult saved = p.Files.SaveFileItem(sheet, false);
        EXPECT_NE(saved.Error.find(p.Folder.Path(row.names) + "\""), std::string::npos) << saved.Error;
        EXPECT_EQ(sheet->Data.Status, fsModified);
        EXPECT_EQ(p.Folder.Read("a.css"), "a{color:red}");
        EXPECT_FALSE(p.Folder.Exists("a.css.temp"));
    }

    // The real file system: a .bak that cannot be deleted (a folder with something in it),
    // and a .temp left behind as a link, which must not take the text.
    TProject p;
    p.Folder.Write("a.css", "a{color:red}");
    p.Folder.Write("a.css.bak/keep", "x");
    p.Folder.Write("b.css", "b{color:red}");
    p.Folder.Write("elsewhere.txt", "keep me");
    ASSERT_EQ(::symlink(p.Folder.Path("elsewhere.txt").c_str(), p.Folder.Path("b.css.temp").c_str()), 0);
    TCSSNode *a = p.Open("a.css");
    TCSSNode *b = p.Add("b.css", a->Parent());
    ASSERT_EQ(p.Files.LoadFileContent(b), "");
    p.Tree.Delete(a->Child(0));
    const TSaveResult saved = p.Files.SaveFileItem(a, false);
    EXPECT_NE(saved.Error.find("a.css.bak"), std::string::npos) << saved.Error;
    EXPECT_EQ(a->Data.Status, fsModified);
    EXPECT_EQ(p.Folder.Read("a.css"), "a{color:red}");
    EXPECT_EQ(p.Folder.Read("a.css.bak/keep"), "x");
    EXPECT_EQ(p.Files.SaveFileItem(b, false).Error, "");
    EXPECT_EQ(p.Folder.Read("elsewhere.txt"), "keep me");
    struct stat info{};
    ASSERT_EQ(::lstat(p.Folder.Path("b.css").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
}

// A full disk: a small file system of its own, filled up, where the new text finds no room.
TEST(ProjectFiles, FullDiskLosesNothing)
{
    TTempFolder folder;
    const std::string disk = folder.Path("disk");
    fs::create_directories(disk);
    if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here";
    {
        TProjectTree tree;
        TFakeHost host;
        TProjectFiles files(tree, host);
        folder.Write("disk/a.css", "a{color:red}");
        TCSSNode *sheet = files.AddFileItem(disk + "/a.css", nullptr).Item;
        ASSERT_EQ(files.LoadFileContent(sheet), "");
        // Fill the disk.
        FILE *filler = std::fopen((disk + "/filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
        for (int i = 0; i < 200; ++i) {
            TCSSData rule;
            rule.Kind = nkSelector;
            rule.Name = "p" + std::to_string(i);
            tree.AddChild(sheet, rule);
        }
        const TSaveResult saved = files.SaveFileItem(sheet, false);
        EXPECT_NE(saved.Error.find("a.css.temp"), std::string::npos) << saved.Error;
        EXPECT_EQ(sheet->Data.Status, fsModified);
        EXPECT_EQ(folder.Read("disk/a.css"), "a{color:red}");
    }
    ::umount2(disk.c_str(), MNT_DETACH);
}

TEST(ProjectFiles, SavesKeepPermissionsAndLinks)
{
    TProject p;
    p.Folder.Write("real/a.css", "a{}");
    ASSERT_EQ(::chmod(p.Folder.Path("real/a.css").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(p.Folder.Path("real/a.css").c_str(), p.Folder.Path("link.css").c_str()), 0);
    TCSSNode *sheet = p.Open("link.css");
    p.Tree.AddChild(sheet, TCSSData{});
    ASSERT_EQ(p.Files.SaveFileItem(sheet, false).Error, "");
    struct stat info{};
    ASSERT_EQ(::lstat(p.Folder.Path("link.css").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(::stat(p.Folder.Path("real/a.css").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(p.Folder.Read("real/a.css.bak"), "a{}");
}

// A hard-linked file whose last save died half-way: opening it or saving it asks first.
// Restore puts the .bak text back (and the save after it keeps that text as the .bak);
// keep goes on with the file as it is; leaving it opens the file with a note and refuses
// the save.
TEST(ProjectFiles, UnfinishedSaveIsOfferedItsBackup)
{
    struct Row
    {
        const char *name;
        std::vector<TUnfinishedAnswer> answers; // at the open, then at the save
        const char *loaded;                     // the value read
        const char *backupAfterSave;            // nullptr: the save is refused
    };
    using enum TUnfinishedAnswer;
    const Row rows[] = {
        {"RestoreAtOpen", {uaRestore}, "red", "a{color:red}"},
        {"KeepAtOpen", {uaKeep}, "bl", "a{color:bl"},
        {"RestoreAtSave", {uaLeave, uaRestore}, "bl", "a{color:red}"},
        {"Leave", {uaLeave, uaLeave}, "bl", nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TProject p;
        p.Folder.Write("a.css", "a{color:bl");
        ASSERT_EQ(::link(p.Folder.Path("a.css").c_str(), p.Folder.Path("other.css").c_str()), 0);
        p.Folder.Write("a.css.bak", "a{color:red}");
        p.Folder.Write("a.css.vemora-journal", "vemora in-place save\n");
        p.Host.Unfinished = row.answers;
        TCSSNode *sheet = p.Add("a.css");
        const std::string problems = p.Files.LoadFileContent(sheet);
        EXPECT_EQ(problems.find("did not finish") != std::string::npos, row.answers[0] == uaLeave) << problems;
        ASSERT_EQ(p.Host.UnfinishedAsked.size(), 1u);
        EXPECT_NE(p.Host.UnfinishedAsked[0].find("\"" + p.Folder.Path("a.css.bak") + "\""), std::string::npos);
        EXPECT_EQ(Dump(sheet), std::string("1 a\n  0 color: ") + row.loaded + "\n");

        sheet->Children()[0]->Children()[0]->Data.Value = "green";
        sheet->Data.Status = fsModified;
        const TSaveResult saved = p.Files.CSSSaveFile(sheet);
        if (!row.backupAfterSave) {
            EXPECT_NE(saved.Error.find("did not finish"), std::string::npos) << saved.Error;
            EXPECT_EQ(p.Folder.Read("other.css"), "a{color:bl");
            EXPECT_EQ(sheet->Data.Status, fsModified);
            continue;
        }
        ASSERT_EQ(saved.Error, "");
        // Only the value changes: the torn text's missing "}" stays missing.
        EXPECT_EQ(p.Folder.Read("other.css"), row.answers[0] == uaRestore ? "a{color:green}" : "a{color:green");
        EXPECT_EQ(p.Folder.Read("a.css.bak"), row.backupAfterSave);
        EXPECT_FALSE(p.Folder.Exists("a.css.vemora-journal"));
    }
}

// A .temp that a killed save left is removed by the next save, which says so.
TEST(ProjectFiles, OldTempFileIsRemovedAndReported)
{
    TProject p;
    p.Folder.Write("a.css", "a{}");
    p.Folder.Write("a.css.temp", std::string(5000, 'x'));
    TCSSNode *sheet = p.Open("a.css");
    p.Tree.AddChild(sheet, TCSSData{});
    const TSaveResult saved = p.Files.CSSSaveFile(sheet);
    ASSERT_EQ(saved.Error, "");
    EXPECT_EQ(saved.Notice, "Removed \"" + p.Folder.Path("a.css.temp")
                                + "\" (5000 bytes), left behind by a save that did not finish.");
    EXPECT_FALSE(p.Folder.Exists("a.css.temp"));
    EXPECT_EQ(p.Files.CSSSaveFile(sheet).Notice, "");
}

TEST(ProjectFiles, ReloadAndSwapWithTheBackup)
{
    TProject p;
    p.Folder.Write("a.css", "a{}");
    TCSSNode *sheet = p.Open("a.css");
    EXPECT_EQ(p.Files.ReloadFromBakCopy(sheet), ""); // no .bak: nothing happens
    EXPECT_EQ(Dump(sheet), "1 a\n");
    p.Tree.Delete(sheet->Child(0));
    ASSERT_EQ(p.Files.CSSSaveFile(sheet).Error, "");
    EXPECT_EQ(p.Folder.Read("a.css"), "");

    EXPECT_EQ(p.Files.ReloadFromBakCopy(sheet), "");
    EXPECT_EQ(Dump(sheet), "1 a\n");
    EXPECT_EQ(sheet->Data.Status, fsLoaded);
    EXPECT_EQ(p.Files.ReloadFromBakCopy(sheet), "");
    EXPECT_EQ(Dump(sheet), "");
    EXPECT_EQ(p.Folder.Read("a.css.bak"), "a{}");

    // Unsaved edits are dropped by a reload.
    TCSSData rule;
    rule.Kind = nkSelector;
    rule.Name = "b";
    p.Tree.AddChild(sheet, rule);
    EXPECT_EQ(p.Files.CSSReloadFile(sheet), "");
    EXPECT_EQ(Dump(sheet), "");
    EXPECT_EQ(sheet->Data.Status, fsLoaded);

    // A swap that fails half-way is undone.
    TFailingFileSystem failing;
    failing.FailAt = "rename to .bak";
    p.Files.SetFileSystem(failing);
    EXPECT_NE(p.Files.ReloadFromBakCopy(sheet), "");
    EXPECT_EQ(p.Folder.Read("a.css"), "");
    EXPECT_EQ(p.Folder.Read("a.css.bak"), "a{}");
    EXPECT_FALSE(p.Folder.Exists("a.css.temp"));
}

// Reload drops the items of the file and of the files below it; each modified one is asked
// about first, as closing the window does.
TEST(ProjectFiles, ReloadAsksBeforeDroppingUnsavedChanges)
{
    TProject p;
    p.Folder.Write("page.html", "<head><link rel=stylesheet type=text/css href=a.css><style>p{}</style></head>");
    p.Folder.Write("a.css", "a{}");
    TCSSNode *page = p.Open("page.html");
    TCSSNode *sheet = page->Child(0);
    ASSERT_EQ(p.Files.LoadFileContent(sheet), "");
    const auto edit = [&](TCSSNode *file, const char *name) {
        TCSSData rule;
        rule.Kind = nkSelector;
        rule.Name = name;
        p.Tree.AddChild(file, rule);
        file->Data.Status = fsModified;
    };
    edit(page, "h1");
    edit(sheet, "b");
    const std::string before = Dump(page);

    p.Host.Answers = {TSaveAnswer::saCancel};
    EXPECT_EQ(p.Files.CSSReloadFile(page), "");
    EXPECT_EQ(p.Host.AskedFiles, std::vector<std::string>{"page.html"});
    EXPECT_EQ(Dump(page), before);
    EXPECT_EQ(page->Data.Status, fsModified);

    // No for the page, Yes for its sheet: the sheet's change is saved, the page's dropped.
    p.Host.AskedFiles.clear();
    p.Host.Answers = {TSaveAnswer::saNo, TSaveAnswer::saYes};
    EXPECT_EQ(p.Files.CSSReloadFile(page), "");
    EXPECT_EQ(p.Host.AskedFiles, (std::vector<std::string>{"page.html", "a.css"}));
    EXPECT_EQ(Dump(page), "3 a.css\n1 p\n");
    EXPECT_EQ(page->Data.Status, fsLoaded);
    sheet = page->Child(0);
    ASSERT_EQ(p.Files.LoadFileContent(sheet), "");
    EXPECT_EQ(Dump(sheet), "1 a\n1 b\n");

    // Reload from the .bak asks the same before it swaps; a save that fails (a read-only
    // file) stops it with the change kept.
    edit(sheet, "c");
    p.Host.Answers = {TSaveAnswer::saCancel};
    EXPECT_EQ(p.Files.ReloadFromBakCopy(sheet), "");
    EXPECT_EQ(p.Folder.Read("a.css.bak"), "a{}");
    ASSERT_EQ(::chmod(p.Folder.Path("a.css").c_str(), 0444), 0);
    p.Host.Answers = {TSaveAnswer::saYes};
    EXPECT_NE(p.Files.ReloadFromBakCopy(sheet).find("read-only"), std::string::npos);
    EXPECT_EQ(Dump(sheet), "1 a\n1 b\n1 c\n");
    EXPECT_EQ(sheet->Data.Status, fsModified);
    EXPECT_EQ(p.Folder.Read("a.css.bak"), "a{}");
    ASSERT_EQ(::chmod(p.Folder.Path("a.css").c_str(), 0644), 0);
    p.Host.Answers = {TSaveAnswer::saNo};
    EXPECT_EQ(p.Files.ReloadFromBakCopy(sheet), "");
    EXPECT_EQ(Dump(sheet), "1 a\n");
}

// A file with a UTF-16 or UTF-32 mark is read as text and written back in its encoding with
// its mark; untouched, byte for byte.
TEST(ProjectFiles, MarkedFilesAreSavedInTheirOwnEncoding)
{
    for (const testing::TEncodedFixture &row : testing::kEncodedFixtures) {
        SCOPED_TRACE(row.File);
        TProject p;
        const std::string bytes = testing::TestData(row.File);
        p.Folder.Write("a.css", bytes);
        TCSSNode *sheet = p.Open("a.css");
        EXPECT_EQ(sheet->Data.Encoding, row.Encoding);
        EXPECT_EQ(sheet->Data.LineBreak, TLineBreak::lbCRLF);
        EXPECT_EQ(Dump(sheet), "1 a\n  0 content: \"\xC3\xA9\xF0\x9F\x98\x80\"\n10 /* \xC3\xBC */\n");
        ASSERT_EQ(p.Files.CSSSaveFile(sheet).Error, "");
        EXPECT_EQ(p.Folder.Read("a.css"), bytes);
        EXPECT_EQ(p.Folder.Read("a.css.bak"), bytes);

        // New text goes in the same encoding, from the tree or from the code view.
        TCSSData rule;
        rule.Kind = nkSelector;
        rule.Name = "\xC3\xA9m";
        p.Tree.AddChild(sheet, rule);
        ASSERT_EQ(p.Files.CSSSaveFile(sheet).Error, "");
        TLoadedText saved = DecodeText(p.Folder.Read("a.css"), "a.css");
        EXPECT_EQ(saved.Encoding, row.Encoding);
        EXPECT_NE(saved.Text.find("\xC3\xA9m \r\n{"), std::string::npos) << saved.Text;
        p.Host.Editor[sheet] = "i{}";
        ASSERT_EQ(p.Files.CSSSaveFile(sheet).Error, "");
        saved = DecodeText(p.Folder.Read("a.css"), "a.css");
        EXPECT_EQ(saved.Encoding, row.Encoding);
        EXPECT_EQ(saved.Text, "i{}");
        // Bytes that have no place in it are refused; the file stays.
        const std::string before = p.Folder.Read("a.css");
        p.Host.Editor[sheet] = "i{content:'\xE9'}";
        EXPECT_EQ(p.Files.CSSSaveFile(sheet).Error,
                  "Cannot save \"" + p.Folder.Path("a.css") + "\" as " + std::string(EncodingName(row.Encoding))
                      + ": byte 11 of its text is not UTF-8");
        EXPECT_EQ(p.Folder.Read("a.css"), before);
    }
}

// A sheet whose @charset names a single-byte encoding shows its text decoded and is saved in
// that encoding: untouched byte for byte, a new value's characters as bytes or escapes.
TEST(ProjectFiles, CharsetSheetIsSavedInItsEncoding)
{
    TProject p;
    const std::string bytes = "@charset \"iso-8859-1\";\n.a { content: \"\xE9\x80\"; }\n/* \xFC */\n";
    p.Folder.Write("a.css", bytes);
    TCSSNode *sheet = p.Open("a.css");
    EXPECT_EQ(sheet->Data.Encoding, TTextEncoding::teWindows1252);
    ASSERT_EQ(p.Files.CSSSaveFile(sheet).Error, "");
    EXPECT_EQ(p.Folder.Read("a.css"), bytes);
    TCSSNode *rule = nullptr;
    for (TCSSNode *child : sheet->Children())
        if (child->Data.Kind == nkSelector)
            rule = child;
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->Children()[0]->Data.Value.Str(), "\"\xC3\xA9\xE2\x82\xAC\"");
    rule->Children()[0]->Data.Value = "\"\xC3\xA8\xE2\x98\xBA" "a\"";
    sheet->Data.Status = fsModified;
    ASSERT_EQ(p.Files.CSSSaveFile(sheet).Error, "");
    EXPECT_EQ(p.Folder.Read("a.css"), "@charset \"iso-8859-1\";\n.a { content: \"\xE8\\263a a\"; }\n/* \xFC */\n");
}

// Single-byte and UTF-8 files keep every byte; a file whose mark lies is never saved over.
TEST(ProjectFiles, BytesStayAndBrokenTextIsRefused)
{
    TProject p;
    const std::string latin1 = "a \n{\n content: \"\xE9\";\n}\n";
    const std::string utf8 = "\xEF\xBB\xBF" "a \n{\n content: \"\xC3\xA9\";\n}\n";
    p.Folder.Write("latin1.css", latin1);
    p.Folder.Write("utf8.css", utf8);
    for (const char *name : {"latin1.css", "utf8.css"}) {
        TCSSNode *sheet = p.Open(name);
        EXPECT_EQ(sheet->Data.Encoding, TTextEncoding::teBytes);
        ASSERT_EQ(p.Files.CSSSaveFile(sheet).Error, "");
    }
    EXPECT_EQ(p.Folder.Read("latin1.css"), latin1);
    EXPECT_EQ(p.Folder.Read("utf8.css"), utf8);

    const std::string broken("\xFF\xFE" "a\0{\0\x3D\xD8}\0", 10);
    p.Folder.Write("broken.css", broken);
    TCSSNode *sheet = p.Add("broken.css");
    const std::string error = "Cannot read \"" + p.Folder.Path("broken.css")
                              + "\": it is marked as UTF-16 LE text, but byte 6 is not (a lone surrogate)";
    EXPECT_EQ(p.Files.LoadFileContent(sheet), error);
    EXPECT_FALSE(sheet->ContentLoaded());
    EXPECT_EQ(p.Files.CSSSaveFile(sheet).Error, error);
    EXPECT_EQ(p.Folder.Read("broken.css"), broken);
    EXPECT_FALSE(p.Folder.Exists("broken.css.bak"));
}

TEST(ProjectFiles, ReplacingFilesAndFolders)
{
    TProject p;
    p.Folder.Write("site/page.html", "<head><link rel=stylesheet type=text/css href=a.css></head>");
    p.Folder.Write("site/a.css", "@import \"b.css\";");
    TCSSNode *page = p.Open("site/page.html");
    TCSSNode *linked = page->Child(0);
    ASSERT_EQ(p.Files.LoadFileContent(linked), "");
    TCSSNode *import = linked->Child(0);
    page->Data.Status = fsSaved;

    p.Files.CSSReplaceFile(linked, p.Folder.Path("css/main.css"));
    EXPECT_EQ(linked->Data.Name, "../css/main.css");
    EXPECT_EQ(page->Data.Status, fsModified);
    p.Files.CSSReplaceFile(import, p.Folder.Path("css/base.css"));
    EXPECT_EQ(import->Data.Name, "@import \"base.css\"");
    p.Files.CSSReplaceFile(linked, p.Folder.Path("site/x.svg"));
    EXPECT_EQ(linked->Data.Kind, nkSVGFile);

    TCSSNode *folder = page->Parent();
    p.Files.CSSChangeRootDirectory(folder, "/elsewhere");
    EXPECT_EQ(folder->Data.Name, "/elsewhere/");
    EXPECT_EQ(ItemPath(import), "/elsewhere/base.css");
    EXPECT_EQ(page->Data.ImageIndex, kImageNotComputed);
}

TEST(ProjectFiles, SaveAllWalksLinkedFilesOnce)
{
    TProject p;
    p.Folder.Write("page.html", "<head><link rel=stylesheet type=text/css href=a.css></head><body></body>");
    p.Folder.Write("a.css", "@import \"b.css\";\na{}\n");
    p.Folder.Write("b.css", "@import \"a.css\";\nb{}\n");
    TCSSNode *page = p.Open("page.html");
    EXPECT_TRUE(p.Files.SaveAllAndReload(page).empty());
    EXPECT_EQ(page->Data.Status, fsSaved);
    EXPECT_EQ(page->Child(0)->Data.Status, fsSaved);
    EXPECT_EQ(Items(p.Tree, p.Folder.Path()),
              "9 <tmp>/\n  6 page.html (Saved)\n    3 a.css (Saved)\n      3 @import \"b.css\" (Saved)\n"
              "        3 @import \"a.css\" (Added)\n");
    EXPECT_EQ(p.Folder.Read("page.html"), "<head><link rel=stylesheet type=text/css href=a.css></head><body></body>");
}

TEST(ProjectFiles, ClearProjectAsksFirst)
{
    TProject p;
    p.Add("a.css");
    p.Host.Answer = false;
    EXPECT_FALSE(p.Files.CSSClearProject());
    EXPECT_EQ(p.Host.Asked, "Clear Project?");
    EXPECT_FALSE(p.Tree.IsEmpty());
    p.Host.Answer = true;
    EXPECT_TRUE(p.Files.CSSClearProject());
    EXPECT_TRUE(p.Tree.IsEmpty());
}

// A sheet opened on its own, linked from a page and reached through a symbolic link is one
// file: an edit through any of its items shows in all of them, one status goes with it, and
// whichever item is saved writes every edit. Pages opened before or after the sheet alike.
TEST(ProjectFiles, ItemsOfOneFileShareOneText)
{
    for (const bool pageFirst : {true, false}) {
        SCOPED_TRACE(pageFirst ? "page first" : "sheet first");
        TProject p;
        p.Folder.Write("site/index.html", "<head><link rel=stylesheet href=normalize.css></head><body></body>");
        p.Folder.Write("site/normalize.css", "html { margin: 0 }\n");
        ASSERT_EQ(::symlink(p.Folder.Path("site").c_str(), p.Folder.Path("alias").c_str()), 0);
        TCSSNode *page = pageFirst ? p.Open("site/index.html") : nullptr;
        TCSSNode *sheet = p.Open("site/normalize.css");
        if (!page)
            page = p.Open("site/index.html");
        TCSSNode *linked = page->Child(0);
        ASSERT_EQ(linked->Data.Name, "normalize.css");
        ASSERT_EQ(p.Files.LoadFileContent(linked), "");
        TCSSNode *aliased = p.Open("alias/normalize.css");
        ASSERT_NE(aliased, sheet);
        const auto addRule = [&](TCSSNode *file, const char *name) {
            TCSSData rule;
            rule.Kind = nkSelector;
            rule.Name = name;
            p.Tree.AddChild(file, rule);
        };
        // New rules are written in whatever layout the writer gives them.
        const auto onDisk = [&] {
            std::string text = p.Folder.Read("site/normalize.css");
            std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
            return text;
        };
        const auto expectOneText = [&](const std::string &dump, std::uint8_t status) {
            for (TCSSNode *item : {sheet, linked, aliased}) {
                SCOPED_TRACE(ItemPath(item));
                EXPECT_EQ(Dump(item), dump);
                EXPECT_EQ(item->Data.Status, status);
            }
        };

        addRule(sheet, ".card");
        p.Files.Twins().Settle();
        expectOneText("1 html\n  0 margin: 0\n1 .card\n", fsModified);
        ASSERT_EQ(p.Files.SaveFileItem(linked, false).Error, "");
        expectOneText("1 html\n  0 margin: 0\n1 .card\n", fsSaved);

        // An edit of a value through the link, saved through the sheet (the save takes
        // the edit up itself); then a rule hidden through the alias, saved through the link.
        TCSSNode *margin = linked->Child(0)->Child(0);
        margin->Data.Value = "1px";
        p.Tree.NotifyDataChanged(margin);
        p.Tree.MarkModified(margin);
        addRule(linked, ".nav");
        ASSERT_EQ(p.Files.SaveFileItem(sheet, false).Error, "");
        expectOneText("1 html\n  0 margin: 1px\n1 .card\n1 .nav\n", fsSaved);
        EXPECT_EQ(onDisk(), "html{margin:1px}.card{}.nav{}");

        aliased->Child(1)->SetMark(nmVisible, false);
        p.Tree.NotifyDataChanged(aliased->Child(1));
        p.Tree.MarkModified(aliased);
        p.Files.Twins().Settle();
        EXPECT_FALSE(sheet->Child(1)->Visible());
        EXPECT_EQ(linked->Data.Status, fsModified);
        ASSERT_EQ(p.Files.SaveFileItem(linked, false).Error, "");
        EXPECT_EQ(onDisk(), "html{margin:1px}.nav{}");
        EXPECT_EQ(aliased->Data.Status, fsSaved);

        // Closing asks once for the file, not once an item.
        addRule(aliased, "p");
        p.Host.AskedFiles.clear();
        EXPECT_TRUE(p.Files.AskAboutModifiedFiles(p.Tree.Root(), [](TCSSNode *) { return true; }));
        EXPECT_EQ(p.Host.AskedFiles.size(), 1u);

        // Reading the file again (through any item) is every item's text.
        p.Folder.Write("site/normalize.css", "b {}\n");
        EXPECT_EQ(p.Files.CSSReloadFile(linked), "");
        expectOneText("1 b\n", fsLoaded);
    }
}

// A file another program wrote since it was read or saved is never written over unasked:
// Cancel writes nothing, Keep writes the user's text, Reload takes the other program's.
// Bytes written again unchanged are no news; a file made after it was added is.
TEST(ProjectFiles, ChangesOnDiskAreAskedAboutBeforeASave)
{
    TProject p;
    p.Folder.Write("a.css", "a{}");
    TCSSNode *sheet = p.Open("a.css");
    const auto edit = [&] {
        TCSSData rule;
        rule.Kind = nkSelector;
        rule.Name = "mine";
        p.Tree.AddChild(sheet, rule);
    };
    EXPECT_TRUE(p.Files.ChangedOnDisk().empty());
    p.Folder.Write("a.css", "a{}");
    EXPECT_TRUE(p.Files.ChangedOnDisk().empty());
    p.Folder.Write("a.css", "b{}"); // same size, maybe the same second
    EXPECT_EQ(p.Files.ChangedOnDisk(), std::vector<TCSSNode *>{sheet});

    edit();
    TSaveResult saved = p.Files.SaveFileItem(sheet, false);
    EXPECT_TRUE(saved.Stopped);
    EXPECT_EQ(p.Host.AskedDisk, std::vector<std::string>{"a.css"});
    EXPECT_EQ(p.Folder.Read("a.css"), "b{}");
    EXPECT_EQ(sheet->Data.Status, fsModified);
    EXPECT_TRUE(p.Files.ChangedOnDisk().empty()) << "declined at the save: not asked again on its own";

    p.Host.DiskAnswers = {TDiskAnswer::daKeep};
    saved = p.Files.SaveFileItem(sheet, false);
    EXPECT_FALSE(saved.Stopped);
    EXPECT_EQ(saved.Error, "");
    EXPECT_NE(p.Folder.Read("a.css").find("mine"), std::string::npos);
    EXPECT_EQ(sheet->Data.Status, fsSaved);
    EXPECT_TRUE(p.Files.ChangedOnDisk().empty());

    p.Folder.Write("a.css", "theirs{}");
    edit();
    p.Host.DiskAnswers = {TDiskAnswer::daReload};
    EXPECT_EQ(p.Files.SaveFileItem(sheet, false).Error, "");
    EXPECT_EQ(Dump(sheet), "1 theirs\n");
    EXPECT_EQ(sheet->Data.Status, fsLoaded);
    EXPECT_EQ(p.Folder.Read("a.css"), "theirs{}");

    // Keeping one's text when the window comes back: "Modified", and no second question.
    p.Folder.Write("a.css", "again{}");
    p.Files.KeepOwnText(sheet);
    EXPECT_EQ(sheet->Data.Status, fsModified);
    EXPECT_TRUE(p.Files.ChangedOnDisk().empty());

    TCSSNode *fresh = p.Open("later.css");
    EXPECT_EQ(fresh->Data.Status, fsAdded);
    p.Folder.Write("later.css", "x{}");
    EXPECT_EQ(p.Files.ChangedOnDisk(), std::vector<TCSSNode *>{fresh});
}

// Items that leave the project (deleted, cut, cleared) take their modified files with them
// only after the question closing asks; a file another item still holds is not asked about.
TEST(ProjectFiles, RemovingItemsAsksAboutTheirModifiedFiles)
{
    TProject p;
    p.Folder.Write("page.html", "<head><link rel=stylesheet href=a.css></head><body></body>");
    p.Folder.Write("a.css", "a{}");
    p.Folder.Write("b.css", "b{}");
    TCSSNode *page = p.Open("page.html");
    TCSSNode *linked = page->Child(0);
    ASSERT_EQ(p.Files.LoadFileContent(linked), "");
    TCSSNode *b = p.Open("b.css");
    TCSSNode *folder = page->Parent();
    const auto edit = [&](TCSSNode *file) {
        TCSSData rule;
        rule.Kind = nkSelector;
        rule.Name = "mine";
        p.Tree.AddChild(file, rule);
    };
    edit(linked);
    edit(b);
    std::string error;

    p.Host.Answers = {TSaveAnswer::saNo, TSaveAnswer::saCancel};
    EXPECT_FALSE(p.Files.MayRemoveItems({folder}, error));
    EXPECT_EQ(p.Host.AskedFiles, (std::vector<std::string>{"a.css", "b.css"}));
    EXPECT_TRUE(p.Files.MayRemoveItems({page->Child(0)->Child(0)}, error)); // a rule: no file goes
    EXPECT_EQ(p.Host.AskedFiles.size(), 2u);

    // The sheet opened on its own as well: the page may go without a word.
    TCSSNode *sheet = p.Open("a.css");
    p.Files.Twins().Settle();
    ASSERT_EQ(sheet->Data.Status, fsModified);
    p.Host.AskedFiles.clear();
    EXPECT_TRUE(p.Files.MayRemoveItems({page}, error));
    EXPECT_TRUE(p.Host.AskedFiles.empty());

    p.Host.Answers = {TSaveAnswer::saYes};
    EXPECT_TRUE(p.Files.MayRemoveItems({b}, error));
    EXPECT_NE(p.Folder.Read("b.css").find("mine"), std::string::npos);

    // Clear Project: OK to the clear question, then one question a modified file.
    p.Host.AskedFiles.clear();
    p.Host.Answers = {TSaveAnswer::saCancel};
    EXPECT_FALSE(p.Files.CSSClearProject(error));
    EXPECT_EQ(p.Host.AskedFiles, std::vector<std::string>{"a.css"});
    EXPECT_FALSE(p.Tree.IsEmpty());
    p.Host.Answers = {TSaveAnswer::saNo};
    EXPECT_TRUE(p.Files.CSSClearProject(error));
    EXPECT_TRUE(p.Tree.IsEmpty());
    EXPECT_EQ(p.Folder.Read("a.css"), "a{}");
}

TEST(ProjectFiles, ExcludeStyleAndEnsureCurrentStyle)
{
    TProject p;
    p.Folder.Write("site/page.html", "<head><link rel=stylesheet type=text/css href=a.css>"
                                     "<style>/* c */ p{color:red} @media print{i{}}</style></head>");
    TCSSNode *page = p.Open("site/page.html");
    page->Data.Status = fsSaved;
    const TItemResult made = p.Files.CSSExcludeStyle(page);
    ASSERT_NE(made.Item, nullptr);
    EXPECT_EQ(Dump(page), "3 a.css\n3 style1.css\n  10 /* c */\n  1 p\n    0 color: red\n  2 @media print\n"
                          "    1 i\n");
    EXPECT_EQ(made.Item->Data.Status, fsModified);
    EXPECT_EQ(page->Data.Status, fsModified);
    EXPECT_TRUE(p.Files.SaveAllAndReload(page).empty());
    EXPECT_EQ(p.Folder.Read("site/page.html"), "<head><link rel=stylesheet type=text/css href=a.css>\n"
                                               "<link rel=\"stylesheet\" type=\"text/css\" href=\"style1.css\" /></head>");
    EXPECT_EQ(p.Folder.Read("site/style1.css"), "/* c */ p{color:red} @media print{i{}}\n") << "moved as read";

    // The current style of a rule is its sheet; a folder gets a new sheet; nothing focused,
    // a new sheet in the Documents folder.
    EXPECT_EQ(p.Files.EnsureCurrentStyle(made.Item->Child(1)->Child(0)).Item, made.Item);
    const TItemResult inFolder = p.Files.EnsureCurrentStyle(page->Parent());
    EXPECT_EQ(inFolder.Item->Data.Name, "style2.css");
    EXPECT_TRUE(inFolder.Item->ContentLoaded());
    const TItemResult nowhere = p.Files.EnsureCurrentStyle(nullptr);
    EXPECT_EQ(ItemPath(nowhere.Item), p.Folder.Path("Documents/style1.css"));
}

} // namespace
} // namespace vemora

