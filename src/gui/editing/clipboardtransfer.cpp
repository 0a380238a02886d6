/*
 * Copy, Cut and Paste first check whether the keyboard focus lies in the project tree; elsewhere
 * OwnCommand hands them to the focused control. In the tree the user picks the item or its
 * contents, or for Paste text or files, and the core commands work on the focused node. Content
 * goes out through Put and Write and comes back through Read, so both must agree on the formats.
 * Cut and Paste change the tree inside Run, which keeps the change and its follow-up in one
 * bracket.
 */
#include "gui/editing/clipboardtransfer.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "core/code/tidydocument.h"
#include "gui/code/qscintilla.h"
#include "gui/model/csstree.h"

namespace vemora {

namespace {

// Our own copy of the text, byte for byte: text that is not UTF-8 goes out to other
// programs as Latin-1 and would come back changed.
const QString kCSSBytes = QStringLiteral("application/x-vemora-css");
const QString kUriList = QStringLiteral("text/uri-list");
const QString kGnomeFiles = QStringLiteral("x-special/gnome-copied-files");

std::string Bytes(const QByteArray &data) { return std::string(data.constData(), static_cast<std::size_t>(data.size())); }

QByteArray ToBytes(const std::string &text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

TClipboardTransfer::TClipboardTransfer(TProjectTree &tree, TProjectFiles &files, ICommandHost &host, TCSSTree &cssTree,
                                       QObject *parent)
    : QObject(parent), m_tree(tree), m_files(files), m_host(host), m_cssTree(cssTree), m_commands(tree, host),
      m_clipboard(tree, files, host)
{
}

// Null data gives content with neither text nor files. Files and text are looked for separately,
// so one copy can offer both and leave the choice to the user.
TClipboardContent TClipboardTransfer::Read(const QMimeData *data)
{
    TClipboardContent content;
    if (!data)
        return content;
    if (data->hasFormat(kUriList))
        content.Files = ReadUriList(Bytes(data->data(kUriList)));
    else if (data->hasFormat(kGnomeFiles))
        content.Files = ReadGnomeCopiedFiles(Bytes(data->data(kGnomeFiles)));
    // The private format goes first because plain text may have passed through Latin-1: a lone
    // byte E9 goes out as U+00E9, which toStdString would bring back as the two bytes C3 A9.
    if (data->hasFormat(kCSSBytes)) {
        content.HasText = true;
        content.Text = Bytes(data->data(kCSSBytes));
    } else if (data->hasText()) {
        content.HasText = true;
        content.Text = data->text().toStdString();
        // A file manager's copy carries its files as text too; that is no CSS.
        if (content.HasFiles() && TextNamesFiles(content.Text, content.Files))
            content.HasText = false;
    }
    return content;
}

// The caller owns the returned object; Put passes it to the clipboard, which takes it over.
QMimeData *TClipboardTransfer::Write(const TClipboardContent &content)
{
    auto *data = new QMimeData;
    // Content with neither text nor files still writes an empty text, so the clipboard's old
    // content is replaced. A list of files alone gets no text entry.
    if (content.HasText || !content.HasFiles()) {
        const std::string &text = content.Text;
        const auto size = static_cast<qsizetype>(text.size());
        data->setText(IsValidUtf8(text) ? QString::fromUtf8(text.data(), size) : QString::fromLatin1(text.data(), size));
        data->setData(kCSSBytes, ToBytes(text));
    }
    if (content.HasFiles()) {
        data->setData(kUriList, ToBytes(UriList(content.Files)));
        data->setData(kGnomeFiles, ToBytes(GnomeCopiedFiles(content.Files)));
    }
    return data;
}

void TClipboardTransfer::Put(const TClipboardContent &content) { QGuiApplication::clipboard()->setMimeData(Write(content)); }

bool TClipboardTransfer::TreeHasFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    // The focus can sit on a widget inside the tree, which counts as the tree too.
    return focus && (focus == &m_cssTree || m_cssTree.isAncestorOf(focus));
}

QLineEdit *TClipboardTransfer::TextField(QWidget *widget)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line;
    // The line edit is a direct child of these controls. A combo box that is not editable has
    // none, so the result is null, as it is for a null widget.
    if (qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QComboBox *>(widget))
        return widget->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

// The method is a slot name without arguments, looked up at run time because these text controls
// share no base class that declares copy, cut and paste.
bool TClipboardTransfer::OwnCommand(const char *method)
{
    QWidget *focus = QApplication::focusWidget();
    if (QLineEdit *line = TextField(focus))
        return QMetaObject::invokeMethod(line, method);
    // The focus may be on an inner part of a control, so the search climbs the parents and the
    // nearest known control takes the command.
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        if (qobject_cast<QsciScintilla *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))
            return QMetaObject::invokeMethod(w, method);
        if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            // Another tree or list: its focused entry's text.
            const QString text = view->currentIndex().data(Qt::DisplayRole).toString();
            // Cut and paste do nothing here but still count as handled. An entry without text
            // leaves the clipboard as it was.
            if (qstrcmp(method, "copy") == 0 && !text.isEmpty())
                QGuiApplication::clipboard()->setText(text);
            return true;
        }
    }
    return false;
}

