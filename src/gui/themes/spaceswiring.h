#pragma once

#include <QObject>
#include <QString>

#include "core/model/projecttree.h"
#include "gui/app/actions.h"

class QComboBox;
class QLabel;
class QTabWidget;

namespace vemora {

class TCSSTreeDrops;
class TEditBar;
class TPropertyPage;
class TQuickToolbars;
class TSelectorPage;
class TSpaceHost;
class TUndoHistory;
class TValueSetsPage;
class TValuesCommands;

// The selector, property and value-set spaces in the window: they follow the focus, find
// the focused item, hand chosen values to the edit bar, check the quick toolbars' buttons,
// and give their focused entries to drops on the project tree. What they change shows in
// the status and the tree; their errors and their wishes for loaded content and a new focus
// context go to the window as signals.
class TSpacesWiring : public QObject
{
    Q_OBJECT

public:
    TSpacesWiring(TSpaceHost &spaceHost, TSelectorPage &selectorPage, TPropertyPage &propertyPage,
                  TValueSetsPage &setsPage, TValuesCommands &valuesCommands, TCSSTreeDrops &treeDrops,
                  TEditBar &editBar, TQuickToolbars &quick, TUndoHistory &history, QTabWidget &pages,
                  QTabWidget &valuePages, QComboBox &searchEdit, QLabel &statusPanel, TActionList &actions,
                  const TFocusContext &context, QObject *parent = nullptr);
    // The callbacks handed to the space host, the tree's drops and the quick toolbars point
    // into this wiring; they are withdrawn with it.
    ~TSpacesWiring() override;

    // The focus context changed.
    void FollowFocus();

Q_SIGNALS:
    void ContentWanted(TCSSNode *item);
    void FocusContextWanted(bool force);
    void StatusChanged();
    void ErrorReported(const QString &text);

private:
    void ConnectTreeDrops(TUndoHistory &history);
    // The text found goes to the search box.
    void FindInSpace(bool fromStart, bool next);

    TSpaceHost &m_spaceHost;
    TCSSTreeDrops &m_treeDrops;
    TSelectorPage &m_selectorPage;
    TPropertyPage &m_propertyPage;
    TValueSetsPage &m_setsPage;
    TEditBar &m_editBar;
    TQuickToolbars &m_quick;
    QTabWidget &m_pages;
    QTabWidget &m_valuePages;
    QComboBox &m_searchEdit;
    const TFocusContext &m_context;
};

} // namespace vemora
