#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "core/editing/clipboardtexts.h"

class QLineEdit;
class QMimeData;
class QWidget;

namespace vemora {

class TCSSTree;

// Copy, Cut and Paste for the whole window, by the control that has the keyboard focus:
// in the project tree they ask whether the item or its contents is meant (for Paste: text
// or files) and move CSS text and file lists through the desktop's clipboard; in another
// tree the focused entry's text is copied; in text fields and the code view they are the
// control's own.
class TClipboardTransfer : public QObject
{
    Q_OBJECT

public:
    TClipboardTransfer(TProjectTree &tree, TProjectFiles &files, ICommandHost &host, TCSSTree &cssTree,
                       QObject *parent = nullptr);

    // What the window does after a command (focus, expansion); Cut and Paste also bracket
    // their change as an undo step around it.
    using TApply = std::function<void(const TCommandOutcome &)>;
    void SetApply(TApply apply) { m_apply = std::move(apply); }
    using TBracket = std::function<void(const std::function<void()> &)>;
    void SetBracket(TBracket bracket) { m_bracket = std::move(bracket); }

    void Copy();
    void Cut();
    void Paste();
    // Cut and Paste do something where the keyboard focus is: in the project tree or an
    // editable text. Other trees and lists only copy.
    bool CutPasteWork() const;
    // The tree's own commands behind the choices.
    void CopyItem();
    void CopyContent();

    // The clipboard's content as the tree reads it, and what a copy puts there: the text
    // as "text/plain" (and byte for byte in a format of ours), a file list as
    // "text/uri-list" and "x-special/gnome-copied-files".
    static TClipboardContent Read(const QMimeData *data);
    static QMimeData *Write(const TClipboardContent &content);
    // The text field a control types into: a line edit, or the one inside a spin box or an
    // editable combo box, which keep the keyboard focus themselves.
    static QLineEdit *TextField(QWidget *widget);

Q_SIGNALS:
    void Error(const QString &message);

private:
    bool TreeHasFocus() const;
    // The control's own command; false when the focus is in none that has one.
    bool OwnCommand(const char *method);
    void Put(const TClipboardContent &content);
    void Run(const std::function<TCommandOutcome()> &command);

    TProjectTree &m_tree;
    TProjectFiles &m_files;
    ICommandHost &m_host;
    TCSSTree &m_cssTree;
    TItemCommands m_commands;
    TClipboardCommands m_clipboard;
    TApply m_apply;
    TBracket m_bracket;
};

} // namespace vemora
