#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/model/projecttree.h"
#include "core/values/problems.h"

namespace vemora {

// A problem a browser answers by dropping what it concerns (the declaration, or the whole
// rule for a selector): such an item is drawn struck through.
bool BrowserDrops(std::string_view rule);

// Where a problem stands for a reader: 1-based line and column (in bytes) of its start in
// the text of its file.
struct TProblemRow
{
    const TProblem *Problem = nullptr;
    TCSSNode *File = nullptr;
    std::string Path; // the file's path
    std::uint32_t Line = 0;
    std::uint32_t Column = 0;
};

struct TFileProblemCount
{
    TCSSNode *File = nullptr;
    std::string Path;
    std::uint32_t Errors = 0;
    std::uint32_t Warnings = 0;
    std::uint32_t Infos = 0;
};

// The problems of a project, kept per item and kept current while the tree changes: a
// changed, added or moved item is checked again at once with the rule it belongs to (an
// order among declarations can be a problem), a removed one takes its problems with it. A
// batch of changes (reading a file, pasting, undoing) does not say which items it touched,
// so after one only items still in the tree keep their problems and the whole project is
// checked again in slices (CheckFor), which a window runs while it is idle and shows as
// progress. Files whose content is not read yet are read for that check through the loader.
// Whether var(--x) names a declared custom property is decided here, against every sheet of
// the project: the check is asked about one rule at a time and cannot know. The list
// decides what to check and when; what a problem is, the check says.
class TProblemList : private ITreeObserver<TCSSData>
{
public:
    // Appends the problems of item and, with below, of every item under it (a rule with
    // its declarations, whose order the check sees).
    using TCheck = std::function<void(const TCSSNode &item, bool below, std::vector<TProblem> &out)>;
    // Reads a file's content into the tree; the list checks what it brings afterwards.
    using TLoader = std::function<void(TCSSNode *file)>;

    TProblemList(TProjectTree &tree, TCheck check);
    ~TProblemList() override;
    TProblemList(const TProblemList &) = delete;
    TProblemList &operator=(const TProblemList &) = delete;

    void SetLoader(TLoader loader) { m_loader = std::move(loader); }
    // Told after every change of the problems with the items whose problems changed (an
    // empty list: all of them may have).
    std::function<void(const std::vector<const TCSSNode *> &items)> Changed;

    // The problems of one item, in the order the check gave them.
    std::span<const TProblem> Of(const TCSSNode *item) const;
    // The most severe problem of an item, or null.
    const TProblem *Worst(const TCSSNode *item) const;
    bool Dropped(const TCSSNode *item) const;
    std::size_t Count() const noexcept { return m_count; }

    // Checks one item again now, with the declarations beside it.
    void CheckItem(TCSSNode *item);
    // Forgets every problem and queues the whole project. keep leaves the problems found
    // so far in place until their items come again (nothing was removed, only what a
    // problem depends on elsewhere changed, such as the custom properties declared). load
    // reads the files not read yet on the way; a check that follows a batch reads nothing
    // by itself, as reading changes the tree under the user's eyes.
    void CheckProject(bool keep = false, bool load = false);
    // Checks queued items until the budget is spent; true while some are left.
    bool CheckFor(std::chrono::steady_clock::duration budget);
    bool Busy() const noexcept { return m_walking; }
    // Items checked in the running whole-project check, and the project's item count.
    std::size_t Checked() const noexcept { return m_checked; }
    std::size_t Total() const noexcept { return m_tree.NodeCount(); }

    // Every problem whose severity is at least minimum: by file path, line, column, rule.
    std::vector<TProblemRow> Rows(TSeverity minimum = TSeverity::svInfo) const;
    // The counts of every file with a problem, by path.
    std::vector<TFileProblemCount> CountsPerFile() const;

private:
    void BeforeInsert(TCSSNode *parent, std::uint32_t first, std::uint32_t last) override;
    void AfterInsert(TCSSNode *parent, std::uint32_t first, std::uint32_t last) override;
    void BeforeRemove(TCSSNode *parent, std::uint32_t first, std::uint32_t last) override;
    void AfterRemove(TCSSNode *parent, std::uint32_t first, std::uint32_t last) override;
    void BeforeMove(TCSSNode *from, std::uint32_t row, TCSSNode *to, std::uint32_t toRow) override;
    void AfterMove(TCSSNode *node) override;
    void AfterReorder(TCSSNode *parent) override;
    void DataChanged(TCSSNode *node) override;
    void EndUpdate(bool changed) override;

    // Checks item (with below, its subtree too) and takes the problems of exactly those items.
    void CheckUnit(const TCSSNode *item, bool below, std::vector<const TCSSNode *> &changed);
    // Checks what an item belongs to: a declaration's rule, a rule with its declarations.
    void CheckAround(TCSSNode *item, std::vector<const TCSSNode *> &changed);
    bool Replace(const TCSSNode *item, std::span<const TProblem> problems);
    void NoteCustom(const TCSSNode *item);
    void DropCustom(const TCSSNode *item);
    // The custom property a var() problem names, when it is declared in the project.
    bool DeclaredVariable(const TProblem &problem) const;
    // One step of a walk: false when the node's children were checked with it.
    bool Visit(TCSSNode *node, std::vector<const TCSSNode *> &changed);
    // An item that came into the tree, with everything in it.
    void CheckSubtree(TCSSNode *top, std::vector<const TCSSNode *> &changed);
    void Forget(TCSSNode *item, std::vector<const TCSSNode *> &changed);
    void Tell(const std::vector<const TCSSNode *> &changed, bool force = false);
    // The walk of the whole-project check keeps its place when rows come and go.
    void RowsRemoved(TCSSNode *parent, std::uint32_t first, std::uint32_t last);
    void RowsInserted(TCSSNode *parent, std::uint32_t first, std::uint32_t last);

    struct TPlace
    {
        TCSSNode *Node;
        std::uint32_t Next;
    };

    TProjectTree &m_tree;
    TCheck m_check;
    TLoader m_loader;
    std::unordered_map<const TCSSNode *, std::vector<TProblem>> m_problems;
    std::size_t m_count = 0;
    std::vector<TProblem> m_scratch;
    std::vector<TProblem> m_kept;
    // The custom properties seen, by item: a change among them is checked project-wide.
    std::unordered_map<const TCSSNode *, std::string> m_customs;
    std::unordered_map<std::string, std::uint32_t> m_customNames;
    bool m_customsChanged = false;
    std::vector<const TCSSNode *> m_removed; // between BeforeRemove and AfterRemove
    TCSSNode *m_moveFrom = nullptr;
    std::vector<TPlace> m_walk; // the whole-project check's place
    bool m_walking = false;
    bool m_loading = false;
    bool m_loadFiles = false;
    std::size_t m_checked = 0;
};

} // namespace vemora
