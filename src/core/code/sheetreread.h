#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/model/projecttree.h"

namespace vemora {

class IShorthandSplitter;

// From this size on the code view reads a sheet again in slices between the keys typed.
constexpr std::size_t kSlicedReReadSize = 1u << 20;

// One edit of a text: the old text's bytes from Start to OldEnd became the new text's from
// Start to NewEnd.
struct TTextEdit
{
    std::size_t Start = 0;
    std::size_t OldEnd = 0;
    std::size_t NewEnd = 0;
};
// Two edits one after the other as one: first made the text between of size betweenSize,
// second made the last text from it. A reading of the text between that was dropped leaves
// the items as the first text gives them; the edit from there is this one.
TTextEdit CombineEdits(const TTextEdit &first, const TTextEdit &second, std::size_t betweenSize);

// A style sheet read again from a new text a slice at a time, so that a long text (a comment
// opened near the top of a large sheet) does not hold up the keys typed meanwhile. The
// slices go into a node built apart; the sheet keeps its items until Apply puts the new ones
// in their place at once. The sheet is then exactly as reading the whole text in one go
// makes it. Dropping the reading before Apply leaves the sheet as it was.
class TSheetReRead
{
public:
    // A slice is at least sliceSize bytes; one item longer than that is read whole.
    TSheetReRead(TProjectTree &tree, TCSSNode *file, std::string text, IShorthandSplitter *shorthands,
                 std::size_t sliceSize = 256u * 1024);
    ~TSheetReRead();
    TSheetReRead(const TSheetReRead &) = delete;
    TSheetReRead &operator=(const TSheetReRead &) = delete;

    // Whether a sheet can be read again this way: a style sheet of its own file, with no
    // imported sheet read below it (those stay with the whole reading of the item).
    static bool Fits(const TCSSNode *file);

    // Reads the next slice; true once the whole text is read.
    bool Step();
    bool Done() const { return m_done; }
    // Reads slices until the whole text is read or the time is spent (at least one slice);
    // true once the whole text is read.
    bool Run(std::chrono::steady_clock::duration budget);
    // Reads what is left and puts the items in the sheet's place, in one update. False when
    // the sheet went meanwhile; nothing is changed then.
    bool Apply();

    TCSSNode *File() const { return m_file; }
    std::string_view Text() const;
    // How far the reading got, in bytes of the text.
    std::size_t Position() const { return m_next; }

private:
    TProjectTree &m_tree;
    TCSSNode *m_file; // watched: null once the sheet goes
    IShorthandSplitter *m_shorthands;
    TSourceRef m_source;
    TCSSNode *m_scratch = nullptr;
    std::size_t m_size = 0;
    std::size_t m_start = 0; // after a byte order mark
    std::size_t m_next = 0;
    std::size_t m_slice;
    std::size_t m_want;
    bool m_done = false;
};

} // namespace vemora
