/*
 * Builds the HTML and CSS texts that the style previews show from the rules of the project tree.
 * DeclarationsText turns a rule's visible properties into CSS and sends each value through
 * PreviewValue, which makes relative url() references absolute; the functions for one selector and
 * for the whole project put their selectors around it. SelectorSample makes the markup such a rule
 * is shown on, with tag samples coming from a loader passed in. Apart from LoadTagSample, which
 * reads a sample from the data folder, the functions work on their arguments alone.
 */
#include "core/preview/previewtexts.h"

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/text/cssstrings.h"
#include "core/text/urltext.h"

namespace vemora {

namespace {

constexpr bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

constexpr bool IsSchemeChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-'
        || c == '.';
}

// A scheme is a letter followed by scheme characters up to a ":". In "img/a:b.png" the "/" comes
// first, so it is a relative reference.
bool HasScheme(std::string_view reference)
{
    if (reference.empty() || !((reference[0] >= 'a' && reference[0] <= 'z') || (reference[0] >= 'A' && reference[0] <= 'Z')))
        return false;
    for (std::size_t i = 1; i < reference.size(); ++i) {
        if (reference[i] == ':')
            return true;
        if (!IsSchemeChar(reference[i]))
            return false;
    }
    return false;
}

// Inside url("...") a quote, a backslash or a line break would end or change the string.
std::string QuoteSafe(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // "%" and blanks pass unchanged, so an escape already in the URL is not encoded a second
        // time. A double quote becomes "%22".
        if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// The end of a url( token whose "(" is at open: the position after its ")", and the
// reference inside without blanks and without one pair of quotes, its escapes read as CSS
// reads them ("a\'b.png" names a'b.png). npos when it never ends.
std::size_t UrlTokenEnd(std::string_view value, std::size_t open, std::string &reference)
{
    // Example: in "url( 'a b.png' )" open is 3, the quotes stand at 5 and 13 and the ")" at 15;
    // the reference is "a b.png" and the result 16.
    std::size_t i = open + 1;
    while (i < value.size() && IsBlank(value[i]))
        ++i;
    if (i < value.size() && (value[i] == '"' || value[i] == '\'')) {
        const char quote = value[i];
        std::size_t j = i + 1;
        while (j < value.size() && value[j] != quote)
            j += value[j] == '\\' ? 2 : 1;
        // Stepping over an escape moves by two and can pass the end, hence ">=" and not "==".
        if (j >= value.size())
            return std::string_view::npos;
        std::size_t k = j + 1;
        while (k < value.size() && IsBlank(value[k]))
            ++k;
        // After the closing quote only blanks may come before the ")"; anything else makes the
        // token count as unfinished.
        if (k >= value.size() || value[k] != ')')
            return std::string_view::npos;
        reference = UnescapeCSS(value.substr(i + 1, j - i - 1));
        return k + 1;
    }
    std::size_t close = i;
    while (close < value.size() && value[close] != ')')
        close += value[close] == '\\' ? 2 : 1;
    if (close >= value.size())
        return std::string_view::npos;
    reference = UnescapeCSS(Trim(value.substr(i, close - i)));
    return close + 1;
}

} // namespace

// Works in one pass, so the "&" of an entity just written is not escaped again. Apostrophes stay
// as they are, so the result fits text and attributes in double quotes.
std::string EscapeHTML(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// None tells the caller to leave the reference as it stands: it is empty, has a scheme or a host
// of its own, or is relative with no absolute folder to start from.
std::optional<std::string> PreviewLinkURL(std::string_view reference, std::string_view folder)
{
    reference = Trim(reference);
    if (reference.empty() || HasScheme(reference) || reference.starts_with("//"))
        return std::nullopt;
    // The reference is a URL already (its "%20" is a blank); only the folder is a path.
    std::string combined;
    if (IsAbsolutePath(reference)) {
        combined = std::string(reference);
    } else {
        if (!IsAbsolutePath(folder))
            return std::nullopt;
        combined = EncodeURLPath(WithFinalSeparator(folder)) + std::string(reference);
    }
    // Query and fragment are split off first, so that only the path is expanded, and then put
    // back. path is a view into combined, which must not change before the last use.
    const std::string_view path = ReferencePath(combined);
    const std::string rest(std::string_view(combined).substr(path.size()));
    return "file://" + QuoteSafe(ExpandPath(path) + rest);
}

std::string PreviewValue(std::string_view value, std::string_view folder)
{
    std::string out;
    std::size_t copied = 0;
    std::size_t i = 0;
    char quote = 0;
    while (i < value.size()) {
        const char c = value[i];
        // Text inside a string is passed over, so a "url(" in a content value stays text. A
        // backslash takes the next character with it, and an escaped quote does not end the
        // string.
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
            ++i;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            ++i;
            continue;
        }
        // "url(" must start a name: in "curl(" it is only the tail of another one.
        const bool tokenStart = i == 0 || (!IsNameChar(value[i - 1]) && value[i - 1] != '\\');
        if (tokenStart && i + 4 <= value.size() && EqualsNoCase(value.substr(i, 4), "url(")) {
            std::string reference;
            const std::size_t end = UrlTokenEnd(value, i + 3, reference);
            // A token that never ends stops the search; the rest of the value, token included, is
            // then copied unchanged after the loop.
            if (end == std::string_view::npos)
                break;
            if (const std::optional<std::string> url = PreviewLinkURL(reference, folder)) {
                out.append(value.substr(copied, i - copied));
                out += "url(\"" + *url + "\")";
                copied = end;
            }
            // The scan goes on behind the token even when it was left alone, so its inside is not
            // searched again.
            i = end;
            continue;
        }
        ++i;
    }
    out.append(value.substr(copied));
    return out;
}

// Each declaration is written with a blank before and after it, as in " color: red; ", so that
// declarations and braces can simply be joined. A null rule gives an empty text.
std::string DeclarationsText(const TCSSNode *rule)
{
    std::string out;
    if (!rule)
        return out;
    // Relative references start from the folder FolderPath gives for the rule, so one value can
    // lead to different files in different sheets.
    const std::string folder = FolderPath(rule);
    for (const TCSSNode *item : rule->Children()) {
        if (item->Data.Kind != nkProperty || !item->Visible())
            continue;
        out += ' ';
        out += item->Data.Name.View();
        out += ": ";
        out += PreviewValue(item->Data.Value.View(), folder);
        // What the sheet means to a browser includes its weights.
        if (item->Data.Important)
            out += " !important";
        out += "; ";
    }
    return out;
}

std::string SelectorStyleText(std::string_view previewSelector, const TCSSNode *rule)
{
    return std::string(previewSelector) + " {" + DeclarationsText(rule) + "}";
}

// Only the container's direct children are taken; rules inside its other items are not looked for.
// Each text ends in a blank so that ProjectStyleText can join them as they are.
std::vector<std::string> ProjectStyleRules(const TCSSNode *container)
{
    std::vector<std::string> rules;
    if (!container)
        return rules;
    for (const TCSSNode *item : container->Children())
        if (item->Data.Kind == nkSelector && item->Visible())
            rules.push_back(std::string(item->Data.Name.View()) + " {" + DeclarationsText(item) + "} ");
    return rules;
}

std::string ProjectStyleText(const TCSSNode *container)
{
    if (!container)
        return {};
    std::string out = " ";
    for (const std::string &rule : ProjectStyleRules(container))
        out += rule;
    return out;
}

// Allows ASCII letters, digits, "-" and "_" only. Both SelectorSample, which writes the name into
// a tag, and LoadTagSample, which makes it part of a path, rely on this.
bool IsElementName(std::string_view name)
{
    if (name.empty())
        return false;
    for (const char c : name)
        if (!IsNameChar(c))
            return false;
    return true;
}

// Cuts the selector at blanks and combinators and keeps the leading name of each piece: "ul li.x >
// A, a:hover" gives "ul", "li" and "A". The blank added at the end closes the last piece.
std::vector<std::string> ElementChoices(std::string_view selectorText)
{
    std::vector<std::string> names;
    const std::string text = std::string(selectorText) + ' ';
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != ' ' && c != '+' && c != ',' && c != '>')
            continue;
        std::string_view piece = Trim(std::string_view(text).substr(start, i - start));
        start = i + 1;
        if (piece.empty())
            continue;
        // The first character is taken untested, so that ".note" stays ".note" and is then refused
        // by IsElementName, instead of passing as an element "note".
        std::size_t length = 1;
        while (length < piece.size() && IsNameChar(piece[length]))
            ++length;
        piece = piece.substr(0, length);
        if (!IsElementName(piece))
            continue;
        // Names are compared without case, as HTML does, and the first spelling is kept.
        bool known = false;
        for (const std::string &name : names)
            known = known || EqualsNoCase(name, piece);
        if (!known)
            names.emplace_back(piece);
    }
    return names;
}

