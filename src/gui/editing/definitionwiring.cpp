/*
 * Connects custom properties with the places that declare and read them. The menu actions take
 * their name from the focused declaration, the code view sends the name that was clicked, and both
 * end in GoToDefinition() or in the list of TUsesDialog. The dialog keeps the nodes it found, one
 * per row, and looks them up again before it focuses one, because the tree can change while the
 * dialog stays open.
 */
#include "gui/editing/definitionwiring.h"

#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

#include "core/values/customproperties.h"
#include "gui/code/codeeditor.h"
#include "gui/model/csstree.h"

namespace vemora {

namespace {

QString Shown(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

TUsesDialog::TUsesDialog(TProjectTree &tree, TCSSTree &cssTree, QWidget *parent)
    : QDialog(parent), m_tree(tree), m_cssTree(cssTree)
{
    setObjectName(QStringLiteral("FindUsesDialog"));
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("UsesList"));
    layout->addWidget(m_list);
    resize(520, 300);
    connect(m_list, &QListWidget::currentRowChanged, this, &TUsesDialog::Activate);
    // Activating the row that is already current does not change the current row, so this second
    // signal is needed to go back to its item.
    connect(m_list, &QListWidget::itemActivated, this, [this] { Activate(m_list->currentRow()); });
}

// Can be called again on an open dialog: the name, the nodes and the rows are all replaced. Row i
// of the list belongs to m_uses[i], so both have to be filled in the same order.
void TUsesDialog::Show(const QString &name)
{
    m_name = name.toStdString();
    m_uses = CustomPropertyUses(m_tree.Root(), m_name);
    // Clearing and filling the list can change its current row; without the blocker that would
    // call Activate() and move the tree's focus.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (TCSSNode *use : m_uses) {
        const TCSSNode *rule = use->Parent();
        QString line = Shown(ItemPath(use));
        // The rule is named only when the declaration's parent is one. A row then reads like "path
        // › .box › color: var(--main)"; otherwise the path is followed directly by the
        // declaration.
        if (rule && rule->Data.Kind == nkSelector)
            line += QStringLiteral(" › ") + Shown(rule->Data.Name.View());
        line += QStringLiteral(" › ") + Shown(use->Data.Name.View()) + QStringLiteral(": ") + Shown(use->Data.Value.View());
        m_list->addItem(line);
    }
    setWindowTitle(QStringLiteral("Uses of %1: %2").arg(name).arg(m_uses.size()));
    show();
    raise();
}

void TUsesDialog::Activate(int row)
{
    // The row is -1 when the list has no current item.
    if (row < 0 || row >= static_cast<int>(m_uses.size()))
        return;
    // Only an item that still uses the name is focused: the tree may have changed since.
    const std::vector<TCSSNode *> now = CustomPropertyUses(m_tree.Root(), m_name);
    // The stored pointer may belong to a deleted item, so it is compared with the fresh list and
    // not read before it has been found there.
    if (std::find(now.begin(), now.end(), m_uses[static_cast<std::size_t>(row)]) != now.end())
        m_cssTree.FocusNode(m_uses[static_cast<std::size_t>(row)]);
}

TDefinitionWiring::TDefinitionWiring(TProjectTree &tree, TCSSTree &cssTree, TCodeEditor &editor, QMenu &contextMenu,
                                     TActionList &actions, QWidget *window)
    : QObject(window), m_tree(tree), m_cssTree(cssTree)
{
    m_goTo = actions.Add(window, QStringLiteral("GoToDefinition"), QStringLiteral("Go to Definition"),
                         QStringLiteral("Go to the declaration of the custom property this value reads"));
    m_findUses = actions.Add(window, QStringLiteral("FindUses"), QStringLiteral("Find Uses"),
                             QStringLiteral("List the declarations that read this custom property"));
    contextMenu.addSeparator();
    contextMenu.addAction(m_goTo);
    contextMenu.addAction(m_findUses);
    // The actions are enabled or disabled just before the menu opens. Triggered in another way
    // they may have an outdated state, which is why the empty name is tested again when they run.
    connect(&contextMenu, &QMenu::aboutToShow, this, &TDefinitionWiring::UpdateActions);
    connect(m_goTo, &QAction::triggered, this, [this] { GoToDefinition(FocusedName(false)); });
    connect(m_findUses, &QAction::triggered, this, [this, window] {
        const std::string name = FocusedName(true);
        if (name.empty())
            return;
        // Created at the first use and then reused. The window owns the dialog, and the QPointer
        // becomes null if it is destroyed, so a new one is made then.
        if (!m_uses)
            m_uses = new TUsesDialog(m_tree, m_cssTree, window);
        m_uses->Show(QString::fromStdString(name));
    });
    connect(&editor, &TCodeEditor::DefinitionWanted, this,
            [this](const QString &name) { GoToDefinition(name.toStdString()); });
}

// For "--main: var(--base)" the answer is "--main" with declaredFirst and "--base" without.
// "--gap: 4px" reads nothing and gives "--gap" either way; "color: red" gives an empty name.
std::string TDefinitionWiring::FocusedName(bool declaredFirst) const
{
    const TCSSNode *item = m_cssTree.FocusedNode();
    if (!item || item->Data.Kind != nkProperty)
        return {};
    if (declaredFirst && item->Data.Name.View().starts_with("--"))
        return std::string(item->Data.Name.View());
    const std::vector<std::string> names = VarReferences(item->Data.Value.View());
    if (!names.empty())
        return names.front();
    return item->Data.Name.View().starts_with("--") ? std::string(item->Data.Name.View()) : std::string();
}

bool TDefinitionWiring::GoToDefinition(const std::string &name)
{
    if (name.empty())
        return false;
    // The search starts from the tree's focused item even when the name was clicked in the code
    // view, so the focus can decide between several declarations.
    TCSSNode *definition = DefinitionFor(m_tree.Root(), m_cssTree.FocusedNode(), name);
    if (!definition) {
        Q_EMIT StatusMessage(QStringLiteral("%1 is declared nowhere in the project").arg(QString::fromStdString(name)));
        return false;
    }
    m_cssTree.FocusNode(definition);
    return true;
}

void TDefinitionWiring::UpdateActions()
{
    m_goTo->setEnabled(!FocusedName(false).empty());
    m_findUses->setEnabled(!FocusedName(true).empty());
}

} // namespace vemora
