/*
 * Handles paths as plain text and reads or copies whole files through POSIX calls. ExpandPath
 * splits a path at its separators and joins the parts that remain; RelativePath expands both of
 * its arguments that way first, so its character-by-character comparison meets resolved paths. The
 * data folder is one string shared by the whole process, without a lock, and DataPath needs it set
 * beforehand. Failures to open, read, create or write come back as text in the result.
 */
#include "core/base/paths.h"

#include "core/base/bigmemory.h"
#include "core/base/textutils.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vemora {

namespace {

// Either empty or ending in "/": SetDataFolder sees to that, and DataPath relies on it by joining
// without a separator.
std::string g_dataFolder;

} // namespace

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
            // A ".." cancels the named part before it. With nothing to cancel, it is dropped in an
            // absolute path, so "/../a" gives "/a", and kept in a relative one, so "../../a" stays
            // as it is.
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
    // Without parts, out is "/" or empty; a separator added here would turn "/" into "//" and "./"
    // into the root.
    if (finalSeparator && !parts.empty())
        out += kPathSeparator;
    return out;
}

std::string FolderPart(std::string_view path)
{
    const std::size_t at = path.rfind(kPathSeparator);
    return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

// From "/a/b/" to "/a/c/d.css" the common part is "/a/". The one separator left in "b/" gives one
// "../", and the rest of the target follows: "../c/d.css". If either path is relative, the
// expanded target is returned instead.
std::string RelativePath(std::string_view folder, std::string_view target)
{
    const std::string from = ExpandPath(WithFinalSeparator(folder));
    const std::string to = ExpandPath(target);
    if (from.empty() || !IsAbsolutePath(from) || !IsAbsolutePath(to))
        return to;
    // The common prefix, cut at a separator.
    std::size_t common = 0;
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

// An empty path stays empty; a separator would make it the root.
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
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FolderExists(const std::string &path)
{
    struct stat info{};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FileNamePart(std::string_view path)
{
    const std::size_t at = path.find_last_of("/:\\");
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string ExtensionPart(std::string_view path)
{
    const std::size_t at = path.rfind('.');
    return at == std::string_view::npos ? std::string() : std::string(path.substr(at + 1));
}

bool IsImageFile(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    // A name ending in a dot is refused here, because "." alone would be found in the list below.
    if (dot == std::string_view::npos || dot + 1 == path.size())
        return false;
    const std::string extension = ToLowerAscii(path.substr(dot));
    return std::string_view(".bmp.gif.jpg.jpeg.png.ico").find(extension) != std::string_view::npos;
}

void SetDataFolder(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    g_dataFolder = std::move(folder);
}

const std::string &DataFolder() { return g_dataFolder; }

std::string DataPath(std::string_view relative) { return g_dataFolder + std::string(relative); }

TFileText LoadTextFile(const std::string &path)
{
    TFileText result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.Error = "Cannot open file \"" + path + "\": " + std::strerror(errno);
        return result;
    }
    struct stat info{};
    // A folder can be opened for reading, so it has to be caught here.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        result.Error = "Cannot read file \"" + path + "\": it is a folder";
        return result;
    }
    // The string's pages are marked for huge pages before they are first touched: a big
    // sheet is read with a few page faults instead of thousands.
    if (info.st_size > 0) {
        result.Text.reserve(static_cast<std::size_t>(info.st_size));
        AdviseHugePages(result.Text.data(), result.Text.capacity());
    }
    char buffer[1 << 16];
    // The size reserved above is a hint: reading goes on until read returns 0, so a file that grew
    // meanwhile still fits.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.Error = "Cannot read file \"" + path + "\": " + std::strerror(errno);
            result.Text.clear();
            break;
        }
        result.Text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return result;
}

std::string CopyFileNoOverwrite(const std::string &source, const std::string &target)
{
    // The source is read completely first, so an unreadable one leaves no new target behind.
    const TFileText text = LoadTextFile(source);
    if (!text.Ok())
        return text.Error;
    // O_EXCL makes the check for an existing target and its creation one step, leaving no gap
    // between them.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return "Cannot create file \"" + target + "\": " + std::strerror(errno);
    std::size_t done = 0;
    while (done < text.Text.size()) {
        const ssize_t n = ::write(fd, text.Text.data() + done, text.Text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // The text is built before close, which may change errno.
            const std::string error = "Cannot write file \"" + target + "\": " + std::strerror(errno);
            ::close(fd);
            return error;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write as late as close.
    if (::close(fd) != 0)
        return "Cannot write file \"" + target + "\": " + std::strerror(errno);
    return {};
}

} // namespace vemora
