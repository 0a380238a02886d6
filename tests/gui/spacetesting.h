#pragma once

// Helpers of the window tests that drive the knowledge spaces: finding an entry, clicking
// its check mark, and dragging onto a view as the desktop delivers it.

#include <QAbstractItemView>
#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>

#include <memory>
#include <string_view>

#include "core/model/spacedata.h"
#include "gui/editing/treedrop.h"
#include "gui/themes/spacetree.h"
#include "gui/themes/spacetreedelegate.h"

namespace vemora {

// The first item of a kind and name, in tree order; below a top-level item when given.
inline TThemeNode *Find(TThemeTree &tree, TThemeItemKind kind, std::string_view name, std::string_view top = {})
{
    TThemeNode *found = nullptr;
    TThemeTree::Walk(tree.Root(), [&](TThemeNode *n) {
        if (found)
            return false;
        if (!top.empty() && n->Parent()->IsRoot() && n->Data.Name.View() != top)
            return false;
        if (ItemKind(n) == kind && n->Data.Name.View() == name)
            found = n;
        return true;
    });
    return found;
}

// Clicks the check mark of a space item as a user does.
inline void ClickCheck(TSpaceTree *tree, TThemeNode *node)
{
    tree->FocusNode(node);
    QApplication::processEvents();
    const QRect cell = tree->visualRect(tree->Model().IndexOf(node));
    QVERIFY(cell.isValid());
    auto *delegate = qobject_cast<TSpaceTreeDelegate *>(tree->itemDelegate());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, delegate->CheckRect(cell).center());
}

// A drag from one of the editor's trees dropped on a point of a view, as the desktop
// delivers it; the drop itself runs once the drag is over.
inline bool DragTo(QAbstractItemView *view, TDragSource source, const QPoint &pos)
{
    std::unique_ptr<QMimeData> data(MakeDragData(source, QStringLiteral("dragged")));
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(pos, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(pos, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(pos), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &drop);
    QApplication::processEvents();
    return drop.isAccepted();
}

} // namespace vemora
