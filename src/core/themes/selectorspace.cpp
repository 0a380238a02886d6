/*
 * Turns the rules of the current style container into a tree of selectors with check marks, and
 * turns ticks in that tree back into rules that are added, shown or hidden. A refresh runs in a
 * fixed order: find the document theme, harvest selectors into it, then compute the marks from the
 * visible rules. A tick goes from Check through ReactSelector to the project and ends in Finish,
 * which refreshes. While m_reacting is above zero a refresh is only noted in m_refreshPending, so
 * marks are not recomputed from a half-changed project. The change counts of both trees decide
 * whether harvest and marks are done again.
 */
#include "core/themes/selectorspace.h"

#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/base/textutils.h"
#include "core/themes/documenttheme.h"
#include "core/themes/iconcache.h"

namespace vemora {

namespace {

using TNameMap = std::unordered_map<std::string_view, TThemeNode *, TNoCaseHash, TNoCaseEqual>;

// Keeps combinators and bare numbers out of the themes: "ul > li" is cut into "ul", ">" and "li",
// and ">" fails this test.
bool HasLetterOrStar(std::string_view text)
{
    for (const char c : text)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '*')
            return true;
    return false;
}

// Accepts null and the root, so callers can pass the result of a sibling search that ran off the
// end of the list.
bool IsRule(const TCSSNode *node) { return node && !node->IsRoot() && node->Data.Kind == nkSelector; }

// The cast matters where char is signed: bytes from 128 up would be negative, pass the <= 32 test
// and cut names in the middle of a UTF-8 character.
bool IsCutChar(char c) { return static_cast<unsigned char>(c) <= 32 || c == ','; }

// One harvest into the document theme of one style container. The selectors already below
// a parent are indexed when the parent is first met, so a sheet of thousands of rules is
// not a walk over the children per selector.
class THarvest
{
public:
    THarvest(TThemeTree &tree, TThemeNode *root, std::function<std::int32_t(std::string_view)> icon)
        : m_tree(tree), m_root(root), m_icon(std::move(icon))
    {
        m_classes = Group("Classes");
        m_unions = Group("Unions");
    }
    // Closes the batch that Make opened, if there was one. Harvest relies on this happening before
    // it stores the change counts, because ending an update can raise the theme count.
    ~THarvest()
    {
        if (m_updating)
            m_tree.EndUpdate();
    }
    THarvest(const THarvest &) = delete;
    THarvest &operator=(const THarvest &) = delete;

    // A list is recorded twice over: whole below Unions, then piece by piece. "div p, .note" gives
    // one union and the pieces "div", "p" and ".note". Text without a comma yields pieces only.
    void Selector(std::string_view text)
    {
        if (text.find(',') != std::string_view::npos)
            Add(text, m_unions);
        std::size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && IsCutChar(text[i]))
                ++i;
            std::size_t j = i;
            while (j < text.size() && !IsCutChar(text[j]))
                ++j;
            if (j > i)
                Piece(text.substr(i, j - i));
            i = j;
        }
    }

