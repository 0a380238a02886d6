#pragma once

#include <cstdint>
#include <string>

#include "core/editing/treecopy.h"
#include "core/model/projecttree.h"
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

    // Records the current style's declarations in its document theme and sets every check
    // mark from the current rule. Asked for while a tick is being handled, it runs once at
    // the end of that.
    void Refresh();

    // The user sets an item's check mark. A current rule is made first when there is none;
    // then a group passes the state on to what is below it, an entry adds, shows or hides
    // its declaration, a value sets the declaration's value. Returns the item to focus in
    // the space afterwards.
    TThemeNode *Check(TThemeNode *item, TCheckState state);

    // Focuses every declaration of the current rule named like the item (for a value, its
    // property); the last one found keeps the focus.
    void DoubleClick(TThemeNode *item);

    // A declaration of the project dropped on the space: recorded as an entry with its value
    // beside or below target. Returns the item to focus, or null.
    TThemeNode *RecordDeclaration(const TCSSNode *declaration, TThemeNode *target, TDropPosition position);

private:
    void RecordDocument(TCSSNode *style);
    void SetCheckStates(const TCSSNode *rule);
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
    const TCSSNode *m_recordedStyle = nullptr;
    std::uint64_t m_recordedProject = ~0ull;
    std::uint64_t m_recordedThemes = ~0ull;
};

} // namespace vemora
