/*
 * Decides which drags the project tree takes and carries out the drops. The constructor puts two
 * callbacks into the tree: Accepts() answers while the pointer moves, and Drop() asks it again,
 * opens an undo step and goes on by source to DropInProject(), DropFiles() or Combine(). Combine()
 * and DropEntry() may open a menu, which runs an event loop in which the tree can change. For that
 * reason targets are held in a TWatchedItem and the dragged item is fetched again once the menu
 * has closed. DraggedThemeItem has to be set before drags from the spaces are accepted.
 */
#include "gui/editing/csstreedrops.h"

#include "core/base/textutils.h"
#include "core/editing/undohistory.h"
#include "core/files/projectfiles.h"
#include "gui/model/csstree.h"
#include "gui/model/csstreemodel.h"

namespace vemora {

namespace {

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// The sources whose dragged item has to be fetched through DraggedThemeItem; the drag information
// itself does not carry it.
bool IsSpace(TDragSource source)
{
    return source == TDragSource::dsSelectors || source == TDragSource::dsProperties
        || source == TDragSource::dsValues;
}

// A node pointer that the tree clears when its node goes, while a menu is open.
class TWatchedItem
{
public:
    TWatchedItem(TProjectTree &tree, TCSSNode *node) : m_tree(tree), Node(node) { m_tree.Watch(&Node); }
    ~TWatchedItem() { m_tree.Unwatch(&Node); }
    // The tree holds the address of Node, not its value. A copy would have an address that was
    // never registered, and its pointer would not be cleared.
    TWatchedItem(const TWatchedItem &) = delete;
    TWatchedItem &operator=(const TWatchedItem &) = delete;

private:
    TProjectTree &m_tree;

public:
    TCSSNode *Node;
};

} // namespace

TCSSTreeDrops::TCSSTreeDrops(TCSSTree &tree, TProjectFiles &files, QObject *parent)
    : QObject(parent), m_tree(tree), m_files(files)
{
    ShowMenu = [](QMenu &menu, const QPoint &globalPos) { menu.exec(globalPos); };
    // Both callbacks hold this, so the object has to live as long as drops can reach the tree.
    m_tree.Drops().Accepts = [this](const TDragInfo &info, const TDropSpot &spot) { return Accepts(info, spot); };
    m_tree.Drops().Dropped = [this](const TDragInfo &info, const TDropSpot &spot, const QPoint &globalPos) {
        Drop(info, spot, globalPos);
    };
}

bool TCSSTreeDrops::Accepts(const TDragInfo &info, const TDropSpot &spot) const
{
    // A spot outside the items gives a null target, which is passed on; whether that can be
    // accepted depends on the source.
    TCSSNode *target = spot.Target.isValid() ? m_tree.Model().Node(spot.Target) : nullptr;
    switch (info.Source) {
    case TDragSource::dsProject:
        return AcceptsProjectDrop(m_tree.FocusedNode(), target, spot.Position);
    case TDragSource::dsFiles:
        return AcceptsFileDrop(target);
    default: {
        // Calling an unset std::function throws, so without DraggedThemeItem a drag from a space
        // is refused here.
        if (!IsSpace(info.Source) || !DraggedThemeItem)
            return false;
        const TThemeNode *dragged = DraggedThemeItem(info.Source);
        return dragged && AcceptsSpaceDrop(info.Source, ItemKind(dragged), target, spot.Position);
    }
    }
}

void TCSSTreeDrops::Drop(const TDragInfo &info, const TDropSpot &spot, const QPoint &globalPos)
{
    // Asked again: the tree may have changed since the pointer let go.
    if (!Accepts(info, spot))
        return;
    TCSSNode *target = spot.Target.isValid() ? m_tree.Model().Node(spot.Target) : nullptr;
    // Opened only after the drop is accepted, and held to the end of the function, so the
    // listeners of Dropped() still run inside the step.
    TUndoStep step(m_history);
    switch (info.Source) {
    case TDragSource::dsProject:
        // A null result leaves the focus where it was.
        if (TCSSNode *focus = DropInProject(m_tree.Model().Tree(), m_tree.FocusedNode(), target, spot.Position))
            m_tree.FocusNode(focus);
        break;
    case TDragSource::dsFiles:
        DropFiles(info.Paths, target, spot.Position);
        break;
    default:
        Combine(info.Source, target, globalPos);
        break;
    }
    m_tree.viewport()->update();
    // Sent for an accepted drop even if its menu was dismissed or no file was added, so listeners
    // must cope with an unchanged tree.
    Q_EMIT Dropped();
}

// Keeps the files in the order of paths. Dropping a, b and c below N gives N, a, b, c: a goes
// after N, b after a, c after b. Inserting each one after N would reverse them.
void TCSSTreeDrops::DropFiles(const QStringList &paths, TCSSNode *target, TDropPosition position)
{
    TAttachMode mode = TAttachMode::amAddChildLast;
    if (position == TDropPosition::dpAbove)
        mode = TAttachMode::amInsertBefore;
    else if (position == TDropPosition::dpBelow)
        mode = TAttachMode::amInsertAfter;
    // ErrorReported runs its listeners in the middle of the loop. If the node at the insertion
    // place goes meanwhile, the pointer becomes null instead of dangling.
    TWatchedItem place(m_tree.Model().Tree(), target);
    TCSSNode *last = nullptr;
    for (const QString &path : paths) {
        if (std::string error; !m_files.MayAddPath(path.toStdString(), error)) {
            // A refusal without a text skips the file silently.
            if (!error.empty())
                Q_EMIT ErrorReported(QString::fromStdString(error));
            continue;
        }
        TItemResult result = m_files.AddFileItem(path.toStdString(), place.Node, mode, nkCSSFile);
        // An error and an item are looked at separately: a result with both is reported and its
        // item still serves as the place for the next file.
        if (!result.Error.empty())
            Q_EMIT ErrorReported(QString::fromStdString(result.Error));
        if (!result.Item)
            continue;
        // Each next file follows the one before it.
        last = result.Item;
        place.Node = last;
        mode = TAttachMode::amInsertAfter;
    }
    if (last) {
        m_tree.FocusNode(last);
        m_tree.setFocus();
    }
}

// Returns the caption of the chosen entry, which the callers hand on as the combination to apply.
// An entry without a caption becomes a separator.
QString TCSSTreeDrops::ChooseCombination(std::span<const TMenuEntry> entries, const QString &objectName,
                                         const QPoint &globalPos)
{
    QMenu menu(&m_tree);
    menu.setObjectName(objectName);
    // Opening the menu sets "(A)": dismissing it leaves the target as it is.
    QString combination = ToQ(kNothingCombination);
    for (const TMenuEntry &entry : entries) {
        if (entry.Caption.empty()) {
            menu.addSeparator();
            continue;
        }
        QAction *action = menu.addAction(ToQ(entry.Caption));
        action->setStatusTip(ToQ(entry.Hint));
        action->setToolTip(ToQ(entry.Hint));
        // The lambda writes to a local variable, so the connection is tied to the menu, which is
        // destroyed when this function returns.
        connect(action, &QAction::triggered, &menu, [&combination, action] { combination = action->text(); });
    }
    menu.setToolTipsVisible(true);
    // Has to block until the menu is closed, because the result is read on the next line. A
    // replacement for ShowMenu must keep to this and trigger its action before it returns.
    ShowMenu(menu, globalPos);
    return combination;
}

void TCSSTreeDrops::Combine(TDragSource source, TCSSNode *target, const QPoint &globalPos)
{
    if (!target || !DraggedThemeItem)
        return;
    TWatchedItem place(m_tree.Model().Tree(), target);
    QString combination;
    if (source == TDragSource::dsSelectors) {
        // A rule with a blank name has nothing to combine with, so the first combination is taken
        // without a menu.
        if (Trim(target->Data.Name.View()).empty())
            combination = ToQ(SelectorCombinations().front().Caption);
        else
            combination = ChooseCombination(SelectorCombinations(), QStringLiteral("SelectorDropPopupMenu"), globalPos);
    } else {
        const TThemeNode *dragged = DraggedThemeItem(source);
        // An entry dragged from the properties or the values has a menu and rules of its own; only
        // the other kinds go on to the value menu.
        if (dragged && ItemKind(dragged) == tkEntry) {
            DropEntry(source, target, globalPos);
            return;
        }
        combination = ChooseCombination(ValueCombinations(), QStringLiteral("ValueDropPopupMenu"), globalPos);
    }
    // The dragged item is read after the menu: it is whatever its tree has focused now.
    const TThemeNode *dragged = DraggedThemeItem(source);
    // Either may have gone while the menu was open: the watched target was cleared, or the space
    // has no focused item left.
    if (!place.Node || !dragged)
        return;
    // An owned copy of the name, so the text does not depend on the dragged node while the project
    // tree is being changed.
    const std::string text(dragged->Data.Name.View());
    if (!ApplyCombination(m_tree.Model().Tree(), place.Node, text, combination.toStdString()))
        return;
    m_tree.RefreshNode(place.Node);
    m_tree.FocusNode(place.Node);
    m_tree.setFocus();
}

void TCSSTreeDrops::DropEntry(TDragSource source, TCSSNode *target, const QPoint &globalPos)
{
    // A rule takes the property; a declaration is renamed or gets it beside, as chosen.
    TWatchedItem place(m_tree.Model().Tree(), target);
    // Stays empty for a target that is not a declaration, and no menu is shown.
    QString combination;
    if (target->Data.Kind == nkProperty)
        combination = ChooseCombination(PropertyCombinations(), QStringLiteral("PropertyDropPopupMenu"), globalPos);
    const TThemeNode *entry = DraggedThemeItem(source);
    if (!place.Node || !entry)
        return;
    // The returned node gets the focus and need not be the target, for instance when the property
    // is put beside it. Null means that there is nothing to refresh.
    TCSSNode *focus = DropProperty(m_tree.Model().Tree(), place.Node, entry, combination.toStdString());
    if (!focus)
        return;
    m_tree.RefreshNode(focus, true);
    m_tree.FocusNode(focus);
    m_tree.setFocus();
}

} // namespace vemora
