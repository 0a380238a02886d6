#pragma once

#include <optional>

#include "core/themes/selectorspace.h"
#include "gui/themes/spacepage.h"

namespace vemora {

// The "Selectors" page: the selector space `SelectorTree`, its popup menu `SelectorMenu` and
// its commands. Its check marks show which rules the current style holds; ticking adds or
// hides them.
class TSelectorPage : public TSpacePage
{
    Q_OBJECT

public:
    TSelectorPage(TThemeTree &themes, TProjectTree &project, ISpaceHost &host, TIconList &icons,
                  QWidget *parent = nullptr);

    TSelectorSpace &Space() { return m_selectorSpace; }
    void Refresh() override;
    // Finds the focused project item's selector in the space. Returns the text searched
    // for, or nothing when the focused item gives none.
    std::optional<QString> Find(bool fromStart, bool next, bool giveFocus);
    // A quick toolbar button: the selector of that name found after the first top-level
    // item gets the mark, which acts on the style. False when there is no such selector.
    bool CheckByName(std::string_view name, bool checked);

protected:
    TSpaceMenuState MenuState() const override;
    void showEvent(QShowEvent *event) override;
    void RecordProjectItem(TThemeNode *target, TDropPosition position) override;

private:
    void CreateMenu();
    void UpdateMenu();
    void PasteSelectors();

    TSelectorSpace m_selectorSpace;
};

} // namespace vemora
