#pragma once

#include <string>
#include <string_view>

namespace vemora {

// A file path decoded from the way documents write references. Error holds the message for
// the user when the text cannot be decoded; Text is empty then.
struct TDecodedPath
{
    std::string Text;
    std::string Error;
    bool Ok() const { return Error.empty(); }
};

// Decodes "%XX" (two hexadecimal digits) into that byte and "%%" into "%". A "+" stays a
// "+": a reference names a file, and file names hold pluses. A "%" followed by anything
// else fails with "Invalid URL encoded character (%..) at position n", one too near the
// end with "Error decoding URL style (%XX) encoded string at position n" (n counts bytes
// from 1). A NUL byte, written or encoded, fails too: no file name holds one.
TDecodedPath DecodeURL(std::string_view text);

// The other way, for writing a path into an attribute: "%", blanks, quotes, "&", "<", ">",
// "?", "#", ":" and control bytes become "%XX"; every other byte, non-ASCII ones among
// them, stays. Read back, the reference names the same file.
std::string EncodeURLPath(std::string_view path);

// True for a reference that names no file of ours and is kept as written: one with a
// scheme ("http:", "https:", "data:", "mailto:", ...), a network path ("//host/..."), or a
// path from the site's root ("/css/a.css"), which only the web server can resolve.
bool IsRemoteReference(std::string_view reference);

// The path part of a reference: the text before its query ("?") or fragment ("#").
std::string_view ReferencePath(std::string_view reference);

// The link value for a file chosen for a style sheet in baseFolder: url("…") with the path
// relative to the folder, "/" between the parts. Quotes and backslashes in a name are
// escaped and control bytes written as CSS escapes, so that every file name, blanks and
// parentheses included, reads back as itself. Without a base folder the path stays
// absolute.
std::string GetURL(std::string_view path, std::string_view baseFolder);

// The file a url() value names, for a value in a style sheet in folder: the argument
// without its quotes and escapes, its query and fragment dropped, "%XX" decoded, taken as
// it stands when absolute (as a project item's icon takes it) and relative to the folder
// otherwise. Empty when the value is no url() or names something remote ("http:", "data:",
// "//host/").
std::string LinkedFilePath(std::string_view value, std::string_view folder);

} // namespace vemora
