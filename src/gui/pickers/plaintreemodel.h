/*
 * Lets Qt views read a core tree directly and turns the tree's notices into the matching model
 * signals. Each index carries its node's pointer; the root is the invalid index, and rows are
 * asked from the tree whenever an index is made. Notices come in pairs, Before and After, and each
 * pair opens and closes one Qt change. Two flags steer batches: m_resetting makes the model look
 * empty during a reset, and m_quiet keeps AppendChildren's own bracket from causing one.
 * FirstChecked is a separate search over the same kind of tree.
 */
#pragma once

#include <QAbstractItemModel>
#include <QStringList>
#include <vector>

#include "core/model/tree.h"

namespace vemora {

// A plain core tree of a picker page as a Qt model with columns, without a copy: an index
// points at its node. Single changes are announced as they happen; a batch inside the
// tree's update bracket becomes one reset at its end. AppendChildren adds many rows as one
// insertion, so that listing a large folder does not reset the whole tree.
template <typename TData>
class TPlainTreeModel : public QAbstractItemModel, protected ITreeObserver<TData>
{
public:
    using TNode = TTreeNode<TData>;

    TPlainTreeModel(TTree<TData> &tree, QStringList headers, QObject *parent)
        : QAbstractItemModel(parent), m_tree(tree), m_headers(std::move(headers))
    {
        m_tree.AddObserver(this);
    }
    // The tree is used here once more, so it must outlive the model.
    ~TPlainTreeModel() override { m_tree.RemoveObserver(this); }

    TTree<TData> &Tree() const { return m_tree; }
    TNode *Node(const QModelIndex &index) const
    {
        return index.isValid() ? static_cast<TNode *>(index.internalPointer()) : m_tree.Root();
    }
    QModelIndex IndexOf(const TNode *node, int column = 0) const
    {
        // The root has no row of its own; an invalid index is Qt's sign for the top level, and
        // Node maps it back to the root.
        if (!node || node->IsRoot())
            return {};
        return createIndex(static_cast<int>(node->Row()), column, const_cast<TNode *>(node));
    }

