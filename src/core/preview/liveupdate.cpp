/*
 * Turns edits of a document or its style sheets into a script for the page already loaded, and
 * finds the project's current texts. SplitDocumentStyles parts a document into style texts and the
 * rest, so that two versions can be compared; SheetParts and SheetCanStandInline prepare a linked
 * sheet to stand in the page in pieces. LiveUpdateScript writes such changes as the arguments of
 * one fixed JavaScript function, each text going through JavaScriptString. TLiveFiles keeps
 * references to the project tree and files and no copies, so both must outlive it.
 */
#include "core/preview/liveupdate.h"

#include <algorithm>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/files/textencoding.h"
#include "core/text/markupdocument.h"
#include "core/text/markupshared.h"

namespace vemora {

namespace {

// The code point of the UTF-8 sequence at text[i] and its length; a byte that starts no
// valid sequence is U+FFFD of length 1.
std::pair<std::uint32_t, std::size_t> NextCodePoint(std::string_view text, std::size_t i)
{
    // Bytes are read as unsigned: where char is signed, a byte from 0x80 up would be negative and
    // fail the range tests below.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char first = byte(i);
    if (first < 0x80)
        return {first, 1};
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;
    // C0 and C1 are left out because they could only start overlong forms, and leads above F4
    // because they would pass U+10FFFF. Example: C3 A9 starts with code 3, and the loop makes it
    // (3 << 6) | 0x29 = 0xE9.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2, code = first & 0x1F, least = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3, code = first & 0x0F, least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, code = first & 0x07, least = 0x10000;
    } else {
        // Length 0 marks a bad byte. It lets the caller tell one from a real U+FFFD in the text,
        // which is valid and has length 3; the caller must step on by one byte itself.
        return {0xFFFD, 0};
    }
    // A sequence cut off by the end of the text is invalid; the test also keeps the loop below
    // inside the text.
    if (i + length > text.size())
        return {0xFFFD, 0};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return {0xFFFD, 0};
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // The right number of continuation bytes is not enough: a value below least is an overlong
    // form (E0 80 80 gives 0, under 0x800), and surrogates are no characters in UTF-8.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {0xFFFD, 0};
    return {code, length};
}

void AppendEscape(std::string &out, std::uint32_t unit)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(unit >> shift) & 15];
}

