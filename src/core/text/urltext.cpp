/*
 * Turns file paths into CSS links and references back into file paths. GetURL writes a link,
 * relative where both paths are absolute. LinkedFilePath goes the other way: it unwraps url(),
 * removes CSS escapes, drops query and fragment, decodes "%XX" and resolves against the folder.
 * That order matters, since each step may uncover characters that the one before it would have
 * read as syntax.
 */
#include "core/text/urltext.h"

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/text/cssstrings.h"
#include "core/text/declarationtext.h"

namespace vemora {

namespace {

bool IsSchemeChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+'
           || c == '-' || c == '.';
}

} // namespace

TDecodedPath DecodeURL(std::string_view text)
{
    TDecodedPath result;
    result.Text.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') {
            result.Text.clear();
            result.Error = "Invalid URL encoded character (NUL) at position " + std::to_string(i + 1);
            return result;
        }
        if (c != '%') {
            result.Text += c;
            continue;
        }
        // Tested before the length check below, which would otherwise refuse a "%%" at the very
        // end of the text.
        if (i + 1 < text.size() && text[i + 1] == '%') {
            result.Text += '%';
            ++i;
            continue;
        }
        if (i + 2 >= text.size()) {
            result.Text.clear();
            result.Error = "Error decoding URL style (%XX) encoded string at position " + std::to_string(i + 1);
            return result;
        }
        const int high = HexDigitValue(text[i + 1]);
        const int low = HexDigitValue(text[i + 2]);
        // Both digits zero would decode to NUL, so "%00" is refused along with non-digits. "%41"
        // gives 4 * 16 + 1 = 65, "A".
        if (high < 0 || low < 0 || (high == 0 && low == 0)) {
            result.Text.clear();
            result.Error = "Invalid URL encoded character (" + std::string(text.substr(i, 3)) + ") at position "
                           + std::to_string(i + 1);
            return result;
        }
        result.Text += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own step passes the "%".
        i += 2;
    }
    return result;
}

std::string EncodeURLPath(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 0x7F as
        // well. A ":" is 0x3A and becomes "%3A".
        const auto byte = static_cast<unsigned char>(c);
        // "?" and "#" would end the path, ":" could make a scheme of the first segment.
        if (byte < 0x20 || byte == 0x7F || c == '%' || c == ' ' || c == '"' || c == '&' || c == '<' || c == '>'
            || c == '?' || c == '#' || c == ':') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

bool IsRemoteReference(std::string_view reference)
{
    const std::string_view text = Trim(reference);
    if (text.starts_with('/'))
        return true; // "//host/..." and "/from/the/root"
    // A scheme is a letter followed by letters, digits, "+", "-" or "." and a ":".
    if (text.empty() || !((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z')))
        return false;
    // "http:" is settled at its colon, "a/b:c" at the slash, which no scheme may hold. A single
    // letter before a colon counts as a scheme too.
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == ':')
            return true;
        if (!IsSchemeChar(text[i]))
            return false;
    }
    return false;
}

std::string_view ReferencePath(std::string_view reference)
{
    const std::size_t end = reference.find_first_of("?#");
    return end == std::string_view::npos ? reference : reference.substr(0, end);
}

std::string GetURL(std::string_view path, std::string_view baseFolder)
{
    // RelativePath is used only when both paths are absolute; otherwise the path is linked as
    // given.
    const std::string link = !baseFolder.empty() && IsAbsolutePath(baseFolder) && IsAbsolutePath(path)
        ? RelativePath(baseFolder, path)
        : std::string(path);
    return "url(" + QuoteCSS(link) + ")";
}

std::string LinkedFilePath(std::string_view value, std::string_view folder)
{
    const TFunctionParts parts = SplitFunction(Trim(value));
    if (!parts.Ok || !EqualsNoCase(parts.Name, "url"))
        return {};
    std::string_view argument = parts.Argument;
    // The size test keeps a lone quote from counting as its own partner. Quotes come off before
    // unescaping, so an escaped quote in the name is not mistaken for the closing one.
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
    // Cut before decoding: a "%23" in the name becomes "#" only afterwards and stays part of it.
    const std::string_view file = ReferencePath(link);
    const TDecodedPath decoded = DecodeURL(file);
    // A name that cannot be decoded is taken literally, so "100%.png" still names that file. A
    // reference that is only a fragment leaves nothing and gives an empty result.
    const std::string name = decoded.Ok() ? decoded.Text : std::string(file);
    if (name.empty())
        return {};
    if (IsAbsolutePath(name))
        return ExpandPath(name);
    if (folder.empty())
        return {};
    return ExpandPath(WithFinalSeparator(folder) + name);
}

} // namespace vemora
