#pragma once

#include <string_view>

#include "core/model/projecttree.h"
#include "core/themes/spacecommon.h"
#include "core/themes/spacehost.h"

namespace vemora {

// The value sets: named lists of values that go into the edit bar's value field, which
// writes them into the current declaration. A value is checked when it is the value field's
// text while there is a current declaration; only values can be ticked.
class TValueSets
{
public:
    TValueSets(TThemeTree &themes, TProjectTree &project, ISpaceHost &host)
        : m_themes(themes), m_project(project), m_host(host)
    {
    }

    TThemeTree &Themes() { return m_themes; }

    // Checks every value named like the value field (with a current declaration): a value
    // below values checks them too and gives them its name and icon, and the group holding
    // them shows mixed. Groups are unchecked first; entries and plain items keep their marks.
    void RefreshValueSets(bool hasProperty, std::string_view valueText);

    // The user ticks a value: a current rule is made first when there is none, the value
    // becomes the one checked among its siblings and its name goes to the value field.
    // Anything but a value refuses (false).
    bool Check(TThemeNode *item);

private:
    TThemeTree &m_themes;
    TProjectTree &m_project;
    ISpaceHost &m_host;
};

} // namespace vemora
