/*
 * Connects the property tree with the rule being edited. A tick or a double click goes from the
 * tree to m_propertySpace, which acts on the project and may name a node to focus; the marks are
 * then refreshed and ProjectChanged is sent. In the other direction, Refresh() recomputes the
 * marks from the project. The popup menu is built once by CreateMenu() and adjusted by
 * UpdateMenu() whenever it opens; the two are tied together by action names.
 */
#include "gui/themes/propertypage.h"

#include <QApplication>
#include <QActionGroup>
#include <QClipboard>
#include <tuple>

#include "core/editing/undohistory.h"
#include "core/themes/spacesearch.h"
#include "gui/themes/spacetree.h"
#include "gui/themes/themetreemodel.h"
#include "gui/themes/valuescommands.h"

namespace vemora {

namespace {

const QString kThemeFilter = QStringLiteral("Themes (*.xml)");

} // namespace

TPropertyPage::TPropertyPage(TThemeTree &themes, TProjectTree &project, ISpaceHost &host, TIconList &icons,
                             TValuesCommands &values, QWidget *parent)
    : TSpacePage(themes, TThemeSpace::tsProperties, host, icons, parent), m_propertySpace(themes, project, host)
{
    setObjectName(QStringLiteral("PropertiesPage"));
    m_tree->setStatusTip(QStringLiteral("Property space for the active selector"));
    values.AddTree(m_tree);
    // A double click on an entry adds or focuses its declaration; only groups open by it.
    m_tree->setExpandsOnDoubleClick(false);
    CreateMenu(values);
    // The tree only asks for a new state. The space carries it out, and the marks are refreshed
    // from the space afterwards, so the order of these calls matters.
    connect(m_tree, &TSpaceTree::CheckRequested, this, [this](TThemeNode *node, TCheckState state) {
        TThemeNode *focus = nullptr;
        {
            // The inner block destroys the step before the marks are refreshed and ProjectChanged
            // goes out, so the receivers of the signal do not run inside it.
            TUndoStep step(m_history);
            focus = m_propertySpace.Check(node, state);
        }
        m_tree->RefreshChecks();
        // Null means that there is no node to move to, and the focus stays where it is.
        if (focus)
            m_tree->FocusNode(focus);
        Q_EMIT ProjectChanged();
    });
    connect(m_tree, &TSpaceTree::NodeDoubleClicked, this, [this](TThemeNode *node) {
        // Groups are opened and closed by hand, because the tree's own expanding was switched off
        // above. They leave the rule alone, so neither an undo step nor ProjectChanged follows.
        if (ItemKind(node) == tkGroup) {
            const QModelIndex index = m_tree->Model().IndexOf(node);
            m_tree->setExpanded(index, !m_tree->isExpanded(index));
            return;
        }
        TThemeNode *focus = nullptr;
        {
            TUndoStep step(m_history);
            focus = m_propertySpace.DoubleClick(node);
        }
        m_tree->RefreshChecks();
        if (focus)
            m_tree->FocusNode(focus);
        Q_EMIT ProjectChanged();
    });
}

void TPropertyPage::Refresh()
{
    // Has to stay in front: a directly connected slot runs to its end before the space is
    // recomputed.
    Q_EMIT Refreshing();
    m_propertySpace.RefreshPropertySpace();
    // The list of changed nodes is used only when the space does not report a change of
    // everything; otherwise all marks are refreshed without going through a list.
    if (m_propertySpace.AllChanged())
        m_tree->RefreshChecks();
    else
        m_tree->RefreshChecks(m_propertySpace.Changed());
}

// Showing the page recomputes the marks, which catches up with changes made to the project while
// it was hidden.
void TPropertyPage::showEvent(QShowEvent *event)
{
    TSpacePage::showEvent(event);
    Refresh();
}

// The object names given here serve as keys: UpdateMenu() uses the same strings to set the
// actions, so a name must be changed in both places. The constructor calls this once, and a
// handler that needs the focused node asks for it when it runs, so one menu serves all nodes.
void TPropertyPage::CreateMenu(TValuesCommands &values)
{
    m_menu->setObjectName(QStringLiteral("PropertyMenu"));
    QMenu *add = AddSubmenu(m_menu, QStringLiteral("PropertyAddMenu"), QStringLiteral("Add"),
                            QStringLiteral("Adds a new item"));
    add->addAction(AddAction(QStringLiteral("AddGroup"), QStringLiteral("Group"), QStringLiteral("|Adds a new group"),
                             [this] { AddItem(tkGroup); }));
    add->addAction(AddAction(QStringLiteral("AddProperty"), QStringLiteral("Property"),
                             QStringLiteral("|Adds a new property"), [this] { AddItem(tkEntry); }));
    add->addAction(AddAction(QStringLiteral("AddValue"), QStringLiteral("Value"), QStringLiteral("|Adds a new value"),
                             [this] { AddItem(tkValue); }));
    add->addSeparator();
    add->addAction(AddAction(QStringLiteral("AddPropertyTheme"), QStringLiteral("Theme"),
                             QStringLiteral("|Adds a property theme"), [this] {
                                 AddTheme(ThemeDialog(false, QStringLiteral("Add Theme"), kThemeFilter,
                                                      QStringLiteral("xml"), {}));
                             }));
    QMenu *del = AddSubmenu(m_menu, QStringLiteral("PropertyDeleteMenu"), QStringLiteral("Delete"),
                            QStringLiteral("Deletes >"));
    del->addAction(AddAction(QStringLiteral("DeletePropertyItem"), QStringLiteral("Item"),
                             QStringLiteral("|Deletes the current item"), [this] { DeleteItem(); }));
    del->addAction(AddAction(QStringLiteral("DeleteContentPropertyItem"), QStringLiteral("Content"),
                             QStringLiteral("|Deletes the current item content"), [this] { DeleteContent(); }));
    QMenu *change = AddSubmenu(m_menu, QStringLiteral("PropertyChangeMenu"), QStringLiteral("Change"),
                               QStringLiteral("Changes >"));
    QMenu *type = AddSubmenu(change, QStringLiteral("PropertyItemTypeMenu"), QStringLiteral("Item Type"));
    // An action group is exclusive by default, so checking one of the three kinds clears the other
    // two.
    auto *types = new QActionGroup(this);
    for (const auto &[name, caption, kind] : {std::tuple{"SetAsGroup", "Group", tkGroup},
                                              std::tuple{"SetAsProperty", "Property", tkEntry},
                                              std::tuple{"SetAsValue", "Value", tkValue}}) {
        // The init capture copies kind: before C++20 a structured binding cannot be captured by
        // name. Each action so keeps the value of its own pass through the loop.
        QAction *action = AddAction(QString::fromLatin1(name), QString::fromLatin1(caption), {},
                                    [this, kind = kind] { SetKind(kind, false); });
        action->setCheckable(true);
        types->addAction(action);
        type->addAction(action);
    }
    change->addAction(AddAction(QStringLiteral("EditPropertyItem"), QStringLiteral("Edit Item"),
                                QStringLiteral("|Edits the focused item"), [this] { EditItem(); }));
    QMenu *valuesMenu = AddSubmenu(change, QStringLiteral("PropertyValuesMenu"), QStringLiteral("Values"),
                                   QStringLiteral("Changes values >"));
    // These actions come from the values commands, and adding them to a menu does not make the
    // menu their owner. UpdateMenu() lists them next to the page's own.
    valuesMenu->addAction(values.LoadValues());
    valuesMenu->addAction(values.SaveValues());
    valuesMenu->addAction(values.ClearValues());
    change->addSeparator();
    change->addAction(AddAction(QStringLiteral("ChangePropertyTheme"), QStringLiteral("Theme"),
                                QStringLiteral("|Changes the file of the current theme"), [this] {
                                    // Looked up when the action runs, so the name passed on is
                                    // that of the node focused at that moment, or empty if there
                                    // is none.
                                    TThemeNode *root = m_tree->FocusedNode();
                                    ChangeTheme(ThemeDialog(false, QStringLiteral("Add Theme"), kThemeFilter,
                                                            QStringLiteral("xml"),
                                                            root ? QString::fromStdString(root->Data.Name.Str()) : QString()));
                                }));
    m_menu->addSeparator();
    m_menu->addAction(AddAction(QStringLiteral("ExpandPropertyItem"), QStringLiteral("Expand"),
                                QStringLiteral("|Expands the focused item and its subitems completely"),
                                [this] { m_tree->FullExpand(m_tree->FocusedNode()); }));
    m_menu->addAction(AddAction(QStringLiteral("CollapsePropertyItem"), QStringLiteral("Collapse"),
                                QStringLiteral("|Collapses every item"), [this] { m_tree->FullCollapse(); }));
    m_menu->addSeparator();
    m_menu->addAction(AddAction(QStringLiteral("SavePropertyTheme"), QStringLiteral("Save Theme"),
                                QStringLiteral("|Saves the current property theme"), [this] {
                                    // A focused node named "Layout" suggests "Layout.xml"; with
                                    // nothing focused the suggestion is empty.
                                    TThemeNode *item = m_tree->FocusedNode();
                                    SaveTheme(ThemeDialog(true, QStringLiteral("Save Theme"), kThemeFilter,
                                                          QStringLiteral("xml"),
                                                          item ? QString::fromStdString(item->Data.Name.Str())
                                                                  + QStringLiteral(".xml")
                                                               : QString()));
                                }));
    m_menu->addAction(AddAction(QStringLiteral("ReloadPropertyTheme"), QStringLiteral("Reload Theme"),
                                QStringLiteral("|Reloads the current property theme"), [this] { ReloadTheme(false); }));
    m_menu->addAction(AddAction(QStringLiteral("PasteValues"), QStringLiteral("Paste Values From Clipboard"),
                                QStringLiteral("|Adds the values of the clipboard's text to the current item"),
                                [this] { PasteValues(); }));
    m_menu->addSeparator();
    QAction *page = AddAction(QStringLiteral("SaveAsHTMLPage"), QStringLiteral("Save as HTML Page"),
                              QStringLiteral("|Saves the current item as a page to read in a browser"),
                              [this] { SaveAsHTMLPage(); });
    page->setProperty("category", QStringLiteral("Property theme"));
    m_menu->addAction(page);
    // The state is worked out just before the menu opens, so nothing has to follow the focus while
    // it is closed.
    connect(m_menu, &QMenu::aboutToShow, this, &TPropertyPage::UpdateMenu);
}

TSpaceMenuState TPropertyPage::MenuState() const { return PropertyMenuState(m_tree->FocusedNode()); }

void TPropertyPage::UpdateMenu()
{
    const TSpaceMenuState state = MenuState();
    // Each pair ties an action or submenu to the flag that governs it. Names can share a flag: the
    // item type submenu and its three kinds all follow ItemType. PasteValues and SaveAsHTMLPage
    // are not in this table; their handlers check for a focused node themselves.
    ApplyMenuState(state, {{QStringLiteral("PropertyAddMenu"), &TSpaceMenuState::Add},
                           {QStringLiteral("AddGroup"), &TSpaceMenuState::AddGroup},
                           {QStringLiteral("AddProperty"), &TSpaceMenuState::AddEntry},
                           {QStringLiteral("AddValue"), &TSpaceMenuState::AddValue},
                           {QStringLiteral("AddPropertyTheme"), &TSpaceMenuState::AddTheme},
                           {QStringLiteral("PropertyDeleteMenu"), &TSpaceMenuState::Delete},
                           {QStringLiteral("DeletePropertyItem"), &TSpaceMenuState::DeleteItem},
                           {QStringLiteral("DeleteContentPropertyItem"), &TSpaceMenuState::DeleteContent},
                           {QStringLiteral("PropertyChangeMenu"), &TSpaceMenuState::Change},
                           {QStringLiteral("PropertyItemTypeMenu"), &TSpaceMenuState::ItemType},
                           {QStringLiteral("SetAsGroup"), &TSpaceMenuState::ItemType},
                           {QStringLiteral("SetAsProperty"), &TSpaceMenuState::ItemType},
                           {QStringLiteral("SetAsValue"), &TSpaceMenuState::ItemType},
                           {QStringLiteral("PropertyValuesMenu"), &TSpaceMenuState::Values},
                           {QStringLiteral("LoadValues"), &TSpaceMenuState::LoadValues},
                           {QStringLiteral("SaveValues"), &TSpaceMenuState::SaveValues},
                           {QStringLiteral("ClearValues"), &TSpaceMenuState::ClearValues},
                           {QStringLiteral("ChangePropertyTheme"), &TSpaceMenuState::ChangeTheme},
                           {QStringLiteral("SavePropertyTheme"), &TSpaceMenuState::SaveTheme},
                           {QStringLiteral("ReloadPropertyTheme"), &TSpaceMenuState::ReloadTheme}});
    // With Keep set, the check marks stay as they were. Otherwise the action whose kind equals
    // CheckedType gets the mark: for tkEntry that is SetAsProperty.
    if (!state.Keep) {
        const std::pair<const char *, int> checks[] = {{"SetAsGroup", tkGroup}, {"SetAsProperty", tkEntry},
                                                       {"SetAsValue", tkValue}};
        // The lookup relies on CreateMenu() having made an action under each of these names.
        for (const auto &[name, kind] : checks)
            m_actions[QString::fromLatin1(name)]->setChecked(state.CheckedType == kind);
    }
}

// Adds what ClipboardValues() finds in the clipboard's text to the focused node, with the kind
// tkValue. Without a focused node there is no place for it, and the clipboard is not read.
void TPropertyPage::PasteValues()
{
    TThemeNode *focused = m_tree->FocusedNode();
    if (!focused)
        return;
    AppendThemeItems(m_themes, focused, ClipboardValues(QApplication::clipboard()->text().toStdString()), tkValue);
    // Opened so that the pasted values show at once.
    m_tree->expand(m_tree->Model().IndexOf(focused));
}

// Writes the focused node as an HTML page and renames the node on the way. The dialog supplies
// only a name: ThemeBaseName() takes it from the chosen path, the node receives it, and
// WriteThemePage() is given the node alone. The rename must therefore come before the writing.
void TPropertyPage::SaveAsHTMLPage()
{
    TThemeNode *focused = m_tree->FocusedNode();
    if (!focused)
        return;
    TThemeFileDialog dialog = ThemeDialog(true, QStringLiteral("Save Theme"), kThemeFilter, QStringLiteral("xml"),
                                          QString::fromStdString(focused->Data.Name.Str()) + QStringLiteral(".html"));
    dialog.ObjectName = QStringLiteral("SavePropertyThemeDialog");
    // Shown once: the page always goes to the property themes' folder, named after the item.
    const QString chosen = ShowFileDialog(dialog);
    // An empty string means that no file was chosen. Focus and tree can change while the dialog is
    // open, so the node is looked up again rather than kept from before.
    if (chosen.isEmpty() || !m_tree->FocusedNode())
        return;
    focused = m_tree->FocusedNode();
    focused->Data.Name = ThemeBaseName(chosen).toStdString();
    // The name was written straight into the node, so the change has to be announced separately.
    m_themes.NotifyDataChanged(focused);
    m_tree->expand(m_tree->Model().IndexOf(focused));
    const std::string error = WriteThemePage(focused);
    // An empty text means success; any other text is reported, and the status message is left out.
    if (!error.empty()) {
        Report(error);
        return;
    }
    Q_EMIT StatusMessage(QStringLiteral("Saved %1/%2.html")
                             .arg(QString::fromStdString(ThemeFolderPath(TThemeSpace::tsProperties)),
                                  QString::fromStdString(focused->Data.Name.Str())));
}

// Takes the project's focused item into the space at the place given by target and position. Both
// nodes are needed: if either is null, nothing changes and no signal is sent.
void TPropertyPage::RecordProjectItem(TThemeNode *target, TDropPosition position)
{
    TCSSNode *item = m_host.FocusedItem();
    if (!item || !target)
        return;
    TThemeNode *focus = nullptr;
    {
        TUndoStep step(m_history);
        focus = m_propertySpace.RecordDeclaration(item, target, position);
    }
    m_tree->RefreshChecks();
    if (focus)
        m_tree->FocusNode(focus);
    Q_EMIT ProjectChanged();
}

// The name and value looked for come from the project's focused item, while the tree's focused
// node goes along as the search position. An empty optional means that the item gives nothing to
// look for. The name comes back even when no node is found, so a returned text is no sign of a
// hit.
std::optional<QString> TPropertyPage::Find(bool fromStart, bool next, bool giveFocus)
{
    TCSSNode *item = m_host.FocusedItem();
    // A null item has to be turned away here, since the lines below read its name and value.
    if (!PropertySearchApplies(item, next))
        return std::nullopt;
    TThemeNode *found = FindProperty(m_themes, m_tree->FocusedNode(), fromStart, next, item->Data.Name.View(),
                                     item->Data.Value.View());
    // A group or entry that is found is opened to show its contents; a value is left as it is.
    if (found && (ItemKind(found) == tkGroup || ItemKind(found) == tkEntry))
        m_tree->expand(m_tree->Model().IndexOf(found));
    if (giveFocus)
        m_tree->setFocus();
    m_tree->FocusNode(found);
    return QString::fromStdString(item->Data.Name.Str());
}

} // namespace vemora

namespace vemora {

// Does from code what a tick does in the tree. True says that a node was found and handed to
// Check(). The node that Check() returns is not used: the focus goes to the one found by name.
bool TPropertyPage::CheckByName(std::string_view name, std::string_view value, bool checked)
{
    // A group named like a property is no place for its button: entries and values only.
    TThemeNode *found = m_themes.Root()->FirstChild();
    // Each hit becomes the start of the next search, so the loop moves on past groups. If a group
    // "margin" comes first, the search continues from it and can reach an entry "margin". It ends
    // at the first hit that is no group, or at null.
    do
        found = FindProperty(m_themes, found, false, true, name, value);
    while (found && ItemKind(found) == tkGroup);
    if (!found)
        return false;
    m_tree->FocusNode(found);
    {
        TUndoStep step(m_history);
        m_propertySpace.Check(found, checked ? TCheckState::csChecked : TCheckState::csUnchecked);
    }
    m_tree->RefreshChecks();
    return true;
}

} // namespace vemora
