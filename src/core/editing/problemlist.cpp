/*
 * Keeps the style problems of each tree item current while the project is edited. Edits arrive
 * through the tree's observer calls and recheck the rule or item concerned at once; a check of the
 * whole project is set up by CheckProject and then worked off in time slices by repeated CheckFor
 * calls. Both paths go through CheckUnit, which runs the supplied check, drops complaints about
 * variables the project declares, and stores the rest per item. A change in the declared custom
 * properties restarts the project walk, since it can affect any var(). Rows and CountsPerFile only
 * read the stored result.
 */
#include "core/editing/problemlist.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace vemora {

namespace {

// Items the check is run on. Imports are added separately through IsImport, because their kind is
// that of an ordinary sheet.
constexpr TKindSet kCheckedKinds = KindSet({nkProperty, nkSelector, nkMedia, nkAtRule});
constexpr TKindSet kLoadedKinds = KindSet({nkCSSFile, nkXMLFile, nkXHTMLFile, nkHTMLFile, nkSVGFile});
// Kinds checked as one unit with everything below them; they must also be in kCheckedKinds, or
// DataChanged would ignore them.
constexpr TKindSet kRuleKinds = KindSet({nkSelector, nkMedia, nkAtRule});

// Item is not compared: Replace only compares lists that belong to the same item.
bool SameProblem(const TProblem &x, const TProblem &y)
{
    return x.Begin == y.Begin && x.End == y.End && x.Severity == y.Severity && x.Rule == y.Rule
           && x.Message == y.Message;
}

// The custom property an item declares ("--x: 1", or "@property --x { ... }"), or nothing.
std::string_view DeclaredName(const TCSSNode &item)
{
    // The returned view points into the item's own name, so it must be copied before the item can
    // change.
    const std::string_view name = item.Data.Name.View();
    if (item.Data.Kind == nkProperty)
        return name.starts_with("--") ? name : std::string_view();
    if (item.Data.Kind != nkSelector || !name.starts_with("@property"))
        return {};
    // Nine is the length of "@property". From "@property  --x " the loops leave "--x"; a rest
    // without the two dashes declares nothing.
    std::string_view rest = name.substr(9);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())))
        rest.remove_prefix(1);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back())))
        rest.remove_suffix(1);
    return rest.starts_with("--") ? rest : std::string_view();
}

bool IsCustomProperty(const TCSSNode &item) { return !DeclaredName(item).empty(); }

bool IsImport(const TCSSNode &item)
{
    return item.Data.Kind == nkCSSFile && IsImportStatement(item.Data.Name.View());
}

// The text a problem's offsets count in: the whole document for a style element.
const TSourceText *WholeText(const TCSSNode &item)
{
    // Null when the item has no source text, as for one just made. An Owner, where set, is taken
    // to be the text of the enclosing document.
    const TSourceText *text = item.Data.Source.Get();
    if (text && text->Owner)
        return static_cast<const TSourceText *>(text->Owner);
    return text;
}

} // namespace

// Matches the check's rule names exactly. Others, such as "unknown-variable", count as problems
// that do not make the browser drop the item.
bool BrowserDrops(std::string_view rule)
{
    return rule == "unknown-property" || rule == "invalid-value" || rule == "invalid-selector"
           || rule == "unknown-at-rule" || rule == "invalid-prelude";
}

// Only registers with the tree; no item is checked until the tree changes or CheckProject and
// CheckFor are called. The tree has to outlive this object, whose destructor unregisters it.
TProblemList::TProblemList(TProjectTree &tree, TCheck check) : m_tree(tree), m_check(std::move(check))
{
    m_tree.AddObserver(this);
}

TProblemList::~TProblemList() { m_tree.RemoveObserver(this); }

// The span looks into the stored list and is valid only until that item's problems are next
// replaced or removed.
std::span<const TProblem> TProblemList::Of(const TCSSNode *item) const
{
    const auto found = m_problems.find(item);
    return found == m_problems.end() ? std::span<const TProblem>() : std::span<const TProblem>(found->second);
}

// Relies on TSeverity values rising with severity. Among equals the first one stored wins, and
// null means the item has no problems.
const TProblem *TProblemList::Worst(const TCSSNode *item) const
{
    const TProblem *worst = nullptr;
    for (const TProblem &problem : Of(item))
        if (!worst || problem.Severity > worst->Severity)
            worst = &problem;
    return worst;
}

