#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/model/projecttree.h"
#include "core/model/spacedata.h"
#include "core/themes/spacehost.h"
#include "core/themes/themespace.h"

namespace vemora {

class TIconCache;

// Counts the changes of a tree that its observers hear of, so that work derived from the
// tree (a harvest, a document theme) is done again only when the tree changed since.
template <typename TData>
class TChangeCount : private ITreeObserver<TData>
{
public:
    explicit TChangeCount(TTree<TData> &tree) : m_tree(tree) { m_tree.AddObserver(this); }
    ~TChangeCount() override { m_tree.RemoveObserver(this); }
    TChangeCount(const TChangeCount &) = delete;
    TChangeCount &operator=(const TChangeCount &) = delete;

    std::uint64_t Count() const { return m_count; }

private:
    using TNode = TTreeNode<TData>;
    void AfterInsert(TNode *, std::uint32_t, std::uint32_t) override { ++m_count; }
    void AfterRemove(TNode *, std::uint32_t, std::uint32_t) override { ++m_count; }
    void AfterMove(TNode *) override { ++m_count; }
    void AfterReorder(TNode *) override { ++m_count; }
    void DataChanged(TNode *) override { ++m_count; }
    void EndUpdate(bool changed) override { m_count += changed ? 1 : 0; }

    TTree<TData> &m_tree;
    std::uint64_t m_count = 0;
};

// Remembers, per style container, the change counts at which work was last done for it,
// so that moving between a sheet and its @media blocks does not redo that work each time.
class TDoneFor
{
public:
    bool IsDone(const void *key, std::uint64_t projectCount, std::uint64_t themeCount) const
    {
        const auto found = m_done.find(key);
        return found != m_done.end() && found->second == std::pair(projectCount, themeCount);
    }
    void Done(const void *key, std::uint64_t projectCount, std::uint64_t themeCount)
    {
        if (m_done.size() > 64)
            m_done.clear();
        m_done[key] = {projectCount, themeCount};
    }

private:
    std::unordered_map<const void *, std::pair<std::uint64_t, std::uint64_t>> m_done;
};

// Hashing and comparing names without regard to ASCII case, for lookups that must not
// copy the names they look for.
struct TNoCaseHash
{
    std::size_t operator()(std::string_view text) const noexcept;
};
struct TNoCaseEqual
{
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};

// The name of a style container's document theme: the file name of a file (or of an
// import's target), the text of an @media block.
std::string DocumentThemeName(const TCSSNode *style);

// The current rule, made first when there is none: an empty rule appended to the current
// style container (a new style sheet when there is none), focused. Null when no style
// sheet could be made.
TCSSNode *EnsureCurrentRule(TProjectTree &project, ISpaceHost &host);

// The icon of a theme item by the rules of its space: a top-level group by its name's
// extension, a nested group by its name, a property's value by its property and value, a
// selector as a rule of that text, an item of a colour set by its colour; -1 for none.
// A plain item of the selector space has no icon and keeps kImageNotComputed.
std::int32_t ThemeItemIcon(TThemeSpace space, const TThemeNode *node, TIconCache &icons);

// A value set whose root's name holds "color" shows swatches.
bool IsColorSet(const TThemeNode *node);

} // namespace vemora
