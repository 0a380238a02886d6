#pragma once

#include <QMimeData>
#include <QModelIndex>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <functional>

#include "core/editing/dropcombine.h"

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QPainter;
class QTreeView;

namespace vemora {

// What a drag between the editor's trees carries: which tree it comes from (the dragged
// item is that tree's focused item), or the paths of files from the file manager. Items
// also go out as plain text, so other programs receive their names.
struct TDragInfo
{
    TDragSource Source = TDragSource::dsOther;
    QStringList Paths;
};
TDragInfo DragInfoOf(const QMimeData *data);
QMimeData *MakeDragData(TDragSource source, const QString &text);

// Where a drop lands on a tree view: the item under the pointer and above, on or below
// it, by the same margins as the view's own indicator.
struct TDropSpot
{
    QModelIndex Target;
    TDropPosition Position = TDropPosition::dpNowhere;
};
TDropSpot DropSpotAt(const QTreeView &view, const QPoint &pos);

// The drag and drop of one tree view: it asks Accepts while the pointer moves, draws the
// indicator where a drop would land, and hands the drop to Dropped after the drag has
// ended (a drop that opens a menu must not do so inside the drag).
class TTreeDrop
{
public:
    explicit TTreeDrop(QTreeView &view) : m_view(view) {}

    std::function<bool(const TDragInfo &, const TDropSpot &)> Accepts;
    std::function<void(const TDragInfo &, const TDropSpot &, const QPoint &globalPos)> Dropped;

    void DragEnter(QDragEnterEvent *event);
    void DragMove(QDragMoveEvent *event);
    void DragLeave();
    void Drop(QDropEvent *event);
    void Paint(QPainter &painter) const;

private:
    void SetIndicator(const TDropSpot &spot);

    QTreeView &m_view;
    QRect m_indicator;
    TDropPosition m_position = TDropPosition::dpNowhere;
};

} // namespace vemora
