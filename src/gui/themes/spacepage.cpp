/*
 * Runs a tree of theme items as an editable catalogue. The constructor ties the tree's signals,
 * keys and drops to the commands, which mostly act on the focused node and change it through the
 * shared `m_themes`. Renames, key deletes, key moves and drops then end in `AfterEdit` or
 * `AfterTreeDrop`, where a page brings its marks up to date. Theme file helpers return an error
 * text, and `Report` passes it on when it is not empty. Dialogs and menus go through replaceable
 * functions that may let other events run, so nodes are checked again afterwards.
 */
#include "gui/themes/spacepage.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <QVBoxLayout>

#include "core/themes/themespace.h"
#include "gui/themes/iconlist.h"
#include "gui/themes/spacetree.h"
#include "gui/themes/themetreemodel.h"

namespace vemora {

namespace {

// The size is passed along because a string view need not end in a zero byte.
QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// A node pointer that the tree clears when its node goes, for as long as a menu is open.
class TWatchedNode
{
public:
    TWatchedNode(TThemeTree &tree, TThemeNode *node) : m_tree(tree), Node(node) { m_tree.Watch(&Node); }
    ~TWatchedNode() { m_tree.Unwatch(&Node); }
    // The tree is given the address of this object's own `Node`. A copy would hold a pointer the
    // tree was never told about, and its destructor would unwatch an address never watched.
    TWatchedNode(const TWatchedNode &) = delete;
    TWatchedNode &operator=(const TWatchedNode &) = delete;

private:
    TThemeTree &m_tree;

public:
    TThemeNode *Node;
};

const char *TreeName(TThemeSpace space)
{
    switch (space) {
    case TThemeSpace::tsSelectors: return "SelectorTree";
    case TThemeSpace::tsProperties: return "SpaceTree";
    default: return "ValueTree";
    }
}

} // namespace

TSpacePage::TSpacePage(TThemeTree &themes, TThemeSpace space, ISpaceHost &host, TIconList &icons, QWidget *parent)
    : QWidget(parent), m_themes(themes), m_space(space), m_host(host), m_icons(icons)
{
    // Defaults that a caller may replace after construction. The handlers below read these members
    // when they run, so a replacement takes effect without connecting anything again.
    ShowFileDialog = DesktopFileDialog(this);
    ShowMenu = [](QMenu &menu, const QPoint &globalPos) { menu.exec(globalPos); };
    OpenFile = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_tree = new TSpaceTree(themes, space, icons, this);
    m_tree->setObjectName(QString::fromLatin1(TreeName(space)));
    m_layout->addWidget(m_tree);
    m_menu = new QMenu(this);

    connect(m_tree, &TSpaceTree::NameEdited, this, [this](TThemeNode *node, const QString &text) {
        node->Data.Name = text.toStdString();
        // The stored image index was worked out before the rename, so it is reset before the tree
        // is told that the node changed.
        node->Data.ImageIndex = kImageNotComputed;
        m_themes.NotifyDataChanged(node);
        AfterEdit();
    });
    connect(m_tree, &TSpaceTree::MenuRequested, this, [this](const QPoint &pos) { ShowMenu(*m_menu, pos); });
    connect(m_tree, &TSpaceTree::IconFileRequested, this, &TSpacePage::OpenIconFile);
    connect(m_tree, &TSpaceTree::KeyCommand, this, &TSpacePage::RunKey);
    m_tree->Drops().Accepts = [this](const TDragInfo &info, const TDropSpot &spot) {
        if (info.Source == m_tree->DragSource())
            return true; // inside the tree anything goes; the menu tells what is possible
        return info.Source == TDragSource::dsProject && AcceptsProjectDrop(spot);
    };
    m_tree->Drops().Dropped = [this](const TDragInfo &info, const TDropSpot &spot, const QPoint &globalPos) {
        // A drop that hits no item has an invalid index and reaches the handlers as a null target,
        // which stands for the tree as a whole and is not an error.
        TThemeNode *target = spot.Target.isValid() ? m_tree->Model().Node(spot.Target) : nullptr;
        if (info.Source == m_tree->DragSource())
            DropInTree(target, spot.Position, globalPos);
        else if (info.Source == TDragSource::dsProject)
            RecordProjectItem(target, spot.Position);
    };
}

TSpacePage::~TSpacePage() = default;

// Index 0 is above the tree, which the constructor added first; a second toolbar would land above
// the first one.
void TSpacePage::SetQuickToolbar(QWidget *toolbar) { m_layout->insertWidget(0, toolbar); }

void TSpacePage::SetLook(const TTreeLook &look)
{
    m_tree->Look() = look;
    m_tree->ApplyLook();
}

QAction *TSpacePage::AddAction(const QString &name, const QString &caption, const QString &hint,
                               std::function<void()> run)
{
    QAction *action = m_actions.Add(this, name, caption, hint);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return action;
}

QMenu *TSpacePage::AddSubmenu(QMenu *parent, const QString &name, const QString &caption, const QString &hint)
{
    QMenu *menu = parent->addMenu(caption);
    menu->setObjectName(name);
    // `ApplyMenuState` finds entries by the object name of their action, not of their menu.
    // Without a name here a submenu could not be enabled or disabled as a whole.
    menu->menuAction()->setObjectName(name);
    menu->menuAction()->setStatusTip(hint);
    return menu;
}

void TSpacePage::ApplyMenuState(const TSpaceMenuState &state,
                                const QList<std::pair<QString, bool TSpaceMenuState::*>> &entries)
{
    if (state.Keep)
        return;
    // Entries by name anywhere in the menu: the page's own and the shared ones.
    QHash<QString, QAction *> byName;
    // The list works as a queue: each menu taken from the front adds its submenus at the back, so
    // nesting may have any depth. When two actions share a name, the one met later replaces the
    // earlier.
    QList<QMenu *> menus{m_menu};
    while (!menus.isEmpty()) {
        for (QAction *action : menus.takeFirst()->actions()) {
            byName.insert(action->objectName(), action);
            if (action->menu())
                menus.append(action->menu());
        }
    }
    // Each pair joins an entry's name to the state's flag for it. A name that is not in the menu
    // gives null and is skipped, so pages may list entries they do not have.
    for (const auto &[name, field] : entries)
        if (QAction *action = byName.value(name))
            action->setEnabled(state.*field);
}

void TSpacePage::RunKey(TSpaceKey key)
{
    TThemeNode *focused = m_tree->FocusedNode();
    switch (key) {
    case TSpaceKey::skEdit:
        // The menu state is worked out anew for the key press, so the key does not depend on the
        // menu having been opened before.
        if (focused && MenuState().Change)
            EditItem();
        break;
    case TSpaceKey::skQuickAdd:
        if (const TThemeItemKind kind = QuickAddKind(MenuState()); kind != tkPlain)
            AddItem(kind);
        break;
    case TSpaceKey::skQuickDelete:
        // Deletes in two stages. On a group with three children the first press removes the three;
        // a second press, with the group still focused and now empty, removes the group itself.
        if (focused && focused->ChildCount() > 0)
            DeleteContent();
        else if (focused)
            DeleteItem();
        AfterTreeDrop();
        break;
    case TSpaceKey::skMoveUp:
    case TSpaceKey::skMoveDown:
        // Focus and marks are touched only when the item really moved; a refused move leaves both
        // as they were.
        if (MoveThemeItem(m_themes, focused, key == TSpaceKey::skMoveUp)) {
            m_tree->FocusNode(focused);
            AfterTreeDrop();
        }
        break;
    case TSpaceKey::skExpand: m_tree->FullExpand(focused); break;
    case TSpaceKey::skCollapse: m_tree->FullCollapse(); break;
    }
}

void TSpacePage::AddItem(TThemeItemKind kind)
{
    TThemeNode *focused = m_tree->FocusedNode();
    if (!focused)
        return;
    // The focused item is the reference for where the new one goes, so nothing is added without a
    // focus. The name editor opens at once, and the text typed comes back through `NameEdited`.
    TThemeNode *node = AddThemeItem(m_themes, focused, kind);
    m_tree->EditNode(node);
}

void TSpacePage::SetKind(TThemeItemKind kind, bool resetCheck)
{
    TThemeNode *focused = m_tree->FocusedNode();
    if (!focused)
        return;
    SetItemKind(focused, kind);
    // A caller asks for this when a tick made under the old kind should not carry over to the new
    // one.
    if (resetCheck)
        focused->SetCheckState(TCheckState::csUnchecked);
    focused->Data.ImageIndex = kImageNotComputed;
    m_themes.NotifyDataChanged(focused);
    m_tree->viewport()->update();
}

// Does not refresh the marks itself; `RunKey` does that once after either kind of delete.
void TSpacePage::DeleteItem()
{
    if (TThemeNode *focused = m_tree->FocusedNode()) {
        m_themes.BeginUpdate();
        m_themes.Delete(focused);
        m_themes.EndUpdate();
    }
}

void TSpacePage::DeleteContent()
{
    if (TThemeNode *focused = m_tree->FocusedNode()) {
        m_themes.BeginUpdate();
        m_themes.DeleteChildren(focused);
        m_themes.EndUpdate();
    }
}

void TSpacePage::EditItem()
{
    if (TThemeNode *focused = m_tree->FocusedNode())
        m_tree->EditNode(focused);
}

TThemeFileDialog TSpacePage::ThemeDialog(bool save, const QString &title, const QString &filter, const QString &suffix,
                                         const QString &fileName) const
{
    TThemeFileDialog dialog;
    dialog.Save = save;
    dialog.Title = title;
    dialog.Filter = filter;
    dialog.DefaultSuffix = suffix;
    dialog.Folder = QString::fromStdString(ThemeFolderPath(m_space));
    dialog.FileName = fileName;
    return dialog;
}

void TSpacePage::AddTheme(const TThemeFileDialog &dialog)
{
    const QString chosen = ChooseThemeFile(dialog, ShowFileDialog);
    if (chosen.isEmpty())
        return;
    TSpaceData data;
    // Only the base name is kept. `ReadThemeFile` below gets the node and the space but not the
    // chosen path, so the name must be set before the read.
    data.Name = ThemeBaseName(chosen).toStdString();
    TThemeNode *root = m_themes.AddChild(nullptr, std::move(data));
    SetItemKind(root, tkGroup);
    // Both marks are set before the file is read, and a failed read does not take the item away:
    // it stays in the tree and the error is reported.
    root->SetMark(nmContentLoaded, true);
    root->SetMark(nmHasChildren, true);
    m_tree->FocusNode(root);
    Report(ReadThemeFile(m_themes, root, m_space));
    if (m_space != TThemeSpace::tsValues)
        Refresh();
}

void TSpacePage::ChangeTheme(const TThemeFileDialog &dialog)
{
    TThemeNode *root = m_tree->FocusedNode();
    if (!IsLoadedRoot(root))
        return;
    const QString chosen = ChooseThemeFile(dialog, ShowFileDialog);
    if (chosen.isEmpty() || !m_tree->FocusedNode())
        return;
    // Only the name changes: the content stays until Reload Theme reads the new file.
    root->Data.Name = ThemeBaseName(chosen).toStdString();
    root->SetMark(nmHasChildren, true);
    m_themes.NotifyDataChanged(root);
    m_tree->FocusNode(root);
}

void TSpacePage::SaveTheme(const TThemeFileDialog &dialog)
{
    // Other events can run while the dialog is open and may delete the node. The watch turns the
    // pointer to null in that case, and the second check below then ends the save.
    TWatchedNode item(m_themes, m_tree->FocusedNode());
    if (!item.Node)
        return;
    const QString chosen = ChooseThemeFile(dialog, ShowFileDialog);
    if (chosen.isEmpty() || !item.Node)
        return;
    // The item takes the name of the chosen file before writing, because the writers are handed
    // the node or its name and never the chosen path.
    item.Node->Data.Name = ThemeBaseName(chosen).toStdString();
    item.Node->Data.ImageIndex = kImageNotComputed;
    m_themes.NotifyDataChanged(item.Node);
    m_tree->expand(m_tree->Model().IndexOf(item.Node));
    if (m_space == TThemeSpace::tsValues)
        Report(WriteValueSet(item.Node, item.Node->Data.Name.View()));
    else
        Report(WriteThemeFile(item.Node, m_space));
}

void TSpacePage::ReloadTheme(bool loadedOnly)
{
    TThemeNode *item = m_tree->FocusedNode();
    // With `loadedOnly` an item whose content was not read yet is left alone; otherwise any
    // focused item is read.
    if (!item || (loadedOnly && !item->ContentLoaded()))
        return;
    m_themes.BeginUpdate();
    m_themes.DeleteChildren(item);
    const std::string error = ReadThemeFile(m_themes, item, m_space);
    m_themes.EndUpdate();
    // Reported after `EndUpdate`, so that whoever handles the signal finds the tree with its
    // update closed.
    Report(error);
}

void TSpacePage::OpenIconFile(TThemeNode *node)
{
    if (!node)
        return;
    QString path;
    // An index of zero or more refers to an icon already in the list; a negative one leads to a
    // file named after the item.
    if (node->Data.ImageIndex >= 0) {
        // The file the icon was read from; swatches and file icons have none.
        path = m_icons.IconPath(node->Data.ImageIndex);
    } else {
        const std::string_view name = node->Data.Name.View();
        // The name becomes part of a path below, so a refused one ends here with a message, before
        // any file is made.
        if (!IsSafeFileName(name)) {
            Q_EMIT StatusMessage(QStringLiteral("\"%1\" cannot name an icon file").arg(ToQ(name)));
            return;
        }
        // A new icon goes beside "nothing.ico", in a folder whose icons are read at start.
        const QString nothing = m_icons.IconPath(m_icons.Cache().FindIcon("nothing"));
        if (nothing.isEmpty()) {
            Q_EMIT StatusMessage(QStringLiteral("No \"nothing.ico\" to start a new icon from"));
            return;
        }
        // With "nothing.ico" in a folder "icons", an item named "red" gives "icons/red.ico". A
        // file already there is opened as it is; the copy is made only when none exists.
        path = QFileInfo(nothing).absolutePath() + QLatin1Char('/') + ToQ(name) + QStringLiteral(".ico");
        if (!QFileInfo::exists(path) && !QFile::copy(nothing, path)) {
            Q_EMIT StatusMessage(QStringLiteral("Cannot make the icon file \"%1\"").arg(path));
            return;
        }
    }
    if (!path.isEmpty())
        OpenFile(path);
}

void TSpacePage::Report(const std::string &error)
{
    if (!error.empty())
        Q_EMIT ErrorReported(QString::fromStdString(error));
}

bool TSpacePage::AcceptsProjectDrop(const TDropSpot &spot) const
{
    // The host's focused item is taken as the one being dragged, so the answer depends on the
    // project tree's focus as well as on the spot.
    TThemeNode *target = spot.Target.isValid() ? m_tree->Model().Node(spot.Target) : nullptr;
    return AcceptsProjectItem(m_space, m_host.FocusedItem(), target, spot.Position);
}

// Does nothing here; a page that records project items in its space overrides it.
void TSpacePage::RecordProjectItem(TThemeNode *, TDropPosition) {}

void TSpacePage::DropInTree(TThemeNode *target, TDropPosition position, const QPoint &globalPos)
{
    // The dragged item is the focused one. It and the target are watched because either may be
    // deleted while the menu is open.
    TWatchedNode dragged(m_themes, m_tree->FocusedNode());
    TWatchedNode place(m_themes, target);
    if (!dragged.Node)
        return;
    const TDropMenuState state = SpaceDropMenu(dragged.Node, target);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("DropPopupMenu"));
    TDropOperation operation = TDropOperation::doCancel; // dismissing the menu cancels
    auto entry = [&](const QString &caption, const QString &hint, TDropOperation op, bool enabled) {
        QAction *action = menu.addAction(caption);
        action->setStatusTip(hint);
        action->setEnabled(enabled);
        // The choice is written to a local variable, so `ShowMenu` must not return before the menu
        // is done. The default meets this with `exec`, which blocks until the menu closes.
        connect(action, &QAction::triggered, &menu, [&operation, op] { operation = op; });
    };
    entry(QStringLiteral("Copy"), QStringLiteral("Copies item"), TDropOperation::doCopy, state.Copy);
    entry(QStringLiteral("Move"), QStringLiteral("Moves item"), TDropOperation::doMove, state.Move);
    entry(QStringLiteral("Copy Content"), QStringLiteral("Copies item content"), TDropOperation::doCopyContent,
          state.CopyContent);
    entry(QStringLiteral("Move Content"), QStringLiteral("Moves item content"), TDropOperation::doMoveContent,
          state.MoveContent);
    ShowMenu(menu, globalPos);
    // `target` is compared with null only and not followed, as it may be gone by now. A target
    // that was there and has vanished ends the drop, while one that was null from the start goes
    // on.
    if (operation == TDropOperation::doCancel || !dragged.Node || (target && !place.Node))
        return;
    const TSpaceDropResult result = DropInSpace(m_themes, dragged.Node, place.Node, position, operation);
    if (result.SetFocus)
        m_tree->FocusNode(result.Focus);
    AfterTreeDrop();
}

} // namespace vemora
