/*
 * Shows the project tree and keeps two things in step with it across model resets: the focused
 * node in m_focused and the nmExpanded mark on each node. User actions reach OnExpanded,
 * OnCollapsed and currentChanged, which store the new state and emit FocusedChanged. When a batch
 * ends, RestoreAfterBatch plays the stored state back into the view, with m_restoring set so that
 * the same handlers do not take the replay for user actions. Row visibility comes from the nodes
 * too and has to be applied again whenever rows are rebuilt.
 */
#include "gui/model/csstree.h"

#include <QDrag>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "gui/model/csstreedelegate.h"
#include "gui/model/csstreemodel.h"

namespace vemora {

TCSSTree::TCSSTree(TCSSTreeModel &model, TIconList &icons, QWidget *parent)
    : QTreeView(parent), m_model(model), m_delegate(new TCSSTreeDelegate(model, icons, m_look, this)), m_drops(*this)
{
    setObjectName(QStringLiteral("CSSTree"));
    setToolTip(QString());
    setStatusTip(QStringLiteral("Project Area"));
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setModel(&m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The column is measured over the rows in view, not over a thousand rows of a long
    // sheet: a batch resets the model, and at every keystroke in the code view that
    // measuring would cost more than reading the item again.
    header()->setResizeContentsPrecision(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false); // drawn by m_drops
    // The tree sets m_focused to null when that node goes, so the pointer does not outlive it. The
    // destructor takes the address back.
    m_model.Tree().Watch(&m_focused);
    connect(&m_model, &TCSSTreeModel::BatchEnded, this, &TCSSTree::RestoreAfterBatch);
    connect(&m_model, &TCSSTreeModel::NodeChanged, this, [this](const QModelIndex &index) {
        UpdateHidden(m_model.Node(index));
    });
    // New rows start out shown in a QTreeView, so those of invisible nodes are hidden as they
    // arrive.
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent, int first, int last) {
        TCSSNode *node = m_model.Node(parent);
        for (int row = first; row <= last; ++row)
            if (TCSSNode *child = node->Child(static_cast<std::uint32_t>(row)); child && !child->Visible())
                setRowHidden(row, parent, true);
    });
    connect(this, &QTreeView::expanded, this, &TCSSTree::OnExpanded);
    connect(this, &QTreeView::collapsed, this, &TCSSTree::OnCollapsed);
    ApplyLook();
}

TCSSTree::~TCSSTree() { m_model.Tree().Unwatch(&m_focused); }

void TCSSTree::ApplyLook()
{
    setFont(m_look.Font);
    setIndentation(m_look.Indent);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, m_look.Background);
    pal.setColor(QPalette::Text, m_look.Text);
    // The item draws its own selection; the row and branch area stay plain.
    pal.setColor(QPalette::Highlight, m_look.Background);
    pal.setColor(QPalette::HighlightedText, m_look.Text);
    setPalette(pal);
    setRootIsDecorated(true);
    // Font and indentation change the size and place of the rows, so a new layout is needed
    // besides the repaint.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void TCSSTree::SetMarks(std::function<TItemMark(const TCSSNode *)> marks)
{
    m_delegate->SetMarks(std::move(marks));
    viewport()->update();
}

