#pragma once

#include <QTreeView>

#include "core/model/projecttree.h"
#include "gui/editing/treedrop.h"
#include "gui/model/csstreedelegate.h"
#include "gui/model/treecolors.h"

namespace vemora {

class TCSSTreeModel;
class TCSSTreeDelegate;
class TIconList;

// Where the pointer is over an item: its label, its icon, its expand button, or nowhere.
enum class THitPart { hpNowhere, hpLabel, hpIcon, hpButton };

// The project tree view. It remembers the focused item as a node (a pointer the tree
// clears when the node goes), so that after a batch of changes resets the model the focus,
// the expanded branches and the hidden rows come back as they were.
class TCSSTree : public QTreeView
{
    Q_OBJECT

public:
    TCSSTree(TCSSTreeModel &model, TIconList &icons, QWidget *parent = nullptr);
    ~TCSSTree() override;

    TCSSTreeModel &Model() const { return m_model; }
    TCSSNode *FocusedNode() const { return m_focused; }
    // Focuses and selects a node (null clears the focus) and scrolls to it.
    void FocusNode(TCSSNode *node);
    void ExpandNode(TCSSNode *node);
    void FullExpand(TCSSNode *node);
    void FullCollapse();
    // Re-reads the hidden mark of a node's row.
    void UpdateHidden(TCSSNode *node);
    // Repaints a node, computing its icon again.
    void RefreshNode(TCSSNode *node, bool iconToo = true);
    THitPart HitTest(const QPoint &pos, TCSSNode **node) const;
    TTreeLook &Look() { return m_look; }
    // Applies the colours, font and metrics of the look.
    void ApplyLook();
    // Drags from and drops on the tree; what a drop does is decided by whoever sets it up.
    TTreeDrop &Drops() { return m_drops; }
    // Where the items' problem marks come from; the view repaints when told.
    void SetMarks(std::function<TItemMark(const TCSSNode *)> marks);

Q_SIGNALS:
    void FocusedChanged(TCSSNode *node);
    void RightClicked(const QPoint &pos, THitPart part, TCSSNode *node);
    void LabelDoubleClicked(TCSSNode *node);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override { m_drops.DragEnter(event); }
    void dragMoveEvent(QDragMoveEvent *event) override { m_drops.DragMove(event); }
    void dragLeaveEvent(QDragLeaveEvent *) override { m_drops.DragLeave(); }
    void dropEvent(QDropEvent *event) override { m_drops.Drop(event); }
    void paintEvent(QPaintEvent *event) override;

private:
    void RestoreAfterBatch();
    void HideInvisibleChildren(TCSSNode *parent);
    void OnExpanded(const QModelIndex &index);
    void OnCollapsed(const QModelIndex &index);

    TCSSTreeModel &m_model;
    TCSSTreeDelegate *m_delegate;
    TTreeLook m_look;
    TTreeDrop m_drops;
    TCSSNode *m_focused = nullptr;
    bool m_restoring = false;
};

} // namespace vemora
