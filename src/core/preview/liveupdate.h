#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/projectfiles.h"
#include "core/preview/previewscope.h"

namespace vemora {

// How an edit reaches the live document preview without loading the page again: the
// texts it compares, and the script that puts a changed style into the page. Built here,
// without a browser, so that what the page gets is tested.

// text as a JavaScript string literal in double quotes. Quotes, backslashes, control
// characters, "<", ">" and the line and paragraph separators become escapes, so that the
// literal is one line and safe in any script; every byte that is not part of valid UTF-8
// becomes U+FFFD, as a page decoding the text as UTF-8 reads it (valid says whether
// there was none).
std::string JavaScriptString(std::string_view text, bool *valid = nullptr);

// A document as its live page sees it: the CSS of each style element in text order (XML
// texts decoded, as the element's text content is), and the rest of the document with
// those texts cut out. Two versions that differ in their styles only are one page with
// other style texts; any other difference needs the page loaded again.
struct TDocumentStyles
{
    std::vector<std::string> Styles;
    std::string Rest;
};
// xmlDocument: an XML or SVG document; xmlStyles: an HTML document whose style elements
// hold XML (an .xhtml file).
TDocumentStyles SplitDocumentStyles(std::string_view text, bool xmlDocument, bool xmlStyles);

// One change the page takes in place.
struct TStyleChange
{
    std::size_t Index = 0; // among the document's style elements, or the parts of a sheet
    std::string Text;
};

// A linked sheet's text cut into parts of rulesPerPart top-level statements (rules,
// blocks, at-rules; comments and blanks go with what follows them), each ending where a
// statement ends, outside strings, comments and brackets; joined they are the text. The
// statements that must lead a sheet (@charset, @import, @namespace and @layer lists) stay
// in the first part with at least rulesPerPart statements after them.
std::vector<std::string> SheetParts(std::string_view css, std::size_t rulesPerPart);

// Whether a sheet means the same when its text stands in style elements of the page
// instead of its own file: it is valid UTF-8, and nothing in it is read against the sheet's
// own address (url(), image-set(), src() or @import with a relative reference); an @import
// or @namespace at all keeps it in its file too.
bool SheetCanStandInline(std::string_view css);

// A linked sheet put into the page in parts: the page's style elements of its parts get
// the changed parts' texts; with Fresh they are made anew (all parts given), in the place
// of the sheet's link or of the parts it had.
struct TInlineSheet
{
    std::string URL; // its preview URL
    bool Fresh = false;
    std::size_t PartCount = 0;
    std::vector<TStyleChange> Parts;
};

// The script that applies changes to a live page and evaluates to true when every one
// found its place: each changed style element gets its new text (when the page holds
// styleCount style elements, else nothing is changed), and each linked style sheet whose
// address is one of sheetURLs (preview URLs, compared without query, decoded) is replaced
// by a copy of its link that loads the sheet again; the old link goes once the copy has
// loaded, so the page never shows it unstyled, and a copy still loading is dropped for a
// newer one. serial makes each copy's address new. False (nothing of it is lost) means
// the page must be loaded again: a sheet it reached otherwise (an import), a style element
// made or removed by its scripts.
// Linked sheets that can stand inline (see SheetCanStandInline) are set as style elements
// of parts instead, so that an edit parses one part and nothing is fetched.
std::string LiveUpdateScript(std::size_t styleCount, const std::vector<TStyleChange> &styles,
                             const std::vector<std::string> &sheetURLs, std::uint64_t serial,
                             const std::vector<TInlineSheet> &inlineSheets = {});

// The project as the live preview serves it: the current text of each file the project
// holds, as saving would write it, and which files a page may read.
class TLiveFiles
{
public:
    TLiveFiles(TProjectTree &tree, TProjectFiles &files) : m_tree(tree), m_files(files) {}

    // The file item of path whose content is loaded (a modified one first); none.
    TCSSNode *LoadedFile(const std::string &path) const;
    // The bytes saving would write for the loaded item of path; none when no item holds
    // the file's content (the disk holds the current text then) or it cannot be written.
    std::optional<std::string> CurrentText(const std::string &path) const;
    // The folders of the documents and every file of the project.
    TPreviewScope Scope(const std::vector<std::string> &documentPaths) const;
    // The styles of a document item as its page sees them, from its current text; none
    // before its content is read.
    std::optional<TDocumentStyles> DocumentStyles(TCSSNode *document) const;

private:
    // Calls visit with every file item of the project (folders are only walked through).
    template <typename TVisit>
    void ForEachFileItem(TVisit visit) const;

    TProjectTree &m_tree;
    TProjectFiles &m_files;
};

} // namespace vemora