private:
    // Files a piece by its element and by its class part. "div.note" adds ".note" to Classes,
    // "div" to the root and "div.note" below "div". A plain "div" has two empty parts, which add
    // nothing and leave the root as parent, so it becomes a root entry. A piece that starts with
    // "." or ":" goes to Classes alone.
    void Piece(std::string_view piece)
    {
        if (piece.front() == '.' || piece.front() == ':') {
            Add(piece, m_classes);
            return;
        }
        // A dot is looked for before a colon, wherever they stand: "a:hover" is cut into "a" and
        // ":hover", but "a:hover.on" into "a:hover" and ".on".
        std::size_t cut = piece.find('.');
        if (cut == std::string_view::npos)
            cut = piece.find(':');
        const std::string_view element = cut == std::string_view::npos ? std::string_view() : piece.substr(0, cut);
        const std::string_view compound = cut == std::string_view::npos ? std::string_view() : piece.substr(cut);
        Add(compound, m_classes);
        TThemeNode *parent = Add(element, m_root);
        Add(piece, parent);
    }

    // Reuses a group of that name in any case of letters, so repeated harvests fill the same group
    // instead of adding another.
    TThemeNode *Group(std::string_view name)
    {
        for (TThemeNode *child : m_root->Children())
            if (ItemKind(child) == tkGroup && EqualsNoCase(child->Data.Name.View(), name))
                return child;
        return Make(m_root, name, tkGroup, kImageNotComputed);
    }

    // Returns the entry of that name below parent, made only when missing, so duplicates in a
    // sheet collapse into one item. A name without a letter or star makes nothing and yields the
    // root, which Piece can then use as a parent without a null test.
    TThemeNode *Add(std::string_view name, TThemeNode *parent)
    {
        if (!HasLetterOrStar(name))
            return m_root;
        auto [place, first] = m_index.try_emplace(parent);
        TNameMap &names = place->second;
        if (first)
            for (TThemeNode *child : parent->Children())
                if (ItemKind(child) == tkEntry)
                    names.try_emplace(child->Data.Name.View(), child);
        // The slot is claimed with null first and filled after Make, so finding and adding need a
        // single lookup. The key is a view and stays valid only as long as the text it came from.
        auto [at, added] = names.try_emplace(name, nullptr);
        if (added)
            at->second = Make(parent, name, tkEntry, m_icon ? m_icon(name) : kImageNotComputed);
        return at->second;
    }

    TThemeNode *Make(TThemeNode *parent, std::string_view name, TThemeItemKind kind, std::int32_t icon)
    {
        if (!m_updating) {
            // Only a harvest that finds something new is one batch for the views.
            m_tree.BeginUpdate();
            m_updating = true;
        }
        TSpaceData data;
        data.Name = name;
        data.ImageIndex = icon;
        TThemeNode *node = m_tree.AddChild(parent, std::move(data));
        SetItemKind(node, kind);
        return node;
    }

    TThemeTree &m_tree;
    TThemeNode *m_root;
    std::function<std::int32_t(std::string_view)> m_icon;
    TThemeNode *m_classes = nullptr;
    TThemeNode *m_unions = nullptr;
    bool m_updating = false;
    // Keys are views of the selector texts being harvested or of theme names; both outlive
    // the harvest.
    std::unordered_map<const TThemeNode *, TNameMap> m_index;
};

// What the check marks below an item report up to it.
struct TReport
{
    bool Any = false;
    bool AllChecked = true;
    bool AllUnchecked = true;

    // Both flags start true and can only fall, so a mixed mark clears both. Any is what tells an
    // empty report from a uniform one.
    void Add(TCheckState state)
    {
        Any = true;
        AllChecked = AllChecked && state == TCheckState::csChecked;
        AllUnchecked = AllUnchecked && state == TCheckState::csUnchecked;
    }
    void Add(const TReport &other)
    {
        if (!other.Any)
            return;
        Any = true;
        AllChecked = AllChecked && other.AllChecked;
        AllUnchecked = AllUnchecked && other.AllUnchecked;
    }
};

} // namespace

TSelectorSpace::TSelectorSpace(TThemeTree &themes, TProjectTree &project, ISpaceHost &host, TIconCache *icons)
    : m_themes(themes), m_project(project), m_host(host), m_icons(icons), m_projectChanges(project),
      m_themeChanges(themes)
{
}

// Without a loaded icon cache the image stays marked as not computed, rather than as having no
// icon.
std::int32_t TSelectorSpace::SelectorIcon(std::string_view name) const
{
    return m_icons && m_icons->Loaded() ? m_icons->SelectorIcon(name) : kImageNotComputed;
}

// With no current style the theme and harvest steps are skipped, but the marks are still set,
// which unchecks every entry.
void TSelectorSpace::RefreshSelectorSpace()
{
    if (m_reacting > 0) {
        m_refreshPending = true;
        return;
    }
    m_refreshPending = false;
    TCSSNode *style = m_host.Context().Style;
    if (style) {
        TItemIcon itemIcon;
        if (m_icons && m_icons->Loaded())
            itemIcon = [this](const TCSSNode *item) { return ItemIcon(const_cast<TCSSNode *>(item), *m_icons); };
        DocumentThemeRoot(m_themes, style, itemIcon);
        if (style->ContentLoaded())
            Harvest(style);
    }
    SetCheckStates(style);
}

