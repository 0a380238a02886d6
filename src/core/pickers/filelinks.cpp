#include "core/pickers/filelinks.h"

#include "core/model/paths.h"
#include "core/text/textutils.h"
#include "core/text/urltext.h"

namespace vemora {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Backslash escapes of a CSS string or url(): "\"" is a quote, "\20 " a blank.
std::string UnescapeCSS(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        ++i;
        if (HexDigit(text[i]) < 0) {
            if (text[i] != '\n')
                out += text[i];
            continue;
        }
        unsigned long code = 0;
        for (int digits = 0; i < text.size() && digits < 6 && HexDigit(text[i]) >= 0; ++i, ++digits)
            code = code * 16 + static_cast<unsigned long>(HexDigit(text[i]));
        if (i == text.size() || !IsBlank(text[i]))
            --i;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18 & 0x07));
            out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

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
    std::string out = "url(\"";
    for (const char c : link) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += '\\';
            if (byte >= 16)
                out += kHex[byte >> 4];
            out += kHex[byte & 15];
            out += ' ';
        } else {
            out += c;
        }
    }
    out += "\")";
    return out;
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
