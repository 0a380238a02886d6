/*
 * Takes paths apart and joins them as plain text; only FileExists and FolderExists ask the file
 * system. RelativePath runs both of its paths through ExpandPath, so that it can compare them
 * character by character. An empty path stays empty and does not turn into the root.
 */
#include "core/model/paths.h"

#include <sys/stat.h>
#include <vector>

namespace vemora {

bool IsPathSeparator(char c) { return c == kPathSeparator; }

bool IsAbsolutePath(std::string_view path) { return !path.empty() && path.front() == kPathSeparator; }

std::string ExpandPath(std::string_view path)
{
    if (path.empty())
        return {};
    const bool absolute = IsAbsolutePath(path);
    const bool finalSeparator = IsPathSeparator(path.back());
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t j = path.find(kPathSeparator, i);
        if (j == std::string_view::npos)
            j = path.size();
        const std::string_view part = path.substr(i, j - i);
        if (part.empty() || part == ".") {
            // skip
        } else if (part == "..") {
            // With no part left to take back, ".." is dropped from an absolute path and kept in a
            // relative one: "/../a" gives "/a", while "../a" stays.
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        } else {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out = absolute ? std::string(1, kPathSeparator) : std::string();
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0)
            out += kPathSeparator;
        out += parts[k];
    }
    // Without the test for parts, "b/../" would become "/" and the root "//".
    if (finalSeparator && !parts.empty())
        out += kPathSeparator;
    return out;
}

std::string FolderPart(std::string_view path)
{
    const std::size_t at = path.rfind(kPathSeparator);
    return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

std::string RelativePath(std::string_view folder, std::string_view target)
{
    const std::string from = ExpandPath(WithFinalSeparator(folder));
    const std::string to = ExpandPath(target);
    // Without two absolute paths there is no common start to count from, so the expanded target is
    // returned.
    if (from.empty() || !IsAbsolutePath(from) || !IsAbsolutePath(to))
        return to;
    // The common prefix, cut at a separator.
    std::size_t common = 0;
    // From "/p/css/" to "/p/img/a.png" the common part is "/p/", so common is 3. The one separator
    // left in "css/" gives one "../", and the result is "../img/a.png".
    for (std::size_t i = 0; i < from.size() && i < to.size() && from[i] == to[i]; ++i)
        if (IsPathSeparator(from[i]))
            common = i + 1;
    std::string out;
    for (std::size_t i = common; i < from.size(); ++i)
        if (IsPathSeparator(from[i]))
            out += "../";
    out += to.substr(common);
    return out;
}

std::string WithFinalSeparator(std::string_view path)
{
    std::string out(path);
    if (!out.empty() && !IsPathSeparator(out.back()))
        out += kPathSeparator;
    return out;
}

bool FileExists(const std::string &path)
{
    struct stat info{};
    // Anything but a folder counts, a pipe or a device too. A failed stat gives false.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FolderExists(const std::string &path)
{
    struct stat info{};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace vemora