bool TProblemList::Dropped(const TCSSNode *item) const
{
    return std::ranges::any_of(Of(item), [](const TProblem &problem) { return BrowserDrops(problem.Rule); });
}

// Keeps two maps in step: m_customs holds the name each item declares, m_customNames how many
// items declare each name. A name is known as long as its count is above zero.
void TProblemList::NoteCustom(const TCSSNode *item)
{
    if (!IsCustomProperty(*item)) {
        DropCustom(item);
        return;
    }
    const std::string_view name = DeclaredName(*item);
    auto [at, added] = m_customs.try_emplace(item);
    // An unchanged name leaves the flag alone; otherwise each recheck of such an item would
    // restart the project walk through Tell.
    if (!added && at->second == name)
        return;
    // On a rename from "--a" to "--b" the old name loses one use and disappears at zero before the
    // new one is counted.
    if (!added)
        if (const auto old = m_customNames.find(at->second); old != m_customNames.end() && --old->second == 0)
            m_customNames.erase(old);
    at->second = std::string(name);
    ++m_customNames[at->second];
    m_customsChanged = true;
}

// The counted name is released before the item's entry is erased, since the entry holds the
// string. If two items declare "--x", dropping one leaves the count at 1 and the name stays known.
void TProblemList::DropCustom(const TCSSNode *item)
{
    const auto found = m_customs.find(item);
    if (found == m_customs.end())
        return;
    if (const auto name = m_customNames.find(found->second); name != m_customNames.end() && --name->second == 0)
        m_customNames.erase(name);
    m_customs.erase(found);
    m_customsChanged = true;
}

// Takes the variable's name from the message, or from the source text the problem covers if the
// message has none, and looks it up among the declared names.
bool TProblemList::DeclaredVariable(const TProblem &problem) const
{
    const auto nameIn = [](std::string_view text) {
        const std::size_t at = text.find("--");
        if (at == std::string_view::npos)
            return std::string_view();
        // The scan starts behind the two dashes, so "var(--gap, 4px)" yields "--gap". Bytes from
        // 0x80 up are accepted to keep UTF-8 names whole.
        std::size_t end = at + 2;
        while (end < text.size()
               && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-' || text[end] == '_'
                   || static_cast<unsigned char>(text[end]) >= 0x80))
            ++end;
        return text.substr(at, end - at);
    };
    std::string_view name = nameIn(problem.Message);
    // Two characters or fewer means nothing, or bare dashes, was found. The range is compared with
    // the text size before slicing.
    if (name.size() <= 2 && problem.Item)
        if (const TSourceText *text = WholeText(*problem.Item); text && problem.End <= text->Size())
            name = nameIn(text->Slice(problem.Begin, problem.End));
    return name.size() > 2 && m_customNames.contains(std::string(name));
}

// Returns true only for a real difference, which is what keeps listeners from being told about
// rechecks that found the same. Empty lists are not stored, and m_count stays the sum of all list
// sizes.
bool TProblemList::Replace(const TCSSNode *item, std::span<const TProblem> problems)
{
    const auto found = m_problems.find(item);
    if (found == m_problems.end()) {
        if (problems.empty())
            return false;
        m_count += problems.size();
        m_problems.emplace(item, std::vector<TProblem>(problems.begin(), problems.end()));
        return true;
    }
    if (std::ranges::equal(found->second, problems, SameProblem))
        return false;
    // The old size is read before the list is overwritten or erased: with 10 in total, going from
    // 3 problems to 1 gives 8.
    m_count = m_count - found->second.size() + problems.size();
    if (problems.empty())
        m_problems.erase(found);
    else
        found->second.assign(problems.begin(), problems.end());
    return true;
}

