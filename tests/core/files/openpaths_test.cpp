/*
 * Checks how paths given to the program are sorted out before anything is opened. BinaryReason
 * judges bytes alone and CheckPath applies such a test to the head of a real file; ArgumentPaths
 * and MatchesMasks work on strings, and ListFolder reads a folder on disk. The cases that need
 * files make them in a TTempFolder, which removes them afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "filestesting.h"
#include "core/files/folderlisting.h"
#include "core/files/openpaths.h"

namespace vemora {
namespace {

using testing::TTempFolder;

TEST(BinaryReason, ControlBytesOutsideEveryTextEncoding)
{
    using namespace std::string_view_literals;
    struct Row
    {
        // A view made with the sv suffix keeps its full length, so the NUL bytes inside the
        // literals count; a plain C string would end at the first one.
        std::string_view head;
        bool binary;
    };
    const Row rows[] = {
        {"a { color: red }\r\n\t\f\v"sv, false},
        {"\x1B[0m escape is text"sv, false},
        {"caf\xE9 windows-1252, not UTF-8"sv, false},
        {"caf\xC3\xA9 UTF-8"sv, false},
        {"\xFF\xFE" "a\0b\0"sv, false},           // UTF-16 with its mark
        {"\0\0\xFE\xFF\0\0\0a"sv, false},         // UTF-32 with its mark
        {"a\0b\0"sv, true},                       // a NUL anywhere
        {"PK\x03\x04zip"sv, true},
        {"\x89PNG\r\n\x1A\n"sv, true},
        {"text then DEL \x7F"sv, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::PrintToString(std::string(row.head)));
        // An empty reason means text, so the negation turns the reason into the row's flag.
        EXPECT_EQ(!BinaryReason(row.head).empty(), row.binary) << BinaryReason(row.head);
    }
}

// Only the first 8 KB decide: a NUL after them does not make a long sheet binary.
TEST(CheckPath, KindsOfPath)
{
    TTempFolder folder;
    folder.Write("a.css", "a{}");
    // The NUL is at offset kHeadSize, the first byte past the head, while in early.css it is at
    // kHeadSize - 1, the last byte within it. The count of 1 is needed, as "\0" alone would make
    // an empty string.
    folder.Write("late.css", std::string(kHeadSize, 'a') + std::string("\0", 1));
    folder.Write("early.css", std::string(kHeadSize - 1, 'a') + std::string("\0", 1));
    folder.Write("sub/x.css", "");
    folder.Write("locked.css", "a{}");
    ::chmod(folder.Path("locked.css").c_str(), 0);
    ::mkfifo(folder.Path("pipe.css").c_str(), 0600);
    struct Row
    {
        const char *name;
        TPathCheck check;
    };
    // The pipe has no writer, so a plain blocking open for reading would hang here. Root can read
    // a file of mode 0, which is why the kind expected for locked.css depends on the user.
    const Row rows[] = {{"a.css", TPathCheck::pcText},       {"late.css", TPathCheck::pcText},
                        {"early.css", TPathCheck::pcBinary}, {"sub", TPathCheck::pcFolder},
                        {"none.css", TPathCheck::pcMissing}, {"pipe.css", TPathCheck::pcUnreadable},
                        {"locked.css", ::geteuid() == 0 ? TPathCheck::pcText : TPathCheck::pcUnreadable}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TPathReport report = CheckPath(folder.Path(row.name));
        EXPECT_EQ(report.Check, row.check) << report.Message;
        EXPECT_EQ(report.Message.empty(), row.check == TPathCheck::pcText || row.check == TPathCheck::pcMissing
                                              || row.check == TPathCheck::pcFolder);
    }
}

TEST(ArgumentPaths, EveryArgumentAbsoluteInOrder)
{
    const std::vector<std::string> args = {"a.css",         "-platform",      "../b.html",  "c/",  "/abs//d.css",
                                           "file:///x/y%20z.css", "./e/../f.svg", "--", "-dash.css", ""};
    // Ten arguments give seven paths: the option, the "--" and the empty string give none. After
    // "--" a leading dash is part of a name, so -dash.css becomes /w/-dash.css. The folder keeps
    // its final slash, and %20 is decoded in the file URL.
    const std::vector<std::string> expected = {"/w/a.css", "/b.html",     "/w/c/",   "/abs/d.css",
                                               "/x/y z.css", "/w/f.svg", "/w/-dash.css"};
    EXPECT_EQ(ArgumentPaths(args, "/w"), expected);
}

TEST(MatchesMasks, ExtensionsWithoutCaseAndWholeNames)
{
    struct Row
    {
        const char *name;
        bool listed;
    };
    const Row rows[] = {{"a.css", true},   {"A.CSS", true},    {"index.Html", true}, {"x.svg", true},
                        {"a.css.bak", false}, {".css", false}, {"css", false},       {"a.txt", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MatchesMasks(row.name, kProjectFileMasks), row.listed);
    }
    // A mask without a star is compared with the name itself, and blanks around a mask do not
    // count.
    EXPECT_TRUE(MatchesMasks("Makefile", " *.css ; makefile"));
}

TEST(ListFolder, FoldersFirstThenFilesByName)
{
    TTempFolder folder;
    // A name ending in "/" makes an empty folder. The cast to void gives both branches the same
    // type, as Write returns nothing.
    for (const char *name : {"b.css", "A.css", "z/x.css", "m/", ".git/x.css", "y.txt"})
        std::string(name).back() == '/' ? (void)std::filesystem::create_directories(folder.Path(name))
                                        : folder.Write(name, "");
    std::filesystem::create_directory_symlink(folder.Path("z"), folder.Path("link"));
    const TFolderListing listing = ListFolder(folder.Path());
    EXPECT_EQ(listing.Error, "");
    std::string names;
    for (const TFolderEntry &entry : listing.Entries)
        names += entry.Name + (entry.Folder ? "(d) " : " ");
    // The link to a folder is listed as a folder; .git is left out as hidden and y.txt because no
    // mask takes it.
    EXPECT_EQ(names, "link/(d) m/(d) z/(d) A.css b.css ");
    EXPECT_NE(ListFolder(folder.Path("none")).Error, "");
}

} // namespace
} // namespace vemora
