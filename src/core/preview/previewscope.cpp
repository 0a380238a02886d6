/*
 * Translates between absolute file paths and the preview's own URLs, and decides which files a
 * page may read. PreviewFileURL encodes a path; PreviewTargetOf goes the other way, taking scheme,
 * host and path apart in turn and then holding the path against a TPreviewScope. The functions
 * keep no state, but PreviewTargetOf asks the file system on each call where a path is not in the
 * scope's file set. PreviewMimeType looks only at the name.
 */
#include "core/preview/previewscope.h"

#include <filesystem>
#include <system_error>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/text/urltext.h"

namespace vemora {

namespace {

// "/" is counted in so that the separators of a path stay readable in its URL.
constexpr bool IsUnreserved(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~' || c == '/';
}

// why must not be empty: TPreviewTarget::Ok() tells a refusal by its error text alone.
TPreviewTarget Refused(std::string why) { return {std::string(), std::move(why)}; }

// The real path: symbolic links followed as far as the path exists; empty when the file
// system cannot say.
std::string RealPath(const std::string &path)
{
    // With an error code given, a file system failure is reported here instead of thrown. The
    // empty path then matches no folder.
    std::error_code code;
    const std::filesystem::path real = std::filesystem::weakly_canonical(path, code);
    return code ? std::string() : real.string();
}

// The separator is added so that "/site" does not take in "/site2/a.css": its first six characters
// are "/site2", not "/site/". The folder itself is not under itself.
bool IsUnder(std::string_view path, std::string_view folder)
{
    const std::string withSeparator = WithFinalSeparator(folder);
    return path.size() > withSeparator.size() && path.substr(0, withSeparator.size()) == withSeparator;
}

} // namespace

std::string PreviewFileURL(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = std::string(kPreviewScheme) + "://" + std::string(kPreviewHost);
    url.reserve(url.size() + path.size());
    for (const char c : path) {
        if (IsUnreserved(c)) {
            url += c;
        } else {
            // Without the cast a byte from 0x80 up could be negative and index outside kHex.
            const auto byte = static_cast<unsigned char>(c);
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 15];
        }
    }
    return url;
}

TPreviewTarget PreviewTargetOf(std::string_view url, const TPreviewScope &scope)
{
    const std::string prefix = std::string(kPreviewScheme) + "://";
    if (url.size() < prefix.size() || !EqualsNoCase(url.substr(0, prefix.size()), prefix))
        return Refused("not a preview URL");
    // Query and fragment go before the decoding, so a "%3F" that belongs to a file name is not
    // taken for the start of a query.
    std::string_view rest = ReferencePath(url.substr(prefix.size()));
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (!EqualsNoCase(host, kPreviewHost))
        return Refused("another host");
    if (slash == std::string_view::npos)
        return Refused("no path");
    const TDecodedPath decoded = DecodeURL(rest.substr(slash));
    if (!decoded.Ok())
        return Refused(decoded.Error);
    const std::string &path = decoded.Text;
    if (!IsAbsolutePath(path))
        return Refused("not an absolute path");
    // Whole parts are compared after decoding, so "%2e%2e" is caught like "..", while a name such
    // as "a..b" passes. The scan starts at 1, behind the leading "/".
    for (std::size_t start = 1; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view part = std::string_view(path).substr(start, end - start);
        if (part == "." || part == "..")
            return Refused("a path that climbs out of its folder");
        start = end + 1;
    }
    // A file of the project is served by its listed path, wherever it lies; links are not followed
    // for it.
    if (scope.Files.count(path) != 0)
        return {path, {}};
    const std::string real = RealPath(path);
    if (!real.empty())
        for (const std::string &folder : scope.Folders) {
            // Both sides are resolved: a folder reached through a link still matches its files,
            // and a link inside the folder that leads out of it does not.
            const std::string realFolder = RealPath(folder);
            if (!realFolder.empty() && IsUnder(real, realFolder))
                return {path, {}};
        }
    return Refused("outside the document's folder and the project");
}

// The views returned point to string literals, so they stay valid. A name without a known
// extension gets the last line's type.
std::string_view PreviewMimeType(std::string_view path)
{
    static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
        {"css", "text/css"},
        {"html", "text/html"},
        {"htm", "text/html"},
        {"shtml", "text/html"},
        {"xhtml", "application/xhtml+xml"},
        {"xht", "application/xhtml+xml"},
        {"xml", "application/xml"},
        {"xsl", "application/xml"},
        {"svg", "image/svg+xml"},
        {"js", "text/javascript"},
        {"mjs", "text/javascript"},
        {"json", "application/json"},
        {"txt", "text/plain"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"avif", "image/avif"},
        {"bmp", "image/bmp"},
        {"ico", "image/x-icon"},
        {"woff", "font/woff"},
        {"woff2", "font/woff2"},
        {"ttf", "font/ttf"},
        {"otf", "font/otf"},
        {"mp4", "video/mp4"},
        {"webm", "video/webm"},
        {"mp3", "audio/mpeg"},
        {"ogg", "audio/ogg"},
    };
    const std::string extension = ExtensionPart(FileNamePart(path));
    for (const auto &[name, type] : kTypes)
        if (EqualsNoCase(extension, name))
            return type;
    return "application/octet-stream";
}

} // namespace vemora
