#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "core/model/projecttree.h"
#include "core/preview/cascade.h"
#include "gui/app/actions.h"

class QDockWidget;
class QMainWindow;
class QTimer;

namespace vemora {

class TCascadePage;
class TCSSTree;
class TEditBar;
class TPreviewPage;
class TWebEngineSubBrowser;

// The rules of a cascade as the inspector's script writes them (JSON text), put in cascade
// order; element and path get the picked element's description and its selector path.
std::vector<TCascadeRule> CascadeRulesFromJson(const QString &json, QString *element = nullptr, QString *path = nullptr);

// The Inspect switch of the Preview page and the Cascade page it fills. While the switch
// is on, the page in the full engine outlines the element under the pointer and a click
// picks it; the engine's own matching and computed values of the picked element go to the
// Cascade page (in a dock beside the pages, so the preview stays in sight), put in cascade
// order. A click on a rule or declaration there focuses its item in the project tree, and
// an edit re-styles the preview and picks the same element again. Resting the pointer on a
// selector (in the project tree, the edit bar or the Cascade page) outlines the elements it
// matches and says how many.
class TInspectWiring : public QObject
{
    Q_OBJECT

public:
    TInspectWiring(TProjectTree &tree, TCSSTree &cssTree, TEditBar &editBar, TPreviewPage &preview,
                   TActionList &actions, QMainWindow &window);

    TCascadePage *CascadePage() const { return m_page; }
    QDockWidget *Dock() const { return m_dock; }
    // Runs the picked element's cascade through the engine and shows it; selector picks
    // the element as a click would (the first it matches).
    void Pick(const QString &selector);
    // Outlines what selector matches in the preview; done gets the count (-1: not read).
    void Outline(const QString &selector, std::function<void(int)> done = {});
    // The count of the last outline, -2 before any.
    int LastCount() const { return m_lastCount; }

Q_SIGNALS:
    // The Cascade page shows a new pick.
    void CascadeShown();
    void StatusMessage(const QString &text);
    // A file's items are needed (a rule of it was clicked): the window reads them in.
    void ContentWanted(TCSSNode *file);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TWebEngineSubBrowser *Browser() const;
    void Toggled(bool on);
    void PageLoaded();
    // Switches the page's inspector on or off.
    void SwitchPage(bool on);
    void Install(std::function<void()> then = {});
    void Poll();
    void ShowCascade(const QString &json);
    void FocusRule(int rule, int declaration);
    void HoverSelector(const QString &selector);

    TProjectTree &m_tree;
    TCSSTree &m_cssTree;
    TEditBar &m_editBar;
    TPreviewPage &m_preview;
    QAction *m_action = nullptr;
    QDockWidget *m_dock = nullptr;
    TCascadePage *m_page = nullptr;
    QTimer *m_poll = nullptr;
    QTimer *m_refresh = nullptr;
    QString m_hovered;
    QString m_pickedPath; // a selector path of the picked element, to pick it again
    int m_lastCount = -2;
    bool m_polling = false;
    bool m_closing = false;
};

} // namespace vemora
