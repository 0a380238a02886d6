/*
 * Reads one level of a folder and keeps what is worth showing: sub-folders, plus the files whose
 * names pass a list of masks. ListFolder filters with MatchesMasks while it reads, then sorts what
 * it kept. A folder that cannot be opened gives a message and no entries, while a listing cut off
 * at the limit gives both.
 */
#include "core/files/folderlisting.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

#include "core/base/paths.h"
#include "core/base/textutils.h"

namespace vemora {

bool MatchesMasks(std::string_view name, std::string_view masks)
{
    while (!masks.empty()) {
        const std::size_t end = masks.find(';');
        std::string_view mask = masks.substr(0, end);
        // With no further ";" the rest becomes empty, which ends the loop after this mask.
        masks = end == std::string_view::npos ? std::string_view() : masks.substr(end + 1);
        while (!mask.empty() && mask.front() == ' ')
            mask.remove_prefix(1);
        while (!mask.empty() && mask.back() == ' ')
            mask.remove_suffix(1);
        if (mask.empty())
            continue;
        if (mask.starts_with("*.")) {
            const std::string_view extension = mask.substr(1);
            // The name must be longer than the extension, so a file called just ".css" does not
            // match "*.css".
            if (name.size() > extension.size() && EndsWithNoCase(name, extension))
                return true;
        } else if (EqualsNoCase(name, mask)) {
            return true;
        }
    }
    return false;
}

TFolderListing ListFolder(const std::string &folder, std::string_view masks)
{
    TFolderListing listing;
    const std::string base = WithFinalSeparator(folder);
    DIR *dir = ::opendir(base.c_str());
    if (!dir) {
        listing.Error = "Cannot list the folder \"" + base + "\": " + std::strerror(errno);
        return listing;
    }
    std::size_t seen = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.empty() || name.front() == '.')
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        // For a link, or where the file system reports no type, stat follows the path to its
        // target. A link whose target is gone fails there and is treated as a file.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info{};
            isFolder = ::stat((base + std::string(name)).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        if (!isFolder && !MatchesMasks(name, masks))
            continue;
        if (++seen > kListingLimit) {
            listing.Error = "The folder \"" + base + "\" holds more than " + std::to_string(kListingLimit)
                            + " folders and files to list; only the first are shown";
            break;
        }
        listing.Entries.push_back({isFolder ? WithFinalSeparator(name) : std::string(name), isFolder});
    }
    ::closedir(dir);
    std::sort(listing.Entries.begin(), listing.Entries.end(), [](const TFolderEntry &a, const TFolderEntry &b) {
        if (a.Folder != b.Folder)
            return a.Folder;
        const std::string la = ToLowerAscii(a.Name);
        const std::string lb = ToLowerAscii(b.Name);
        // Names that differ in case alone, such as "A.css" and "a.css", are ordered by their exact
        // bytes, so the order does not depend on how the disk returned them.
        return la != lb ? la < lb : a.Name < b.Name;
    });
    return listing;
}

} // namespace vemora
