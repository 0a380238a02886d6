/*
 * Adapts a theme tree to Qt's item model without storing rows of its own. An index carries its
 * node's pointer, Node and IndexOf translate between the two, and the root is the invalid index.
 * The tree calls the Before and After methods around a change, and these forward to Qt's begin and
 * end calls in the same pairs. Between BeginUpdate and EndUpdate the model reports itself as
 * empty. Edits from the view leave as signals only.
 */
#include "gui/themes/themetreemodel.h"

namespace vemora {

namespace {

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

Qt::CheckState ToQt(TCheckState state)
{
    switch (state) {
    case TCheckState::csChecked: return Qt::Checked;
    case TCheckState::csMixed: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
    }
}

} // namespace

TThemeTreeModel::TThemeTreeModel(TThemeTree &tree, QObject *parent) : QAbstractItemModel(parent), m_tree(tree)
{
    // The tree keeps a pointer to this model until the destructor removes it, so the tree must
    // outlive the model.
    m_tree.AddObserver(this);
}

TThemeTreeModel::~TThemeTreeModel() { m_tree.RemoveObserver(this); }

TThemeNode *TThemeTreeModel::Node(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<TThemeNode *>(index.internalPointer()) : m_tree.Root();
}

QModelIndex TThemeTreeModel::IndexOf(const TThemeNode *node) const
{
    if (!node || node->IsRoot())
        return {};
    // The row is asked from the node at each call, because earlier insertions and removals shift
    // it. The const is cast away since Node hands the same pointer back as a changeable node.
    return createIndex(static_cast<int>(node->Row()), 0, const_cast<TThemeNode *>(node));
}

QModelIndex TThemeTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    TThemeNode *child = Node(parent)->Child(static_cast<std::uint32_t>(row));
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex TThemeTreeModel::parent(const QModelIndex &child) const
{
    return child.isValid() ? IndexOf(Node(child)->Parent()) : QModelIndex();
}

int TThemeTreeModel::rowCount(const QModelIndex &parent) const
{
    // Zero rows during a reset keep views from walking into nodes that may already be freed. By
    // Qt's convention only column 0 has children.
    if (m_resetting || parent.column() > 0)
        return 0;
    return static_cast<int>(Node(parent)->ChildCount());
}

int TThemeTreeModel::columnCount(const QModelIndex &) const { return 1; }

bool TThemeTreeModel::hasChildren(const QModelIndex &parent) const
{
    return !m_resetting && Node(parent)->ChildCount() > 0;
}

QVariant TThemeTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TThemeNode *node = Node(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return ToQ(node->Data.Name.View());
    case Qt::ToolTipRole:
        if (!node->Data.Values.empty())
            return ToQ(node->Data.Name.View()) + QStringLiteral(" (") + ToQ(node->Data.Values.View()) + QLatin1Char(')');
        return {};
    case Qt::CheckStateRole:
        if (ItemKind(node) == tkPlain)
            return {};
        return ToQt(node->CheckState());
    default:
        return {};
    }
}

bool TThemeTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    TThemeNode *node = Node(index);
    if (role == Qt::CheckStateRole) {
        const auto state = static_cast<Qt::CheckState>(value.toInt());
        // The answer is true although the node still has its old mark; the receiver of the signal
        // decides what happens. Anything but a full tick is passed on as unticking.
        Q_EMIT CheckRequested(node, state == Qt::Checked ? TCheckState::csChecked : TCheckState::csUnchecked);
        return true;
    }
    if (role == Qt::EditRole) {
        Q_EMIT NameEdited(node, value.toString());
        return true;
    }
    return false;
}

Qt::ItemFlags TThemeTreeModel::flags(const QModelIndex &index) const
{
    // The empty area below the items stands for the root and accepts drops.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
        | Qt::ItemIsDropEnabled;
    if (ItemKind(Node(index)) != tkPlain)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

void TThemeTreeModel::BeforeInsert(TThemeNode *parent, std::uint32_t first, std::uint32_t last)
{
    beginInsertRows(IndexOf(parent), static_cast<int>(first), static_cast<int>(last));
}

void TThemeTreeModel::AfterInsert(TThemeNode *, std::uint32_t, std::uint32_t) { endInsertRows(); }

void TThemeTreeModel::BeforeRemove(TThemeNode *parent, std::uint32_t first, std::uint32_t last)
{
    beginRemoveRows(IndexOf(parent), static_cast<int>(first), static_cast<int>(last));
}

void TThemeTreeModel::AfterRemove(TThemeNode *, std::uint32_t, std::uint32_t) { endRemoveRows(); }

void TThemeTreeModel::BeforeMove(TThemeNode *from, std::uint32_t row, TThemeNode *to, std::uint32_t toRow)
{
    // The target row goes to Qt unchanged, so it must count positions as they stand before the
    // move: row 1 put behind row 2 of the same parent has toRow 3.
    beginMoveRows(IndexOf(from), static_cast<int>(row), static_cast<int>(row), IndexOf(to), static_cast<int>(toRow));
}

void TThemeTreeModel::AfterMove(TThemeNode *) { endMoveRows(); }

void TThemeTreeModel::BeforeReorder(TThemeNode *parent)
{
    Q_EMIT layoutAboutToBeChanged({IndexOf(parent)});
}

void TThemeTreeModel::AfterReorder(TThemeNode *parent) { Q_EMIT layoutChanged({IndexOf(parent)}); }

void TThemeTreeModel::DataChanged(TThemeNode *node)
{
    const QModelIndex index = IndexOf(node);
    // The root has no valid index, so a change of its data is not announced.
    if (index.isValid())
        Q_EMIT dataChanged(index, index);
}

void TThemeTreeModel::BeginUpdate()
{
    // Anything may change inside the bracket, nodes may be freed: the view lets go of
    // every index now and asks again at the end.
    beginResetModel();
    m_resetting = true;
}

void TThemeTreeModel::EndUpdate(bool)
{
    // Cleared before endResetModel, because views ask for the rows while that call runs and would
    // otherwise find an empty tree. BatchEnded comes last, when the new indexes can be used.
    m_resetting = false;
    endResetModel();
    Q_EMIT BatchEnded();
}

} // namespace vemora