void TCSSTree::FocusNode(TCSSNode *node)
{
    const QModelIndex index = m_model.IndexOf(node);
    if (!index.isValid()) {
        selectionModel()->clear();
        setCurrentIndex(QModelIndex());
        // currentChanged has normally cleared m_focused by now. It ignores an invalid index while
        // the tree is updating, and in that case the focus is dropped and announced here.
        if (m_focused) {
            m_focused = nullptr;
            Q_EMIT FocusedChanged(nullptr);
        }
        return;
    }
    // A row inside a collapsed branch cannot be scrolled to, so the ancestors are opened first,
    // from the parent up to the item just below the root.
    for (TCSSNode *p = node->Parent(); p && !p->IsRoot(); p = p->Parent())
        if (!isExpanded(m_model.IndexOf(p)))
            expand(m_model.IndexOf(p));
    setCurrentIndex(index);
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void TCSSTree::ExpandNode(TCSSNode *node)
{
    if (const QModelIndex index = m_model.IndexOf(node); index.isValid())
        expand(index);
}

void TCSSTree::FullExpand(TCSSNode *node)
{
    if (!node || node->IsRoot()) {
        expandAll();
        return;
    }
    expandRecursively(m_model.IndexOf(node));
}

void TCSSTree::FullCollapse()
{
    TCSSNode *before = m_focused;
    {
        // One collapse, not one signal per branch.
        const QSignalBlocker blocker(this);
        // With the signals blocked OnCollapsed does not run, so the marks are cleared here.
        // Otherwise the next RestoreAfterBatch would open the branches again.
        TProjectTree::Walk(m_model.Tree().Root(), [](TCSSNode *n) {
            n->SetMark(nmExpanded, false);
            return true;
        });
        collapseAll();
        if (m_focused) {
            // The focused item stays in sight: its nearest shown ancestor takes the focus.
            TCSSNode *shown = m_focused;
            // The climb stops at the child of the root: for a focused declaration inside a rule
            // inside a sheet at top level, the sheet gets the focus.
            while (shown->Parent() && !shown->Parent()->IsRoot())
                shown = shown->Parent();
            FocusNode(shown);
            scrollTo(m_model.IndexOf(shown), QAbstractItemView::PositionAtCenter);
        }
    }
    // The focus context follows the focus that moved while the signals were blocked: the
    // edit bar must not keep the declaration that is no longer focused.
    if (m_focused != before)
        Q_EMIT FocusedChanged(m_focused);
}

void TCSSTree::UpdateHidden(TCSSNode *node)
{
    if (!node || node->IsRoot())
        return;
    setRowHidden(static_cast<int>(node->Row()), m_model.IndexOf(node->Parent()), !node->Visible());
}

void TCSSTree::RefreshNode(TCSSNode *node, bool iconToo)
{
    if (!node || node->IsRoot())
        return;
    if (iconToo)
        node->Data.ImageIndex = kImageNotComputed;
    update(m_model.IndexOf(node));
}

// Only hides rows and never shows one, which is enough for rows that have just been rebuilt.
// UpdateHidden handles both directions for a single node.
void TCSSTree::HideInvisibleChildren(TCSSNode *parent)
{
    const QModelIndex parentIndex = m_model.IndexOf(parent);
    for (TCSSNode *child : parent->Children())
        if (!child->Visible())
            setRowHidden(static_cast<int>(child->Row()), parentIndex, true);
}

void TCSSTree::RestoreAfterBatch()
{
    // Walk only into branches that were expanded: the cost follows what is shown.
    m_restoring = true;
    TCSSNode *root = m_model.Tree().Root();
    HideInvisibleChildren(root);
    // Returning false keeps the walk out of a collapsed branch. Its invisible rows are not hidden
    // here; OnExpanded does that when the user opens it.
    TProjectTree::Walk(root, [this](TCSSNode *n) {
        if (!n->HasMark(nmExpanded))
            return false;
        HideInvisibleChildren(n);
        setExpanded(m_model.IndexOf(n), true);
        return true;
    });
    TCSSNode *focus = m_focused;
    m_restoring = false;
    // m_restoring is already off, but currentChanged finds the same node in m_focused and sends no
    // signal. If the focused node went during the batch, the tree has cleared the pointer
    // silently, so the loss is announced here.
    if (focus) {
        const QModelIndex index = m_model.IndexOf(focus);
        setCurrentIndex(index);
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    } else {
        Q_EMIT FocusedChanged(nullptr);
    }
}

void TCSSTree::OnExpanded(const QModelIndex &index)
{
    TCSSNode *node = m_model.Node(index);
    node->SetMark(nmExpanded, true);
    if (!m_restoring)
        HideInvisibleChildren(node);
}

void TCSSTree::OnCollapsed(const QModelIndex &index)
{
    TCSSNode *node = m_model.Node(index);
    node->SetMark(nmExpanded, false);
    // A collapse that hides the focused item gives the focus to the collapsed one.
    if (m_focused && node->IsAncestorOf(m_focused))
        FocusNode(node);
}

void TCSSTree::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    if (m_restoring)
        return;
    TCSSNode *node = current.isValid() ? m_model.Node(current) : nullptr;
    // An invalid index during an update comes from the model being rebuilt, not from the user.
    // m_focused is kept so that RestoreAfterBatch can return to it.
    if (!current.isValid() && m_model.Tree().Updating())
        return;
    if (node == m_focused)
        return;
    m_focused = node;
    Q_EMIT FocusedChanged(node);
}

