#pragma once

#include <optional>

#include "core/themes/propertyspace.h"
#include "gui/themes/spacepage.h"

namespace vemora {

class TValuesCommands;

// The "Properties" page: the property space `SpaceTree`, its popup menu `PropertyMenu` and
// its commands. Its check marks show what the current rule holds; ticking acts on the rule.
class TPropertyPage : public TSpacePage
{
    Q_OBJECT

public:
    TPropertyPage(TThemeTree &themes, TProjectTree &project, ISpaceHost &host, TIconList &icons,
                  TValuesCommands &values, QWidget *parent = nullptr);

    TPropertySpace &Space() { return m_propertySpace; }
    void Refresh() override;
    // Finds the focused project item in the space (Find First: fromStart; Find Next: next).
    // Returns the text searched for, or nothing when the focused item gives none.
    std::optional<QString> Find(bool fromStart, bool next, bool giveFocus);
    // A quick toolbar button: the entry (or the value of an entry) of that name found after
    // the first top-level item gets the mark, which acts on the rule. False when there is
    // no such item.
    bool CheckByName(std::string_view name, std::string_view value, bool checked);

protected:
    TSpaceMenuState MenuState() const override;
    void showEvent(QShowEvent *event) override;
    void RecordProjectItem(TThemeNode *target, TDropPosition position) override;

private:
    void CreateMenu(TValuesCommands &values);
    void UpdateMenu();
    void PasteValues();
    void SaveAsHTMLPage();

    TPropertySpace m_propertySpace;
};

} // namespace vemora
