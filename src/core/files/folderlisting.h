#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemora {

// A folder of the project lists, one level at a time, the files the editor reads (style
// sheets and documents, by the masks) and its sub-folders; hidden entries (a leading ".")
// are left out, as a file manager does. Folders come first, then files, each by name.
// A listing stops at kListingLimit entries so that a huge folder cannot hold up the
// window; Error says so then.

inline constexpr std::string_view kProjectFileMasks = "*.css;*.htm;*.html;*.xhtml;*.xml;*.svg";
inline constexpr std::size_t kListingLimit = 5000;

struct TFolderEntry
{
    std::string Name; // a folder's with a final separator
    bool Folder = false;
};

struct TFolderListing
{
    std::vector<TFolderEntry> Entries;
    std::string Error;
};

// "*.css;*.htm": a name matches a mask "*.ext" when it ends in ".ext" without regard to
// case; any other mask must equal the whole name (without case).
bool MatchesMasks(std::string_view name, std::string_view masks);

TFolderListing ListFolder(const std::string &folder, std::string_view masks = kProjectFileMasks);

} // namespace vemora