// The row's rectangle starts after the indentation, so anything left of it is the branch area.
// With the rectangle starting at 40, x = 30 gives hpButton, x = 50 gives hpIcon if the node has an
// image and hpLabel if not, and x = 58 gives hpLabel. node may be null when the caller needs just
// the part.
THitPart TCSSTree::HitTest(const QPoint &pos, TCSSNode **node) const
{
    const QModelIndex index = indexAt(pos);
    if (node)
        *node = index.isValid() ? m_model.Node(index) : nullptr;
    if (!index.isValid())
        return THitPart::hpNowhere;
    const QRect rect = visualRect(index);
    if (pos.x() < rect.left())
        return THitPart::hpButton;
    if (pos.x() < rect.left() + 18 && m_model.Node(index)->Data.ImageIndex >= 0)
        return THitPart::hpIcon;
    return THitPart::hpLabel;
}

void TCSSTree::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton) {
        TCSSNode *node = nullptr;
        const THitPart part = HitTest(event->position().toPoint(), &node);
        Q_EMIT RightClicked(event->globalPosition().toPoint(), part, node);
    }
}

void TCSSTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    TCSSNode *node = nullptr;
    const THitPart part = HitTest(event->position().toPoint(), &node);
    // The branch area and the empty space keep the behaviour of QTreeView. A double click on an
    // icon or label is not passed on and becomes a signal.
    if (part == THitPart::hpButton || !node) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    Q_EMIT LabelDoubleClicked(node);
}

void TCSSTree::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    QTreeView::drawBranches(painter, rect, index);
    if (!m_look.LineShow)
        return;
    // Dotted lines from the parent's column to the item, as far as the style leaves them out.
    painter->save();
    QPen pen(m_look.Text.lighter(250));
    pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    const int indent = indentation();
    const int midY = rect.center().y();
    const int x = rect.right() - indent / 2;
    painter->drawLine(x, midY, rect.right(), midY);
    const TCSSNode *node = m_model.Node(index);
    const bool last = node->NextSibling() == nullptr;
    // The last child ends its vertical line at the middle of the row, which makes a corner; others
    // run on to the next sibling.
    painter->drawLine(x, rect.top(), x, last ? midY : rect.bottom());
    int level = x - indent;
    // Each ancestor with a further sibling gets a line through the row, one indentation to the
    // left per level. With an indentation of 20 and a right edge of 59, the item's own line is at
    // 49, its parent's at 29 and the grandparent's at 9.
    for (const TCSSNode *p = node->Parent(); p && !p->IsRoot(); p = p->Parent(), level -= indent)
        if (p->NextSibling())
            painter->drawLine(level, rect.top(), level, rect.bottom());
    painter->restore();
}

} // namespace vemora

namespace vemora {

void TCSSTree::startDrag(Qt::DropActions)
{
    if (!m_focused)
        return;
    // The item stays where it is until the drop decides; the drag names its tree and
    // gives other programs the item's line.
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data, and Qt deletes the drag object itself after exec.
    drag->setMimeData(MakeDragData(TDragSource::dsProject, QString::fromStdString(ItemLine(m_focused->Data).Text)));
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

void TCSSTree::paintEvent(QPaintEvent *event)
{
    // The rows are painted first, so that the drop marks lie on top of them.
    QTreeView::paintEvent(event);
    QPainter painter(viewport());
    m_drops.Paint(painter);
}

} // namespace vemora
