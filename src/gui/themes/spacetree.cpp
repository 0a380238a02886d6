/*
 * Shows one theme tree in a Qt view and turns clicks, keys and drags into signals for its owner.
 * The focus runs through one path: FocusNode and the user's own moves change the view's current
 * index, currentChanged stores the node in m_focused and sends FocusedChanged, and the menu, drag
 * and double click handlers act on that node. Expansion is kept as nmExpanded marks on the nodes,
 * from which RestoreAfterBatch opens the branches again. While m_restoring is set, the tree is
 * changing the view itself and the handlers leave the focus alone.
 */
#include "gui/themes/spacetree.h"

#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <optional>

#include "gui/themes/spacetreedelegate.h"
#include "gui/themes/themetreemodel.h"

namespace vemora {

namespace {

// The keypad flag is taken out of the modifiers first, so Enter on the numeric keypad counts as
// unmodified, while plus and minus ask for the flag separately. The remaining modifiers must match
// exactly: Alt+Up moves, but Ctrl+Alt+Up gives nullopt and goes the view's usual way.
std::optional<TSpaceKey> KeyOf(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return mods == Qt::NoModifier ? std::optional(TSpaceKey::skEdit) : std::nullopt;
    case Qt::Key_F2: return mods == Qt::NoModifier ? std::optional(TSpaceKey::skEdit) : std::nullopt;
    case Qt::Key_Insert: return mods == Qt::AltModifier ? std::optional(TSpaceKey::skQuickAdd) : std::nullopt;
    case Qt::Key_Delete: return mods == Qt::AltModifier ? std::optional(TSpaceKey::skQuickDelete) : std::nullopt;
    case Qt::Key_Up: return mods == Qt::AltModifier ? std::optional(TSpaceKey::skMoveUp) : std::nullopt;
    case Qt::Key_Down: return mods == Qt::AltModifier ? std::optional(TSpaceKey::skMoveDown) : std::nullopt;
    case Qt::Key_Plus:
        return keypad && mods == Qt::ControlModifier ? std::optional(TSpaceKey::skExpand) : std::nullopt;
    case Qt::Key_Minus:
        return keypad && mods == Qt::ControlModifier ? std::optional(TSpaceKey::skCollapse) : std::nullopt;
    default: return std::nullopt;
    }
}

TDragSource SourceOf(TThemeSpace space)
{
    switch (space) {
    case TThemeSpace::tsSelectors: return TDragSource::dsSelectors;
    case TThemeSpace::tsProperties: return TDragSource::dsProperties;
    default: return TDragSource::dsValues;
    }
}

} // namespace

TSpaceTree::TSpaceTree(TThemeTree &tree, TThemeSpace space, TIconList &icons, QWidget *parent)
    : QTreeView(parent), m_tree(tree), m_space(space), m_model(new TThemeTreeModel(tree, this)),
      m_delegate(new TSpaceTreeDelegate(*m_model, space, icons, m_look, this)), m_drops(*this)
{
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click is no edit trigger here; it is reported through NodeDoubleClicked instead.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // The single column grows with its content instead of filling the view, so long names can be
    // scrolled to. Precision 0 measures just the visible rows, which keeps large trees quick.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setResizeContentsPrecision(0);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false); // drawn by m_drops
    setDragDropMode(QAbstractItemView::DragDrop);
    // The tree holds the address of m_focused and clears the pointer when that node goes, so the
    // destructor has to withdraw it.
    m_tree.Watch(&m_focused);
    connect(m_model, &TThemeTreeModel::BatchEnded, this, &TSpaceTree::RestoreAfterBatch);
    connect(m_model, &TThemeTreeModel::CheckRequested, this, &TSpaceTree::CheckRequested);
    connect(m_model, &TThemeTreeModel::NameEdited, this, &TSpaceTree::NameEdited);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        m_model->Node(index)->SetMark(nmExpanded, true);
    });
    // During FullCollapse m_restoring holds the focus back here, because that method picks the new
    // focus itself once all is closed.
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        TThemeNode *node = m_model->Node(index);
        node->SetMark(nmExpanded, false);
        // A collapse that hides the focused item gives the focus to the collapsed one.
        if (!m_restoring && m_focused && node->IsAncestorOf(m_focused))
            FocusNode(node);
    });
    ApplyLook();
}

