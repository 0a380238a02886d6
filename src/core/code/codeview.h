#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/rereaditem.h"
#include "core/model/projecttree.h"

namespace vemora {

class IShorthandSplitter;
class TProjectFiles;

// The languages the code view colours a text in.
enum class TCodeLanguage : std::uint8_t { clCSS = 0, clHTML = 1, clXML = 2, clJavaScript = 3 };

// What the code view shows for the focused item.
struct TCodeViewContent
{
    std::string Text;
    TCodeLanguage Language = TCodeLanguage::clCSS;
    bool KeepLanguage = false;    // a file of another kind leaves the language as it was
    bool DeclarationBlock = false; // a property: lines start inside a declaration block
    std::string Error;             // the file behind an XML document could not be read
};

// The text of an item as the code view shows it: a file as it would be saved, a property,
// rule, block or comment as its item text, nothing for folders, other files and at-rules.
// xmlText, when given, is the text an XML or SVG document is rebuilt from instead of its
// file (the code view's own text while it holds unsaved edits of that document).
TCodeViewContent CodeViewContent(TCSSNode *focused, TProjectFiles &files,
                                 std::optional<std::string_view> xmlText = std::nullopt);

// The text of an item with every item below it in the layout ("Format"): a style sheet,
// the style elements of a document (the rest of it as it stands), or one item. Nothing for
// items that have no text of their own.
std::optional<std::string> FormattedText(TCSSNode *item, TProjectFiles &files);

// One edit of a style sheet's text in the code view, which replaced the old text's bytes
// from start to oldEnd by text's bytes from start to newEnd: only the top-level items it
// touched are read again, so a keystroke in a large sheet costs what those items cost. The
// items must be as they were read from the old text. Text left open by the edit (a "{", a
// string, a comment, declarations outside rules) takes in the items after it, up to a few;
// false when it reaches further, or the edit touches the file's first bytes or an import
// with its sheet read: nothing is changed then, and the caller reads the whole text again.
// Shorthands are split as reading the file split them (the project files' splitter).
bool ReReadEdit(TProjectTree &tree, TCSSNode *file, std::string_view text, std::size_t start, std::size_t oldEnd,
                std::size_t newEnd, IShorthandSplitter *shorthands);
// Whether a style sheet's items are as reading text gives them, so that ReReadEdit may work
// from them: the sheet was read from this very text and nothing was changed since.
bool ItemsInStepWith(const TCSSNode *file, std::string_view text);

// What typing into a view that shows no item made.
struct TTypedText
{
    TCSSNode *Focus = nullptr;  // the item to focus: the rule typed, else the style sheet
    TCSSNode *Expand = nullptr; // the block the reader ended in
    std::size_t CaretColumn = 0; // 0-based, on the first line
    std::string Error;
};

// Text typed while nothing or a folder is focused goes into the current style (a new style
// sheet when there is none). A text without "{" is a selector being typed: it becomes an
// empty rule, which is then focused with the caret kept behind its name. A text of blanks
// only makes nothing.
TTypedText ReadTypedText(TProjectFiles &files, TProjectTree &tree, TCSSNode *focused, std::string_view text);

// A place in the editor: 1-based line and column, 0-based character offset in the text.
struct TCaretPlace
{
    std::size_t Line = 1;
    std::size_t Column = 1;
    std::size_t Offset = 0;
};

// The position text of the status bar for a selection from start to end (the same place
// when nothing is selected): '5:12 150', '(3-7):12  150-154 [4]', '5:(3-8) 40-120 [80]' or
// '(3:2)-(7:5) (20-75) [55]'.
std::string PositionText(const TCaretPlace &start, const TCaretPlace &end);
// True when the selection is of the kind whose fill text is the selected text.
bool FillsWithSelection(const TCaretPlace &start, const TCaretPlace &end);

// The word around a byte of a line: the run of "-", digits and ASCII letters that holds it
// or ends just before it.
std::string_view WordAround(std::string_view line, std::size_t index);

} // namespace vemora