// Looks for controls in the same order as OwnCommand. The two must change together, or the answer
// here would no longer match what the command does.
bool TClipboardTransfer::CutPasteWork() const
{
    if (TreeHasFocus())
        return true;
    QWidget *focus = QApplication::focusWidget();
    if (QLineEdit *line = TextField(focus))
        return !line->isReadOnly();
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        if (auto *sci = qobject_cast<QsciScintilla *>(w))
            return !sci->isReadOnly();
        if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            return !plain->isReadOnly();
        if (auto *rich = qobject_cast<QTextEdit *>(w))
            return !rich->isReadOnly();
        if (qobject_cast<QAbstractItemView *>(w))
            return false; // another tree or list only copies its entry's text
    }
    return false;
}

void TClipboardTransfer::Run(const std::function<TCommandOutcome()> &command)
{
    // The command refers to its caller's local variables, and Paste reads its errors as soon as
    // Run returns, so the bracket has to call this before it returns. The follow-up runs inside
    // the bracket as well, after the command.
    const auto run = [&] {
        const TCommandOutcome outcome = command();
        if (m_apply)
            m_apply(outcome);
    };
    if (m_bracket)
        m_bracket(run);
    else
        run();
}

// Makes no focus test: it works on the tree's focused node wherever the keyboard focus is.
void TClipboardTransfer::CopyItem() { Put(CopyItemClip(m_cssTree.FocusedNode(), m_files.WriterOptions())); }

void TClipboardTransfer::CopyContent() { Put(CopyContentClip(m_cssTree.FocusedNode(), m_tree, m_files.WriterOptions())); }

void TClipboardTransfer::Copy()
{
    if (!TreeHasFocus()) {
        OwnCommand("copy");
        return;
    }
    TCSSNode *focused = m_cssTree.FocusedNode();
    // Choice 0 means the item and any other value its contents; no value means the user cancelled.
    const std::optional<int> choice = m_host.AskChoice(TChoiceForm::cfCopy, TItemCommands::FirstChoiceEnabled(focused),
                                                       m_commands.SecondChoiceEnabled(focused));
    if (!choice)
        return;
    if (*choice == 0)
        CopyItem();
    else
        CopyContent();
}

void TClipboardTransfer::Cut()
{
    if (!TreeHasFocus()) {
        OwnCommand("cut");
        return;
    }
    TCSSNode *focused = m_cssTree.FocusedNode();
    const std::optional<int> choice = m_host.AskChoice(TChoiceForm::cfCut, TItemCommands::FirstChoiceEnabled(focused),
                                                       m_commands.SecondChoiceEnabled(focused));
    if (!choice)
        return;
    Run([&] {
        TCommandOutcome outcome;
        // The copy has to come before the deletion, as its text is written from the node that is
        // about to change or go.
        if (*choice == 0) {
            CopyItem();
            outcome = m_commands.DeleteItem(m_cssTree.FocusedNode());
        } else {
            CopyContent();
            outcome = m_commands.DeleteContent(m_cssTree.FocusedNode());
        }
        outcome.RebuildFocus = true;
        return outcome;
    });
}

void TClipboardTransfer::Paste()
{
    if (!TreeHasFocus()) {
        OwnCommand("paste");
        return;
    }
    // What the clipboard holds is taken before the question, as it is then.
    const TClipboardContent content = Read(QGuiApplication::clipboard()->mimeData());
    const std::optional<int> choice = m_host.AskChoice(TChoiceForm::cfPaste, content.HasText, content.HasFiles());
    if (!choice)
        return;
    // PasteFiles alone can fill this, so a text paste reports no errors. The signal goes out after
    // Run, outside the bracket.
    std::string errors;
    Run([&] {
        TCSSNode *focused = m_cssTree.FocusedNode();
        return *choice == 0 ? m_clipboard.PasteText(focused, content.Text)
                            : m_clipboard.PasteFiles(focused, content.Files, errors);
    });
    if (!errors.empty())
        Q_EMIT Error(QString::fromStdString(errors));
}

} // namespace vemora
