#pragma once

#include <QStyledItemDelegate>
#include <QTreeView>

namespace vemora {

// Roles the picker models answer beyond Qt's own.
enum TPickerRole : int {
    prRadio = Qt::UserRole + 1, // true: the check control of the row is a radio button
};

// Draws the radio buttons of the picker trees where Qt would draw check boxes; clicks on
// them arrive as check-state changes like those on check boxes.
class TRadioDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The header click cycle of the picker trees: a click on another column sorts by it
// ascending, a second click on the sort column descending, a third removes the sort column.
struct TSortCycle
{
    int Column = -1;
    bool Ascending = true;
    void Click(int column);
};

// A tree of a picker page: columns under a clickable header with the sort cycle, radio
// buttons, whole texts as tooltips. Sorting itself is the page's: the view says what was
// asked for.
class TPickerTree : public QTreeView
{
    Q_OBJECT

public:
    explicit TPickerTree(QWidget *parent = nullptr);
    const TSortCycle &Sort() const { return m_sort; }
    // A cell's in-place editor is open.
    bool Editing() const { return state() == QAbstractItemView::EditingState; }

Q_SIGNALS:
    void SortWanted(int column, bool ascending);
    // Right click on a column's header.
    void HeaderMenuWanted(int column, const QPoint &globalPos);

protected:
    bool event(QEvent *event) override;

private:
    TSortCycle m_sort;
};

} // namespace vemora
