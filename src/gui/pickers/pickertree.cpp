/*
 * Gives the picker trees radio buttons, a three-step sort cycle on the header and an F2 key that
 * reaches the in-place editor. The delegate paints a row's check control as a radio button when
 * the model answers prRadio with true. A header click runs through TSortCycle, sets the arrow and
 * leaves as SortWanted; the tree orders no rows itself, so the receiver must act on the signal.
 */
#include "gui/pickers/pickertree.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

namespace vemora {

void TRadioDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.data(prRadio).toBool()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The radio takes the place the check box would have, so clicks land where it shows.
    const QRect check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);
    const Qt::CheckState state = item.checkState;
    // Without this flag the style draws no check box of its own; the state was saved before, for
    // the radio button.
    item.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);
    // With the check feature gone the style would start the text at the left edge, under the radio
    // button, so the content is drawn in a rectangle that begins just right of it.
    QStyleOptionViewItem rest = item;
    rest.rect.setLeft(check.right() + 1);
    style->drawControl(QStyle::CE_ItemViewItem, &rest, painter, widget);
    QStyleOptionButton radio;
    radio.rect = check;
    radio.state = option.state & (QStyle::State_Enabled | QStyle::State_Selected);
    // A partially checked row shows as off, since a radio button has no third state here.
    radio.state |= state == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, painter, widget);
}

// Three clicks on column 2 give (2, ascending), (2, descending) and (-1, ascending); a click on
// column 4 at any point starts again at (4, ascending).
void TSortCycle::Click(int column)
{
    if (column != Column) {
        Column = column;
        Ascending = true;
    } else if (Ascending) {
        Ascending = false;
    } else {
        Column = -1;
        Ascending = true;
    }
}

TPickerTree::TPickerTree(QWidget *parent) : QTreeView(parent)
{
    setItemDelegate(new TRadioDelegate(this));
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView *head = header();
    head->setSectionsClickable(true);
    head->setSortIndicatorShown(false);
    head->setStretchLastSection(false);
    head->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(head, &QHeaderView::sectionClicked, this, [this](int column) {
        m_sort.Click(column);
        QHeaderView *h = header();
        h->setSortIndicatorShown(m_sort.Column >= 0);
        // Column -1 means unsorted: the arrow is hidden and the signal still goes out, so that the
        // receiver can restore its unsorted order.
        if (m_sort.Column >= 0)
            h->setSortIndicator(m_sort.Column, m_sort.Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        Q_EMIT SortWanted(m_sort.Column, m_sort.Ascending);
    });
    connect(head, &QHeaderView::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The column is -1 when the click lies beyond the last section.
        Q_EMIT HeaderMenuWanted(header()->logicalIndexAt(pos), header()->mapToGlobal(pos));
    });
}

bool TPickerTree::event(QEvent *event)
{
    // F2 renames in an editable tree, before the window's "Change" command sees the key.
    if (event->type() == QEvent::ShortcutOverride && (editTriggers() & QAbstractItemView::EditKeyPressed)
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2 && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        // Accepting the override makes Qt deliver F2 as an ordinary key press instead of trying
        // shortcuts. The constructor turns edit triggers off, so this takes effect once an owner
        // has set EditKeyPressed.
        event->accept();
        return true;
    }
    return QTreeView::event(event);
}

} // namespace vemora