// The function the update script calls. Our expando properties live in the isolated world
// our scripts run in, apart from the page's own scripts, and last as long as the page.
constexpr std::string_view kApplyChanges = R"JS(function (styleCount, styles, sheets, serial, inlines) {
 if (styles.length) {
  var all = document.querySelectorAll('style:not([data-vemora-sheet])');
  if (all.length !== styleCount) return false;
  for (var i = 0; i < styles.length; i++)
   if (all[styles[i][0]].textContent !== styles[i][1]) all[styles[i][0]].textContent = styles[i][1];
 }
 function key(address) {
  try {
   var u = new URL(address, document.baseURI);
   return u.protocol + '//' + u.host + decodeURIComponent(u.pathname);
  } catch (e) { return address; }
 }
 function settle(link, copy, loaded) {
  return function () {
   if (link.__vemoraCopy !== copy) return;
   link.__vemoraCopy = null;
   copy.__vemoraFor = null;
   if (loaded) link.remove(); else copy.remove();
  };
 }
 function linksOf(wanted) {
  return Array.prototype.filter.call(document.querySelectorAll('link'), function (link) {
   return !link.__vemoraFor && link.isConnected && /(^|\s)stylesheet(\s|$)/i.test(link.rel || '')
    && key(link.href) === wanted;
  });
 }
 for (var n = 0; n < inlines.length; n++) {
  var url = key(inlines[n][0]), fresh = inlines[n][1], count = inlines[n][2], parts = inlines[n][3];
  var groups = Array.prototype.filter.call(document.querySelectorAll('style[data-vemora-sheet]'),
   function (style) { return style.getAttribute('data-vemora-sheet') === url; });
  if (!fresh) {
   if (groups.length !== count) return false;
   for (var p = 0; p < parts.length; p++) groups[parts[p][0]].textContent = parts[p][1];
   continue;
  }
  var anchor = groups[0];
  if (!anchor) {
   var found = linksOf(url);
   if (found.length !== 1 || found[0].title || /alternate/i.test(found[0].rel)) return false;
   anchor = found[0];
   if (anchor.__vemoraCopy) anchor.__vemoraCopy.remove();
   groups = [anchor];
  }
  var made = [];
  for (var c = 0; c < count; c++) {
   var style = document.createElementNS(anchor.namespaceURI || 'http://www.w3.org/1999/xhtml', 'style');
   style.setAttribute('data-vemora-sheet', url);
   if (anchor.getAttribute('media')) style.setAttribute('media', anchor.getAttribute('media'));
   made.push(style);
  }
  for (var q = 0; q < parts.length; q++) made[parts[q][0]].textContent = parts[q][1];
  for (var m = 0; m < made.length; m++) anchor.before(made[m]);
  for (var g = 0; g < groups.length; g++) groups[g].remove();
 }
 var ok = true;
 var links = Array.prototype.slice.call(document.querySelectorAll('link'));
 for (var s = 0; s < sheets.length; s++) {
  var wanted = key(sheets[s]);
  var found = false;
  for (var j = 0; j < links.length; j++) {
   var link = links[j];
   if (link.__vemoraFor || !link.isConnected || !/(^|\s)stylesheet(\s|$)/i.test(link.rel || '')) continue;
   if (key(link.href) !== wanted) continue;
   found = true;
   if (link.__vemoraCopy) link.__vemoraCopy.remove();
   var copy = link.cloneNode(false);
   copy.__vemoraFor = link;
   link.__vemoraCopy = copy;
   copy.addEventListener('load', settle(link, copy, true));
   copy.addEventListener('error', settle(link, copy, false));
   copy.setAttribute('href', sheets[s] + '?vemora-live=' + serial);
   link.after(copy);
  }
  ok = ok && found;
 }
 return ok;
})JS";

} // namespace

// Decodes the text one code point at a time and writes each one escaped, as it is, or encoded
// again. Valid characters that need no escape come out as the same bytes.
std::string JavaScriptString(std::string_view text, bool *valid)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    out += '"';
    bool allValid = true;
    for (std::size_t i = 0; i < text.size();) {
        auto [code, length] = NextCodePoint(text, i);
        // Only the one bad byte is used up, so reading goes on with the very next byte: "a", FF,
        // "b" gives "a", U+FFFD, "b". The flag is gathered over the whole text, and the literal is
        // complete even when it ends up false.
        if (length == 0) {
            allValid = false;
            length = 1;
        }
        i += length;
        if (code == '"' || code == '\\') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code == '\n') {
            out += "\\n";
        } else if (code < 0x20 || code == 0x7F || code == '<' || code == '>' || code == 0x2028 || code == 0x2029) {
            // These are the characters that could end the literal's line or be taken for markup
            // around the script. The line break has its short form above, so it must be tested
            // before this range.
            AppendEscape(out, code);
        } else if (length == 1 && code < 0x80) {
            out += static_cast<char>(code);
        } else {
            AppendUtf8(out, code);
        }
    }
    out += '"';
    if (valid)
        *valid = allValid;
    return out;
}

// Walks the style parts in text order and moves each one's content to Styles and the text between
// them to Rest. The tags stay in Rest: "<style>a{}</style>" gives the style "a{}" and the rest
// "<style></style>", so a changed attribute of a style element counts as a change of the document.
TDocumentStyles SplitDocumentStyles(std::string_view text, bool xmlDocument, bool xmlStyles)
{
    const TDocumentLayout layout = xmlDocument ? XMLLayout(text) : HTMLLayout(text, xmlStyles);
    TDocumentStyles result;
    std::size_t copied = 0;
    for (const TDocumentPart &part : layout.Parts) {
        // copied is the end of the last content cut out. A part that starts before it or ends
        // before its own start is passed over, since the lengths computed below would otherwise
        // wrap around.
        if (!part.IsStyle || part.ContentStart < copied || part.ContentEnd < part.ContentStart)
            continue;
        const std::string_view raw = text.substr(part.ContentStart, part.ContentEnd - part.ContentStart);
        result.Styles.push_back(part.Xml ? DecodeXMLText(raw, nullptr, layout.NarrowEncoding) : std::string(raw));
        result.Rest.append(text.substr(copied, part.ContentStart - copied));
        copied = part.ContentEnd;
    }
    result.Rest.append(text.substr(copied));
    return result;
}

