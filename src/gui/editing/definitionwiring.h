#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

#include "core/model/projecttree.h"
#include "gui/app/actions.h"

class QListWidget;
class QMenu;

namespace vemora {

class TCSSTree;
class TCodeEditor;

// The declarations that use a custom property, listed; a click on one focuses its item.
// The list is taken when the dialog opens: an item deleted since is no longer focused.
class TUsesDialog : public QDialog
{
    Q_OBJECT

public:
    TUsesDialog(TProjectTree &tree, TCSSTree &cssTree, QWidget *parent = nullptr);

    // Lists the uses of name in the project.
    void Show(const QString &name);
    QListWidget *List() const { return m_list; }

private:
    void Activate(int row);

    TProjectTree &m_tree;
    TCSSTree &m_cssTree;
    QListWidget *m_list;
    std::string m_name;
    std::vector<TCSSNode *> m_uses;
};

// "Go to Definition" and "Find Uses" of custom properties: in the tree's context menu for
// the focused declaration, and Ctrl+click on a "--name" in the code view.
class TDefinitionWiring : public QObject
{
    Q_OBJECT

public:
    TDefinitionWiring(TProjectTree &tree, TCSSTree &cssTree, TCodeEditor &editor, QMenu &contextMenu,
                      TActionList &actions, QWidget *window);

    // The custom property the focused item is about: the one it declares, else the first
    // its value reads; empty when none.
    std::string FocusedName(bool declaredFirst) const;
    // Focuses the declaration of name that applies from the focused item; false when the
    // project declares none.
    bool GoToDefinition(const std::string &name);
    TUsesDialog *UsesDialog() const { return m_uses; }

Q_SIGNALS:
    void StatusMessage(const QString &text);

private:
    void UpdateActions();

    TProjectTree &m_tree;
    TCSSTree &m_cssTree;
    QAction *m_goTo;
    QAction *m_findUses;
    QPointer<TUsesDialog> m_uses;
};

} // namespace vemora