    void AppendChildren(TNode *parent, std::vector<TData> items)
    {
        if (items.empty())
            return;
        // Qt wants the first and last new row, both inclusive: 2 items added to 3 children make
        // rows 3 to 4. An empty list has returned by now, as it would give a last row before the
        // first.
        const int first = static_cast<int>(parent->ChildCount());
        // Must be raised before BeginUpdate, whose notice would otherwise open a reset inside the
        // insertion. The single inserts must stay unannounced within the bracket, because
        // BeforeInsert does not look at this flag.
        m_quiet = true;
        beginInsertRows(IndexOf(parent), first, first + static_cast<int>(items.size()) - 1);
        m_tree.BeginUpdate();
        for (TData &item : items)
            m_tree.AddChild(parent, std::move(item));
        m_tree.EndUpdate();
        endInsertRows();
        m_quiet = false;
    }
    // Every row of a node repaints (after its records changed in place).
    void RowsChanged(TNode *node)
    {
        // The range runs from the first child's first column to the last child's last one. The
        // node's own row is not part of it, and a node without children has no range to report.
        if (node->ChildCount())
            Q_EMIT dataChanged(IndexOf(node->FirstChild()), IndexOf(node->LastChild(), columnCount() - 1));
    }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
    {
        if (row < 0 || column < 0 || column >= columnCount())
            return {};
        // A row past the end is expected to come back as null and gives an invalid index.
        TNode *child = Node(parent)->Child(static_cast<std::uint32_t>(row));
        return child ? createIndex(row, column, child) : QModelIndex();
    }
    QModelIndex parent(const QModelIndex &child) const override
    {
        // The parent index is in column 0, matching rowCount and hasChildren, which give children
        // to that column alone.
        return child.isValid() ? IndexOf(Node(child)->Parent()) : QModelIndex();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // During a reset the tree is changing under the views, so the model reports no rows until
        // EndUpdate.
        if (m_resetting || parent.column() > 0)
            return 0;
        return static_cast<int>(Node(parent)->ChildCount());
    }
    int columnCount(const QModelIndex & = {}) const override { return static_cast<int>(m_headers.size()); }
    bool hasChildren(const QModelIndex &parent = {}) const override
    {
        return !m_resetting && parent.column() <= 0 && Node(parent)->HasChildren();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
            return m_headers[section];
        return QAbstractItemModel::headerData(section, orientation, role);
    }

protected:
    void BeforeInsert(TNode *parent, std::uint32_t first, std::uint32_t last) override
    {
        beginInsertRows(IndexOf(parent), static_cast<int>(first), static_cast<int>(last));
    }
    void AfterInsert(TNode *, std::uint32_t, std::uint32_t) override { endInsertRows(); }
    void BeforeRemove(TNode *parent, std::uint32_t first, std::uint32_t last) override
    {
        beginRemoveRows(IndexOf(parent), static_cast<int>(first), static_cast<int>(last));
    }
    void AfterRemove(TNode *, std::uint32_t, std::uint32_t) override { endRemoveRows(); }
    void BeforeMove(TNode *from, std::uint32_t row, TNode *to, std::uint32_t toRow) override
    {
        // Qt counts the target row as it is before the move, and toRow is passed on unchanged.
        // Among rows 0 to 3 of one parent, sending row 1 to the end therefore needs toRow 4, not
        // 3.
        beginMoveRows(IndexOf(from), static_cast<int>(row), static_cast<int>(row), IndexOf(to), static_cast<int>(toRow));
    }
    void AfterMove(TNode *) override { endMoveRows(); }
    void BeforeReorder(TNode *parent) override
    {
        // Sorting keeps the nodes; persistent indexes follow them to their new rows.
        Q_EMIT layoutAboutToBeChanged({IndexOf(parent)}, QAbstractItemModel::VerticalSortHint);
        m_reorderBefore = persistentIndexList();
    }
    void AfterReorder(TNode *parent) override
    {
        QModelIndexList after;
        // The old indexes still point at their nodes, and IndexOf asks for the row they have now:
        // a node sorted from row 5 to row 0 turns index (5, 1) into (0, 1). The two lists must
        // keep the same order, as Qt pairs them by position.
        for (const QModelIndex &index : m_reorderBefore)
            after.append(IndexOf(Node(index), index.column()));
        changePersistentIndexList(m_reorderBefore, after);
        m_reorderBefore.clear();
        Q_EMIT layoutChanged({IndexOf(parent)}, QAbstractItemModel::VerticalSortHint);
    }
    void DataChanged(TNode *node) override
    {
        // The root has no index, so a change to its data has nothing to repaint.
        if (!node->IsRoot())
            Q_EMIT dataChanged(IndexOf(node), IndexOf(node, columnCount() - 1));
    }
    void BeginUpdate() override
    {
        if (m_quiet)
            return;
        beginResetModel();
        m_resetting = true;
    }
    void EndUpdate(bool) override
    {
        if (m_quiet)
            return;
        // Lowered before endResetModel, because views ask for the rows again while that call is
        // running and would find an empty tree.
        m_resetting = false;
        endResetModel();
    }

private:
    TTree<TData> &m_tree;
    QStringList m_headers;
    bool m_resetting = false;
    bool m_quiet = false;
    QModelIndexList m_reorderBefore;
};

// The first checked node in tree order; with visibleOnly, hidden nodes and what lies below
// them are passed over.
template <typename TData>
TTreeNode<TData> *FirstChecked(TTree<TData> &tree, bool visibleOnly)
{
    TTreeNode<TData> *first = nullptr;
    TTree<TData>::Walk(tree.Root(), [&](TTreeNode<TData> *node) {
        // Once a node is found, every later call returns here, so a later checked node cannot
        // replace it.
        if (first || (visibleOnly && !node->Visible()))
            return false;
        if (node->CheckState() == TCheckState::csChecked)
            first = node;
        // A partially checked node is no hit, but the walk goes on into its children.
        return !first;
    });
    return first;
}

} // namespace vemora