namespace {

// Bytes from 0x80 up count as name bytes because CSS allows non-ASCII characters in names; this
// way the scanner need not decode UTF-8.
constexpr bool IsNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || static_cast<unsigned char>(c) >= 0x80;
}

// Steps over what a CSS scanner takes as one piece starting at i: a comment, a string or an
// escape; any other byte is one piece. Returns the position after it.
std::size_t SkipPiece(std::string_view css, std::size_t i)
{
    // i must lie inside css. The callers take a result of i + 1 to mean a plain byte they have to
    // look at, and anything longer as a piece to pass over whole.
    const char c = css[i];
    if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
        const std::size_t end = css.find("*/", i + 2);
        return end == std::string_view::npos ? css.size() : end + 2;
    }
    if (c == '"' || c == '\'') {
        std::size_t j = i + 1;
        // An unescaped line break ends a string too, as in CSS, so a missing quote spoils one line
        // and not the rest of the sheet. A backslash takes the next byte with it, which can carry
        // j past the end; the min below brings it back.
        while (j < css.size() && css[j] != c && css[j] != '\n')
            j += css[j] == '\\' ? 2 : 1;
        return std::min(j + 1, css.size());
    }
    if (c == '\\')
        return std::min(i + 2, css.size());
    return i + 1;
}

// The first word of a statement, comments and blanks before it skipped, in lower case.
std::string LeadingWord(std::string_view statement)
{
    std::size_t i = 0;
    while (i < statement.size()) {
        if (IsBlank(statement[i]))
            ++i;
        else if (statement.substr(i).starts_with("/*"))
            i = SkipPiece(statement, i);
        else
            break;
    }
    // The "@" is kept in the word, so that "@import" differs from a type selector "import". A
    // statement that starts with another sign, such as ".note", gives an empty word.
    std::size_t end = i + (i < statement.size() && statement[i] == '@' ? 1 : 0);
    while (end < statement.size() && IsNameByte(statement[end]))
        ++end;
    return ToLowerAscii(statement.substr(i, end - i));
}

} // namespace

// Scans once, keeping the depth of open brackets, and cuts after every rulesPerPart-th statement
// that ends at the top level. With 2 per part, "a{}b{}c{}" becomes "a{}b{}" and "c{}".
std::vector<std::string> SheetParts(std::string_view css, std::size_t rulesPerPart)
{
    std::vector<std::string> parts;
    // With 0 the count below would never match and the sheet would stay in one part.
    rulesPerPart = std::max<std::size_t>(rulesPerPart, 1);
    std::size_t partStart = 0;
    std::size_t statementStart = 0;
    std::size_t inPart = 0;
    bool leading = true;
    int depth = 0;
    for (std::size_t i = 0; i < css.size();) {
        const char c = css[i];
        const std::size_t next = SkipPiece(css, i);
        bool ended = false;
        if (next == i + 1) {
            if (c == '{' || c == '(' || c == '[')
                ++depth;
            else if (c == '}' || c == ')' || c == ']') {
                // The depth is compared before it is lowered, so 1 means that this brace closes a
                // top-level block. In "@media print{a{}}" the first "}" stands at depth 2 and ends
                // nothing; the second ends the statement.
                ended = c == '}' && depth == 1;
                // A closing bracket without an opening one must not take the depth below zero, or
                // the statements after it would not be seen to end.
                depth = std::max(depth - 1, 0);
            } else if (c == ';' && depth == 0)
                ended = true;
        }
        i = next;
        if (!ended)
            continue;
        const std::string word = LeadingWord(css.substr(statementStart, i - statementStart));
        statementStart = i;
        // Leading statements are not counted, so no cut can fall between them and the first rules.
        // The ";" matters for @layer: "@layer a;" may lead, while "@layer a{}" is a block and
        // counts as a rule. The first statement of another kind closes this phase for good.
        if (leading && c == ';' && (word == "@charset" || word == "@import" || word == "@namespace" || word == "@layer"))
            continue;
        leading = false;
        if (++inPart == rulesPerPart) {
            parts.emplace_back(css.substr(partStart, i - partStart));
            partStart = i;
            inPart = 0;
        }
    }
    // What follows the last cut, be it only blanks, is a part too, so that the parts still join to
    // the whole text. An empty sheet gives one empty part.
    if (partStart < css.size() || parts.empty())
        parts.emplace_back(css.substr(partStart));
    return parts;
}

