#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/projecttree.h"

namespace vemora {

// Splits a shorthand declaration into its longhands where that keeps what it means to a
// browser, so that the reader keeps one item per longhand. What a shorthand is and what it
// sets is knowledge of values, which lives above the reader and is handed in.
class IShorthandSplitter
{
public:
    using TLonghands = std::vector<std::pair<std::string, std::string>>;
    virtual ~IShorthandSplitter() = default;
    // The longhand pairs in their final order, or null when the declaration stays whole.
    // The pairs stay valid until the next call.
    virtual const TLonghands *Split(std::string_view name, std::string_view value) = 0;
};

// Turns CSS text into project items. File mode appends the items of a whole style sheet
// to a container; item mode re-reads the text of one edited item into that item. Nested
// blocks (@media and the other grouping at-rules, rules nested in rules) stay nested as
// they are written. Every item keeps the text it was read from (TSourceSpan), so that the
// writer gives back the same bytes for whatever nobody changed; what a browser drops (a
// rule whose selector holds ";" or a stray "}", declarations outside any rule) is read
// into items that a browser drops as well.
class TCSSReader
{
public:
    // Makes a style sheet item for rules that have no container (text read into a folder
    // or into nothing). The default makes "style1.css" under the given node.
    using TNewStyleSheet = std::function<TCSSNode *(TCSSNode *near)>;

    explicit TCSSReader(TProjectTree &tree, IShorthandSplitter *shorthands = nullptr);

    void SetNewStyleSheet(TNewStyleSheet make) { m_newStyleSheet = std::move(make); }
    // Shorthands are split into their longhands while reading where the splitter finds it
    // keeps their meaning; without one every declaration stays as written.
    void SetShorthands(IShorthandSplitter *splitter) { m_shorthands = splitter; }

    // Reads a whole style sheet into container (null: a new style sheet). Returns the
    // innermost block still open at the end, or the container. A container without
    // children takes the text as its own source: written back unchanged, it gives the
    // same bytes.
    TCSSNode *ReadFile(TCSSNode *container, std::string_view text);
    // The same with a source made by the caller (a style element of a document, whose
    // text was decoded from XML).
    TCSSNode *ReadSource(TCSSNode *container, const TSourceRef &source);
    // Re-reads the text of one item into that item; its children must have been deleted.
    // before is what stands in front of the item in its file (its blanks), kept with it.
    void ReadItem(TCSSNode *item, std::string_view text, std::string_view before = {});
    // Reads the top-level items of a piece of a style sheet into container (a style sheet
    // without children), for a sheet read one piece at a time. Unless last, the sheet goes on
    // after the piece: reading stops before the first token that reaches the piece's end,
    // since the rest of the sheet may change it, and takes back the item still open there.
    // The items read are those a reading of the whole sheet makes from the same text.
    // Returns where the next piece must start (the text from there is read again with it);
    // the size of the text when all of it was read. The piece may be a part of a larger
    // source, from where an earlier piece said to go on up to end: the items then borrow
    // from that one source, as those of a reading of the whole do.
    std::size_t ReadPiece(TCSSNode *container, const TSourceRef &source, bool last, std::size_t from = 0,
                          std::size_t end = std::string_view::npos);

    // Off: the items keep no fingerprint of what was read, so the writer that saves takes
    // them all for changed. For text that is only ever written in the layout (format),
    // where the fingerprint costs time and serves nothing.
    void SetRemembersAsRead(bool remember) { m_remember = remember; }

    // The last rule the reader made, for callers that focus what was typed.
    TCSSNode *LastRule() const { return m_lastRule; }

private:
    struct TImpl;
    TProjectTree &m_tree;
    TNewStyleSheet m_newStyleSheet;
    IShorthandSplitter *m_shorthands = nullptr;
    TCSSNode *m_lastRule = nullptr;
    bool m_remember = true;
};

// The at-rules whose blocks hold rules and are kept as block items like "@media".
bool IsGroupingAtRule(std::string_view prelude);
// The at-rules whose blocks hold declarations and are kept as rules like "@font-face".
bool IsDeclarationAtRule(std::string_view prelude);
// The at-keyword of an at-rule text, without "@" ("media" for "@media print").
std::string_view AtKeyword(std::string_view text);
// Collapses runs of blanks to one space, leaving quoted strings and escapes as they are.
std::string CollapseSelectorBlanks(std::string_view text);
// True when CollapseSelectorBlanks would change the text (most selectors are already single-spaced).
bool NeedsBlankCollapse(std::string_view text);
// "\n" or "\r\n": how the first line of a text ends; empty when it has no line end.
std::string_view DetectLineBreak(std::string_view text);

} // namespace vemora
