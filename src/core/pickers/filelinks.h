#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/pickers/pickedvalue.h"
#include "core/text/urltext.h"

namespace vemora {

// Choosing a file: its link replaces the whole value; an image also names the property
// "background-image" when the property field is empty.
TPickedValue PickFile(std::string_view path, std::string_view baseFolder, std::string_view property);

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
