#include "core/code/sheetreread.h"

#include <algorithm>
#include <utility>

#include "core/text/cssreader.h"

namespace vemora {

TSheetReRead::TSheetReRead(TProjectTree &tree, TCSSNode *file, std::string text, IShorthandSplitter *shorthands,
                           std::size_t sliceSize)
    : m_tree(tree), m_file(file), m_shorthands(shorthands), m_source(TSourceRef::Make(std::move(text))),
      m_slice(std::max<std::size_t>(sliceSize, 1)), m_want(m_slice)
{
    m_tree.Watch(&m_file);
    m_size = m_source->Size();
    // A UTF-8 byte order mark is no text of the sheet, as in a reading of the whole.
    m_start = m_source->View().starts_with("\xEF\xBB\xBF") ? 3 : 0;
    m_next = m_start;
    TCSSData data;
    data.Kind = nkCSSFile;
    m_scratch = m_tree.NewScratch(std::move(data));
}

TSheetReRead::~TSheetReRead()
{
    m_tree.DeleteScratch(m_scratch);
    m_tree.Unwatch(&m_file);
}

bool TSheetReRead::Fits(const TCSSNode *file)
{
    if (!file || file->IsRoot() || file->Data.Kind != nkCSSFile || IsImportStatement(file->Data.Name.View()))
        return false;
    bool loaded = false;
    TProjectTree::Walk(const_cast<TCSSNode *>(file), [&](TCSSNode *node) {
        if (node != file && InSet(FileAndFolderKinds, node->Data.Kind) && (node->ContentLoaded() || node->ChildCount() > 0))
            loaded = true;
        return !loaded;
    });
    return !loaded;
}

std::string_view TSheetReRead::Text() const { return m_source->View(); }

bool TSheetReRead::Step()
{
    if (Done())
        return true;
    const std::size_t end = m_want >= m_size - m_next ? m_size : m_next + m_want;
    const bool last = end == m_size;
    TCSSReader reader(m_tree, m_shorthands);
    const std::size_t resume = reader.ReadPiece(m_scratch, m_source, last, m_next, end);
    if (last) {
        m_next = m_size;
        m_done = true;
        return true;
    }
    // An item longer than the slice: the next slice grows until it holds it.
    m_want = resume <= m_next ? m_want * 2 : m_slice;
    m_next = std::max(resume, m_next);
    return false;
}

bool TSheetReRead::Run(std::chrono::steady_clock::duration budget)
{
    const auto until = std::chrono::steady_clock::now() + budget;
    while (!Step())
        if (std::chrono::steady_clock::now() >= until)
            return false;
    return true;
}

bool TSheetReRead::Apply()
{
    if (!m_file)
        return false;
    while (!Step()) {
    }
    m_tree.BeginUpdate();
    m_tree.DeleteChildren(m_file);
    m_tree.MarkModified(m_file);
    m_tree.AttachChildren(m_scratch, m_file, 0);
    // The sheet's own text: what stands before its first item and after its last.
    TCSSData &data = m_file->Data;
    data.Source = m_source;
    data.Span = {0, 0, static_cast<std::uint32_t>(m_start), m_source->TailStart, static_cast<std::uint32_t>(m_size)};
    data.SourceFlags = 0;
    data.Fingerprint = 0;
    m_file->SetMark(nmContentLoaded, true);
    m_tree.EndUpdate();
    return true;
}

TTextEdit CombineEdits(const TTextEdit &first, const TTextEdit &second, std::size_t betweenSize)
{
    // What neither edit touched at the end is measured from there, the same in all three texts.
    const std::size_t tail = std::min(betweenSize - first.NewEnd, betweenSize - second.OldEnd);
    const std::size_t firstSize = betweenSize - first.NewEnd + first.OldEnd;
    const std::size_t lastSize = betweenSize - second.OldEnd + second.NewEnd;
    return {std::min(first.Start, second.Start), firstSize - tail, lastSize - tail};
}

} // namespace vemora
