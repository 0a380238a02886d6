/*
 * Connects the project tree's actions, the edit bar, the quick toolbars and the pages to each
 * other. An action or a double-click in the tree leads to RunItemCommand, which runs a
 * TItemCommands method on the focused node inside an undo bracket and emits CommandDone before the
 * bracket closes. Edits made in the bar or the toolbars come back as TreeEdited and go on as
 * StatusChanged, a toolbar refresh or FocusContextWanted. The focus context is held by reference,
 * so it has to be up to date before FollowFocus is called, which fills both views from it.
 */
#include "gui/editing/editingwiring.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <QUrl>

#include "gui/code/codepage.h"
#include "gui/editing/editbar.h"
#include "gui/editing/quicktoolbar.h"
#include "gui/editing/undowiring.h"
#include "gui/model/csstree.h"
#include "gui/model/csstreemodel.h"

namespace vemora {

namespace {

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

} // namespace

TEditingWiring::TEditingWiring(TItemCommands &commands, TCSSTree &cssTree, TEditBar &editBar, TQuickToolbars &quick,
                               TUndoWiring &undo, TCodePage &codePage, QTabWidget &pages, QMenu &addMenu,
                               QMenu &contextMenu, TActionList &actions, const TFocusContext &context, QWidget *window)
    : QObject(window), m_commands(commands), m_cssTree(cssTree), m_editBar(editBar), m_quick(quick), m_undo(undo),
      m_codePage(codePage), m_pages(pages), m_addMenu(addMenu), m_contextMenu(contextMenu), m_actions(actions),
      m_context(context), m_window(window)
{
    ConnectCommands();
    ConnectEditBar();
    // The tree is given the address of the member, not its value, so the registration holds while
    // m_left changes.
    m_cssTree.Model().Tree().Watch(&m_left);
}

// Takes back the address given to Watch before the member goes. The tree must therefore still
// exist when this object is destroyed.
TEditingWiring::~TEditingWiring() { m_cssTree.Model().Tree().Unwatch(&m_left); }

// Going from item A to item B calls DropUnnamed(A, B) and remembers B; a second call with B still
// focused skips that and just refreshes. The drop comes first so that the fields are filled after
// the tree has changed.
void TEditingWiring::FollowFocus()
{
    TCSSNode *focused = m_cssTree.FocusedNode();
    if (m_left != focused) {
        m_commands.DropUnnamed(m_left, focused);
        m_left = focused;
    }
    m_editBar.Refresh(m_context);
    m_quick.Refresh(m_context);
}

bool TEditingWiring::TreeHasKeyboardFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    // isAncestorOf is false for the widget itself, hence the separate comparison. The ancestor
    // test takes in child widgets of the tree, and a null focus widget means that no widget of the
    // application has the keyboard.
    return focus && (focus == &m_cssTree || m_cssTree.isAncestorOf(focus));
}

void TEditingWiring::RunItemCommand(TCommandOutcome (TItemCommands::*command)(TCSSNode *))
{
    // The step ends after the follow-up, so that redo focuses where the command left the focus.
    std::string refusal;
    // The refusal is copied out of the bracket because the outcome ends with the lambda, and the
    // message box runs its own event loop, which must not spin while the undo step is open.
    m_undo.Bracket([&] {
        const TCommandOutcome outcome = (m_commands.*command)(m_cssTree.FocusedNode());
        refusal = outcome.Refusal;
        Q_EMIT CommandDone(outcome);
    });
    if (!refusal.empty())
        QMessageBox::warning(m_window, m_window->windowTitle(), ToQ(refusal));
}

