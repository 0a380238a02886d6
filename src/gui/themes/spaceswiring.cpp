#include "gui/themes/spaceswiring.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "gui/editing/csstreedrops.h"
#include "gui/editing/editbar.h"
#include "gui/editing/valuecaret.h"
#include "gui/editing/quicktoolbar.h"
#include "gui/themes/propertypage.h"
#include "gui/themes/selectorpage.h"
#include "gui/themes/spacehost.h"
#include "gui/themes/spacetree.h"
#include "gui/themes/valuescommands.h"
#include "gui/themes/valuesetspage.h"

namespace vemora {

namespace {

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

} // namespace

TSpacesWiring::TSpacesWiring(TSpaceHost &spaceHost, TSelectorPage &selectorPage, TPropertyPage &propertyPage,
                             TValueSetsPage &setsPage, TValuesCommands &valuesCommands, TCSSTreeDrops &treeDrops,
                             TEditBar &editBar, TQuickToolbars &quick, TUndoHistory &history, QTabWidget &pages,
                             QTabWidget &valuePages, QComboBox &searchEdit, QLabel &statusPanel, TActionList &actions,
                             const TFocusContext &context, QObject *parent)
    : QObject(parent), m_spaceHost(spaceHost), m_treeDrops(treeDrops), m_selectorPage(selectorPage),
      m_propertyPage(propertyPage), m_setsPage(setsPage), m_editBar(editBar), m_quick(quick), m_pages(pages),
      m_valuePages(valuePages), m_searchEdit(searchEdit), m_context(context)
{
    // Content the spaces want is loaded by the window, with its messages.
    m_spaceHost.Load = [this](TCSSNode *item) { Q_EMIT ContentWanted(item); };
    connect(&m_spaceHost, &TSpaceHost::ErrorReported, this, &TSpacesWiring::ErrorReported);
    // Values chosen in the spaces take the value road through the edit bar.
    connect(&m_spaceHost, &TSpaceHost::ValueEditWanted, this, [this](const QString &text) { PutChosenValue(m_editBar, text); });
    m_spaceHost.PropertyEdit = [this] { return m_editBar.PropertyText(); };
    connect(&m_editBar, &TEditBar::ValueChanged, this,
            [this](const QString &value) { m_setsPage.SetValueField(m_context.Property != nullptr, value); });
    m_quick.SetSpaceChecks(
        [this](std::string_view name, std::string_view, bool checked) { return m_selectorPage.CheckByName(name, checked); },
        [this](std::string_view name, std::string_view value, bool checked) {
            return m_propertyPage.CheckByName(name, value, checked);
        });
    // What the spaces change is shown in the status and the quick toolbars.
    for (TSpacePage *page : std::initializer_list<TSpacePage *>{&m_selectorPage, &m_propertyPage, &m_setsPage}) {
        page->SetHistory(&history);
        connect(page, &TSpacePage::ProjectChanged, this, [this] {
            Q_EMIT StatusChanged();
            m_quick.Refresh(m_context);
        });
        connect(page, &TSpacePage::StatusMessage, &statusPanel, &QLabel::setText);
        connect(page, &TSpacePage::ErrorReported, this, &TSpacesWiring::ErrorReported);
    }
    connect(&m_setsPage, &TValueSetsPage::Edited, &m_propertyPage, &TPropertyPage::Refresh);
    connect(&valuesCommands, &TValuesCommands::ValuesChanged, this, [this](TSpaceTree *tree) {
        if (tree == m_propertyPage.Tree())
            m_propertyPage.Refresh();
        else
            m_setsPage.Refresh();
    });
    connect(&valuesCommands, &TValuesCommands::ErrorReported, this, &TSpacesWiring::ErrorReported);
    ConnectTreeDrops(history);

    // Find First and Find Next look for the focused item in the space shown while the
    // search box is empty (with a text there they find names); showing a space's page looks
    // for it at once.
    connect(actions[QStringLiteral("CSSFindFirst")], &QAction::triggered, this, [this] {
        if (m_searchEdit.currentText().isEmpty())
            FindInSpace(true, false);
    });
    connect(actions[QStringLiteral("CSSFindItem")], &QAction::triggered, this, [this] {
        if (m_searchEdit.currentText().isEmpty())
            FindInSpace(false, true);
    });
    connect(&m_pages, &QTabWidget::currentChanged, this, [this] { FindInSpace(true, false); });
}

void TSpacesWiring::FollowFocus()
{
    m_selectorPage.Refresh();
    m_propertyPage.Refresh();
    const TCSSNode *property = m_context.Property;
    m_setsPage.SetValueField(property != nullptr, property ? ToQ(property->Data.Value.View()) : QString());
}

TSpacesWiring::~TSpacesWiring()
{
    m_spaceHost.Load = nullptr;
    m_spaceHost.PropertyEdit = nullptr;
    m_treeDrops.DraggedThemeItem = nullptr;
    m_quick.SetSpaceChecks(nullptr, nullptr);
}

void TSpacesWiring::ConnectTreeDrops(TUndoHistory &history)
{
    m_treeDrops.SetHistory(&history);
    // An entry of a space dropped on the tree is the one focused in its space.
    m_treeDrops.DraggedThemeItem = [this](TDragSource source) -> TThemeNode * {
        switch (source) {
        case TDragSource::dsSelectors: return m_selectorPage.Tree()->FocusedNode();
        case TDragSource::dsProperties: return m_propertyPage.Tree()->FocusedNode();
        case TDragSource::dsValues: return m_setsPage.Tree()->FocusedNode();
        default: return nullptr;
        }
    };
    connect(&m_treeDrops, &TCSSTreeDrops::Dropped, this, [this] { Q_EMIT FocusContextWanted(true); });
    connect(&m_treeDrops, &TCSSTreeDrops::ErrorReported, this, &TSpacesWiring::ErrorReported);
}

void TSpacesWiring::FindInSpace(bool fromStart, bool next)
{
    std::optional<QString> text;
    QWidget *page = m_pages.currentWidget();
    if (page == &m_selectorPage)
        text = m_selectorPage.Find(fromStart, next, true);
    else if (page == &m_propertyPage)
        text = m_propertyPage.Find(fromStart, next, true);
    else if (page == m_valuePages.parentWidget() && m_valuePages.currentWidget() == &m_setsPage)
        m_setsPage.Find(fromStart, next, true);
    // The name looked for shows in the empty box, greyed, so that the box stays empty and
    // the next Find Next looks for the item again.
    if (QLineEdit *edit = m_searchEdit.lineEdit())
        edit->setPlaceholderText(text ? *text : QString());
}

} // namespace vemora
