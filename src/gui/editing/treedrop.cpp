/*
 * Carries out drag and drop for a tree view: it packs and recognises the dragged data, turns a
 * pointer position into a row and a place on it, and draws the mark there. While the pointer
 * moves, data and spot go to the Accepts callback, whose answer sets both the event and the
 * indicator. A drop asks Accepts again and then queues Dropped for the event loop. Whoever owns
 * the view must pass its drag events here and call Paint when the viewport is painted.
 */
#include "gui/editing/treedrop.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace vemora {

namespace {

const QString kTreeMime = QStringLiteral("application/x-vemora-tree-item");

// MakeDragData writes these names and DragInfoOf compares against them, so a source must be both
// in this switch and in that loop to be recognised. Other sources give an empty name, which
// matches none in the loop.
QString SourceName(TDragSource source)
{
    switch (source) {
    case TDragSource::dsProject: return QStringLiteral("project");
    case TDragSource::dsFiles: return QStringLiteral("files");
    case TDragSource::dsSelectors: return QStringLiteral("selectors");
    case TDragSource::dsProperties: return QStringLiteral("properties");
    case TDragSource::dsValues: return QStringLiteral("values");
    default: return {};
    }
}

} // namespace

TDragInfo DragInfoOf(const QMimeData *data)
{
    TDragInfo info;
    if (!data)
        return info;
    // The editor's own format comes first and settles the matter: even with an unknown name the
    // data is not searched for files, and the source stays dsOther.
    if (data->hasFormat(kTreeMime)) {
        const QString name = QString::fromUtf8(data->data(kTreeMime));
        for (const TDragSource source : {TDragSource::dsProject, TDragSource::dsFiles, TDragSource::dsSelectors,
                                         TDragSource::dsProperties, TDragSource::dsValues})
            if (name == SourceName(source))
                info.Source = source;
        return info;
    }
    if (data->hasUrls()) {
        // Only local files count, so a drag of nothing but web addresses remains dsOther. A mixed
        // drag keeps just its local paths.
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                info.Paths.append(url.toLocalFile());
        if (!info.Paths.isEmpty())
            info.Source = TDragSource::dsFiles;
    }
    return info;
}

// The caller owns the result until it hands it on, as to a QDrag.
QMimeData *MakeDragData(TDragSource source, const QString &text)
{
    auto *data = new QMimeData;
    data->setData(kTreeMime, SourceName(source).toUtf8());
    data->setText(text);
    return data;
}

TDropSpot DropSpotAt(const QTreeView &view, const QPoint &pos)
{
    TDropSpot spot;
    // The whole row counts, the indentation in front of the item and the room after it too.
    QModelIndex index = view.indexAt(pos);
    // To the side of an item indexAt may find nothing, so the row is looked up again near the left
    // edge. Below the last row this fails too, and the spot stays dpNowhere.
    if (!index.isValid())
        index = view.indexAt(QPoint(1, pos.y()));
    if (!index.isValid())
        return spot;
    const QRect rect = view.visualRect(index);
    // The edge zones grow with the row but stay within 2 to 12 pixels. A row 22 high gives 22 /
    // 5.5 = 4: its top 4 pixels mean above, its bottom 4 below and the 14 between them on. A row
    // 100 high would give 18 and is held to 12.
    const int margin = std::clamp(static_cast<int>(std::lround(rect.height() / 5.5)), 2, 12);
    spot.Target = index;
    if (pos.y() - rect.top() < margin)
        spot.Position = TDropPosition::dpAbove;
    else if (rect.bottom() - pos.y() < margin)
        spot.Position = TDropPosition::dpBelow;
    else
        spot.Position = TDropPosition::dpOn;
    return spot;
}

void TTreeDrop::DragEnter(QDragEnterEvent *event)
{
    const TDragInfo info = DragInfoOf(event->mimeData());
    if (info.Source == TDragSource::dsOther) {
        event->ignore();
        return;
    }
    // Moving over the items decides; entering the view only says the data is ours.
    event->acceptProposedAction();
}

void TTreeDrop::DragMove(QDragMoveEvent *event)
{
    const TDragInfo info = DragInfoOf(event->mimeData());
    const TDropSpot spot = DropSpotAt(m_view, event->position().toPoint());
    // Accepts is also asked about a spot without a target, so it decides whether the empty area
    // takes a drop.
    const bool accepted = info.Source != TDragSource::dsOther && Accepts && Accepts(info, spot);
    if (accepted) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    SetIndicator(accepted ? spot : TDropSpot{});
}

void TTreeDrop::DragLeave() { SetIndicator({}); }

void TTreeDrop::Drop(QDropEvent *event)
{
    const TDragInfo info = DragInfoOf(event->mimeData());
    const TDropSpot spot = DropSpotAt(m_view, event->position().toPoint());
    // Cleared before the checks, so the mark goes away whether the drop is taken or refused.
    SetIndicator({});
    if (info.Source == TDragSource::dsOther || !Accepts || !Accepts(info, spot)) {
        event->ignore();
        return;
    }
    // Always a copy for the drag's source: what happens to the dragged item is decided
    // here, not by the view that started the drag.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Worked out now, since the event no longer exists when the timer fires.
    const QPoint globalPos = m_view.viewport()->mapToGlobal(event->position().toPoint());
    // A persistent index follows its row if the model changes before the timer fires. If the row
    // is removed it turns invalid, and the drop is reported as dpNowhere.
    const QPersistentModelIndex target(spot.Target);
    const TDropPosition position = spot.Position;
    // The view is the timer's context, so the call is dropped if the view is destroyed first. The
    // lambda also uses this object, which therefore has to live as long as the view.
    QTimer::singleShot(0, &m_view, [this, info, target, position, globalPos] {
        if (Dropped)
            Dropped(info, TDropSpot{QModelIndex(target), target.isValid() ? position : TDropPosition::dpNowhere},
                    globalPos);
    });
}

void TTreeDrop::SetIndicator(const TDropSpot &spot)
{
    QRect indicator;
    if (spot.Target.isValid()) {
        const QRect rect = m_view.visualRect(spot.Target);
        switch (spot.Position) {
        case TDropPosition::dpAbove: indicator = QRect(rect.left(), rect.top(), rect.width(), 0); break;
        // One pixel past the row is the top of the next: for a row from 44 to 65 the line is at
        // 66, just where "above" the next row draws it.
        case TDropPosition::dpBelow: indicator = QRect(rect.left(), rect.bottom() + 1, rect.width(), 0); break;
        case TDropPosition::dpOn: indicator = rect; break;
        default: break;
        }
    }
    // Moving within the same zone of a row changes nothing, so it costs no repaint.
    if (indicator == m_indicator && spot.Position == m_position)
        return;
    m_indicator = indicator;
    m_position = spot.Position;
    m_view.viewport()->update();
}

void TTreeDrop::Paint(QPainter &painter) const
{
    if (m_indicator.isNull() && m_position == TDropPosition::dpNowhere)
        return;
    painter.save();
    painter.setPen(QPen(m_view.palette().color(QPalette::Text), 1));
    // With a one pixel pen drawRect covers one pixel more than the rectangle each way, so it is
    // shrunk to stay inside the row.
    if (m_position == TDropPosition::dpOn)
        painter.drawRect(m_indicator.adjusted(0, 0, -1, -1));
    else if (m_position != TDropPosition::dpNowhere)
        painter.drawLine(m_indicator.topLeft(), m_indicator.topRight());
    painter.restore();
}

} // namespace vemora
