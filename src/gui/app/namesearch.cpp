/*
 * Each search starts from the row that has the focus on the page shown, and a hit moves that
 * focus, so repeated finds walk through the entries. The constructor connects the line edit, the
 * two find actions and both tab widgets; they lead to Find, which picks the tree of the current
 * page, or to UpdateBox, which resets the box when a tab changes. Catalogue pages are searched
 * through FindInSpace, picker pages through FindInPicker, and ShowFound colours the box by the
 * result.
 */
#include "gui/app/namesearch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeView>

#include "core/model/treesearch.h"
#include "core/themes/spacesearch.h"
#include "gui/pickers/colorpage.h"
#include "gui/pickers/filepage.h"
#include "gui/pickers/fontpage.h"
#include "gui/pickers/pickertree.h"
#include "gui/pickers/plaintreemodel.h"
#include "gui/themes/propertypage.h"
#include "gui/themes/selectorpage.h"
#include "gui/themes/spacetree.h"
#include "gui/themes/valuesetspage.h"

namespace vemora {

namespace {

// With withValues false the search is told to leave values out, as Find does for the property
// page. A null result leaves the focus where it was.
bool FindInSpace(TSpacePage *page, bool next, const std::string &text, bool withValues)
{
    TSpaceTree *tree = page->Tree();
    TThemeNode *found = FindSpaceName(page->Themes(), tree->FocusedNode(), next, text, withValues);
    if (found)
        tree->FocusNode(found); // opens the branch it stands in
    return found;
}

// Hidden rows (fonts a filter leaves out) are not found. Only what the tree has read is
// searched: the files page lists a folder when it is opened.
template <typename TData>
bool FindInPicker(QTreeView *view, TTree<TData> &tree, bool next, const std::string &text)
{
    // The cast succeeds only when the view's model holds the same TData as the tree; with another
    // model nothing is found and the view stays untouched.
    auto *model = dynamic_cast<TPlainTreeModel<TData> *>(view->model());
    if (!model)
        return false;
    // Without a current row the search gets a null start node.
    TTreeNode<TData> *focused = view->currentIndex().isValid() ? model->Node(view->currentIndex()) : nullptr;
    // The name as the row shows it ("/home/me" for a top folder of the files).
    TTreeNode<TData> *found = FindNameContaining(
        tree, focused, next, text,
        [model](const TTreeNode<TData> *n) { return model->data(model->IndexOf(n)).toString().toStdString(); },
        [](const TTreeNode<TData> *n) {
            // The whole chain up to the root is checked, since a visible row under a hidden parent
            // is not on screen either. The root itself is left out of the test.
            for (; n && !n->IsRoot(); n = n->Parent())
                if (!n->Visible())
                    return false;
            return true;
        });
    if (!found)
        return false;
    // Every parent is expanded before the row is made current, so that scrollTo has a laid-out row
    // to bring into view.
    for (TTreeNode<TData> *p = found->Parent(); p && !p->IsRoot(); p = p->Parent())
        view->expand(model->IndexOf(p));
    const QModelIndex index = model->IndexOf(found);
    view->setCurrentIndex(index);
    view->scrollTo(index);
    return true;
}

} // namespace

// The palette is copied while the box still has its normal colours; ShowFound builds on this copy.
// textEdited fires for typing only, so text set by code starts no search.
TNameSearch::TNameSearch(QComboBox &box, const TNameSearchPages &pages, TActionList &actions, QObject *parent)
    : QObject(parent), m_box(box), m_pages(pages), m_palette(box.palette())
{
    connect(m_pages.Pages, &QTabWidget::currentChanged, this, &TNameSearch::UpdateBox);
    connect(m_pages.ValuePages, &QTabWidget::currentChanged, this, &TNameSearch::UpdateBox);
    if (QLineEdit *edit = m_box.lineEdit()) {
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (Searchable())
                Find(false);
        });
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            if (Searchable())
                Find(true);
        });
    }
    // With an empty box the find actions are the spaces' own.
    connect(actions[QStringLiteral("CSSFindFirst")], &QAction::triggered, this, [this] {
        if (Searchable() && !m_box.currentText().isEmpty())
            Find(false);
    });
    connect(actions[QStringLiteral("CSSFindItem")], &QAction::triggered, this, [this] {
        if (Searchable() && !m_box.currentText().isEmpty())
            Find(true);
    });
    UpdateBox();
}

bool TNameSearch::Searchable() const
{
    QWidget *page = m_pages.Pages->currentWidget();
    if (page == m_pages.Selectors || page == m_pages.Properties)
        return true;
    // The value tabs must be a direct child of their page, because that page is recognised as
    // their parent widget.
    return page == m_pages.ValuePages->parentWidget() && m_pages.ValuePages->currentWidget();
}

// A page without names returns before ShowFound, which leaves the colour of the box as it is.
bool TNameSearch::Find(bool next)
{
    const std::string text = m_box.currentText().toStdString();
    QWidget *page = m_pages.Pages->currentWidget();
    QWidget *valuePage = m_pages.ValuePages->currentWidget();
    bool found = false;
    if (page == m_pages.Selectors)
        found = FindInSpace(m_pages.Selectors, next, text, true);
    else if (page == m_pages.Properties)
        found = FindInSpace(m_pages.Properties, next, text, false);
    else if (page != m_pages.ValuePages->parentWidget())
        return false;
    else if (valuePage == m_pages.Sets)
        found = FindInSpace(m_pages.Sets, next, text, true);
    else if (valuePage == m_pages.Colors)
        found = FindInPicker(m_pages.Colors->View(), m_pages.Colors->Tree(), next, text);
    else if (valuePage == m_pages.Fonts)
        found = FindInPicker(m_pages.Fonts->View(), m_pages.Fonts->Tree(), next, text);
    else if (valuePage == m_pages.Files)
        found = FindInPicker(m_pages.Files->View(), m_pages.Files->Tree(), next, text);
    // An empty box is never shown as a failed search.
    ShowFound(found || text.empty());
    // Only a successful find with next set enters the history, so the partial words tried while
    // typing do not fill it. MatchFixedString ignores case: with "color" listed, "Color" is not
    // added again.
    if (found && next && m_box.findText(m_box.currentText(), Qt::MatchFixedString) < 0)
        m_box.addItem(m_box.currentText());
    return found;
}

void TNameSearch::UpdateBox()
{
    // The box stays enabled on the code page although Searchable is false there; the handlers
    // above then do nothing. ShowFound(true) clears a red left by the page before.
    m_box.setEnabled(Searchable() || m_pages.Pages->currentWidget() == m_pages.CodePage);
    ShowFound(true);
}

void TNameSearch::ShowFound(bool found)
{
    // Starting from the saved palette each time makes a later hit restore the normal colours
    // completely.
    QPalette palette = m_palette;
    if (!found) {
        palette.setColor(QPalette::Base, Qt::red);
        palette.setColor(QPalette::Text, Qt::white);
    }
    m_box.setPalette(palette);
    if (QLineEdit *edit = m_box.lineEdit())
        edit->setPalette(palette);
}

} // namespace vemora
