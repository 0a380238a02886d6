#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/model/projecttree.h"
#include "core/model/treecopy.h"
#include "core/themes/spacecommon.h"
#include "core/themes/spacehost.h"

namespace vemora {

// The property space: themes of properties with their values beside one document theme
// per style sheet worked in, and with check marks that show what the current rule holds.
// Ticking an entry adds the declaration to the current rule (or shows it again), unticking
// hides every declaration of that name, choosing a value sets it. Check marks are a view
// of the project: Refresh recomputes them and never changes the project; Check is the
// user's tick and acts on the project through its items.
class TPropertySpace
{
public:
    TPropertySpace(TThemeTree &themes, TProjectTree &project, ISpaceHost &host);
    TPropertySpace(const TPropertySpace &) = delete;
    TPropertySpace &operator=(const TPropertySpace &) = delete;

    TThemeTree &Themes() { return m_themes; }
    // The items whose check mark or name the last refresh changed; all of them may have
    // changed when AllChanged is set.
    const std::vector<TThemeNode *> &Changed() const { return m_changed; }
    bool AllChanged() const { return m_allChanged; }

    // Records the current style's declarations in its document theme and sets every check
    // mark from the current rule. Asked for while a tick is being handled, it runs once at
    // the end of that.
    void RefreshPropertySpace();

    // The user sets an item's check mark. A current rule is made first when there is none;
    // then a group passes the state on to what is below it, an entry adds, shows or hides
    // its declaration, a value sets the declaration's value. Returns the item to focus in
    // the space afterwards.
    TThemeNode *Check(TThemeNode *item, TCheckState state);

    // Focuses every declaration of the current rule named like the item (for a value, its
    // property); the last one found keeps the focus. When the rule has none, an entry or a
    // value is ticked instead, which adds it; the item to focus in the space is returned
    // then. Groups are the view's to open.
    TThemeNode *DoubleClick(TThemeNode *item);

    // A declaration of the project dropped on the space: recorded as an entry with its value
    // beside or below target. Returns the item to focus, or null.
    TThemeNode *RecordDeclaration(const TCSSNode *declaration, TThemeNode *target, TDropPosition position);

private:
    // The groups and entries of the space in document order, each with the item its marks
    // report to (the nearest group or entry above it), and the value an entry's values
    // were last set from. Made again when the space changes, so that a refresh looks at a
    // thousand items rather than every value of every set.
    struct TIndexItem
    {
        TThemeNode *Node;
        std::int32_t ReportTo;
        bool ValueKnown;
        std::string Value;
        std::uint64_t Pass; // the refresh that checked it last
    };
    void BuildIndex();
    void RecordDocument(TCSSNode *style);
    void SetCheckStates(const TCSSNode *rule);
    void SetState(TThemeNode *node, TCheckState state);
    void ForgetValues();
    void React(TThemeNode *item);
    void ReactGroup(TThemeNode *group);
    bool ReactEntry(TThemeNode *entry, TCSSNode *rule);
    bool ReactValue(TThemeNode *value, TCSSNode *rule);
    void CheckValue(TThemeNode *value);
    void Finish(bool changed);
    void RecordValue(TThemeNode *entry, std::string_view value, TThemeNode *&focus);

    TThemeTree &m_themes;
    TProjectTree &m_project;
    ISpaceHost &m_host;
    int m_reacting = 0;
    bool m_refreshPending = false;
    bool m_projectChanged = false;

    // The document theme is recorded again only when the project, the space or the style
    // changed since the last time.
    TChangeCount<TCSSData> m_projectChanges;
    TChangeCount<TSpaceData> m_themeChanges;
    TDoneFor m_recorded;

    std::vector<TIndexItem> m_index;
    std::unordered_map<std::string_view, std::vector<std::uint32_t>, TNoCaseHash, TNoCaseEqual> m_entriesByName;
    std::vector<std::uint32_t> m_checked; // entries the last refresh checked
    bool m_allEntries = true;           // the next refresh goes through every entry
    std::uint64_t m_pass = 0;
    std::uint64_t m_indexedThemes = ~0ull;
    std::vector<TThemeNode *> m_changed;
    bool m_allChanged = true;
};

} // namespace vemora
