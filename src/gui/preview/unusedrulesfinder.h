#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <unordered_set>
#include <vector>

#include "core/preview/unusedrules.h"
#include "gui/app/actions.h"

class QTreeWidget;
class QWebEnginePage;

namespace vemora {

class TCSSTree;

// "Find Unused Rules": every markup document of the project is loaded in the full engine,
// off screen and one after another, with progress and a Cancel button; each rule's
// selector, states and pseudo-elements taken off, is matched there. Rules that no document
// uses are marked in the project tree and listed by file (rules and bytes); nothing is
// deleted. A cancelled run changes no mark.
class TUnusedRulesFinder : public QObject, private ITreeObserver<TCSSData>
{
    Q_OBJECT

public:
    // The command goes on the bar of the preview page (a QToolBar "ToolBar1" in preview).
    TUnusedRulesFinder(TProjectTree &tree, TCSSTree &cssTree, TActionList &actions, QWidget *preview, QWidget *window);
    ~TUnusedRulesFinder() override;

    // Starts a run; false when the project has no document or no rule.
    bool Run();
    bool Running() const { return m_page != nullptr; }
    void Cancel();
    // The result of the last finished run, and its list.
    const std::vector<TUnusedInFile> &Unused() const { return m_unused; }
    QDialog *ResultDialog() const { return m_result; }
    QProgressDialog *Progress() const { return m_progress; }

Q_SIGNALS:
    // A run ended: finished (false when cancelled).
    void Finished(bool done);
    void StatusMessage(const QString &text);

private:
    void LoadNext();
    void Loaded(bool ok);
    void Finish();
    void ShowResult();
    // The marks follow the tree: a rule removed or changed loses its mark.
    void BeforeRemove(TCSSNode *parent, std::uint32_t first, std::uint32_t last) override;
    void DataChanged(TCSSNode *node) override;
    void EndUpdate(bool changed) override;

    TProjectTree &m_tree;
    TCSSTree &m_cssTree;
    QWidget *m_window;
    QWebEnginePage *m_page = nullptr;
    QPointer<QProgressDialog> m_progress;
    QPointer<QDialog> m_result;
    QTreeWidget *m_list = nullptr;
    std::vector<TRuleToMatch> m_rules;
    std::vector<std::string> m_documents;
    std::vector<bool> m_used;
    std::vector<TUnusedInFile> m_unused;
    std::unordered_set<const TCSSNode *> m_marks;
    QString m_selectors; // the selectors as a JSON array, sent to every document
    std::size_t m_next = 0;
};

} // namespace vemora