void TEditingWiring::ConnectCommands()
{
    // Passing this as the context ends the connections together with this object. Only triggered
    // is connected, so changing an action's checked state from code does not run its command.
    auto on = [this](const char *name, auto fn) { connect(m_actions[QString::fromLatin1(name)], &QAction::triggered, this, fn); };
    // The tree takes the keyboard focus before the command runs; the follow-up to CommandDone
    // comes later and can still move it elsewhere.
    on("CSSAddSelector", [this] { m_cssTree.setFocus(); RunItemCommand(&TItemCommands::AddSelector); });
    on("CSSAddProperty", [this] { RunItemCommand(&TItemCommands::AddProperty); });
    // Runs outside the undo bracket, unlike the commands that go through RunItemCommand, and tells
    // the command whether the value field is empty.
    on("CSSAddValue", [this] {
        Q_EMIT CommandDone(m_commands.AddValue(m_cssTree.FocusedNode(), m_editBar.ValueEdit()->text().isEmpty()));
    });
    on("CSSAddComment", [this] { RunItemCommand(&TItemCommands::AddComment); });
    on("CSSAddMedia", [this] { RunItemCommand(&TItemCommands::AddMedia); });
    on("CSSMediaEdit", [this] { RunItemCommand(&TItemCommands::MediaEdit); });
    on("CSSEdit", [this] { RunItemCommand(&TItemCommands::Change); });
    on("TreeEditNode", [this] { RunItemCommand(&TItemCommands::Change); });
    on("CSSDeleteItem", [this] { m_cssTree.setFocus(); RunItemCommand(&TItemCommands::DeleteItem); });
    on("CSSDeleteContent", [this] { m_cssTree.setFocus(); RunItemCommand(&TItemCommands::DeleteContent); });
    on("DeleteAction", [this] { RunItemCommand(&TItemCommands::Delete); });
    // With the keyboard in an edit field this does nothing, so the action cannot delete an item
    // while the user is typing. DeleteAction above has no such condition. The quick add and the
    // two moves below are guarded in the same way.
    on("QuickDeleteAction", [this] {
        if (TreeHasKeyboardFocus())
            RunItemCommand(&TItemCommands::QuickDelete);
    });
    on("QuicklyAddItem", [this] {
        if (TreeHasKeyboardFocus())
            RunItemCommand(&TItemCommands::QuicklyAddItem);
    });
    on("CSSSetFocus", [this] { m_cssTree.setFocus(); });
    on("ImportFormatMenuItem", [this] { RunItemCommand(&TItemCommands::ToggleImport); });
    on("ImportantMenuItem", [this] { RunItemCommand(&TItemCommands::ToggleImportant); });
    on("CSSMoveUp", [this] {
        if (TreeHasKeyboardFocus())
            RunItemCommand(&TItemCommands::MoveUp);
    });
    on("CSSMoveDown", [this] {
        if (TreeHasKeyboardFocus())
            RunItemCommand(&TItemCommands::MoveDown);
    });
    on("CSSSort", [this] {
        RunItemCommand(&TItemCommands::Sort);
        m_codePage.Refresh(); // the sorted text is what it shows now
    });
    on("FullExpand", [this] { m_cssTree.FullExpand(m_cssTree.FocusedNode()); });
    on("FullCollapse", [this] { m_cssTree.FullCollapse(); });

    // This covers a change of item while the tree has the keyboard; the focusChanged handler below
    // covers the keyboard entering or leaving the tree.
    connect(&m_cssTree, &TCSSTree::FocusedChanged, this, [this](TCSSNode *node) {
        if (TreeHasKeyboardFocus())
            m_actions[QStringLiteral("CSSSort")]->setEnabled(node != nullptr);
        Q_EMIT FocusContextWanted(false);
    });
    connect(&m_cssTree, &TCSSTree::LabelDoubleClicked, this, [this] { RunItemCommand(&TItemCommands::Change); });
    connect(&m_cssTree, &TCSSTree::RightClicked, this, &TEditingWiring::ShowContextMenu);
    // "Sort Item" follows the tree's keyboard focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The test uses the widget handed over by the signal. It is null when the application
        // loses the focus, which disables the sort action too.
        const bool inTree = now && (now == &m_cssTree || m_cssTree.isAncestorOf(now));
        m_actions[QStringLiteral("CSSSort")]->setEnabled(inTree && m_cssTree.FocusedNode());
        m_undo.UpdateActions();
    });
}