TSpaceTree::~TSpaceTree() { m_tree.Unwatch(&m_focused); }

TDragSource TSpaceTree::DragSource() const { return SourceOf(m_space); }

// Font, indentation and palette are copied from m_look, so a change made through Look() needs this
// call to reach them. The new layout is needed because row heights and widths come from the look
// as well.
void TSpaceTree::ApplyLook()
{
    setFont(m_look.Font);
    setIndentation(m_look.Indent);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, m_look.Background);
    pal.setColor(QPalette::Text, m_look.Text);
    // The highlight equals the background, so the style's own selection bar does not show; the
    // delegate draws a frame round the name instead.
    pal.setColor(QPalette::Highlight, m_look.Background);
    pal.setColor(QPalette::HighlightedText, m_look.Text);
    setPalette(pal);
    scheduleDelayedItemsLayout();
    viewport()->update();
}

// For a valid index m_focused is not set here: setCurrentIndex leads to currentChanged, which
// stores the node and sends the signal once.
void TSpaceTree::FocusNode(TThemeNode *node)
{
    const QModelIndex index = m_model->IndexOf(node);
    if (!index.isValid()) {
        selectionModel()->clear();
        setCurrentIndex(QModelIndex());
        // Normally currentChanged has already cleared the field by now. It is still set when that
        // method held back, as it does for an invalid index during a batch, and then the signal is
        // sent from here.
        if (m_focused) {
            m_focused = nullptr;
            Q_EMIT FocusedChanged(nullptr);
        }
        return;
    }
    // Closed ancestors are opened through expand, so the expanded handler marks them and they stay
    // open after the next batch. The root has no row and ends the climb.
    for (TThemeNode *p = node->Parent(); p && !p->IsRoot(); p = p->Parent())
        if (!isExpanded(m_model->IndexOf(p)))
            expand(m_model->IndexOf(p));
    setCurrentIndex(index);
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

// Focusing first opens the ancestors and scrolls the row into view, so the editor appears where it
// can be seen. A null node only clears the focus.
void TSpaceTree::EditNode(TThemeNode *node)
{
    FocusNode(node);
    if (const QModelIndex index = m_model->IndexOf(node); index.isValid())
        edit(index);
}

void TSpaceTree::FullExpand(TThemeNode *node)
{
    if (!node || node->IsRoot())
        expandAll();
    else
        expandRecursively(m_model->IndexOf(node));
}

void TSpaceTree::FullCollapse()
{
    m_restoring = true;
    // The marks are cleared in closed branches too; otherwise a mark left deep down would open
    // that branch again after a batch, once its parents were expanded.
    TThemeTree::Walk(m_tree.Root(), [](TThemeNode *n) {
        n->SetMark(nmExpanded, false);
        return true;
    });
    collapseAll();
    m_restoring = false;
    if (m_focused) {
        // The focus climbs to the top-level item that is still visible: with A > B > C and the
        // focus on C, it ends on A.
        TThemeNode *shown = m_focused;
        while (shown->Parent() && !shown->Parent()->IsRoot())
            shown = shown->Parent();
        FocusNode(shown);
        scrollTo(m_model->IndexOf(shown), QAbstractItemView::PositionAtCenter);
    }
}

void TSpaceTree::RefreshChecks() { viewport()->update(); }

void TSpaceTree::RefreshChecks(const std::vector<TThemeNode *> &changed)
{
    // Moving through a sheet changes a few marks at a time; only their rows are painted.
    if (changed.size() > 64) {
        viewport()->update();
        return;
    }
    // Up to 64 nodes are updated row by row; from 65 on, one repaint of the viewport does it.
    for (TThemeNode *node : changed)
        update(m_model->IndexOf(node));
}

void TSpaceTree::RestoreAfterBatch()
{
    // Walk only into branches that were expanded: the cost follows what is shown.
    m_restoring = true;
    TThemeTree::Walk(m_tree.Root(), [this](TThemeNode *n) {
        if (!n->HasMark(nmExpanded))
            return false;
        setExpanded(m_model->IndexOf(n), true);
        return true;
    });
    m_restoring = false;
    // m_restoring is already off, yet no signal goes out: currentChanged finds the node equal to
    // m_focused and returns.
    if (TThemeNode *focus = m_focused) {
        const QModelIndex index = m_model->IndexOf(focus);
        setCurrentIndex(index);
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    }
}

void TSpaceTree::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    // A batch can leave the view without a current index for a while. Taking that as a loss of
    // focus would clear m_focused before RestoreAfterBatch could use it.
    if (m_restoring || (!current.isValid() && m_tree.Updating()))
        return;
    TThemeNode *node = current.isValid() ? m_model->Node(current) : nullptr;
    if (node == m_focused)
        return;
    m_focused = node;
    Q_EMIT FocusedChanged(node);
}

