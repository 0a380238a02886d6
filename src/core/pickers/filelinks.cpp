#include "core/pickers/filelinks.h"

#include "core/model/paths.h"
#include "core/pickers/cssstrings.h"
#include "core/text/textutils.h"
#include "core/text/urltext.h"

namespace vemora {

namespace {

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

void SplitAtLastDot(std::string_view text, std::string_view &name, std::string_view &extension)
{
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

std::string GetURL(std::string_view path, std::string_view baseFolder)
{
    const std::string link = !baseFolder.empty() && IsAbsolutePath(baseFolder) && IsAbsolutePath(path)
        ? RelativePath(baseFolder, path)
        : std::string(path);
    return "url(" + QuoteCSS(link) + ")";
}

TPickedValue PickFile(std::string_view path, std::string_view baseFolder, std::string_view property)
{
    TPickedValue picked;
    picked.Write = true;
    picked.Value = GetURL(path, baseFolder);
    if (Trim(property).empty() && IsImageFile(path))
        picked.Property = "background-image";
    return picked;
}

std::string LinkedFilePath(std::string_view value, std::string_view folder)
{
    const TFunctionParts parts = SplitFunction(Trim(value));
    if (!parts.Ok || !EqualsNoCase(parts.Name, "url"))
        return {};
    std::string_view argument = parts.Argument;
    if (argument.size() >= 2 && (argument.front() == '"' || argument.front() == '\'')
        && argument.back() == argument.front())
        argument = argument.substr(1, argument.size() - 2);
    std::string link = UnescapeCSS(argument);
    if (StartsWithNoCase(link, "file://"))
        link.erase(0, 7); // "file:///home/a.png"
    else if (link.starts_with("//") || (IsRemoteReference(link) && !IsAbsolutePath(link)))
        return {};
    if (link.empty())
        return {};
    const std::string_view file = ReferencePath(link);
    const TDecodedPath decoded = DecodeURL(file);
    const std::string name = decoded.Ok() ? decoded.Text : std::string(file);
    if (name.empty())
        return {};
    if (IsAbsolutePath(name))
        return ExpandPath(name);
    if (folder.empty())
        return {};
    return ExpandPath(WithFinalSeparator(folder) + name);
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
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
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
        if (PartMatches(maskName, name) && PartMatches(maskExtension, extension))
            return true;
    }
    return false;
}

} // namespace vemora
