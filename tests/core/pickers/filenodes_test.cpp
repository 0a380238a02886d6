/*
 * Checks the file picker's model from the disk up. A real temporary folder is listed and a literal
 * mount table is turned into top folders. The remaining tests build a small TFileTree by hand, so
 * that paths, sorting and merging are checked without touching the disk. A top holds its whole
 * path as its name and its descendants hold one component each, which is what the path tests rely
 * on. Sort and merge results are read back through the order of a folder's children.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/pickers/filenodes.h"
#include "tempfolder.h"

namespace vemora {
namespace {

std::vector<std::string> Names(const TFileNode *folder)
{
    std::vector<std::string> names;
    for (const TFileNode *child : folder->Children())
        names.push_back(child->Data.Name);
    return names;
}

// Leaves Times as TFileData sets them, so a test that needs a stamp writes it afterwards. Order is
// the position that a sort with column -1 goes back to.
TFileData Entry(std::string name, std::uint8_t kind, std::uint64_t size, std::int32_t order)
{
    TFileData data;
    data.Name = std::move(name);
    data.Kind = kind;
    data.Size = size;
    data.Order = order;
    return data;
}

TEST(ListFolder, ListsEntriesWithSizesTimesAndKinds)
{
    TempFolder folder;
    folder.Write("a.css", "12345");
    ASSERT_EQ(::mkdir((folder.Path() + "img").c_str(), 0755), 0);
    // The target does not exist, so asking for the link's target fails; the entry must be listed
    // all the same.
    ASSERT_EQ(::symlink("nowhere", (folder.Path() + "dangling").c_str()), 0);
    folder.Write("B.css");
    TFolderListing listing = ListFolder(folder.Path());
    EXPECT_TRUE(listing.Error.empty());
    // By name without case: the order the disk gives means nothing.
    ASSERT_EQ(listing.Entries.size(), 4u);
    // Byte order would put "B.css" first, since 'B' is 66 and 'a' is 97.
    EXPECT_EQ(listing.Entries[0].Name, "a.css");
    EXPECT_EQ(listing.Entries[0].Size, 5u);
    EXPECT_EQ(listing.Entries[0].Kind, feFile);
    // Index 2 is the stamp that the date test below sorts by with tkWrite.
    EXPECT_NE(listing.Entries[0].Times[2], kNoTime);
    EXPECT_EQ(listing.Entries[1].Name, "B.css");
    EXPECT_EQ(listing.Entries[2].Name, "dangling");
    EXPECT_EQ(listing.Entries[3].Kind, feFolder);

    // A folder that can't be read gives no entries and an error text holding its path, so the
    // caller can tell it from an empty folder.
    listing = ListFolder(folder.Path() + "missing");
    EXPECT_TRUE(listing.Entries.empty());
    EXPECT_NE(listing.Error.find("missing"), std::string::npos);
}

TEST(TopFolders, RootHomeAndTheUsersVolumes)
{
    // Blanks separate the fields of a mount table, so a blank within a path is written as octal
    // \040 (32). The "garbage" line has no second field and is dropped, which leaves six of the
    // seven lines.
    const std::vector<TMountPoint> mounts = ParseMounts(
        "overlay / overlay rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "/dev/sdb1 /media/me/USB\\040Stick vfat rw 0 0\n"
        "/dev/sdc1 /run/media/me/Disk ext4 rw 0 0\n"
        "/dev/sda2 /home ext4 rw 0 0\n"
        "garbage\n");
    ASSERT_EQ(mounts.size(), 6u);
    EXPECT_EQ(mounts[3].Path, "/media/me/USB Stick");
    std::vector<std::string> tops;
    for (const TFileData &top : TopFolders("/home/me", mounts))
        tops.push_back(top.Name + "=" + top.Label);
    // Root and home come first, then the mounts in table order. "/" is not repeated for its own
    // mount, and "/proc" and "/run" are left out. A volume's label is the last component of its
    // path, as "home" for "/home".
    EXPECT_EQ(tops, (std::vector<std::string>{"/=File System", "/home/me=Home", "/media/me/USB Stick=USB Stick",
                                              "/run/media/me/Disk=Disk", "/home=home"}));
}

TEST(FilePathOf, FoldersEndInASeparator)
{
    TFileTree tree;
    TFileData top;
    top.Name = "/home/me";
    top.Kind = feTop;
    TFileNode *home = tree.AddChild(nullptr, top);
    TFileNode *site = tree.AddChild(home, Entry("site", feFolder, 0, 1));
    TFileNode *file = tree.AddChild(site, Entry("a b.css", feFile, 0, 2));
    EXPECT_EQ(FilePathOf(home), "/home/me/");
    EXPECT_EQ(FilePathOf(site), "/home/me/site/");
    EXPECT_EQ(FilePathOf(file), "/home/me/site/a b.css");
    TFileData root;
    root.Name = "/";
    root.Kind = feTop;
    // The root's name already ends in the separator, so joining must not add another and give
    // "//etc/".
    EXPECT_EQ(FilePathOf(tree.AddChild(tree.AddChild(nullptr, root), Entry("etc", feFolder, 0, 3))), "/etc/");
}

// Tops nest as mounts do; "/home/me" and its "site" are listed, nothing else is.
TEST(FileTreePaths, DeepestTopListedFoldersAndEntryPaths)
{
    TFileTree tree;
    // The tops are neither in path order nor by depth: taking the first match would give "/" for
    // all paths, and taking the last would give "/home" for what lies in "/home/me".
    std::vector<TFileNode *> tops;
    for (const char *name : {"/", "/home/me", "/home"}) {
        TFileData top;
        top.Name = name;
        top.Kind = feTop;
        tops.push_back(tree.AddChild(nullptr, top));
    }
    TFileNode *site = tree.AddChild(tops[1], Entry("site", feFolder, 0, 1));
    tree.AddChild(site, Entry("css", feFolder, 0, 2));
    TFileNode *file = tree.AddChild(site, Entry("a.css", feFile, 0, 3));

    struct TopRow
    {
        const char *path;
        const TFileNode *top;
        std::size_t consumed;
    };
    // The count includes the separator after the top: "/home/me/" is 9, even for the path
    // "/home/me", which has only 8 characters, so it can pass the end of the path. "/home/mexico"
    // shares the letters of "/home/me" but not the whole component, so it falls to "/home" with 6.
    const TopRow topRows[] = {{"/home/me/site/a.css", tops[1], 9},
                              {"/home/me", tops[1], 9},
                              {"/home/mexico", tops[2], 6},
                              {"/etc/hosts", tops[0], 1}};
    for (const TopRow &row : topRows) {
        SCOPED_TRACE(row.path);
        std::size_t consumed = 0;
        EXPECT_EQ(TopFolderOf(tree, row.path, consumed), row.top);
        EXPECT_EQ(consumed, row.consumed);
    }

    // A path is normalised before the lookup: "css/.." cancels out although "/home/me" has no
    // "css" child. The "css" folder and the top "/home" are in the tree but have no children here,
    // so they do not count as listed.
    const std::pair<const char *, const TFileNode *> listedRows[] = {
        {"/home/me/site", site},         {"/home/me/site/", site},         {"/home/me/css/../site", site},
        {"/home/me", tops[1]},           {"/home/me/site/css", nullptr},   {"/home/me/site/a.css", nullptr},
        {"/home", nullptr},              {"/srv", nullptr}};
    for (const auto &[path, folder] : listedRows) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ListedFolderOf(tree, path), folder);
    }

    // Unlike FilePathOf, a folder gets no separator at its end; only the root keeps its "/".
    EXPECT_EQ(EntryPathOf(site), "/home/me/site");
    EXPECT_EQ(EntryPathOf(file), "/home/me/site/a.css");
    EXPECT_EQ(EntryPathOf(tops[0]), "/");
}

TEST(SortFileChildren, FoldersStayOnTopInBothDirections)
{
    TFileTree tree;
    TFileNode *folder = tree.AddChild(nullptr, Entry("/", feTop, 0, 0));
    tree.AddChild(folder, Entry("b.png", feFile, 10, 1));
    tree.AddChild(folder, Entry("zeta", feFolder, 0, 2));
    tree.AddChild(folder, Entry("A.css", feFile, 300, 3));
    tree.AddChild(folder, Entry("alpha", feFolder, 0, 4));
    tree.AddChild(folder, Entry("c", feFile, 20, 5));
    TFileSort sort;
    sort.Column = 1;
    SortFileChildren(tree, folder, sort);
    // Sizes 10, 20 and 300 order the files. Both folders have size 0, and the tie leaves them in
    // the order they were added.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"zeta", "alpha", "b.png", "c", "A.css"}));
    sort.Ascending = false;
    SortFileChildren(tree, folder, sort);
    // Only the files turn round. Reversing the whole list would move the folders to the end and
    // swap them.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"zeta", "alpha", "A.css", "c", "b.png"}));
    sort = {};
    sort.Column = 0;
    SortFileChildren(tree, folder, sort);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"alpha", "zeta", "A.css", "b.png", "c"}));
    sort.ByExtension = true;
    SortFileChildren(tree, folder, sort);
    // "c" has no extension and comes before ".css" and ".png"; the folders still go by name.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"alpha", "zeta", "c", "A.css", "b.png"}));
    sort.Column = -1;
    SortFileChildren(tree, folder, sort);
    // Column -1 restores Order within each group: 2 and 4 for the folders, 1, 3 and 5 for the
    // files. ByExtension is still set and has no effect here.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"zeta", "alpha", "b.png", "A.css", "c"}));
}

TEST(SortFileChildren, DatesAndTimesOfDayOfTheChosenStamp)
{
    TFileTree tree;
    TFileNode *folder = tree.AddChild(nullptr, Entry("/", feTop, 0, 0));
    // Stamps count nanoseconds, so the products need 64 bits; the LL suffix keeps them from being
    // computed as int.
    const std::int64_t day = 86400LL * 1000000000;
    const std::int64_t base = 1600000000LL * 1000000000;
    TFileData early = Entry("early-late-day", feFile, 0, 1);
    early.Times[2] = base + 5 * day - 3600LL * 1000000000; // a later day, an earlier hour
    TFileData late = Entry("late-early-day", feFile, 0, 2);
    late.Times[2] = base + 1800LL * 1000000000;
    TFileData none = Entry("no-time", feFile, 0, 3);
    tree.AddChild(folder, late);
    tree.AddChild(folder, early);
    tree.AddChild(folder, none);
    TFileSort sort;
    sort.Time = TTimeKind::tkWrite;
    sort.Column = 2;
    SortFileChildren(tree, folder, sort);
    // An entry without a time comes before the dated ones when ascending. The day decides between
    // the others, however their hours compare.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"no-time", "late-early-day", "early-late-day"}));
    EXPECT_LT(LocalDate(late.Times[2]), LocalDate(early.Times[2]));
    // 1500000 ns are 1.5 ms, and the fraction is dropped, so the value grows by exactly 1.
    EXPECT_EQ(LocalTimeOfDay(base + 1500000), LocalTimeOfDay(base) + 1); // milliseconds count
}

TEST(MergeListing, KeepsWhatStaysWithItsChildren)
{
    TFileTree tree;
    TFileNode *folder = tree.AddChild(nullptr, Entry("/", feTop, 0, 0));
    TFileNode *kept = tree.AddChild(folder, Entry("img", feFolder, 0, tree.NextOrder()));
    tree.AddChild(kept, Entry("a.png", feFile, 1, tree.NextOrder()));
    tree.AddChild(folder, Entry("gone.css", feFile, 1, tree.NextOrder()));
    kept->SetCheckState(TCheckState::csChecked);
    // The listing names "img" second and with order 0, so neither its place nor its order may be
    // copied onto the node that stays.
    std::vector<TFileData> fresh = {Entry("new.css", feFile, 7, 0), Entry("img", feFolder, 0, 0)};
    TFileSort sort;
    sort.Column = 0;
    MergeListing(tree, folder, fresh, sort);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"img", "new.css"}));
    // The same node must survive, not an equal copy: its children and its check mark hang on it,
    // and pointers to it stay usable.
    EXPECT_EQ(folder->Child(0), kept);
    EXPECT_EQ(kept->ChildCount(), 1u);
    EXPECT_EQ(kept->CheckState(), TCheckState::csChecked);
    // The new entry came with order 0 and gets the tree's next one, 4 after the three drawn above.
    EXPECT_EQ(folder->Child(1)->Data.Order, 4);
}

} // namespace
} // namespace vemora