// Looks through the sheet outside strings, comments and escapes for words that depend on its
// address. A false answer keeps the sheet in its own file.
bool SheetCanStandInline(std::string_view css)
{
    // The literal is built only for its validity flag.
    bool valid = true;
    (void)JavaScriptString(css, &valid);
    if (!valid)
        return false;
    for (std::size_t i = 0; i < css.size();) {
        const std::size_t next = SkipPiece(css, i);
        // A word counts only where a name can start: in "curl(" the "url(" follows a "c" and is
        // passed over.
        if (next != i + 1 || (i > 0 && (IsNameByte(css[i - 1]) || css[i - 1] == '@'))) {
            i = next;
            continue;
        }
        const std::string_view rest = css.substr(i);
        if (StartsWithNoCase(rest, "@import") || StartsWithNoCase(rest, "@namespace")
            || StartsWithNoCase(rest, "image-set(") || StartsWithNoCase(rest, "src("))
            return false;
        // The target is looked at after blanks and one opening quote. Data, http and https
        // addresses and "#" fragments pass; anything else, as in url("img/a.png") or url(/a.png),
        // makes the answer false.
        if (StartsWithNoCase(rest, "url(")) {
            std::size_t j = 4;
            while (j < rest.size() && IsBlank(rest[j]))
                ++j;
            if (j < rest.size() && (rest[j] == '"' || rest[j] == '\''))
                ++j;
            const std::string_view target = rest.substr(j);
            if (!StartsWithNoCase(target, "data:") && !StartsWithNoCase(target, "http:")
                && !StartsWithNoCase(target, "https:") && !target.starts_with("#"))
                return false;
        }
        ++i;
    }
    return true;
}

// Writes one call whose arguments stand in the order of kApplyChanges' parameters, so the two must
// change together. With styleCount 2, the change {1, "b{}"}, no sheets and serial 5, the arguments
// read (2, [[1, "b{}"]], [], 5, []). The page's count of style elements is checked only when
// styles is not empty, and before anything is changed.
std::string LiveUpdateScript(std::size_t styleCount, const std::vector<TStyleChange> &styles,
                             const std::vector<std::string> &sheetURLs, std::uint64_t serial,
                             const std::vector<TInlineSheet> &inlineSheets)
{
    std::string script = "(";
    script += kApplyChanges;
    script += ")(" + std::to_string(styleCount) + ", [";
    for (std::size_t i = 0; i < styles.size(); ++i) {
        script += i ? ", [" : "[";
        script += std::to_string(styles[i].Index) + ", " + JavaScriptString(styles[i].Text) + "]";
    }
    script += "], [";
    for (std::size_t i = 0; i < sheetURLs.size(); ++i) {
        script += i ? ", " : "";
        script += JavaScriptString(sheetURLs[i]);
    }
    // The page puts serial into the query of each link copy's address. Its comparison of addresses
    // leaves the query out, so a copy is still found as the same sheet at the next update.
    script += "], " + std::to_string(serial) + ", [";
    for (std::size_t i = 0; i < inlineSheets.size(); ++i) {
        const TInlineSheet &sheet = inlineSheets[i];
        script += i ? ", [" : "[";
        // The page's function reads these four by position: URL, fresh, number of parts, changed
        // parts. The number is the sheet's full count of parts, not the length of the list after
        // it; when Fresh is false, the page compares it with the parts it holds.
        script += JavaScriptString(sheet.URL) + (sheet.Fresh ? ", true, " : ", false, ") + std::to_string(sheet.PartCount)
                  + ", [";
        for (std::size_t k = 0; k < sheet.Parts.size(); ++k) {
            script += k ? ", [" : "[";
            script += std::to_string(sheet.Parts[k].Index) + ", " + JavaScriptString(sheet.Parts[k].Text) + "]";
        }
        script += "]]";
    }
    script += "]);";
    return script;
}

