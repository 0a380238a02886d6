#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/model/projecttree.h"
#include "core/model/treecopy.h"
#include "core/themes/spacecommon.h"
#include "core/themes/spacehost.h"

namespace vemora {

class TIconCache;

// The selector space: themes of selectors beside one document theme per style container
// worked in, holding the selectors harvested from it, with check marks that show which
// rules the current style container holds. Ticking a selector adds that rule (or shows it
// again), unticking hides it. Refresh recomputes the marks and never changes the project;
// Check is the user's tick and acts on the project through its items.
class TSelectorSpace
{
public:
    TSelectorSpace(TThemeTree &themes, TProjectTree &project, ISpaceHost &host, TIconCache *icons = nullptr);
    TSelectorSpace(const TSelectorSpace &) = delete;
    TSelectorSpace &operator=(const TSelectorSpace &) = delete;

    TThemeTree &Themes() { return m_themes; }
    // The items whose check mark the last refresh changed.
    const std::vector<TThemeNode *> &Changed() const { return m_changed; }

    // Makes the current style container's document theme, harvests its rules into it when
    // its content is read, and sets every check mark from its rules.
    void RefreshSelectorSpace();

    // The user sets an item's check mark. A style container is made first when there is
    // none. Setting the state an item already has runs the double-click action instead.
    // Returns the item to focus in the space afterwards.
    TThemeNode *Check(TThemeNode *item, TCheckState state);

    // Focuses every rule of the current style container named like a checked selector;
    // the last one keeps the focus.
    void DoubleClick(TThemeNode *item);

    // A rule of the project dropped on the space: its selector is recorded beside or below
    // target, unchecked.
    void RecordSelector(const TCSSNode *rule, TThemeNode *target, TDropPosition position);

    // Harvests the rules of a style container, and of its read @media blocks, into their
    // document themes (see Refresh).
    void Harvest(TCSSNode *style);

private:
    void SetCheckStates(const TCSSNode *style);
    void ReactSelector(TThemeNode *selector, TCSSNode *style);
    void Finish(bool changed);
    std::int32_t SelectorIcon(std::string_view name) const;

    TThemeTree &m_themes;
    TProjectTree &m_project;
    ISpaceHost &m_host;
    TIconCache *m_icons;
    int m_reacting = 0;
    bool m_refreshPending = false;
    bool m_projectChanged = false;

    std::vector<TThemeNode *> m_changed;
    // The names of the visible rules of the styles last shown, kept while the project is
    // unchanged.
    using TNameSet = std::unordered_set<std::string_view, TNoCaseHash, TNoCaseEqual>;
    std::unordered_map<const TCSSNode *, std::pair<std::uint64_t, TNameSet>> m_present;

    TChangeCount<TCSSData> m_projectChanges;
    TChangeCount<TSpaceData> m_themeChanges;
    TDoneFor m_harvested;
    const TCSSNode *m_markedStyle = nullptr;
    std::pair<std::uint64_t, std::uint64_t> m_markedAt{~0ull, ~0ull};
    bool m_ticked = true;
};

} // namespace vemora
