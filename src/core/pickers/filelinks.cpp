/*
 * Turns a chosen file into a link for the edit bar and decides which file names the masks of the
 * file page let through. A mask list is cut at ";" once, when it is set. Each name is then split
 * at its last dot and compared half by half with the masks until one fits.
 */
#include "core/pickers/filelinks.h"

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/text/urltext.h"

namespace vemora {

namespace {

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

void SplitAtLastDot(std::string_view text, std::string_view &name, std::string_view &extension)
{
    // "a.tar.gz" splits into "a.tar" and "gz". Without a dot the extension is empty, just as for a
    // name that ends in one.
    const std::size_t dot = text.rfind('.');
    if (dot == std::string_view::npos) {
        name = text;
        extension = {};
    } else {
        name = text.substr(0, dot);
        extension = text.substr(dot + 1);
    }
}

bool PartMatches(std::string_view mask, std::string_view part)
{
    return HasWildcard(mask) ? WildcardMatch(mask, part) : EqualsNoCase(mask, part);
}

} // namespace

TPickedValue PickFile(std::string_view path, std::string_view baseFolder, std::string_view property)
{
    TPickedValue picked;
    picked.Write = true;
    picked.Value = GetURL(path, baseFolder);
    if (Trim(property).empty() && IsImageFile(path))
        picked.Property = "background-image";
    return picked;
}

bool WildcardMatch(std::string_view pattern, std::string_view text)
{
    // Greedy with one step back to the last "*": linear enough for file names.
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p, ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last "*" takes in one more character and matching resumes behind
            // it. For "*ab" on "aab" it first takes nothing, fails at the second "a", then takes
            // the first "a" and fits.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // The text is used up, so the rest of the pattern fits only if it is all "*", which may stand
    // for nothing.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

void TFileMask::Set(std::string_view text)
{
    m_masks.clear();
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view mask = Trim(text.substr(start, end - start));
        // Empty pieces are dropped, so a stray ";" adds no mask. With no mask left, Matches
        // refuses every name.
        if (!mask.empty())
            m_masks.emplace_back(mask);
        start = end + 1;
    }
}

bool TFileMask::Matches(std::string_view fileName) const
{
    std::string_view name, extension;
    SplitAtLastDot(fileName, name, extension);
    for (const std::string &mask : m_masks) {
        std::string_view maskName, maskExtension;
        SplitAtLastDot(mask, maskName, maskExtension);
        // A mask without a dot has an empty extension and so fits only names whose extension is
        // empty too.
        if (PartMatches(maskName, name) && PartMatches(maskExtension, extension))
            return true;
    }
    return false;
}

} // namespace vemora
