#pragma once

#include <QFont>
#include <QStyledItemDelegate>

#include "core/themes/themespace.h"
#include "gui/model/treecolors.h"

namespace vemora {

class TIconList;
class TThemeTreeModel;

// Draws one item of a knowledge tree: its check box (three states for groups) or radio
// button (values), its icon, its name (entries in the property or selector colour) and,
// after the name, the name of a linked value set, small and grey. A click on the check
// mark asks the model for the new state. Names are edited in a one-line field centred on
// the item and at least 80 pixels wide.
class TSpaceTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TSpaceTreeDelegate(TThemeTreeModel &model, TThemeSpace space, TIconList &icons, const TTreeLook &look,
                       QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // The icon of a node, computed once.
    QIcon NodeIcon(TThemeNode *node) const;
    // Where the check mark and the text of an item are drawn.
    QRect CheckRect(const QRect &cell) const;
    QRect TextRect(const QRect &cell) const;

    // The font in which linked value sets are named: Arial, 12 pixels, grey.
    static QFont ValuesFont();
    // The hint of an item: its name with its value set, and in the property space the
    // browser support of the property or value.
    QString ItemHint(const TThemeNode *node) const;
    // A property or value that some main browser lacks gets a mark after its name.
    bool MarkedLimited(const TThemeNode *node) const;

private:
    QColor NameColor(const TThemeNode *node) const;

    TThemeTreeModel &m_model;
    TThemeSpace m_space;
    TIconList &m_icons;
    const TTreeLook &m_look;
};

} // namespace vemora
