#pragma once

#include <QTreeView>

#include "core/themes/themespace.h"
#include "gui/editing/treedrop.h"
#include "gui/model/treecolors.h"

namespace vemora {

class TIconList;
class TSpaceTreeDelegate;
class TThemeTreeModel;

// The window's item keys, which act in the space tree while it has the keyboard focus:
// Enter and F2 edit, Alt+Insert adds, Alt+Delete deletes the content (or the item when it has
// none), Alt+Up/Down move, Ctrl+Num +/- expand and collapse.
enum class TSpaceKey : std::uint8_t { skEdit, skQuickAdd, skQuickDelete, skMoveUp, skMoveDown, skExpand, skCollapse };

// The view of one knowledge tree (selector space, property space, value sets). It keeps
// the focused item as a node the tree clears when it goes, restores expansion and focus
// after a batch, and reports what the user does: ticks, edits, the popup menu (below the
// focused item), Ctrl + right click (the item's icon file), double clicks and drops. What
// any of it means is the page's business.
class TSpaceTree : public QTreeView
{
    Q_OBJECT

public:
    TSpaceTree(TThemeTree &tree, TThemeSpace space, TIconList &icons, QWidget *parent = nullptr);
    ~TSpaceTree() override;

    TThemeTreeModel &Model() const { return *m_model; }
    TThemeSpace Space() const { return m_space; }
    TThemeNode *FocusedNode() const { return m_focused; }
    // Focuses and selects a node (null: none) and scrolls to it.
    void FocusNode(TThemeNode *node);
    void EditNode(TThemeNode *node);
    void FullExpand(TThemeNode *node);
    void FullCollapse();
    // Repaints the check marks after a refresh: all of them, or the items named.
    void RefreshChecks();
    void RefreshChecks(const std::vector<TThemeNode *> &changed);
    TTreeLook &Look() { return m_look; }
    void ApplyLook();
    TTreeDrop &Drops() { return m_drops; }
    // The dragged item's drag source name.
    TDragSource DragSource() const;

Q_SIGNALS:
    void FocusedChanged(TThemeNode *node);
    void CheckRequested(TThemeNode *node, TCheckState state);
    void NameEdited(TThemeNode *node, const QString &text);
    void MenuRequested(const QPoint &globalPos);
    void IconFileRequested(TThemeNode *node);
    void NodeDoubleClicked(TThemeNode *node);
    void KeyCommand(TSpaceKey key);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void RestoreAfterBatch();

    TThemeTree &m_tree;
    TThemeSpace m_space;
    TThemeTreeModel *m_model;
    TSpaceTreeDelegate *m_delegate;
    TTreeLook m_look;
    TTreeDrop m_drops;
    TThemeNode *m_focused = nullptr;
    bool m_restoring = false;
};

} // namespace vemora
