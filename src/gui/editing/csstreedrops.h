#pragma once

#include <QMenu>
#include <QObject>
#include <functional>

#include "core/editing/dropcombine.h"
#include "gui/editing/treedrop.h"

namespace vemora {

class TCSSTree;
class TProjectFiles;
class TUndoHistory;

// What drops on the project tree do: its own items are moved or copied, files from the
// file manager are added, and items of the spaces are combined with the rule or
// declaration they land on, through `SelectorDropPopupMenu` and `ValueDropPopupMenu`.
class TCSSTreeDrops : public QObject
{
    Q_OBJECT

public:
    TCSSTreeDrops(TCSSTree &tree, TProjectFiles &files, QObject *parent = nullptr);

    // The dragged item of a space: its focused item.
    std::function<TThemeNode *(TDragSource)> DraggedThemeItem;
    // A drop is one undo step.
    void SetHistory(TUndoHistory *history) { m_history = history; }
    // Shows a menu until it is closed; tests put in their own.
    std::function<void(QMenu &menu, const QPoint &globalPos)> ShowMenu;

Q_SIGNALS:
    // After a drop changed the tree: the spaces, the previews and the status follow.
    void Dropped();
    void ErrorReported(const QString &text);

private:
    bool Accepts(const TDragInfo &info, const TDropSpot &spot) const;
    void Drop(const TDragInfo &info, const TDropSpot &spot, const QPoint &globalPos);
    void DropFiles(const QStringList &paths, TCSSNode *target, TDropPosition position);
    void Combine(TDragSource source, TCSSNode *target, const QPoint &globalPos);
    void DropEntry(TDragSource source, TCSSNode *target, const QPoint &globalPos);
    QString ChooseCombination(std::span<const TMenuEntry> entries, const QString &objectName, const QPoint &globalPos);

    TCSSTree &m_tree;
    TProjectFiles &m_files;
    TUndoHistory *m_history = nullptr;
};

} // namespace vemora
