#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "core/editing/problemlist.h"

class QLabel;
class QTabWidget;
class QTimer;
class QWidget;

namespace vemora {

class TCodePage;
class TCSSChecker;
class TCSSTree;
class TOptionsWiring;
class TProblemsPage;
struct TOptions;

// The problems in the window: the checker and the project's problem list, which follows
// every edit; the markers, hints and struck-through lines of the project tree, the
// underlines of the code view, the status bar's message for the focused item, and the
// Problems page. A whole-project check runs in slices while the window is idle, with its
// progress on the page. The rule choices are the options file's.
class TProblemsWiring : public QObject
{
    Q_OBJECT

public:
    using TLoader = std::function<void(TCSSNode *file)>;

    // loader reads a file's content without asking anything (a whole-project check). The
    // page is made here, for the window to place.
    TProblemsWiring(TProjectTree &tree, TCSSTree &cssTree, TCodePage &codePage,
                    QTabWidget &pages, QLabel &statusPanel, TOptions &options, const QString &dataFolder,
                    TLoader loader, QWidget *window);
    ~TProblemsWiring() override;

    TProblemList &List() { return *m_list; }
    TProblemsPage *Page() const { return m_page; }
    // The options' rule choices were read or changed: the project is checked again.
    void ApplySettings();
    void SetOptionsWiring(TOptionsWiring *wiring) { m_optionsWiring = wiring; }
    // Checks the whole project, reading the files not read yet.
    void CheckProject();
    // Runs the whole-project check to its end now (for tests and scripts).
    void Finish();
    // The focus moved: the status bar says the focused item's problems.
    void FollowFocus();

private:
    void Check(const TCSSNode &item, bool below, std::vector<TProblem> &out) const;
    void ListChanged();
    void Slice();
    void RefreshViews();
    void MarkCode();
    void ShowRules();

    TProjectTree &m_tree;
    TCSSTree &m_cssTree;
    TCodePage &m_codePage;
    QTabWidget &m_pages;
    QLabel &m_statusPanel;
    TOptions &m_options;
    TOptionsWiring *m_optionsWiring = nullptr;
    QWidget *m_window;
    std::unique_ptr<TCSSChecker> m_checker;
    std::unique_ptr<TProblemList> m_list;
    TProblemsPage *m_page = nullptr;
    QTimer *m_sliceTimer = nullptr;
    QTimer *m_refreshTimer = nullptr;
};

} // namespace vemora
