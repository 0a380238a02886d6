#pragma once

#include <QAbstractItemModel>
#include <functional>

#include "core/model/projecttree.h"

namespace vemora {

// The project tree as a Qt model, without a copy: an index points at its node, so index()
// and parent() cost O(1) whatever the size. Single changes are announced as they happen;
// a batch made inside the tree's update bracket becomes one model reset at its end, after
// which the view restores what was expanded (kept as a mark on the nodes).
class TCSSTreeModel : public QAbstractItemModel, private ITreeObserver<TCSSData>
{
    Q_OBJECT

public:
    explicit TCSSTreeModel(TProjectTree &tree, QObject *parent = nullptr);
    ~TCSSTreeModel() override;

    // Loads a node's content the first time it is expanded.
    using TLoader = std::function<void(TCSSNode *)>;
    void SetLoader(TLoader loader) { m_loader = std::move(loader); }

    TProjectTree &Tree() const { return m_tree; }
    TCSSNode *Node(const QModelIndex &index) const;
    QModelIndex IndexOf(const TCSSNode *node) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    // After a batch: the view re-applies expansion and hidden rows.
    void BatchEnded();
    // A node's record changed; its row may have become hidden or shown.
    void NodeChanged(const QModelIndex &index);

private:
    void BeforeInsert(TCSSNode *parent, std::uint32_t first, std::uint32_t last) override;
    void AfterInsert(TCSSNode *parent, std::uint32_t first, std::uint32_t last) override;
    void BeforeRemove(TCSSNode *parent, std::uint32_t first, std::uint32_t last) override;
    void AfterRemove(TCSSNode *parent, std::uint32_t first, std::uint32_t last) override;
    void BeforeMove(TCSSNode *from, std::uint32_t row, TCSSNode *to, std::uint32_t toRow) override;
    void AfterMove(TCSSNode *node) override;
    void BeforeReorder(TCSSNode *parent) override;
    void AfterReorder(TCSSNode *parent) override;
    void DataChanged(TCSSNode *node) override;
    void BeginUpdate() override;
    void EndUpdate(bool changed) override;

    TProjectTree &m_tree;
    TLoader m_loader;
    bool m_resetting = false;
    QModelIndexList m_reorderBefore;
    std::vector<TCSSNode *> m_reorderNodes;
};

} // namespace vemora
