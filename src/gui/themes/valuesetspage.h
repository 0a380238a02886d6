#pragma once

#include "core/themes/valuesets.h"
#include "gui/themes/spacepage.h"

namespace vemora {

class TValuesCommands;

// The "Sets" page: the value sets `ValueTree`, read the first time the page is shown. Its
// check marks follow the edit bar's value field; ticking a value puts it there.
class TValueSetsPage : public TSpacePage
{
    Q_OBJECT

public:
    TValueSetsPage(TThemeTree &themes, TProjectTree &project, ISpaceHost &host, TIconList &icons,
                   TValuesCommands &values, QWidget *parent = nullptr);

    bool Loaded() const { return m_loaded; }
    // The value field's text and whether there is a current declaration to hold it.
    void SetValueField(bool hasProperty, const QString &text);
    // RefreshValueSets: only while the page is shown.
    void Refresh() override;
    // Moves to the next checked value.
    void Find(bool fromStart, bool next, bool giveFocus);

Q_SIGNALS:
    // An item was renamed: the property space shows the sets' values too.
    void Edited();

protected:
    TSpaceMenuState MenuState() const override;
    void showEvent(QShowEvent *event) override;
    void AfterEdit() override { Q_EMIT Edited(); }
    void AfterTreeDrop() override { Refresh(); }

private:
    void CreateMenu(TValuesCommands &values);
    void UpdateMenu();

    TValueSets m_sets;
    bool m_loaded = false;
    bool m_hasProperty = false;
    std::string m_value;
};

} // namespace vemora
