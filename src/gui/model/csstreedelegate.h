#pragma once

#include <QStyledItemDelegate>
#include <functional>

#include "core/model/projecttree.h"
#include "gui/model/treecolors.h"

namespace vemora {

class TCSSTreeModel;
class TIconList;

// What the tree shows of an item's problems: a marker over its icon (none below a warning),
// the messages in its hint, and its line struck through when a browser drops the item.
struct TItemMark
{
    int Severity = -1; // 0 info, 1 warning, 2 error; -1 none
    bool Dropped = false;
    QString Message;
};
using TItemMarks = std::function<TItemMark(const TCSSNode *)>;

// Draws one project item as its line: a declaration's name and colon in the property
// colour, its value in the text colour and " ! important" in red; rules, comments and the
// rest in their colours. Icons are computed the first time an item is drawn.
class TCSSTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TCSSTreeDelegate(TCSSTreeModel &model, TIconList &icons, const TTreeLook &look, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The width an item's text needs, for scrolling.
    int TextWidth(const QFontMetrics &metrics, const TCSSData &data) const;
    // The icon of a node, computed once.
    QIcon NodeIcon(TCSSNode *node) const;
    void SetMarks(TItemMarks marks) { m_marks = std::move(marks); }

private:
    TCSSTreeModel &m_model;
    TIconList &m_icons;
    const TTreeLook &m_look;
    TItemMarks m_marks;
};

// The hint of an item as rich text in the tree's colours, every line of it.
QString ItemHintHtml(const TCSSData &data, const TTreeLook &look);

} // namespace vemora