// The file name is in lower case, so "LI" looks for Tags/li.html. A sample that is missing or
// cannot be read gives none, and SelectorSample then writes a plain element itself.
std::optional<std::string> LoadTagSample(std::string_view element)
{
    // The name comes from a selector: only a plain name may become part of a path.
    if (!IsElementName(element) || DataFolder().empty())
        return std::nullopt;
    const std::string path = DataPath("Tags/" + ToLowerAscii(element) + ".html");
    if (!FileExists(path))
        return std::nullopt;
    TFileText file = LoadTextFile(path);
    if (!file.Ok())
        return std::nullopt;
    return std::move(file.Text);
}

// Chooses the markup, fills in the sample text and puts the surroundings around it.
// PreviewSelector must fit the markup chosen: ".def" for the markup written here, which carries
// that class, and the element's name for a loaded sample. Without a rule the sample is empty, but
// the surroundings are still shown.
TSelectorSample SelectorSample(const TSelectorSampleInput &input, const TTagSampleLoader &loadSample)
{
    TSelectorSample result;
    result.PreviewSelector = ".def";
    std::string sample;
    if (input.HasRule) {
        std::string markup;
        if (!input.UseElement || !IsElementName(input.Element)) {
            markup = "<SPAN class=\"def\">&t</SPAN>";
        } else if (std::optional<std::string> file = loadSample ? loadSample(input.Element) : std::nullopt) {
            markup = std::move(*file);
            result.PreviewSelector = input.Element;
        } else {
            markup = "<" + input.Element + " class=\"def\">&t</" + input.Element + ">";
        }
        const std::string text = EscapeHTML(input.SampleText);
        // "&t" marks each place for the sample text. The search moves on in markup while the
        // result grows in sample, so text put in is not searched again.
        for (std::size_t at = 0;;) {
            const std::size_t found = markup.find("&t", at);
            sample.append(markup, at, found == std::string::npos ? std::string::npos : found - at);
            if (found == std::string::npos)
                break;
            sample += text;
            at = found + 2;
        }
    }
    const std::string blockBefore = input.BlockAround ? "<div class=\"sur\">Before block</div>" : "";
    const std::string blockAfter = input.BlockAround ? "<div class=\"sur\">After block</div>" : "";
    const std::string textBefore = input.TextAround ? "<span class=\"sur\">Before text</span>" : "";
    const std::string textAfter = input.TextAround ? "<span class=\"sur\">After text</span>" : "";
    // The blocks go outermost and the inline texts directly beside the sample, so that the effect
    // on a line and on the blocks around it can both be seen.
    result.Body = blockBefore + textBefore + sample + textAfter + blockAfter;
    return result;
}

// Without a document path the style template is used, even when the document view is asked for.
std::string PreviewURL(bool viewDocument, std::string_view documentPath, std::string_view styleTemplatePath)
{
    return std::string(viewDocument && !documentPath.empty() ? documentPath : styleTemplatePath);
}

} // namespace vemora
