#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vemora {

// The live document preview reads every file through a scheme of its own, so that a page
// gets the project's current texts instead of the disk's. A URL of it names an absolute
// path: "vemora-preview://local/home/me/site/index.html". Relative references of the page
// resolve against it as they would against a file URL; the page reaches no "file:" URL.
inline constexpr std::string_view kPreviewScheme = "vemora-preview";
inline constexpr std::string_view kPreviewHost = "local";

// Where a preview may read. The page chooses the paths it asks for, so only the folder
// tree of a document being shown and the files the project holds are served.
struct TPreviewScope
{
    std::vector<std::string> Folders; // absolute
    std::set<std::string> Files;      // absolute, "." and ".." resolved
};

// The preview URL of an absolute path: every byte but letters, digits, "-", ".", "_", "~"
// and "/" is written "%XX", so that any file name comes back as itself.
std::string PreviewFileURL(std::string_view path);

// The file a request of the page names, or why it is refused (Error, Path empty).
struct TPreviewTarget
{
    std::string Path;
    std::string Error;
    bool Ok() const { return Error.empty(); }
};

// Takes the request URL as the engine gives it (percent-encoded): the scheme and the host
// must be ours; query and fragment are dropped; the path is decoded and must be absolute,
// hold no NUL and no "." or ".." part (the engine resolves those before it asks, so one
// left is a trick), and lie in the scope: a file of the project by its path, or a file
// whose real path (symbolic links followed) is under the real path of a scope folder.
TPreviewTarget PreviewTargetOf(std::string_view url, const TPreviewScope &scope);

// The MIME type the page gets for a file, by its extension (no case): style sheets, the
// kinds of markup, scripts, pictures and fonts the engine shows; anything else
// "application/octet-stream", which the engine does not take as a style sheet or script.
std::string_view PreviewMimeType(std::string_view path);

} // namespace vemora