void TSpaceTree::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // The right button selects what it is pressed on, before its menu opens.
        const QModelIndex index = indexAt(event->position().toPoint());
        // A right press on empty space keeps the present focus, so the menu then belongs to the
        // item focused before.
        if (index.isValid())
            FocusNode(m_model->Node(index));
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void TSpaceTree::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        QTreeView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (!m_focused) {
        Q_EMIT MenuRequested(event->globalPosition().toPoint());
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        Q_EMIT IconFileRequested(m_focused);
        return;
    }
    // The menu opens on the first pixel row below the item: a row with top 40 and height 18 has
    // its bottom at 57, so the menu starts at 58.
    const QRect rect = visualRect(m_model->IndexOf(m_focused));
    Q_EMIT MenuRequested(viewport()->mapToGlobal(QPoint(rect.left(), rect.bottom() + 1)));
}

bool TSpaceTree::event(QEvent *event)
{
    // The window's actions of these keys act on the project tree: here the tree takes them.
    if (event->type() == QEvent::ShortcutOverride && state() != QAbstractItemView::EditingState
        && KeyOf(static_cast<QKeyEvent *>(event))) {
        // An accepted override makes Qt deliver the key as a normal key press instead of firing a
        // shortcut. keyPressEvent applies the same two tests, which must stay alike, or a key
        // taken here would do nothing there.
        event->accept();
        return true;
    }
    return QTreeView::event(event);
}

void TSpaceTree::keyPressEvent(QKeyEvent *event)
{
    // The command keys are taken before the base class sees them, as it could start editing on F2
    // by itself.
    if (const std::optional<TSpaceKey> key = KeyOf(event); key && state() != QAbstractItemView::EditingState) {
        event->accept();
        Q_EMIT KeyCommand(*key);
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TSpaceTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && m_focused && indexAt(event->position().toPoint()).isValid())
        Q_EMIT NodeDoubleClicked(m_focused);
}

void TSpaceTree::startDrag(Qt::DropActions)
{
    if (!m_focused)
        return;
    // The item stays where it is until the drop decides; the drag only names its tree.
    auto *drag = new QDrag(this);
    drag->setMimeData(MakeDragData(DragSource(), m_model->data(m_model->IndexOf(m_focused)).toString()));
    // The result is not used, so no row is removed after a move, as the base class would do.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

void TSpaceTree::dragEnterEvent(QDragEnterEvent *event) { m_drops.DragEnter(event); }

void TSpaceTree::dragMoveEvent(QDragMoveEvent *event)
{
    m_drops.DragMove(event);
    // Scrolling at the edges while dragging, as the view does by itself.
    const QRect area = viewport()->rect().adjusted(0, 16, 0, -16);
    // Bands of 16 pixels at the top and bottom scroll by one step for each move event. In a
    // viewport 300 high, y = 10 scrolls up and y = 290 scrolls down.
    if (!area.contains(event->position().toPoint()))
        verticalScrollBar()->setValue(verticalScrollBar()->value() + (event->position().y() < area.top() ? -1 : 1));
}

void TSpaceTree::dragLeaveEvent(QDragLeaveEvent *) { m_drops.DragLeave(); }

void TSpaceTree::dropEvent(QDropEvent *event) { m_drops.Drop(event); }

void TSpaceTree::paintEvent(QPaintEvent *event)
{
    // The rows are painted first, so the drop mark lies over them. The second painter can open on
    // the viewport because the base class has finished with its own.
    QTreeView::paintEvent(event);
    QPainter painter(viewport());
    m_drops.Paint(painter);
}

} // namespace vemora