// Goes through the style and its loaded @media blocks with a work list, so blocks nested in blocks
// are reached too. Hidden rules are harvested as well; visibility only affects the marks.
void TSelectorSpace::Harvest(TCSSNode *style)
{
    if (m_harvested.IsDone(style, m_projectChanges.Count(), m_themeChanges.Count()))
        return;
    // Each read @media block inside has a document theme of its own.
    std::vector<TCSSNode *> containers{style};
    while (!containers.empty()) {
        TCSSNode *container = containers.back();
        containers.pop_back();
        TThemeNode *root = DocumentThemeRoot(m_themes, container);
        if (!root)
            continue;
        THarvest harvest(m_themes, root, [this](std::string_view name) { return SelectorIcon(name); });
        for (TCSSNode *child : container->Children()) {
            if (child->Data.Kind == nkSelector)
                harvest.Selector(child->Data.Name.View());
            else if (child->Data.Kind == nkMedia && child->ContentLoaded())
                containers.push_back(child);
        }
    }
    // The counts are read again here because the harvest itself adds theme items. Storing the
    // earlier counts would make the next refresh see its own additions as a change and harvest
    // again.
    m_harvested.Done(style, m_projectChanges.Count(), m_themeChanges.Count());
}

void TSelectorSpace::SetCheckStates(const TCSSNode *style)
{
    // The marks follow the style alone: moving among its rules changes nothing.
    if (!m_ticked && style == m_markedStyle && m_markedAt == std::pair(m_projectChanges.Count(), m_themeChanges.Count())) {
        // Nothing was set this time, so the list must be emptied or the view would handle the
        // previous refresh's changes again.
        m_changed.clear();
        return;
    }
    m_ticked = false;
    m_markedStyle = style;
    m_markedAt = {m_projectChanges.Count(), m_themeChanges.Count()};
    auto &[count, present] = m_present[style];
    // A new cache slot has count 0, which can equal the project's count before its first change.
    // The test for an empty set catches that case and fills it anyway.
    if (count != m_projectChanges.Count() || (style && present.empty())) {
        if (m_present.size() > 16) {
            // Sets of styles not shown for a while go; this one is made again below.
            std::erase_if(m_present, [style](const auto &entry) { return entry.first != style; });
        }
        auto &[freshCount, fresh] = m_present[style];
        // The names are views into the rules' own data, so the set must not be used once the
        // project count has moved on. Only visible direct children count; rules inside an @media
        // block belong to that block's marks.
        fresh.clear();
        if (style)
            for (const TCSSNode *child : style->Children())
                if (child->Visible() && child->Data.Kind == nkSelector)
                    fresh.insert(child->Data.Name.View());
        freshCount = m_projectChanges.Count();
    }
    const TNameSet &names = m_present[style].second;
    m_changed.clear();
    auto set = [this](TThemeNode *node, TCheckState state) {
        if (node->CheckState() != state) {
            node->SetCheckState(state);
            m_changed.push_back(node);
        }
    };

    // One level of a depth-first walk that handles a node after its children, since a group's mark
    // depends on everything below it. Below gathers the reports of the children finished so far.
    struct TFrame
    {
        TThemeNode *Node;
        std::uint32_t Next;
        TReport Below;
    };
    std::vector<TFrame> stack;
    stack.push_back({m_themes.Root(), 0, {}});
    while (!stack.empty()) {
        TFrame &frame = stack.back();
        if (frame.Next < frame.Node->ChildCount()) {
            // Next is advanced before the push below, because growing the vector can invalidate
            // the frame reference.
            TThemeNode *child = frame.Node->Child(frame.Next++);
            if (ItemKind(child) == tkEntry)
                set(child, names.contains(child->Data.Name.View()) ? TCheckState::csChecked
                                                                       : TCheckState::csUnchecked);
            stack.push_back({child, 0, {}});
            continue;
        }
        TThemeNode *node = frame.Node;
        TReport report = frame.Below;
        stack.pop_back();
        if (stack.empty())
            break;
        // A group with one checked and one unchecked entry has both flags false and becomes mixed.
        // A group with nothing below it keeps the mark it had.
        if (ItemKind(node) == tkGroup && report.Any) {
            set(node, report.AllUnchecked ? TCheckState::csUnchecked
                      : report.AllChecked ? TCheckState::csChecked
                                          : TCheckState::csMixed);
        }
        // The node's own mark joins those below it, so an unchecked "div" above a checked
        // "div.note" makes the group around them mixed.
        report.Add(node->CheckState());
        stack.back().Below.Add(report);
    }
}