// The body of this template stands here, ahead of LoadedFile and Scope, which use it; a use from
// another source file would need it in the header.
template <typename TVisit>
void TLiveFiles::ForEachFileItem(TVisit visit) const
{
    // Files hang under folders, documents and sheets (imports); rules hold none.
    TProjectTree::Walk(m_tree.Root(), [&](TCSSNode *node) {
        if (!InSet(FileAndFolderKinds, node->Data.Kind))
            return false;
        if (node->Data.Kind != nkDirectory)
            visit(node);
        return true;
    });
}

// A file can hang in the tree more than once, for instance as an import of several sheets, so the
// whole tree is looked through. path must be in the form ExpandPath gives, as it is compared with
// expanded item paths.
TCSSNode *TLiveFiles::LoadedFile(const std::string &path) const
{
    TCSSNode *found = nullptr;
    ForEachFileItem([&](TCSSNode *item) {
        if (!item->ContentLoaded() || ExpandPath(ItemPath(item)) != path)
            return;
        // The first loaded item is kept until a modified one turns up, and the first modified one
        // then stays: of clean, modified, modified the second wins.
        if (!found || (item->Data.Status == fsModified && found->Data.Status != fsModified))
            found = item;
    });
    return found;
}

std::optional<std::string> TLiveFiles::CurrentText(const std::string &path) const
{
    TCSSNode *item = LoadedFile(path);
    if (!item)
        return std::nullopt;
    std::string error;
    std::optional<std::string> text = m_files.DocumentText(item, error);
    // Any failure, in building the text or in encoding it for the item's encoding, gives none
    // instead of a text that saving could not write.
    if (!text || !error.empty() || !EncodeText(*text, item->Data.Encoding, path).empty())
        return std::nullopt;
    return text;
}

// Files takes in items whose content is not loaded too, unlike LoadedFile, since a page may ask
// for them as well. Paths that are not absolute are left out on both sides. The expanded form
// matters: PreviewTargetOf looks a requested path up in the set by exact text.
TPreviewScope TLiveFiles::Scope(const std::vector<std::string> &documentPaths) const
{
    TPreviewScope scope;
    for (const std::string &path : documentPaths)
        if (IsAbsolutePath(path))
            scope.Folders.push_back(FolderPart(ExpandPath(path)));
    ForEachFileItem([&](TCSSNode *item) {
        if (const std::string path = ItemPath(item); IsAbsolutePath(path))
            scope.Files.insert(ExpandPath(path));
    });
    return scope;
}

std::optional<TDocumentStyles> TLiveFiles::DocumentStyles(TCSSNode *document) const
{
    if (!document || !InSet(DocumentKinds, document->Data.Kind) || !document->ContentLoaded())
        return std::nullopt;
    std::string error;
    const std::optional<std::string> text = m_files.DocumentText(document, error);
    if (!text || !error.empty())
        return std::nullopt;
    // XML and SVG documents are laid out as XML as a whole. For the other kinds ReadsAsXML decides
    // only how the style texts are read, so it is not asked for the first two.
    const bool xmlDocument = document->Data.Kind == nkXMLFile || document->Data.Kind == nkSVGFile;
    return SplitDocumentStyles(*text, xmlDocument, !xmlDocument && ReadsAsXML(document));
}

} // namespace vemora