// Checks one item, with everything below it if asked, and appends to changed the items whose
// problems differ. Items without findings are visited too, since that is how their old problems
// get cleared.
void TProblemList::CheckUnit(const TCSSNode *item, bool below, std::vector<const TCSSNode *> &changed)
{
    m_scratch.clear();
    m_check(*item, below, m_scratch);
    const auto byItem = [](const TProblem &a, const TProblem &b) { return std::less<>()(a.Item, b.Item); };
    // Sorting by item lets equal_range pick out each item's share. The sort is stable, so the
    // problems of one item keep the order the check gave them.
    std::ranges::stable_sort(m_scratch, byItem);
    const auto take = [&](const TCSSNode *node) {
        // Comes before the filter, so that a name declared by this item is already known when its
        // own problems are judged.
        NoteCustom(node);
        TProblem key;
        key.Item = node;
        const auto [from, to] = std::equal_range(m_scratch.begin(), m_scratch.end(), key, byItem);
        m_kept.clear();
        // Unknown variables are kept only when no item noted so far declares the name; CheckFor
        // looks at the kept ones again at the end of the walk.
        for (auto at = from; at != to; ++at)
            if (at->Rule != "unknown-variable" || !DeclaredVariable(*at))
                m_kept.push_back(*at);
        if (Replace(node, m_kept))
            changed.push_back(node);
        return true;
    };
    // Walk covers only what lies below the item, so the item itself is taken separately.
    take(item);
    if (below)
        TProjectTree::Walk(const_cast<TCSSNode *>(item), take);
}

// Picks the smallest unit that gives a right answer after a change to one item. A declaration
// whose parent is no rule, and an import, are checked alone; other kinds are passed over.
void TProblemList::CheckAround(TCSSNode *item, std::vector<const TCSSNode *> &changed)
{
    const std::uint8_t kind = item->Data.Kind;
    if (kind == nkProperty && item->Parent() && InSet(kRuleKinds, item->Parent()->Data.Kind))
        CheckUnit(item->Parent(), true, changed); // the order of its declarations is the rule's
    else if (InSet(kRuleKinds, kind))
        CheckUnit(item, true, changed);
    else if (InSet(kCheckedKinds, kind) || IsImport(*item))
        CheckUnit(item, false, changed);
}

// The result tells the caller whether to go down into the node. It is false after a rule, because
// CheckUnit has covered its contents and descending would check them again.
bool TProblemList::Visit(TCSSNode *node, std::vector<const TCSSNode *> &changed)
{
    // A rule is checked with everything in it; a block or a file only leads to its items.
    if (InSet(kRuleKinds, node->Data.Kind)) {
        CheckUnit(node, true, changed);
        m_checked += 1 + node->ChildCount();
        return false;
    }
    if (InSet(kCheckedKinds, node->Data.Kind) || IsImport(*node))
        CheckUnit(node, false, changed);
    ++m_checked;
    return true;
}

// Covers items that came into the tree. A single declaration leads to a check of the rule around
// it; anything else is visited from the top down.
void TProblemList::CheckSubtree(TCSSNode *top, std::vector<const TCSSNode *> &changed)
{
    if (top->Data.Kind == nkProperty) {
        CheckAround(top, changed);
        return;
    }
    if (Visit(top, changed))
        TProjectTree::Walk(top, [&](TCSSNode *node) { return Visit(node, changed); });
}

void TProblemList::CheckItem(TCSSNode *item)
{
    if (!item || item->IsRoot())
        return;
    std::vector<const TCSSNode *> changed;
    CheckAround(item, changed);
    Tell(changed);
}

// Drops the problems and the declared names of an item and all below it. It walks the item's
// subtree, so it has to run while the item still exists.
void TProblemList::Forget(TCSSNode *item, std::vector<const TCSSNode *> &changed)
{
    const auto drop = [&](TCSSNode *node) {
        DropCustom(node);
        if (const auto found = m_problems.find(node); found != m_problems.end()) {
            m_count -= found->second.size();
            m_problems.erase(found);
            changed.push_back(node);
        }
        return true;
    };
    drop(item);
    TProjectTree::Walk(item, drop);
}

void TProblemList::Tell(const std::vector<const TCSSNode *> &changed, bool force)
{
    // The flag is cleared first, then the walk restarted with the present problems kept, so that
    // nothing vanishes from view until its item is checked again.
    if (m_customsChanged) {
        // Whether a var() names a declared custom property is a matter of the whole project.
        m_customsChanged = false;
        CheckProject(true);
    }
    // force serves removals, where problems went although no remaining item has changed.
    if (Changed && (force || !changed.empty()))
        Changed(changed);
}

