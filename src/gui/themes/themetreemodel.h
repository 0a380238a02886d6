#pragma once

#include <QAbstractItemModel>

#include "core/model/spacedata.h"

namespace vemora {

// A knowledge tree as a Qt model, without a copy: an index points at its node. Single
// changes are announced as they happen; a batch made inside the tree's update bracket
// becomes one model reset at its end. Check marks and names are the spaces' business:
// the model shows them and passes the user's wishes on as signals, never changing a
// node itself.
class TThemeTreeModel : public QAbstractItemModel, private ITreeObserver<TSpaceData>
{
    Q_OBJECT

public:
    explicit TThemeTreeModel(TThemeTree &tree, QObject *parent = nullptr);
    ~TThemeTreeModel() override;

    TThemeTree &Tree() const { return m_tree; }
    TThemeNode *Node(const QModelIndex &index) const;
    QModelIndex IndexOf(const TThemeNode *node) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // The user ticked or unticked an item (its mark is not changed yet).
    void CheckRequested(TThemeNode *node, TCheckState state);
    // The user edited an item's name in place.
    void NameEdited(TThemeNode *node, const QString &text);
    // After a batch: the view restores what was expanded and focused.
    void BatchEnded();

private:
    void BeforeInsert(TThemeNode *parent, std::uint32_t first, std::uint32_t last) override;
    void AfterInsert(TThemeNode *parent, std::uint32_t first, std::uint32_t last) override;
    void BeforeRemove(TThemeNode *parent, std::uint32_t first, std::uint32_t last) override;
    void AfterRemove(TThemeNode *parent, std::uint32_t first, std::uint32_t last) override;
    void BeforeMove(TThemeNode *from, std::uint32_t row, TThemeNode *to, std::uint32_t toRow) override;
    void AfterMove(TThemeNode *node) override;
    void BeforeReorder(TThemeNode *parent) override;
    void AfterReorder(TThemeNode *parent) override;
    void DataChanged(TThemeNode *node) override;
    void BeginUpdate() override;
    void EndUpdate(bool changed) override;

    TThemeTree &m_tree;
    bool m_resetting = false;
};

} // namespace vemora
