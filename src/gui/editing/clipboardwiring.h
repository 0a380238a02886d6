#pragma once

#include <QObject>

#include "core/editing/itemcommands.h"
#include "gui/app/actions.h"

namespace vemora {

class TClipboardTransfer;
class TCSSTree;
class TProjectFiles;
class TUndoWiring;

// Copy, Cut and Paste and the tree's copy commands, through the window's clipboard
// transfer. A cut or paste is one undo step; its follow-up (focus, pages) and its errors go
// to the window as signals.
class TClipboardWiring : public QObject
{
    Q_OBJECT

public:
    TClipboardWiring(TProjectTree &tree, TProjectFiles &files, ICommandHost &host, TCSSTree &cssTree,
                     TUndoWiring &undo, TActionList &actions, QObject *parent = nullptr);

Q_SIGNALS:
    void CommandDone(const TCommandOutcome &outcome);
    void ErrorReported(const QString &text);

private:
    TClipboardTransfer *m_transfer = nullptr;
};

} // namespace vemora