void TEditingWiring::ConnectEditBar()
{
    m_editBar.SetHistory(&m_undo.History());
    connect(&m_pages, &QTabWidget::currentChanged, this, [this] { m_editBar.Refresh(m_context); });
    // Qt calls slots in the order they were connected, so for one edit the status goes out before
    // the quick toolbars are refreshed further down.
    connect(&m_editBar, &TEditBar::TreeEdited, this, &TEditingWiring::StatusChanged);
    // The indexes depend on the order of the tabs: selectors must stay first and properties
    // second.
    connect(&m_editBar, &TEditBar::SelectorsWanted, this, [this] { m_pages.setCurrentIndex(0); });
    connect(&m_editBar, &TEditBar::PropertiesWanted, this, [this] { m_pages.setCurrentIndex(1); });
    m_quick.SetHistory(&m_undo.History());
    connect(m_actions[QStringLiteral("ToolbarsAction")], &QAction::toggled, &m_quick, &TQuickToolbars::SetShown);
    connect(&m_editBar, &TEditBar::TreeEdited, this, [this] { m_quick.Refresh(m_context); });
    connect(&m_quick, &TQuickToolbars::TreeEdited, this, [this] { Q_EMIT FocusContextWanted(true); });
}

// The order of the tests matters. A button hit is ignored only while an item is focused; without a
// focused item, any hit opens the add menu. The icon case comes next, and what remains gets the
// menu of the focused item.
void TEditingWiring::ShowContextMenu(const QPoint &pos, THitPart part, TCSSNode *node)
{
    TCSSNode *focused = m_cssTree.FocusedNode();
    if (focused && part == THitPart::hpButton)
        return;
    if (!focused || !node || part == THitPart::hpNowhere) {
        m_addMenu.popup(pos);
        return;
    }
    if (part == THitPart::hpIcon) {
        // The desktop's actions for the item's file in place of a shell menu.
        const QString path = ToQ(TItemCommands::IconFilePath(node));
        if (path.isEmpty())
            return;
        // exec returns when the menu has closed, so the menu can live on the stack. The lambdas
        // hold their own copies of the path.
        QMenu menu(m_window);
        menu.setObjectName(QStringLiteral("FileIconMenu"));
        menu.addAction(QStringLiteral("Open"), this, [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
        menu.addAction(QStringLiteral("Open Containing Folder"), this,
                       [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath())); });
        menu.addAction(QStringLiteral("Copy Path"), this, [path] { QGuiApplication::clipboard()->setText(path); });
        menu.exec(pos);
        m_cssTree.RefreshNode(node);
        return;
    }
    // The state is taken from the focused item, not from the node that was hit. The save and
    // reload actions are disabled for the time of the menu and enabled again after exec, as they
    // would otherwise stay off wherever else they are used.
    const TContextMenuState state = TItemCommands::ContextMenu(focused);
    for (const char *name : {"CSSSaveFile", "CSSReloadFile"})
        m_actions[QString::fromLatin1(name)]->setEnabled(state.FileEntries);
    // A modified file can be saved from any of its items.
    if (m_context.File && m_context.File->Data.Status == fsModified)
        m_actions[QStringLiteral("CSSSaveFile")]->setEnabled(true);
    // setChecked emits toggled but not triggered, so showing the current state here does not run
    // the toggle command.
    QAction *import = m_actions[QStringLiteral("ImportFormatMenuItem")];
    import->setEnabled(state.ImportEnabled);
    import->setChecked(state.ImportChecked);
    QAction *important = m_actions[QStringLiteral("ImportantMenuItem")];
    important->setEnabled(state.ImportantEnabled);
    important->setChecked(state.ImportantChecked);
    // The menu opens under the focused row instead of at pos. QRect's bottom is its last pixel
    // row: a row at top 40 with height 20 has bottom 59, so the menu starts at 60, in viewport
    // coordinates until mapped.
    const QRect rect = m_cssTree.visualRect(m_cssTree.Model().IndexOf(focused));
    m_contextMenu.exec(m_cssTree.viewport()->mapToGlobal(QPoint(rect.left(), rect.bottom() + 1)));
    for (const char *name : {"CSSSaveFile", "CSSReloadFile"})
        m_actions[QString::fromLatin1(name)]->setEnabled(true);
}

} // namespace vemora