// Prepares a walk over the whole tree and returns at once; the items are checked by later CheckFor
// calls. A walk already under way is replaced and begins again at the root.
void TProblemList::CheckProject(bool keep, bool load)
{
    // A restart in the middle of a walk that loads files keeps loading even if this call did not
    // ask for it; once that walk has finished, the setting is not inherited.
    m_loadFiles = load || (m_walking && m_loadFiles);
    if (!keep) {
        m_problems.clear();
        m_count = 0;
    }
    // Every custom property read so far is known before the first var() is met.
    m_customs.clear();
    m_customNames.clear();
    TProjectTree::Walk(m_tree.Root(), [&](TCSSNode *node) {
        if (IsCustomProperty(*node))
            NoteCustom(node);
        return true;
    });
    // Collecting the names raised the flag; left set, it would make the next Tell start the walk
    // again for nothing.
    m_customsChanged = false;
    m_walk.assign(1, TPlace{m_tree.Root(), 0});
    m_walking = true;
    m_checked = 0;
    if (Changed)
        Changed({});
}

// Works until the budget is spent and returns true while items are left, so it is meant to be
// called again until it returns false. The walk keeps its place in m_walk, a stack from the root
// down to the current parent.
bool TProblemList::CheckFor(std::chrono::steady_clock::duration budget)
{
    if (!m_walking)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    std::vector<const TCSSNode *> changed;
    std::uint32_t steps = 0;
    while (!m_walk.empty()) {
        TPlace &top = m_walk.back();
        if (top.Next >= top.Node->ChildCount()) {
            m_walk.pop_back();
            continue;
        }
        // The position moves on before the child is handled. The row callbacks rely on this: the
        // child being worked on is always at Next - 1. The reference top is not used afterwards,
        // as a push may move the stack.
        TCSSNode *child = top.Node->Child(top.Next++);
        if (InSet(kLoadedKinds, child->Data.Kind) && !child->ContentLoaded() && m_loader && m_loadFiles) {
            // While this is set, EndUpdate ignores the batch that reading the file may cause,
            // which would otherwise restart the walk for each file.
            m_loading = true;
            m_loader(child);
            m_loading = false;
        }
        // Children are counted after loading, so those just read are walked as well.
        if (Visit(child, changed) && child->ChildCount() > 0)
            m_walk.push_back(TPlace{child, 0});
        // The clock is read once in 64 items to keep it cheap. A slice can therefore overrun its
        // budget, but even a zero budget moves the walk forward.
        if ((++steps & 63) == 0 && std::chrono::steady_clock::now() >= deadline)
            break;
    }
    m_walking = !m_walk.empty();
    m_customsChanged = false; // the walk itself has just seen every custom property
    if (!m_walking) {
        // Files read during the walk may declare what a var() met before them uses.
        for (auto at = m_problems.begin(); at != m_problems.end();) {
            const std::size_t before = at->second.size();
            std::erase_if(at->second, [&](const TProblem &p) { return p.Rule == "unknown-variable" && DeclaredVariable(p); });
            m_count -= before - at->second.size();
            at = at->second.empty() ? m_problems.erase(at) : std::next(at);
        }
    }
    // The last slice reports even without changes, so a listener learns that the check is
    // complete.
    if (Changed && (!changed.empty() || !m_walking))
        Changed(changed);
    return m_walking;
}

// Keeps the walk's row numbers right when rows of a parent on the stack go away. A parent not on
// the stack needs nothing: it is either done or still to come.
void TProblemList::RowsRemoved(TCSSNode *parent, std::uint32_t first, std::uint32_t last)
{
    for (std::size_t i = 0; i < m_walk.size(); ++i) {
        TPlace &place = m_walk[i];
        if (place.Node != parent)
            continue;
        // Inside a child that goes: what is left of the walk below it goes too.
        if (i + 1 < m_walk.size() && place.Next - 1 >= first && place.Next - 1 <= last)
            m_walk.resize(i + 1);
        // With rows 2 to 3 going, a Next of 6 becomes 4, a Next of 3 becomes 2, and a Next of 2
        // stays, since row 2 will then hold the first row after the gap.
        const std::uint32_t count = last - first + 1;
        if (place.Next > last)
            place.Next -= count;
        else if (place.Next > first)
            place.Next = first;
        return;
    }
}

