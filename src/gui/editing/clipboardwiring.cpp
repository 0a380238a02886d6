/*
 * Creates the clipboard transfer as a child object and connects it to the window's actions, the
 * undo bracket and the focus changes. A triggered action goes straight to the transfer; the
 * outcome of a cut or paste and any error text come back out as signals of this object.
 */
#include "gui/editing/clipboardwiring.h"

#include <QApplication>
#include <QWidget>

#include "gui/editing/clipboardtransfer.h"
#include "gui/editing/undowiring.h"

namespace vemora {

TClipboardWiring::TClipboardWiring(TProjectTree &tree, TProjectFiles &files, ICommandHost &host, TCSSTree &cssTree,
                                   TUndoWiring &undo, TActionList &actions, QObject *parent)
    : QObject(parent), m_transfer(new TClipboardTransfer(tree, files, host, cssTree, this))
{
    m_transfer->SetApply([this](const TCommandOutcome &outcome) { Q_EMIT CommandDone(outcome); });
    // The undo wiring is held by reference, so it must outlive any cut or paste made through the
    // transfer.
    m_transfer->SetBracket([&undo](const std::function<void()> &run) { undo.Bracket(run); });
    connect(m_transfer, &TClipboardTransfer::Error, this, &TClipboardWiring::ErrorReported);
    connect(actions[QStringLiteral("CopyAction")], &QAction::triggered, m_transfer, &TClipboardTransfer::Copy);
    connect(actions[QStringLiteral("CutAction")], &QAction::triggered, m_transfer, &TClipboardTransfer::Cut);
    connect(actions[QStringLiteral("PasteAction")], &QAction::triggered, m_transfer, &TClipboardTransfer::Paste);
    connect(actions[QStringLiteral("CSSCopyItem")], &QAction::triggered, m_transfer, &TClipboardTransfer::CopyItem);
    connect(actions[QStringLiteral("CSSCopyContent")], &QAction::triggered, m_transfer,
            &TClipboardTransfer::CopyContent);
    // Cut and Paste are disabled where they would do nothing.
    connect(qApp, &QApplication::focusChanged, this, [this, cut = actions[QStringLiteral("CutAction")],
                                                      paste = actions[QStringLiteral("PasteAction")]] {
        // Worked out anew at each focus change. Copy is left alone, since other trees and
        // read-only texts can still be copied from.
        const bool work = m_transfer->CutPasteWork();
        cut->setEnabled(work);
        paste->setEnabled(work);
    });
}

} // namespace vemora
