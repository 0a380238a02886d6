/*
 * Presents the project tree to Qt as a model with one column and passes the tree's change notices
 * on as Qt's begin and end calls. Node() and IndexOf() are the two conversions the rest relies on,
 * with the root standing for the invalid index in both directions. Each Before call needs its
 * After call, since Qt requires the pairs to match. Between BeginUpdate and EndUpdate the model
 * reports itself empty.
 */
#include "gui/model/csstreemodel.h"

namespace vemora {

TCSSTreeModel::TCSSTreeModel(TProjectTree &tree, QObject *parent) : QAbstractItemModel(parent), m_tree(tree)
{
    // The tree is held by reference and must outlive the model, whose destructor unregisters from
    // it.
    m_tree.AddObserver(this);
}

TCSSTreeModel::~TCSSTreeModel() { m_tree.RemoveObserver(this); }

TCSSNode *TCSSTreeModel::Node(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<TCSSNode *>(index.internalPointer()) : m_tree.Root();
}

QModelIndex TCSSTreeModel::IndexOf(const TCSSNode *node) const
{
    if (!node || node->IsRoot())
        return {};
    // The row is asked from the node each time, so a new index is right even after siblings have
    // moved.
    return createIndex(static_cast<int>(node->Row()), 0, const_cast<TCSSNode *>(node));
}

QModelIndex TCSSTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    TCSSNode *child = Node(parent)->Child(static_cast<std::uint32_t>(row));
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex TCSSTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    return IndexOf(Node(child)->Parent());
}

int TCSSTreeModel::rowCount(const QModelIndex &parent) const
{
    // The zero during a batch keeps views from walking into nodes that may be freed.
    if (m_resetting || parent.column() > 0)
        return 0;
    return static_cast<int>(Node(parent)->ChildCount());
}

int TCSSTreeModel::columnCount(const QModelIndex &) const { return 1; }

bool TCSSTreeModel::hasChildren(const QModelIndex &parent) const
{
    if (m_resetting)
        return false;
    return Node(parent)->HasChildren();
}

QVariant TCSSTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TCSSData &d = Node(index)->Data;
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(ItemLine(d).Text);
    case Qt::ToolTipRole:
        return QString::fromStdString(ItemHint(d).Text);
    default:
        return {};
    }
}

Qt::ItemFlags TCSSTreeModel::flags(const QModelIndex &index) const
{
    // The empty area below the items has no index, and this lets it take drops as well.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

bool TCSSTreeModel::canFetchMore(const QModelIndex &parent) const
{
    const TCSSNode *node = Node(parent);
    // This turns false as soon as children exist or the content counts as loaded, so fetchMore
    // does not run the loader again for that node.
    return parent.isValid() && node->ChildCount() == 0 && node->HasMark(nmHasChildren) && !node->ContentLoaded();
}

void TCSSTreeModel::fetchMore(const QModelIndex &parent)
{
    if (m_loader && canFetchMore(parent))
        m_loader(Node(parent));
}

void TCSSTreeModel::BeforeInsert(TCSSNode *parent, std::uint32_t first, std::uint32_t last)
{
    beginInsertRows(IndexOf(parent), static_cast<int>(first), static_cast<int>(last));
}

void TCSSTreeModel::AfterInsert(TCSSNode *, std::uint32_t, std::uint32_t) { endInsertRows(); }

void TCSSTreeModel::BeforeRemove(TCSSNode *parent, std::uint32_t first, std::uint32_t last)
{
    beginRemoveRows(IndexOf(parent), static_cast<int>(first), static_cast<int>(last));
}

void TCSSTreeModel::AfterRemove(TCSSNode *, std::uint32_t, std::uint32_t) { endRemoveRows(); }

void TCSSTreeModel::BeforeMove(TCSSNode *from, std::uint32_t row, TCSSNode *to, std::uint32_t toRow)
{
    // The target row goes to Qt unchanged and must follow its rule of counting rows before the
    // move: taking row 1 below row 3 of the same parent means target 4.
    beginMoveRows(IndexOf(from), static_cast<int>(row), static_cast<int>(row), IndexOf(to), static_cast<int>(toRow));
}

void TCSSTreeModel::AfterMove(TCSSNode *) { endMoveRows(); }

void TCSSTreeModel::BeforeReorder(TCSSNode *parent)
{
    // Sorting keeps the nodes; their persistent indexes follow them to their new rows.
    Q_EMIT layoutAboutToBeChanged({IndexOf(parent)}, QAbstractItemModel::VerticalSortHint);
    m_reorderBefore.clear();
    m_reorderNodes.clear();
    for (const QModelIndex &index : persistentIndexList()) {
        // Only the sorted parent's own children change rows. Indexes deeper down keep their row
        // and their node pointer, so they need no update.
        if (Node(index)->Parent() == parent) {
            m_reorderBefore.append(index);
            m_reorderNodes.push_back(Node(index));
        }
    }
}

void TCSSTreeModel::AfterReorder(TCSSNode *parent)
{
    QModelIndexList after;
    // Both lists were filled in step, so each old index is paired with the same node's index at
    // its new row.
    for (TCSSNode *node : m_reorderNodes)
        after.append(IndexOf(node));
    changePersistentIndexList(m_reorderBefore, after);
    m_reorderBefore.clear();
    m_reorderNodes.clear();
    Q_EMIT layoutChanged({IndexOf(parent)}, QAbstractItemModel::VerticalSortHint);
}

void TCSSTreeModel::DataChanged(TCSSNode *node)
{
    const QModelIndex index = IndexOf(node);
    // The root has no index, so a change to it is not announced.
    if (!index.isValid())
        return;
    Q_EMIT dataChanged(index, index);
    Q_EMIT NodeChanged(index);
}

void TCSSTreeModel::BeginUpdate()
{
    // Anything may change inside the bracket, nodes may be freed: the view lets go of
    // every index now and asks again at the end.
    beginResetModel();
    m_resetting = true;
}

void TCSSTreeModel::EndUpdate(bool)
{
    // The flag is cleared first because views ask for rows again while the reset ends, and would
    // otherwise find an empty tree. BatchEnded comes last, when fresh indexes can be used to
    // restore the view. The argument is ignored because a reset that was begun must be ended.
    m_resetting = false;
    endResetModel();
    Q_EMIT BatchEnded();
}

} // namespace vemora