// A Next of 5 becomes 7 when two rows are inserted at row 2. Rows inserted at Next or later need
// no shift, as the walk will still come to them.
void TProblemList::RowsInserted(TCSSNode *parent, std::uint32_t first, std::uint32_t last)
{
    for (TPlace &place : m_walk)
        if (place.Node == parent) {
            // Items inserted where the walk has been were checked as they came.
            if (place.Next > first)
                place.Next += last - first + 1;
            return;
        }
}

void TProblemList::BeforeInsert(TCSSNode *, std::uint32_t, std::uint32_t) { }

void TProblemList::AfterInsert(TCSSNode *parent, std::uint32_t first, std::uint32_t last)
{
    // The walk is adjusted before Tell, which may replace it with a new one.
    RowsInserted(parent, first, last);
    std::vector<const TCSSNode *> changed;
    for (std::uint32_t row = first; row <= last && row < parent->ChildCount(); ++row)
        CheckSubtree(parent->Child(row), changed);
    Tell(changed);
}

// Everything that needs the items themselves happens here, before the tree lets go of them;
// telling the listener waits for AfterRemove, when the tree is consistent again.
void TProblemList::BeforeRemove(TCSSNode *parent, std::uint32_t first, std::uint32_t last)
{
    std::vector<const TCSSNode *> changed;
    for (std::uint32_t row = first; row <= last && row < parent->ChildCount(); ++row)
        Forget(parent->Child(row), changed);
    RowsRemoved(parent, first, last);
    m_removed = std::move(changed);
}

void TProblemList::AfterRemove(TCSSNode *parent, std::uint32_t, std::uint32_t)
{
    // The removed items' pointers are not handed out: only that something changed.
    std::vector<const TCSSNode *> changed;
    const bool any = !m_removed.empty();
    m_removed.clear();
    // The declarations that remain are judged anew, since a problem may have depended on one that
    // went.
    if (InSet(kRuleKinds, parent->Data.Kind))
        CheckUnit(parent, true, changed);
    Tell(changed, any);
}

void TProblemList::BeforeMove(TCSSNode *from, std::uint32_t row, TCSSNode *, std::uint32_t)
{
    RowsRemoved(from, row, row);
    // Remembered because after the move the node only knows its new parent.
    m_moveFrom = from;
}

// Treats the arrival like an insertion at the new row. A landing place ahead of the walk is simply
// visited again.
void TProblemList::AfterMove(TCSSNode *node)
{
    RowsInserted(node->Parent(), node->Row(), node->Row());
    std::vector<const TCSSNode *> changed;
    CheckSubtree(node, changed);
    // The rule left behind is checked too, but only if it is another one; a declaration moved
    // within its rule has had that rule checked by CheckSubtree.
    if (m_moveFrom && m_moveFrom != node->Parent() && InSet(kRuleKinds, m_moveFrom->Data.Kind))
        CheckUnit(m_moveFrom, true, changed);
    m_moveFrom = nullptr;
    Tell(changed);
}

// Old row numbers say nothing about the new order, so the walk through this parent starts again at
// its first child and anything deeper on the stack is dropped. Repeated checks of unchanged items
// report nothing.
void TProblemList::AfterReorder(TCSSNode *parent)
{
    for (std::size_t i = 0; i < m_walk.size(); ++i)
        if (m_walk[i].Node == parent) {
            m_walk.resize(i + 1);
            m_walk[i].Next = 0;
            break;
        }
    std::vector<const TCSSNode *> changed;
    if (InSet(kRuleKinds, parent->Data.Kind))
        CheckUnit(parent, true, changed);
    Tell(changed);
}

void TProblemList::DataChanged(TCSSNode *node)
{
    // A file's or folder's record changes with its status, which no check looks at; an
    // import is a statement of its sheet as well.
    if (!node || node->IsRoot() || !(InSet(kCheckedKinds, node->Data.Kind) || IsImport(*node)))
        return;
    std::vector<const TCSSNode *> changed;
    CheckAround(node, changed);
    Tell(changed);
}