// Only groups and entries react; for null, the root, plain items and values the result is null and
// nothing is touched. Nested calls share m_projectChanged, and only the outermost one resets it
// and finishes.
TThemeNode *TSelectorSpace::Check(TThemeNode *item, TCheckState state)
{
    if (!item || item->IsRoot() || ItemKind(item) == tkPlain || ItemKind(item) == tkValue)
        return nullptr;
    ++m_reacting;
    const bool outer = m_reacting == 1;
    if (outer)
        m_projectChanged = false;
    m_ticked = true; // a tick sets marks by itself; the next refresh sets them all again
    TCSSNode *style = m_host.Context().Style;
    if (!style)
        style = m_host.EnsureCurrentStyle();
    if (style)
        m_host.ExpandItem(style);
    if (item->CheckState() == state) {
        // The count must drop before the action and the pending refresh, or RefreshSelectorSpace
        // would merely put itself off again.
        --m_reacting;
        DoubleClick(item);
        if (outer && m_refreshPending)
            RefreshSelectorSpace();
        return item;
    }
    item->SetCheckState(state);
    if (ItemKind(item) == tkGroup) {
        // Everything below takes the state in document order, and each selector acts on
        // its rules.
        struct TFrame
        {
            TThemeNode *Node;
            std::uint32_t Next;
        };
        std::vector<TFrame> stack{{item, 0}};
        while (!stack.empty()) {
            TFrame &frame = stack.back();
            if (frame.Next >= frame.Node->ChildCount()) {
                stack.pop_back();
                continue;
            }
            TThemeNode *child = frame.Node->Child(frame.Next++);
            const TThemeItemKind kind = ItemKind(child);
            // An item already in the wanted state does not react, but its children are still
            // visited, since they may differ from it.
            if (child->CheckState() != state) {
                child->SetCheckState(state);
                if (kind == tkEntry)
                    ReactSelector(child, style);
            }
            if (kind == tkGroup || kind == tkEntry)
                stack.push_back({child, 0});
        }
        m_projectChanged = true;
    } else {
        ReactSelector(item, style);
    }
    --m_reacting;
    if (outer)
        Finish(m_projectChanged);
    return item;
}

