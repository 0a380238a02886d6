/*
 * Shows the value sets as a checkable tree with its own popup menu. The sets are read on the first
 * show; before that, and while the page is hidden, Refresh does nothing, so SetValueField just
 * stores the field's text and the next show applies it. Refresh has m_sets work out the marks and
 * then updates the tree; a tick goes the other way, through m_sets.Check. The menu entries are
 * made once and switched by object name when the menu opens, so CreateMenu and UpdateMenu must use
 * the same names.
 */
#include "gui/themes/valuesetspage.h"

#include "core/themes/spacesearch.h"
#include "gui/themes/spacetree.h"
#include "gui/themes/themetreemodel.h"
#include "gui/themes/valuescommands.h"

namespace vemora {

TValueSetsPage::TValueSetsPage(TThemeTree &themes, TProjectTree &project, ISpaceHost &host, TIconList &icons,
                               TValuesCommands &values, QWidget *parent)
    : TSpacePage(themes, TThemeSpace::tsValues, host, icons, parent), m_sets(themes, project, host)
{
    setObjectName(QStringLiteral("SetsPage"));
    m_tree->setStatusTip(QStringLiteral("Sets"));
    // From here on the shared values commands also act on this tree when it has the keyboard
    // focus.
    values.AddTree(m_tree);
    CreateMenu(values);
    // The requested state is dropped: m_sets.Check gets the node alone and tells whether anything
    // is to be refreshed. If it returns false, the marks are not refreshed and ProjectChanged is
    // not sent.
    connect(m_tree, &TSpaceTree::CheckRequested, this, [this](TThemeNode *node, TCheckState) {
        if (m_sets.Check(node)) {
            m_tree->RefreshChecks();
            m_tree->FocusNode(node);
            Q_EMIT ProjectChanged();
        }
    });
}

void TValueSetsPage::showEvent(QShowEvent *event)
{
    TSpacePage::showEvent(event);
    if (!m_loaded) {
        // The flag is set even when a set cannot be read: what was read is what the
        // index lists at exit.
        m_themes.BeginUpdate();
        const std::string error = LoadThemeIndex(m_themes, TThemeSpace::tsValues);
        m_themes.EndUpdate();
        m_loaded = true;
        // Reported only after the bracket is closed and the flag is set, so that whatever the
        // report triggers finds a complete model and does not start a second load.
        Report(error);
    }
    // Needed at every show, not just the first, because the value field may have changed while the
    // page was hidden. It must follow the load, as Refresh returns early until m_loaded is set.
    Refresh();
}

void TValueSetsPage::SetValueField(bool hasProperty, const QString &text)
{
    m_hasProperty = hasProperty;
    m_value = text.toStdString();
    Refresh();
}

void TValueSetsPage::Refresh()
{
    if (!m_loaded || !isVisible())
        return;
    // Listeners hear of the refresh before the marks change.
    Q_EMIT Refreshing();
    m_sets.RefreshValueSets(m_hasProperty, m_value);
    m_tree->RefreshChecks();
}

void TValueSetsPage::Find(bool fromStart, bool next, bool giveFocus)
{
    // The search starts from the focused node. The keyboard focus moves to the tree only on
    // request, so a caller can step through the values while the user stays in another widget.
    TThemeNode *found = FindChecked(m_themes, m_tree->FocusedNode(), fromStart, next);
    if (giveFocus)
        m_tree->setFocus();
    m_tree->FocusNode(found);
}

// Each entry's first text is its object name. A new entry that depends on the focused item also
// needs a row with that name in UpdateMenu, or its state is not switched there. The handlers look
// up the focused node when they run, not when the menu is built.
void TValueSetsPage::CreateMenu(TValuesCommands &values)
{
    m_menu->setObjectName(QStringLiteral("ValuePopupMenu"));
    QMenu *add = AddSubmenu(m_menu, QStringLiteral("SetsAddMenu"), QStringLiteral("Add"),
                            QStringLiteral("Adds a new item"));
    add->addAction(AddAction(QStringLiteral("SetsAddValue"), QStringLiteral("Value"),
                             QStringLiteral("|Adds a new value item"), [this] { AddItem(tkValue); }));
    add->addSeparator();
    add->addAction(AddAction(QStringLiteral("AddSetTheme"), QStringLiteral("Theme"), QStringLiteral("|Adds a value set"),
                             [this] {
                                 TThemeFileDialog dialog = ThemeDialog(false, QStringLiteral("Add Theme"),
                                                                       QStringLiteral("Themes (*.xml)"),
                                                                       QStringLiteral("xml"), {});
                                 // Replaces the object name ThemeDialog gave, so that the dialog
                                 // has the same name as the one for loading values.
                                 dialog.ObjectName = QStringLiteral("OpenPropertyThemeDialog");
                                 AddTheme(dialog);
                             }));
    QMenu *del = AddSubmenu(m_menu, QStringLiteral("SetsDeleteMenu"), QStringLiteral("Delete"),
                            QStringLiteral("Deletes >"));
    del->addAction(AddAction(QStringLiteral("SetsDeleteItem"), QStringLiteral("Item"),
                             QStringLiteral("|Deletes the current item"), [this] { DeleteItem(); }));
    del->addAction(AddAction(QStringLiteral("SetsDeleteContent"), QStringLiteral("Content"),
                             QStringLiteral("|Deletes the current item content"), [this] { DeleteContent(); }));
    QMenu *change = AddSubmenu(m_menu, QStringLiteral("SetsChangeMenu"), QStringLiteral("Change"),
                               QStringLiteral("Changes >"));
    change->addAction(AddAction(QStringLiteral("EditSetsItem"), QStringLiteral("Edit Item"),
                                QStringLiteral("|Edits the focused item"), [this] { EditItem(); }));
    QMenu *valuesMenu = AddSubmenu(change, QStringLiteral("SetsValuesMenu"), QStringLiteral("Values"),
                                   QStringLiteral("Changes values >"));
    // These three actions belong to TValuesCommands and may sit in other menus as well. Their
    // enabled state is therefore shared, and this page sets it again each time its menu opens.
    valuesMenu->addAction(values.LoadValues());
    valuesMenu->addAction(values.SaveValues());
    valuesMenu->addAction(values.ClearValues());
    change->addSeparator();
    change->addAction(AddAction(QStringLiteral("SetsChangeTheme"), QStringLiteral("Theme"),
                                QStringLiteral("|Changes values theme"), [this] {
                                    // With nothing focused the suggested name is empty, and the
                                    // desktop dialog then opens without a preselected file.
                                    TThemeNode *root = m_tree->FocusedNode();
                                    TThemeFileDialog dialog = ThemeDialog(
                                        false, QStringLiteral("Add Theme"), QStringLiteral("Themes (*.xml)"),
                                        QStringLiteral("xml"),
                                        root ? QString::fromStdString(root->Data.Name.Str()) : QString());
                                    dialog.ObjectName = QStringLiteral("OpenPropertyThemeDialog");
                                    ChangeTheme(dialog);
                                }));
    m_menu->addSeparator();
    m_menu->addAction(AddAction(QStringLiteral("ExpandSetsItem"), QStringLiteral("Expand"),
                                QStringLiteral("|Expands the focused item and its subitems completely"),
                                [this] { m_tree->FullExpand(m_tree->FocusedNode()); }));
    // Works on the whole tree, unlike Expand, which starts at the focused item.
    m_menu->addAction(AddAction(QStringLiteral("CollapseSetsItem"), QStringLiteral("Collapse"),
                                QStringLiteral("|Collapses every item"), [this] { m_tree->FullCollapse(); }));
    m_menu->addSeparator();
    m_menu->addAction(AddAction(QStringLiteral("SaveSetTheme"), QStringLiteral("Save Theme"),
                                QStringLiteral("|Saves the current value  theme"), [this] {
                                    // An item named "Colours" suggests "Colours.xml"; without a
                                    // focused item no name is suggested.
                                    TThemeNode *item = m_tree->FocusedNode();
                                    TThemeFileDialog dialog = ThemeDialog(
                                        true, QStringLiteral("Save Theme"), QStringLiteral("Themes (*.xml)"),
                                        QStringLiteral("xml"),
                                        item ? QString::fromStdString(item->Data.Name.Str()) + QStringLiteral(".xml")
                                             : QString());
                                    dialog.ObjectName = QStringLiteral("SavePropertyThemeDialog");
                                    SaveTheme(dialog);
                                }));
    m_menu->addAction(AddAction(QStringLiteral("SetsReloadTheme"), QStringLiteral("Reload Theme"),
                                QStringLiteral("|Reload the current value theme"), [this] { ReloadTheme(false); }));
    // The state depends on the focused item, so it is worked out just before the menu appears.
    connect(m_menu, &QMenu::aboutToShow, this, &TValueSetsPage::UpdateMenu);
}

TSpaceMenuState TValueSetsPage::MenuState() const
{
    TThemeNode *focused = m_tree->FocusedNode();
    // Without a focused item the root is used for the child count alone, so the state can still
    // tell an empty tree from a filled one; ValueMenuState itself receives the null focus.
    const TThemeNode *parent = focused ? focused : m_themes.Root();
    return ValueMenuState(focused, parent->ChildCount() > 0);
}

void TValueSetsPage::UpdateMenu()
{
    const TSpaceMenuState state = MenuState();
    // Pairs each object name with the state field that governs it. Submenus have rows of their own
    // besides their entries, and Collapse shares the Expand field.
    ApplyMenuState(state, {{QStringLiteral("SetsAddMenu"), &TSpaceMenuState::Add},
                           {QStringLiteral("SetsAddValue"), &TSpaceMenuState::AddValue},
                           {QStringLiteral("AddSetTheme"), &TSpaceMenuState::AddTheme},
                           {QStringLiteral("SetsDeleteMenu"), &TSpaceMenuState::Delete},
                           {QStringLiteral("SetsDeleteItem"), &TSpaceMenuState::DeleteItem},
                           {QStringLiteral("SetsDeleteContent"), &TSpaceMenuState::DeleteContent},
                           {QStringLiteral("SetsChangeMenu"), &TSpaceMenuState::Change},
                           {QStringLiteral("SetsValuesMenu"), &TSpaceMenuState::Values},
                           {QStringLiteral("LoadValues"), &TSpaceMenuState::LoadValues},
                           {QStringLiteral("SaveValues"), &TSpaceMenuState::SaveValues},
                           {QStringLiteral("ClearValues"), &TSpaceMenuState::ClearValues},
                           {QStringLiteral("SetsChangeTheme"), &TSpaceMenuState::ChangeTheme},
                           {QStringLiteral("ExpandSetsItem"), &TSpaceMenuState::Expand},
                           {QStringLiteral("CollapseSetsItem"), &TSpaceMenuState::Expand},
                           {QStringLiteral("SaveSetTheme"), &TSpaceMenuState::SaveTheme},
                           {QStringLiteral("SetsReloadTheme"), &TSpaceMenuState::ReloadTheme}});
}

} // namespace vemora
