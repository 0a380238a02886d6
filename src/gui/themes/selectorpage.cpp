/*
 * Applies selectors picked in a tree to the project and shows which ones are in use. Ticks and
 * double clicks go from m_tree to m_selectorSpace, and ProjectChanged then reports them; Refresh()
 * works the other way and redraws the marks the space lists as changed. The popup menu is made
 * once, and its actions are set by name whenever it opens. Pasting starts from the node focused in
 * the tree, recording from the item focused in the project, and searching uses both.
 */
#include "gui/themes/selectorpage.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <tuple>

#include "core/editing/undohistory.h"
#include "core/themes/spacesearch.h"
#include "gui/themes/iconlist.h"
#include "gui/themes/spacetree.h"
#include "gui/themes/themetreemodel.h"

namespace vemora {

// The selector space gets the address of the icon list's own cache, not a copy, so the indexes it
// finds there are positions in that same list.
TSelectorPage::TSelectorPage(TThemeTree &themes, TProjectTree &project, ISpaceHost &host, TIconList &icons,
                             QWidget *parent)
    : TSpacePage(themes, TThemeSpace::tsSelectors, host, icons, parent),
      m_selectorSpace(themes, project, host, &icons.Cache())
{
    setObjectName(QStringLiteral("SelectorsPage"));
    m_tree->setStatusTip(QStringLiteral("Selector space for the active style"));
    CreateMenu();
    // Check() may return a node that should get the focus, or null for none. The marks are
    // refreshed before the focus moves, and ProjectChanged comes last, when the tree already shows
    // the new state.
    connect(m_tree, &TSpaceTree::CheckRequested, this, [this](TThemeNode *node, TCheckState state) {
        TThemeNode *focus = nullptr;
        {
            // The step lives only as long as the inner block, so neither the refreshing nor the
            // slots of ProjectChanged run inside it.
            TUndoStep step(m_history);
            focus = m_selectorSpace.Check(node, state);
        }
        m_tree->RefreshChecks();
        if (focus)
            m_tree->FocusNode(focus);
        Q_EMIT ProjectChanged();
    });
    // The node is passed on whatever its kind, groups included, and ProjectChanged follows each
    // time.
    connect(m_tree, &TSpaceTree::NodeDoubleClicked, this, [this](TThemeNode *node) {
        m_selectorSpace.DoubleClick(node);
        Q_EMIT ProjectChanged();
    });
}

void TSelectorPage::Refresh()
{
    // Sent first, so that directly connected slots are finished before the space reads the
    // project.
    Q_EMIT Refreshing();
    m_selectorSpace.RefreshSelectorSpace();
    // Changed() belongs to the run just made, so it must be read after RefreshSelectorSpace().
    m_tree->RefreshChecks(m_selectorSpace.Changed());
}

// While the page is hidden its marks can fall behind the project; recomputing them on each show
// makes up for that.
void TSelectorPage::showEvent(QShowEvent *event)
{
    TSpacePage::showEvent(event);
    Refresh();
}

// Run once from the constructor, before the menu can open. UpdateMenu() finds the actions by the
// object names set here, so both lists have to be changed together.
void TSelectorPage::CreateMenu()
{
    m_menu->setObjectName(QStringLiteral("SelectorMenu"));
    // A local variable, so the handlers below capture it by value: they run long after this method
    // has returned.
    const QString filter = QStringLiteral("Selector theme (xml) (*.xml)");
    QMenu *add = AddSubmenu(m_menu, QStringLiteral("SelectorAddMenu"), QStringLiteral("Add"),
                            QStringLiteral("Adds a new item"));
    add->addAction(AddAction(QStringLiteral("AddSelectorGroup"), QStringLiteral("Group"),
                             QStringLiteral("|Adds a new group"), [this] { AddItem(tkGroup); }));
    add->addAction(AddAction(QStringLiteral("AddSelector"), QStringLiteral("Selector"),
                             QStringLiteral("|Adds a new selector"), [this] { AddItem(tkEntry); }));
    add->addSeparator();
    add->addAction(AddAction(QStringLiteral("AddSelectorTheme"), QStringLiteral("Theme"),
                             QStringLiteral("|Adds a selector theme"), [this, filter] {
                                 // ThemeDialog() fills in the common parts, and the object name is
                                 // replaced afterwards. Adding and changing a theme share one
                                 // name; saving has its own.
                                 TThemeFileDialog dialog = ThemeDialog(false, QStringLiteral("Add Theme"), filter,
                                                                       QStringLiteral("xml"), {});
                                 dialog.ObjectName = QStringLiteral("OpenSelectorThemeDialog");
                                 AddTheme(dialog);
                             }));
    QMenu *del = AddSubmenu(m_menu, QStringLiteral("SelectorDeleteMenu"), QStringLiteral("Delete"),
                            QStringLiteral("Deletes >"));
    del->addAction(AddAction(QStringLiteral("DeleteSelectorItem"), QStringLiteral("Item"),
                             QStringLiteral("|Deletes the current item"), [this] { DeleteItem(); }));
    del->addAction(AddAction(QStringLiteral("DeleteContentSelectorItem"), QStringLiteral("Content"),
                             QStringLiteral("|Deletes the current item content"), [this] { DeleteContent(); }));
    QMenu *change = AddSubmenu(m_menu, QStringLiteral("SelectorChangeMenu"), QStringLiteral("Change"),
                               QStringLiteral("Changes >"));
    QMenu *type = AddSubmenu(change, QStringLiteral("SelectorItemTypeMenu"), QStringLiteral("Item Type"));
    // Exclusive by default: checking Group unchecks Selector, and the reverse.
    auto *types = new QActionGroup(this);
    for (const auto &[name, caption, kind] : {std::tuple{"SetAsSelectorGroup", "Group", tkGroup},
                                              std::tuple{"SetAsSelector", "Selector", tkEntry}}) {
        // The lambda holds its own copy of kind, as the loop variable is gone by the time the
        // action is triggered.
        QAction *action = AddAction(QString::fromLatin1(name), QString::fromLatin1(caption), {},
                                    [this, kind = kind] { SetKind(kind, true); });
        action->setCheckable(true);
        types->addAction(action);
        type->addAction(action);
    }
    change->addAction(AddAction(QStringLiteral("EditSelectorItem"), QStringLiteral("Edit Item"),
                                QStringLiteral("|Edits the focused item"), [this] { EditItem(); }));
    change->addSeparator();
    change->addAction(AddAction(QStringLiteral("ChangeSelectorTheme"), QStringLiteral("Theme"),
                                QStringLiteral("|Changes the file of the current theme"), [this, filter] {
                                    // Asked for on each run, because the focus moves between two
                                    // uses of the menu. No focused node gives an empty name.
                                    TThemeNode *root = m_tree->FocusedNode();
                                    TThemeFileDialog dialog = ThemeDialog(
                                        false, QStringLiteral("Add Theme"), filter, QStringLiteral("xml"),
                                        root ? QString::fromStdString(root->Data.Name.Str()) : QString());
                                    dialog.ObjectName = QStringLiteral("OpenSelectorThemeDialog");
                                    ChangeTheme(dialog);
                                }));
    m_menu->addSeparator();
    m_menu->addAction(AddAction(QStringLiteral("ExpandSelectorItem"), QStringLiteral("Expand"),
                                QStringLiteral("|Expands the focused item and its subitems completely"),
                                [this] { m_tree->FullExpand(m_tree->FocusedNode()); }));
    m_menu->addAction(AddAction(QStringLiteral("CollapseSelectorItem"), QStringLiteral("Collapse"),
                                QStringLiteral("|Collapses every item"), [this] { m_tree->FullCollapse(); }));
    m_menu->addSeparator();
    m_menu->addAction(AddAction(QStringLiteral("SaveSelectorTheme"), QStringLiteral("Save Theme"),
                                QStringLiteral("|Saves the current selector theme"), [this] {
                                    // For a focused node named "Links" the suggested file is
                                    // "Links.xml"; without a node nothing is suggested.
                                    TThemeNode *item = m_tree->FocusedNode();
                                    TThemeFileDialog dialog = ThemeDialog(
                                        true, QStringLiteral("Save Theme"), QStringLiteral("Selector theme (*.xml)"),
                                        {}, item ? QString::fromStdString(item->Data.Name.Str()) + QStringLiteral(".xml")
                                                 : QString());
                                    dialog.ObjectName = QStringLiteral("SaveSelectorThemeDialog");
                                    SaveTheme(dialog);
                                }));
    m_menu->addAction(AddAction(QStringLiteral("ReloadSelectorTheme"), QStringLiteral("Reload Theme"),
                                QStringLiteral("|Reloads the current selector theme"), [this] { ReloadTheme(true); }));
    // UpdateMenu() has no entry for this action, so PasteSelectors() itself has to cope with there
    // being no focused node.
    QAction *paste = AddAction(QStringLiteral("PasteSelectors"), QStringLiteral("Paste Selectors from Clipboard"),
                               QStringLiteral("Paste selectors from buffer"), [this] { PasteSelectors(); });
    m_menu->addAction(paste);
    // Connected to aboutToShow, so the flags are those of the node focused when the menu opens.
    connect(m_menu, &QMenu::aboutToShow, this, &TSelectorPage::UpdateMenu);
}

// Worked out afresh from the focused node on each call; the page keeps no state of its own that
// could go stale.
TSpaceMenuState TSelectorPage::MenuState() const { return SelectorMenuState(m_tree->FocusedNode()); }

void TSelectorPage::UpdateMenu()
{
    const TSpaceMenuState state = MenuState();
    // Each name is matched with the flag that governs it. The item type submenu and its two kinds
    // share ItemType, so they cannot get out of step with each other. A new action that depends on
    // the focused node needs a line here as well as in CreateMenu().
    ApplyMenuState(state, {{QStringLiteral("SelectorAddMenu"), &TSpaceMenuState::Add},
                           {QStringLiteral("AddSelectorGroup"), &TSpaceMenuState::AddGroup},
                           {QStringLiteral("AddSelector"), &TSpaceMenuState::AddEntry},
                           {QStringLiteral("AddSelectorTheme"), &TSpaceMenuState::AddTheme},
                           {QStringLiteral("SelectorDeleteMenu"), &TSpaceMenuState::Delete},
                           {QStringLiteral("DeleteSelectorItem"), &TSpaceMenuState::DeleteItem},
                           {QStringLiteral("DeleteContentSelectorItem"), &TSpaceMenuState::DeleteContent},
                           {QStringLiteral("SelectorChangeMenu"), &TSpaceMenuState::Change},
                           {QStringLiteral("SelectorItemTypeMenu"), &TSpaceMenuState::ItemType},
                           {QStringLiteral("SetAsSelectorGroup"), &TSpaceMenuState::ItemType},
                           {QStringLiteral("SetAsSelector"), &TSpaceMenuState::ItemType},
                           {QStringLiteral("ChangeSelectorTheme"), &TSpaceMenuState::ChangeTheme},
                           {QStringLiteral("SaveSelectorTheme"), &TSpaceMenuState::SaveTheme},
                           {QStringLiteral("ReloadSelectorTheme"), &TSpaceMenuState::ReloadTheme}});
    // Keep leaves both check marks alone. Otherwise each is set by comparison: with CheckedType at
    // tkGroup, Group is checked and Selector is not; with tkEntry it is the other way round.
    if (!state.Keep) {
        m_actions[QStringLiteral("SetAsSelectorGroup")]->setChecked(state.CheckedType == tkGroup);
        m_actions[QStringLiteral("SetAsSelector")]->setChecked(state.CheckedType == tkEntry);
    }
}

// The clipboard's text is split up by ClipboardSelectors(), and the results are added to the
// focused node as entries (tkEntry), where the property page adds values. With no focused node
// nothing happens.
void TSelectorPage::PasteSelectors()
{
    TThemeNode *focused = m_tree->FocusedNode();
    if (!focused)
        return;
    AppendThemeItems(m_themes, focused, ClipboardSelectors(QApplication::clipboard()->text().toStdString()),
                     tkEntry);
    // A closed node would hide what was just pasted.
    m_tree->expand(m_tree->Model().IndexOf(focused));
}

// What is recorded is the item focused in the project; target and position say where in the tree
// it goes.
void TSelectorPage::RecordProjectItem(TThemeNode *target, TDropPosition position)
{
    m_selectorSpace.RecordSelector(m_host.FocusedItem(), target, position);
    // Called without a list, so the marks of the whole tree are refreshed, not just those of the
    // nodes in Changed().
    m_tree->RefreshChecks();
}

// The result tells whether there was something to search for, not whether it was found: an empty
// optional if the project's focused item gives no text, otherwise the text itself, even when no
// node matches.
std::optional<QString> TSelectorPage::Find(bool fromStart, bool next, bool giveFocus)
{
    const std::optional<std::string> text = SelectorSearchText(m_host.FocusedItem(), next);
    if (!text)
        return std::nullopt;
    TThemeNode *found = FindSelector(m_themes, m_tree->FocusedNode(), fromStart, next, *text);
    // Keyboard focus goes to the tree only on request, so a caller can search and leave the user
    // typing elsewhere. The found node becomes the current one in either case.
    if (giveFocus)
        m_tree->setFocus();
    m_tree->FocusNode(found);
    return QString::fromStdString(*text);
}

} // namespace vemora

namespace vemora {

// Sets the mark of a selector looked up by name, as a tick in the tree would. False means that no
// node of that name was found and nothing was touched.
bool TSelectorPage::CheckByName(std::string_view name, bool checked)
{
    // The search starts at the first top-level item with next set, so the result does not depend
    // on the node focused in the tree. The first hit is taken as it is, without the property
    // page's loop past groups.
    TThemeNode *found = FindSelector(m_themes, m_themes.Root()->FirstChild(), false, true, name);
    if (!found)
        return false;
    m_tree->FocusNode(found);
    {
        // Gives the change an undo step of its own, closed before the marks are refreshed.
        TUndoStep step(m_history);
        m_selectorSpace.Check(found, checked ? TCheckState::csChecked : TCheckState::csUnchecked);
    }
    m_tree->RefreshChecks();
    return true;
}

} // namespace vemora
