#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/code/qscintilla.h"
#include <string>
#include <string_view>
#include <vector>

#include "core/code/codeview.h"

class QMenu;

namespace vemora {

class TCodeLexer;

// The source editor of the code page, "CodeEditor". It holds the text as bytes: valid UTF-8
// is shown as UTF-8, any other text byte by byte (as Latin-1), and what is given comes back
// unchanged whatever it holds. In a large text the editor component is told of changes
// only before they happen: told after, it counts the characters before every change for the
// accessibility interface, a walk over the text at each keystroke. Text set from the program is no user edit; the user's
// changes are announced once per event, however many steps one key makes.
class TCodeEditor : public QsciScintilla
{
    Q_OBJECT

public:
    explicit TCodeEditor(QWidget *parent = nullptr);

    TCodeLexer *Lexer() const { return m_lexer; }
    // The whole text; the view is valid until the text changes.
    std::string_view TextView() const;
    // Replaces the text: as a new text (no undo back to the old one) or as one edit the
    // user can undo. Neither counts as a user edit.
    void SetBytes(std::string_view text);
    void ReplaceBytes(std::string_view text);
    // What the editor can undo now belongs to the file's history instead (a command that
    // changed the whole text was a step of it).
    void ForgetUndo();
    // Undo and redo of the editor's own typing; past its first or last step they go on in
    // the file's history (HistoryWanted).
    void undo() override;
    void redo() override;
    bool Utf8() const { return m_utf8; }
    // Announces a user edit still waiting for its event at once; false when none waits.
    bool FlushEdit();
    // The bytes the user's edits changed since the last call (or since the text was set):
    // the old text's bytes from Start to OldEnd became the new text's from Start to NewEnd.
    struct TEditRange
    {
        bool Valid = false;
        std::size_t Start = 0;
        std::size_t OldEnd = 0;
        std::size_t NewEnd = 0;
    };
    TEditRange TakeEdit();
    // Puts the caret on a line (0-based) at a byte of it.
    void SetCaret(int line, std::size_t byteColumn);

    // The position text of the status bar and the word or selection for the search box.
    QString PositionText() const;
    QString FillText() const;
    // Selects the next match from the start or from the caret; false when there is none.
    bool Find(const QString &text, bool fromStart, bool matchCase, bool wholeWord);

    void SetGutter(bool on);
    void SetSpecials(bool on);
    void SetWordWrap(bool on);
    void SetRightMargin(int column);
    void SetContextMenu(QMenu *menu) { m_menu = menu; }
    // Ranges of the text underlined for the problems found there (severity 0 info, 1
    // warning, 2 error); resting the pointer on one shows its message.
    struct TMark
    {
        std::size_t Begin = 0;
        std::size_t End = 0;
        int Severity = 2;
        QString Message;
    };
    void SetMarks(std::vector<TMark> marks);
    const std::vector<TMark> &Marks() const { return m_marks; }
    // The messages of the marks over a byte of the text, one a line.
    QString MarkMessage(std::size_t position) const;

    // Completion while typing: the completer gets the text and the caret (bytes) and
    // gives the choices and how many bytes of the word before the caret they replace. The
    // list follows what is typed next; Tab or Enter takes the choice.
    using TCompleter = std::function<std::vector<std::string>(std::string_view text, std::size_t caret,
                                                              std::size_t &typed)>;
    void SetCompleter(TCompleter completer) { m_completer = std::move(completer); }
    // Asks the completer now and shows its list; false when it has nothing.
    bool ShowCompletion();
    // The whole text as an HTML document, coloured as shown.
    QString ToHTML() const;
    QString ToQString(std::string_view bytes) const;
    std::string FromQString(const QString &text) const;

Q_SIGNALS:
    void UserEdited();
    void PlaceChanged();
    void Entered();
    void FilesDropped(const QStringList &paths);
    void HistoryWanted(bool redo);
    // Ctrl+click on a custom property name ("--x"): its definition is wanted.
    void DefinitionWanted(const QString &name);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    long Send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const
    {
        return SendScintilla(message, wParam, lParam);
    }
    TCaretPlace Place(long position, long virtualSpace) const;
    void NoteChange(int position, int type, int length);
    void PostEdit();
    void ForgetEdits();
    void TrimLineEnd(long line);
    TCompleter m_completer;

    TCodeLexer *m_lexer;
    QMenu *m_menu = nullptr;
    bool m_utf8 = true;
    bool m_settingText = false;
    bool m_editPosted = false;
    bool m_large = false; // told of changes before they happen only
    // The edits since TakeEdit: the first byte they touched, the bytes at the end they left
    // alone, and the length of the text before them.
    std::size_t m_editStart = 0;
    std::size_t m_editTail = 0;
    std::size_t m_editBaseLength = 0;
    bool m_edited = false;
    std::vector<TMark> m_marks; // by Begin
};

} // namespace vemora
