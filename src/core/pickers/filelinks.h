#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/pickers/pickedvalue.h"

namespace vemora {

// The link value for a file chosen for a style sheet in baseFolder: url("…") with the path
// relative to the folder, "/" between the parts. Quotes and backslashes in a name are
// escaped and control bytes written as CSS escapes, so that every file name, blanks and
// parentheses included, reads back as itself. Without a base folder the path stays
// absolute.
std::string GetURL(std::string_view path, std::string_view baseFolder);

// Choosing a file: its link replaces the whole value; an image also names the property
// "background-image" when the property field is empty.
TPickedValue PickFile(std::string_view path, std::string_view baseFolder, std::string_view property);

// The file a url() value names, for a value in a style sheet in folder: the argument
// without its quotes and escapes, its query and fragment dropped, "%XX" decoded, taken as
// it stands when absolute (as a project item's icon takes it) and relative to the folder
// otherwise. Empty when the value is no url() or names something remote ("http:", "data:",
// "//host/").
std::string LinkedFilePath(std::string_view value, std::string_view folder);

// The masks of the file page: "*.css; *.htm" and the like. A name and a mask are split at
// their last "." and both halves must match: a half with "*" or "?" as a wildcard pattern
// (exact case), any other half equal without regard to case. So "*.*" matches every name,
// those without a dot too.
class TFileMask
{
public:
    explicit TFileMask(std::string_view text = "*.*") { Set(text); }
    void Set(std::string_view text);
    bool Matches(std::string_view fileName) const;
    const std::vector<std::string> &Masks() const { return m_masks; }

private:
    std::vector<std::string> m_masks;
};

// A "*" / "?" pattern against a whole text, exact case.
bool WildcardMatch(std::string_view pattern, std::string_view text);

} // namespace vemora
