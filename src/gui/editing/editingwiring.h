#pragma once

#include <QObject>

#include "core/editing/itemcommands.h"
#include "gui/app/actions.h"

class QMenu;
class QPoint;
class QTabWidget;
class QWidget;

namespace vemora {

class TCSSTree;
class TCodePage;
class TEditBar;
class TQuickToolbars;
class TUndoWiring;
enum class THitPart;

// The project tree's item commands, its context menu, the edit bar and the quick toolbars.
// The item commands run on the focused item, most as one undo step; their follow-up (focus,
// pages, fields), a new focus context and the status go to the window as signals. The file
// commands and the clipboard are wired elsewhere.
class TEditingWiring : public QObject
{
    Q_OBJECT

public:
    // window is the parent and the owner of the menus shown for an item's file.
    TEditingWiring(TItemCommands &commands, TCSSTree &cssTree, TEditBar &editBar, TQuickToolbars &quick,
                   TUndoWiring &undo, TCodePage &codePage, QTabWidget &pages, QMenu &addMenu, QMenu &contextMenu,
                   TActionList &actions, const TFocusContext &context, QWidget *window);
    ~TEditingWiring() override;

    // The focus context changed: the edit bar and the quick toolbars show it, and an item
    // left without a name goes.
    void FollowFocus();

Q_SIGNALS:
    void CommandDone(const TCommandOutcome &outcome);
    void FocusContextWanted(bool force);
    void StatusChanged();

private:
    void ConnectCommands();
    void ConnectEditBar();
    void RunItemCommand(TCommandOutcome (TItemCommands::*command)(TCSSNode *));
    bool TreeHasKeyboardFocus() const;
    void ShowContextMenu(const QPoint &pos, THitPart part, TCSSNode *node);

    TItemCommands &m_commands;
    TCSSTree &m_cssTree;
    TEditBar &m_editBar;
    TQuickToolbars &m_quick;
    TUndoWiring &m_undo;
    TCodePage &m_codePage;
    QTabWidget &m_pages;
    QMenu &m_addMenu;
    QMenu &m_contextMenu;
    TActionList &m_actions;
    const TFocusContext &m_context;
    QWidget *m_window;
    TCSSNode *m_left = nullptr; // watched: the item focused when the focus last changed
};

} // namespace vemora
