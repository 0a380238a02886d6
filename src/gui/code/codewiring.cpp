/*
 * Joins the code page to the tabs, the search box, the status label and the window's actions, all
 * in the constructor. The page is refreshed both when it comes to the front and when FollowFocus
 * reports a new focus. Its status texts and its wish to be shown are dealt with here, while focus
 * requests, tree edits and dropped files are passed on as signals for the window.
 */
#include "gui/code/codewiring.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include "gui/code/codepage.h"

namespace vemora {

TCodeWiring::TCodeWiring(TCodePage &codePage, QTabWidget &pages, QComboBox &searchEdit, QLabel &statusPanel,
                         TActionList &actions, QWidget *window)
    : QObject(window), m_codePage(codePage), m_pages(pages), m_searchEdit(searchEdit)
{
    // The code page is filled when it comes forward.
    connect(&m_pages, &QTabWidget::currentChanged, this, [this] {
        if (m_pages.currentWidget() == &m_codePage)
            m_codePage.Refresh();
    });
    connect(&m_codePage, &TCodePage::FocusContextWanted, this, &TCodeWiring::FocusContextWanted);
    connect(&m_codePage, &TCodePage::TreeEdited, this, &TCodeWiring::StatusChanged);
    connect(&m_codePage, &TCodePage::StatusMessage, &statusPanel, &QLabel::setText);
    connect(&m_codePage, &TCodePage::ShowWanted, this, [this] { m_pages.setCurrentWidget(&m_codePage); });
    connect(&m_codePage, &TCodePage::FilesDropped, this, &TCodeWiring::FilesDropped);
    m_codePage.AttachSearch(&m_searchEdit, actions[QStringLiteral("MatchCase")], actions[QStringLiteral("WholeWord")],
                            actions[QStringLiteral("AutoSearch")], actions[QStringLiteral("AutoFill")]);
    window->addActions(m_codePage.WindowActions());
    // The find actions belong to the window and can be triggered from another page, where a search
    // in the hidden editor would go unseen.
    connect(actions[QStringLiteral("CSSFindFirst")], &QAction::triggered, this, [this] {
        if (m_pages.currentWidget() == &m_codePage)
            m_codePage.FindFirst();
    });
    connect(actions[QStringLiteral("CSSFindItem")], &QAction::triggered, this, [this] {
        if (m_pages.currentWidget() == &m_codePage)
            m_codePage.FindNext();
    });
}

// Safe to call whichever page is shown: Refresh does nothing while the page is inactive, and the
// tab change fills it later.
void TCodeWiring::FollowFocus() { m_codePage.Refresh(); }

} // namespace vemora