// Handles a batch of changes as a whole, followed by a new project walk. Batches without changes,
// and those caused by loading during the walk, are left out.
void TProblemList::EndUpdate(bool changed)
{
    if (!changed || m_loading)
        return;
    // Items may have gone inside the batch without a word: only what is still in the tree
    // keeps its problems, until the check that follows comes to it.
    std::unordered_map<const TCSSNode *, std::vector<TProblem>> kept;
    std::size_t count = 0;
    // Goes from the living tree to the map, never the other way, so a key whose item is gone is
    // not dereferenced.
    if (!m_problems.empty() || !m_customs.empty())
        TProjectTree::Walk(m_tree.Root(), [&](TCSSNode *node) {
            if (const auto found = m_problems.find(node); found != m_problems.end()) {
                count += found->second.size();
                kept.emplace(node, std::move(found->second));
            }
            return true;
        });
    m_problems = std::move(kept);
    m_count = count;
    CheckProject(true);
}

// Builds a sorted list for display. Each row points at the stored problem, so the rows must be
// dropped or rebuilt when the list changes.
std::vector<TProblemRow> TProblemList::Rows(TSeverity minimum) const
{
    std::vector<TProblemRow> rows;
    // Line starts are worked out once per text and paths once per file, however many problems they
    // have.
    std::map<const TSourceText *, std::vector<std::uint32_t>> lineStarts;
    std::map<TCSSNode *, std::string> paths;
    for (const auto &[item, problems] : m_problems) {
        TCSSNode *node = const_cast<TCSSNode *>(item);
        TCSSNode *file = FindOwner(node, FileKinds);
        auto path = paths.find(file);
        if (path == paths.end())
            path = paths.emplace(file, file ? ItemPath(file) : std::string()).first;
        const TSourceText *text = WholeText(*item);
        std::vector<std::uint32_t> *starts = nullptr;
        if (text) {
            auto [at, added] = lineStarts.try_emplace(text);
            if (added) {
                const std::string_view view = text->View();
                at->second.push_back(0);
                for (std::size_t i = view.find('\n'); i != std::string_view::npos; i = view.find('\n', i + 1))
                    at->second.push_back(static_cast<std::uint32_t>(i + 1));
            }
            starts = &at->second;
        }
        for (const TProblem &problem : problems) {
            if (problem.Severity < minimum)
                continue;
            TProblemRow row{&problem, file, path->second, 0, 0};
            // A problem with both offsets at zero has no position; it keeps line and column 0 and
            // sorts ahead of the others in its file.
            if (starts && (problem.Begin > 0 || problem.End > 0)) {
                const std::uint32_t begin = std::min<std::uint32_t>(problem.Begin, text->View().size());
                const auto line = std::upper_bound(starts->begin(), starts->end(), begin) - 1;
                row.Line = static_cast<std::uint32_t>(line - starts->begin()) + 1;
                row.Column = begin - *line + 1;
            }
            rows.push_back(std::move(row));
        }
    }
    // The problems come from an unordered map, so rule and message settle ties to keep the order
    // steady between calls.
    std::ranges::sort(rows, [](const TProblemRow &a, const TProblemRow &b) {
        if (a.Path != b.Path)
            return a.Path < b.Path;
        if (a.Line != b.Line)
            return a.Line < b.Line;
        if (a.Column != b.Column)
            return a.Column < b.Column;
        if (a.Problem->Rule != b.Problem->Rule)
            return a.Problem->Rule < b.Problem->Rule;
        return a.Problem->Message < b.Problem->Message;
    });
    return rows;
}

// Lists only files that have problems. Those of items outside any file are gathered under a null
// File with an empty path.
std::vector<TFileProblemCount> TProblemList::CountsPerFile() const
{
    std::map<TCSSNode *, TFileProblemCount> counts;
    for (const auto &[item, problems] : m_problems) {
        TCSSNode *file = FindOwner(const_cast<TCSSNode *>(item), FileKinds);
        TFileProblemCount &count = counts[file];
        count.File = file;
        for (const TProblem &problem : problems)
            switch (problem.Severity) {
            case TSeverity::svError: ++count.Errors; break;
            case TSeverity::svWarning: ++count.Warnings; break;
            case TSeverity::svInfo: ++count.Infos; break;
            }
    }
    std::vector<TFileProblemCount> result;
    for (auto &[file, count] : counts) {
        count.Path = file ? ItemPath(file) : std::string();
        result.push_back(std::move(count));
    }
    // The map is ordered by pointer, which means nothing to a reader, so the result is put in path
    // order.
    std::ranges::sort(result, [](const TFileProblemCount &a, const TFileProblemCount &b) { return a.Path < b.Path; });
    return result;
}

} // namespace vemora
