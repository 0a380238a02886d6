/*
 * Routes Undo and Redo either to the focused control's own history or to the project history, and
 * keeps the two actions enabled to match. Changes come in through Bracket, which makes them one
 * step; steps go back out through HistoryStep, which moves the tree and the code view to the place
 * that changed.
 */
#include "gui/editing/undowiring.h"

#include <QApplication>
#include <QLineEdit>

#include "core/editing/undohistory.h"
#include "gui/code/codepage.h"
#include "gui/code/qscintilla.h"
#include "gui/editing/clipboardtransfer.h"
#include "gui/editing/editbar.h"
#include "gui/model/csstree.h"

namespace vemora {

TUndoWiring::TUndoWiring(TUndoHistory &history, TCSSTree &cssTree, TEditBar &editBar, TCodePage &codePage,
                         TActionList &actions, QObject *parent)
    : QObject(parent), m_history(history), m_cssTree(cssTree), m_editBar(editBar), m_codePage(codePage),
      m_actions(actions)
{
    connect(m_actions[QStringLiteral("UndoAction")], &QAction::triggered, this, [this] { UndoExecute(false); });
    connect(m_actions[QStringLiteral("RedoAction")], &QAction::triggered, this, [this] { UndoExecute(true); });
    // The code view's commands are steps of the file's history, and so is its typing; its
    // own undo goes on in the history where its typing ends.
    m_codePage.SetHistory([this](const std::function<void()> &run) { Bracket(run); },
                          [this] { m_history.OpenBurst(); });
    connect(&m_codePage, &TCodePage::HistoryWanted, this, &TUndoWiring::HistoryStep);
}

// The functions given to the code page capture this object, so they are taken back here. The page
// must still exist at this point.
TUndoWiring::~TUndoWiring() { m_codePage.SetHistory({}, {}); }

void TUndoWiring::Bracket(const std::function<void()> &run)
{
    {
        TUndoStep step(&m_history);
        run();
    }
    UpdateActions();
}

void TUndoWiring::UndoExecute(bool redo)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && !m_editBar.isAncestorOf(focus)) {
        if (QLineEdit *line = TClipboardTransfer::TextField(focus)) {
            redo ? line->redo() : line->undo();
            return;
        }
        // The focus may be on a child of the editor, so the search climbs from the focused widget
        // through its parents.
        for (QWidget *w = focus; w; w = w->parentWidget())
            if (auto *editor = qobject_cast<QsciScintilla *>(w)) {
                redo ? editor->redo() : editor->undo();
                return;
            }
    }
    HistoryStep(redo);
}

void TUndoWiring::HistoryStep(bool redo)
{
    const TUndoHistory::TResult result = redo ? m_history.Redo() : m_history.Undo();
    UpdateActions();
    if (!result.Done)
        return;
    // The file is expanded before its node is focused, and the code page is refreshed last, once
    // the new focus is in place.
    m_cssTree.ExpandNode(result.File);
    m_cssTree.FocusNode(result.Focus);
    Q_EMIT FocusContextWanted(true);
    m_codePage.Refresh();
}

void TUndoWiring::UpdateActions()
{
    QWidget *focus = QApplication::focusWidget();
    // A control with its own undo enables both actions, whatever its history holds. With an empty
    // file history and the focus in such a text field they stay enabled, since a disabled action
    // would not react to its shortcut.
    const bool ownUndo = focus && !m_editBar.isAncestorOf(focus)
                      && (TClipboardTransfer::TextField(focus) || m_codePage.isAncestorOf(focus));
    m_actions[QStringLiteral("UndoAction")]->setEnabled(ownUndo || m_history.CanUndo());
    m_actions[QStringLiteral("RedoAction")]->setEnabled(ownUndo || m_history.CanRedo());
}

} // namespace vemora
