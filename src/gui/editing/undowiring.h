#pragma once

#include <QObject>
#include <functional>

#include "gui/app/actions.h"

namespace vemora {

class TCSSTree;
class TCodePage;
class TEditBar;
class TUndoHistory;

// Undo and Redo in the window. The focused control decides what they undo: text fields
// other than the edit bar's and the code view keep their own typing history; the tree, the
// edit bar and everything else step through the current file's history. The history
// itself belongs to the window, which hands it to every area that changes files.
class TUndoWiring : public QObject
{
    Q_OBJECT

public:
    TUndoWiring(TUndoHistory &history, TCSSTree &cssTree, TEditBar &editBar, TCodePage &codePage,
                TActionList &actions, QObject *parent = nullptr);
    ~TUndoWiring() override;

    TUndoHistory &History() const { return m_history; }
    // Runs a change as one step of the history; the actions follow afterwards.
    void Bracket(const std::function<void()> &run);
    // Undo and Redo are enabled by the focused control's own history or the file's.
    void UpdateActions();

Q_SIGNALS:
    // A step was undone or redone: the focus context is derived anew.
    void FocusContextWanted(bool force);

private:
    void UndoExecute(bool redo);
    // Undo or redo of the current file's history, the tree following.
    void HistoryStep(bool redo);

    TUndoHistory &m_history;
    TCSSTree &m_cssTree;
    TEditBar &m_editBar;
    TCodePage &m_codePage;
    TActionList &m_actions;
};

} // namespace vemora