// Acts on the mark the selector has now, so Check must set the mark before calling. Names are
// compared without regard to case, and only direct children of the style are touched.
void TSelectorSpace::ReactSelector(TThemeNode *selector, TCSSNode *style)
{
    if (!style)
        return;
    const std::string_view name = selector->Data.Name.View();
    if (selector->CheckState() != TCheckState::csChecked) {
        // Matches are gathered before the first is hidden, so the child list is not being walked
        // while the host and the project's observers are called.
        std::vector<TCSSNode *> rules;
        for (TCSSNode *child : style->Children())
            if (IsRule(child) && child->Visible() && EqualsNoCase(child->Data.Name.View(), name))
                rules.push_back(child);
        for (TCSSNode *rule : rules) {
            // The focus goes to a rule beside it that stays in sight, else to the container.
            TCSSNode *next = rule->NextSibling();
            while (next && !next->Visible())
                next = next->NextSibling();
            TCSSNode *previous = rule->PrevSibling();
            while (previous && !previous->Visible())
                previous = previous->PrevSibling();
            // The focus moves before the rule is hidden. With two neighbouring rules of the same
            // name, the first hands the focus to the second, which then passes it on when its own
            // turn comes.
            m_host.FocusItem(IsRule(next) ? next : IsRule(previous) ? previous : style);
            rule->SetMark(nmVisible, false);
            m_project.NotifyDataChanged(rule);
            m_projectChanged = true;
        }
        if (!rules.empty() && m_host.Context() == TFocusContext{})
            m_host.FocusItem(style);
        return;
    }
    // Hidden rules of this name come back together with their old content, and the last one gets
    // the focus. A new rule is made only when there was none to show.
    TCSSNode *shown = nullptr;
    for (TCSSNode *child : style->Children()) {
        if (IsRule(child) && !child->Visible() && EqualsNoCase(child->Data.Name.View(), name)) {
            child->SetMark(nmVisible, true);
            m_project.NotifyDataChanged(child);
            shown = child;
        }
    }
    if (shown) {
        m_host.FocusItem(shown);
        m_projectChanged = true;
        return;
    }
    // A file not read yet is read first: a rule added to an unread file would otherwise
    // be all that saving it writes.
    TCSSNode *file = FindOwner(style, FileKinds);
    if (file && !file->ContentLoaded())
        m_host.LoadContent(file);
    TCSSNode *current = m_host.Context().Selector;
    TCSSData data;
    data.Kind = nkSelector;
    data.Name = name;
    // Where the user works: after the current rule, else after the last rule, so that a
    // licence comment at the top of the sheet stays on top.
    TCSSNode *after = current && current->Parent() == style ? current : nullptr;
    for (TCSSNode *child = style->LastChild(); !after && child; child = child->PrevSibling())
        if (IsRule(child))
            after = child;
    TCSSNode *rule = after ? m_project.InsertAfter(after, std::move(data))
                           : m_project.Insert(style, style->ChildCount(), std::move(data));
    if (file)
        file->SetMark(nmContentLoaded, true);
    m_host.FocusItem(rule);
    m_projectChanged = true;
}

// The refresh comes last, so that it sees the finished project, and it also settles one put off
// during the tick. It runs even when nothing changed, because Check has already altered marks.
void TSelectorSpace::Finish(bool changed)
{
    if (changed) {
        if (TCSSNode *file = m_host.Context().File)
            m_project.MarkModified(file);
        m_host.PreviewChanged();
    }
    RefreshSelectorSpace();
}

// Does nothing for an unchecked entry or a group. Only the last match in the walk gets the focus,
// and it can lie in an @media block, although the marks look at direct children alone.
void TSelectorSpace::DoubleClick(TThemeNode *item)
{
    TCSSNode *style = m_host.Context().Style;
    if (!style || !item || item->IsRoot() || ItemKind(item) != tkEntry
        || item->CheckState() != TCheckState::csChecked)
        return;
    const std::string_view name = item->Data.Name.View();
    TCSSNode *last = nullptr;
    // Hidden rules are deleted as far as the user sees; they are not brought into focus.
    TProjectTree::Walk(style, [&](TCSSNode *child) {
        if (!child->Visible())
            return false;
        if (IsRule(child) && EqualsNoCase(child->Data.Name.View(), name))
            last = child;
        return child->Data.Kind == nkSelector || child->Data.Kind == nkMedia;
    });
    if (last)
        m_host.FocusItem(last);
}

// An unsuitable rule or drop place records nothing, yet the refresh still runs. It sets the new
// entry's mark like the others, so a selector the current style visibly holds shows up checked.
void TSelectorSpace::RecordSelector(const TCSSNode *rule, TThemeNode *target, TDropPosition position)
{
    TThemeNode *parent = nullptr;
    std::uint32_t row = 0;
    if (IsRule(rule) && DropPlace(target, position, parent, row)) {
        TSpaceData data;
        data.Name = rule->Data.Name.View();
        TThemeNode *node = m_themes.Insert(parent, row, std::move(data));
        SetItemKind(node, tkEntry);
    }
    RefreshSelectorSpace();
}

} // namespace vemora
