#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/tree.h"

namespace vemora {

enum TFileEntryKind : std::uint8_t {
    feFile = 0,
    feFolder = 1,
    feTop = 2, // the file system root, the home folder or a mount point
};

// Which of an entry's time stamps the "Date" and "Time" columns show.
enum class TTimeKind : std::uint8_t { tkCreation, tkAccess, tkWrite };

// A time stamp in nanoseconds since 1970, UTC; kNoTime when the file system keeps none.
constexpr std::int64_t kNoTime = INT64_MIN;

// The record of a file page node.
struct TFileData
{
    std::string Name;  // the entry's name; the whole path for a top node
    std::string Label; // what a top node shows ("Home", the volume's name)
    std::uint64_t Size = 0;
    std::uint8_t Kind = feFile;
    std::int64_t Times[3] = {kNoTime, kNoTime, kNoTime}; // by TTimeKind
    std::int32_t ImageIndex = -2;
    std::int32_t Order = 0; // listing order, from a counter of the whole run
};

using TFileNode = TTreeNode<TFileData>;

class TFileTree : public TTree<TFileData>
{
public:
    std::int32_t NextOrder() { return ++m_order; }

private:
    std::int32_t m_order = 0;
};

// The entries of a folder by name, "." and ".." left out, links followed. Error names the folder
// and the reason when it cannot be listed; the entries are then empty.
struct TFolderListing
{
    std::vector<TFileData> Entries;
    std::string Error;
};
TFolderListing ListFolder(const std::string &folder);

// One line of the mount table.
struct TMountPoint
{
    std::string Device;
    std::string Path;
    std::string Type;
};
// Reads the mount table's text (/proc/self/mounts), octal escapes ("\040") decoded.
std::vector<TMountPoint> ParseMounts(std::string_view text);

// The top of the file page: the file system root, the home folder and the mounted volumes
// a user keeps files on; the system's own file systems (proc, sysfs, tmpfs, ...) are left
// out.
std::vector<TFileData> TopFolders(const std::string &home, const std::vector<TMountPoint> &mounts);

// The whole path of a node; a folder's ends in "/".
std::string FilePathOf(const TFileNode *node);
// The path the file system takes for a node: a folder's without its final "/", the root's
// "/" as it is.
std::string EntryPathOf(const TFileNode *node);

// The top node that holds path, the deepest where tops nest ("/home/me" before "/"), with
// the length of its path and final "/" in consumed; null when no top holds it.
TFileNode *TopFolderOf(const TFileTree &tree, std::string_view path, std::size_t &consumed);
// The folder node at path ("." and ".." resolved) while its entries are listed; null for a
// folder not listed, a file and a path outside the tree.
TFileNode *ListedFolderOf(const TFileTree &tree, std::string_view path);

// Sorting of a folder's children by a column (0 name, 1 size, 2 date, 3 time; -1 listing
// order): folders before files in both directions.
struct TFileSort
{
    int Column = -1;
    bool Ascending = true;
    bool ByExtension = false;
    TTimeKind Time = TTimeKind::tkCreation;
};
// Negative when a comes first.
int CompareFileData(const TFileData &a, const TFileData &b, const TFileSort &sort);
void SortFileChildren(TFileTree &tree, TFileNode *folder, const TFileSort &sort);

// Replaces the children of a listed folder by a new listing in place: entries that are gone
// are deleted, new ones added (numbered and sorted), and those that stay keep their node,
// with what is listed below them, and get the new record.
void MergeListing(TFileTree &tree, TFileNode *folder, std::vector<TFileData> entries, const TFileSort &sort);

// The date of a time stamp as local year * 10000 + month * 100 + day, and its time of day
// in milliseconds.
int LocalDate(std::int64_t time);
std::int64_t LocalTimeOfDay(std::int64_t time);

} // namespace vemora
