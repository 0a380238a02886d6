/*
 * Edits code as bytes, read as UTF-8 when they are valid UTF-8 and as Latin-1 otherwise. SetBytes
 * and ReplaceBytes put text in with m_settingText raised, so their own notices are not taken for
 * typing. A user's change goes to NoteChange, which widens one edited range, and to PostEdit,
 * which queues a single UserEdited; TakeEdit then yields the range and starts a new one. Large
 * texts are reported before each change instead of after it, and NoteChange works out the coming
 * size itself.
 */
#include "gui/code/codeeditor.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMimeData>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "core/code/htmlexport.h"
#include "core/code/tidydocument.h"
#include "core/values/customproperties.h"
#include "gui/code/codelexer.h"

namespace vemora {

namespace {
// Indicators 8 to 31 are the container's; the first three hold the problem marks.
constexpr int kFirstMarkIndicator = 8;
} // namespace

using Base = QsciScintillaBase;

namespace {

// From this size on the editor component is told of changes before they happen only.
constexpr std::size_t kLargeText = 2u * 1024 * 1024;
// The mask is matched against every flag of a notice: the flags saying who made the change
// would let the notices after the change through.
constexpr long kLargeTextEvents = Base::SC_MOD_BEFOREINSERT | Base::SC_MOD_BEFOREDELETE | Base::SC_MOD_CHANGESTYLE
                                  | Base::SC_MOD_CHANGEFOLD | Base::SC_MOD_CHANGEMARKER | Base::SC_MOD_CHANGELINESTATE;

} // namespace

// Redraws all problem marks from scratch. Positions are bytes and are clipped to the text, and an
// empty mark is widened to one byte so that it can be seen: 40 to 40 is drawn as 40 to 41.
void TCodeEditor::SetMarks(std::vector<TMark> marks)
{
    const long length = Send(Base::SCI_GETLENGTH);
    for (int i = 0; i < 3; ++i) {
        Send(Base::SCI_SETINDICATORCURRENT, kFirstMarkIndicator + i);
        Send(Base::SCI_INDICATORCLEARRANGE, 0, length);
    }
    // MarkMessage stops at the first mark beyond its position and so relies on this order.
    std::ranges::sort(marks, {}, &TMark::Begin);
    for (const TMark &mark : marks) {
        const long begin = static_cast<long>(std::min<std::size_t>(mark.Begin, length));
        const long end = static_cast<long>(std::min<std::size_t>(std::max(mark.End, mark.Begin + 1), length));
        // A mark at or past the end of the text has nothing to underline, but it stays in m_marks.
        if (end <= begin)
            continue;
        Send(Base::SCI_SETINDICATORCURRENT, kFirstMarkIndicator + std::clamp(mark.Severity, 0, 2));
        Send(Base::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(begin), end - begin);
    }
    m_marks = std::move(marks);
}

// Gathers the messages of all marks that cover the position, one to a line. Empty marks count as
// one byte long, just as SetMarks draws them.
QString TCodeEditor::MarkMessage(std::size_t position) const
{
    QStringList lines;
    for (const TMark &mark : m_marks) {
        if (mark.Begin > position)
            break;
        if (position < std::max(mark.End, mark.Begin + 1))
            lines << mark.Message;
    }
    return lines.join(QLatin1Char('\n'));
}

TCodeEditor::TCodeEditor(QWidget *parent) : QsciScintilla(parent), m_lexer(new TCodeLexer(this))
{
    setObjectName(QStringLiteral("CodeEditor"));
    setLexer(m_lexer);
    setUtf8(true);
    // Character offsets of line starts are kept by the editor, so the position text costs
    // no walk over a long text.
    Send(Base::SCI_ALLOCATELINECHARACTERINDEX, Base::SC_LINECHARACTERINDEX_UTF32);
    setAutoIndent(true);
    setIndentationsUseTabs(false);
    setTabIndents(true);
    setBackspaceUnindents(true);
    // Lets the caret stand beyond the end of a line; PositionText adds those columns to the one it
    // shows.
    Send(Base::SCI_SETVIRTUALSPACEOPTIONS, Base::SCVS_USERACCESSIBLE);
    setSelectionBackgroundColor(QColor(0xC0, 0xC0, 0xC0));
    resetSelectionForegroundColor(); // selected text keeps its colours
    setMarginLineNumbers(0, true);
    setMarginWidth(0, 0);
    setMarginWidth(1, 0);
    Send(Base::SCI_SETMARGINLEFT, 0, 4);
    setFrameShape(QFrame::NoFrame);
    setEdgeMode(EdgeLine);
    setEdgeColumn(80);
    setAcceptDrops(true);

    // Problems: a squiggle in red, amber or blue, and the message while the pointer rests.
    const QColor markColors[3] = {QColor(0x30, 0x70, 0xD0), QColor(0xE0, 0x90, 0x00), QColor(0xE0, 0x00, 0x00)};
    for (int i = 0; i < 3; ++i) {
        Send(Base::SCI_INDICSETSTYLE, kFirstMarkIndicator + i, i == 0 ? Base::INDIC_DOTS : Base::INDIC_SQUIGGLE);
        // The component wants red in the lowest byte: the first colour, 30 70 D0, goes in as
        // 0xD07030.
        Send(Base::SCI_INDICSETFORE, kFirstMarkIndicator + i,
             markColors[i].red() | markColors[i].green() << 8 | markColors[i].blue() << 16);
    }
    Send(Base::SCI_SETMOUSEDWELLTIME, 400);
    connect(this, &QsciScintillaBase::SCN_DWELLSTART, this, [this](int position, int x, int y) {
        if (position < 0)
            return;
        const QString message = MarkMessage(static_cast<std::size_t>(position));
        if (!message.isEmpty())
            QToolTip::showText(viewport()->mapToGlobal(QPoint(x, y)), message, viewport());
    });
    connect(this, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });

    connect(this, &QsciScintilla::textChanged, this, &TCodeEditor::PostEdit);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int length, int, int, int, int, int, int) {
                NoteChange(position, type, length);
            });
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        // This notice also comes for mere scrolling, which leaves the caret where it was.
        if (updated & (Base::SC_UPDATE_CONTENT | Base::SC_UPDATE_SELECTION))
            Q_EMIT PlaceChanged();
    });
}

// A view straight into the component's buffer, without a copy. The next change to the text can
// move that buffer, so the view must not be kept across one.
std::string_view TCodeEditor::TextView() const
{
    const auto *text = static_cast<const char *>(SendScintillaPtrResult(Base::SCI_GETCHARACTERPOINTER));
    const auto length = static_cast<std::size_t>(Send(Base::SCI_GETLENGTH));
    return text ? std::string_view(text, length) : std::string_view();
}

// Folds a burst of changes into one UserEdited: while m_editPosted is up, further calls do
// nothing.
void TCodeEditor::PostEdit()
{
    if (m_settingText || m_editPosted)
        return;
    m_editPosted = true;
    // Queued, so that listeners run once the component has finished the change. For a large text
    // NoteChange gets here before the change, and a direct signal would show the old text.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_editPosted)
                return; // the text was set anew since
            m_editPosted = false;
            Q_EMIT UserEdited();
        },
        Qt::QueuedConnection);
}

// Keeps the edit as two counts: the untouched bytes at the start and those at the end. Counting
// from the end lets later changes move the middle without any correction. Take 100 bytes with 5
// inserted at 20: start 20, tail 105 - 25 = 80. Then delete 3 at 50: start stays 20, tail becomes
// 102 - 50 = 52.
void TCodeEditor::NoteChange(int position, int type, int length)
{
    // Small texts get notices both before and after a change. One kind is picked, or each change
    // would be counted twice.
    const int kinds = m_large ? Base::SC_MOD_BEFOREINSERT | Base::SC_MOD_BEFOREDELETE
                              : Base::SC_MOD_INSERTTEXT | Base::SC_MOD_DELETETEXT;
    if (!(type & kinds) || position < 0 || length < 0)
        return;
    if (m_settingText) {
        ForgetEdits();
        return;
    }
    // Positions are bytes, as the text is; the size is taken as it is after the change.
    const bool insert = type & (Base::SC_MOD_INSERTTEXT | Base::SC_MOD_BEFOREINSERT);
    const auto count = static_cast<std::size_t>(length);
    auto size = static_cast<std::size_t>(Send(Base::SCI_GETLENGTH));
    // Here the change is still to come, so the length just read is the old one.
    if (m_large)
        size = insert ? size + count : (size >= count ? size - count : 0);
    const auto at = static_cast<std::size_t>(position);
    // The first byte behind the change as the text will stand: past an insertion, or at the very
    // place of a deletion.
    const std::size_t after = insert ? at + count : at;
    const std::size_t tail = after <= size ? size - after : 0;
    if (!m_edited) {
        m_edited = true;
        m_editStart = at;
        m_editTail = tail;
    } else {
        // The smaller counts win, so the range covers every change since the last TakeEdit, along
        // with whatever lies between them.
        m_editStart = std::min(m_editStart, at);
        m_editTail = std::min(m_editTail, tail);
    }
    if (m_large)
        PostEdit(); // the component says nothing more of it
}

// The length taken now is the old length that TakeEdit measures the next range against, so this
// has to run after a text has gone in and not before.
void TCodeEditor::ForgetEdits()
{
    m_edited = false;
    m_editBaseLength = static_cast<std::size_t>(Send(Base::SCI_GETLENGTH));
}

// Turns the two counts into a range in the old and in the new text. With start 20, tail 52, old
// length 100 and new length 102, bytes 20 to 48 became 20 to 50. The range is not valid when
// nothing was edited or when start and tail would overlap in either text. Asking also resets the
// record, so a second call in a row finds no edit.
TCodeEditor::TEditRange TCodeEditor::TakeEdit()
{
    TEditRange range;
    const auto size = static_cast<std::size_t>(Send(Base::SCI_GETLENGTH));
    if (m_edited && m_editStart + m_editTail <= size && m_editStart + m_editTail <= m_editBaseLength) {
        range.Valid = true;
        range.Start = m_editStart;
        range.NewEnd = size - m_editTail;
        range.OldEnd = m_editBaseLength - m_editTail;
    }
    ForgetEdits();
    return range;
}

// Delivers a waiting UserEdited now and tells whether there was one. The queued call still arrives
// later, finds the flag down and does nothing.
bool TCodeEditor::FlushEdit()
{
    if (!m_editPosted)
        return false;
    m_editPosted = false;
    Q_EMIT UserEdited();
    return true;
}

// Loads a new text with no way back to the old one: undo is off while it goes in, the history is
// emptied and the result counts as unmodified.
void TCodeEditor::SetBytes(std::string_view text)
{
    m_marks.clear(); // they belonged to the old text
    m_settingText = true;
    m_editPosted = false;
    Send(Base::SCI_SETUNDOCOLLECTION, 0);
    // The old text goes before the encoding may change, so it is not read the wrong way in
    // between.
    Send(Base::SCI_CLEARALL);
    const bool utf8 = IsValidUtf8(text);
    if (utf8 != m_utf8) {
        m_utf8 = utf8;
        setUtf8(utf8);
    }
    // Set before the text is appended, so that a large text already goes in under the reduced
    // notices.
    m_large = text.size() >= kLargeText;
    Send(Base::SCI_SETMODEVENTMASK, m_large ? kLargeTextEvents : long{Base::SC_MODEVENTMASKALL});
    if (!text.empty()) {
        // One block with room to spare: no growing by copies while the text goes in, and none
        // at the first keystroke or when the whole text is asked for.
        Send(Base::SCI_ALLOCATE, static_cast<unsigned long>(text.size() + std::max<std::size_t>(text.size() / 16, 65536)));
        SendScintilla(Base::SCI_APPENDTEXT, static_cast<uintptr_t>(text.size()), text.data());
    }
    Send(Base::SCI_SETUNDOCOLLECTION, 1);
    Send(Base::SCI_EMPTYUNDOBUFFER);
    Send(Base::SCI_SETSAVEPOINT);
    Send(Base::SCI_GOTOPOS, 0);
    m_settingText = false;
    ForgetEdits();
}

// Swaps the whole text as one undo step and keeps the history, unlike SetBytes. When the encoding
// has to change it falls back to SetBytes, and the history goes.
void TCodeEditor::ReplaceBytes(std::string_view text)
{
    if (IsValidUtf8(text) != m_utf8) {
        // The editor reads bytes one way for the whole text; a new way is a new text.
        SetBytes(text);
        return;
    }
    m_settingText = true;
    m_editPosted = false;
    Send(Base::SCI_BEGINUNDOACTION);
    Send(Base::SCI_TARGETWHOLEDOCUMENT);
    SendScintilla(Base::SCI_REPLACETARGET, static_cast<uintptr_t>(text.size()), text.data());
    Send(Base::SCI_ENDUNDOACTION);
    m_large = text.size() >= kLargeText;
    Send(Base::SCI_SETMODEVENTMASK, m_large ? kLargeTextEvents : long{Base::SC_MODEVENTMASKALL});
    Send(Base::SCI_GOTOPOS, 0);
    m_settingText = false;
    ForgetEdits();
}

void TCodeEditor::ForgetUndo() { Send(Base::SCI_EMPTYUNDOBUFFER); }

// Once the component's own history is used up, the wish is passed on by signal; the argument is
// false for undo and true for redo.
void TCodeEditor::undo()
{
    if (isUndoAvailable())
        QsciScintilla::undo();
    else
        Q_EMIT HistoryWanted(false);
}

void TCodeEditor::redo()
{
    if (isRedoAvailable())
        QsciScintilla::redo();
    else
        Q_EMIT HistoryWanted(true);
}

// Takes a line counted from 0 and a column in bytes. A column past the end of the line stops there
// instead of running into the next one.
void TCodeEditor::SetCaret(int line, std::size_t byteColumn)
{
    const long start = Send(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = Send(Base::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    const long position = std::min(end, start + static_cast<long>(byteColumn));
    Send(Base::SCI_GOTOPOS, static_cast<unsigned long>(position));
}

// Turns a byte position into line and column counted from 1 and an offset from 0, the latter two
// in characters for UTF-8. Behind "é=" at the start of a line the position is 3 bytes in, but the
// column is 2 + 1 = 3. Virtual space adds to the column only, as no text lies there. The offset
// needs the line index that the constructor allocates.
TCaretPlace TCodeEditor::Place(long position, long virtualSpace) const
{
    const long line = Send(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long lineStart = Send(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    long column = position - lineStart;
    long offset = position;
    if (m_utf8) {
        column = Send(Base::SCI_COUNTCHARACTERS, static_cast<unsigned long>(lineStart), position);
        offset = Send(Base::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                      Base::SC_LINECHARACTERINDEX_UTF32)
               + column;
    }
    return {static_cast<std::size_t>(line + 1), static_cast<std::size_t>(column + 1 + virtualSpace),
            static_cast<std::size_t>(offset)};
}

QString TCodeEditor::PositionText() const
{
    const long start = Send(Base::SCI_GETSELECTIONSTART);
    const long end = Send(Base::SCI_GETSELECTIONEND);
    // Without a selection the same place is passed twice. Only this case asks for virtual space.
    if (start == end) {
        const long main = Send(Base::SCI_GETMAINSELECTION);
        const long caret = Send(Base::SCI_GETCURRENTPOS);
        const long virtualSpace = Send(Base::SCI_GETSELECTIONNCARETVIRTUALSPACE, static_cast<unsigned long>(main));
        const TCaretPlace place = Place(caret, virtualSpace);
        return QString::fromStdString(vemora::PositionText(place, place));
    }
    return QString::fromStdString(vemora::PositionText(Place(start, 0), Place(end, 0)));
}

// Gives the selected text when FillsWithSelection accepts its two ends, else the word around the
// caret. WordAround gets the caret's line alone, with the caret counted in bytes from that line's
// start.
QString TCodeEditor::FillText() const
{
    const long start = Send(Base::SCI_GETSELECTIONSTART);
    const long end = Send(Base::SCI_GETSELECTIONEND);
    const std::string_view text = TextView();
    if (start != end && FillsWithSelection(Place(start, 0), Place(end, 0)))
        return ToQString(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    const long caret = Send(Base::SCI_GETCURRENTPOS);
    const long line = Send(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    const long lineStart = Send(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long lineEnd = Send(Base::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    const std::string_view lineText =
        text.substr(static_cast<std::size_t>(lineStart), static_cast<std::size_t>(lineEnd - lineStart));
    return ToQString(WordAround(lineText, static_cast<std::size_t>(caret - lineStart)));
}

// Searches forward to the end of the text and does not wrap. A hit is selected with the caret at
// its end, so the next call goes on behind it: in "abcabc" the word "abc" is found at 0, then at
// 3, then not at all.
bool TCodeEditor::Find(const QString &text, bool fromStart, bool matchCase, bool wholeWord)
{
    if (text.isEmpty())
        return false;
    const std::string bytes = FromQString(text);
    const long from = fromStart ? 0 : Send(Base::SCI_GETCURRENTPOS);
    Send(Base::SCI_SETSEARCHFLAGS, (matchCase ? Base::SCFIND_MATCHCASE : 0) | (wholeWord ? Base::SCFIND_WHOLEWORD : 0));
    Send(Base::SCI_SETTARGETSTART, static_cast<unsigned long>(from));
    Send(Base::SCI_SETTARGETEND, static_cast<unsigned long>(Send(Base::SCI_GETLENGTH)));
    if (SendScintilla(Base::SCI_SEARCHINTARGET, static_cast<uintptr_t>(bytes.size()), bytes.c_str()) < 0)
        return false;
    Send(Base::SCI_SETSEL, static_cast<unsigned long>(Send(Base::SCI_GETTARGETSTART)), Send(Base::SCI_GETTARGETEND));
    Send(Base::SCI_SCROLLCARET);
    return true;
}

void TCodeEditor::SetGutter(bool on)
{
    // Room for five digits in the lexer's font, and never less than 20 pixels.
    const int width = QFontMetrics(m_lexer->Look().Font).horizontalAdvance(QStringLiteral("00000")) + 4;
    setMarginWidth(0, on ? std::max(20, width) : 0);
}

void TCodeEditor::SetSpecials(bool on)
{
    setWhitespaceVisibility(on ? WsVisible : WsInvisible);
    setEolVisibility(on);
}

void TCodeEditor::SetWordWrap(bool on) { setWrapMode(on ? WrapWord : WrapNone); }

void TCodeEditor::SetRightMargin(int column) { setEdgeColumn(column); }

// This and FromQString have to follow m_utf8, or searched and copied text would not match the
// bytes in the editor. Latin-1 gives one character for each byte, so no byte is lost.
QString TCodeEditor::ToQString(std::string_view bytes) const
{
    const auto size = static_cast<qsizetype>(bytes.size());
    return m_utf8 ? QString::fromUtf8(bytes.data(), size) : QString::fromLatin1(bytes.data(), size);
}

std::string TCodeEditor::FromQString(const QString &text) const
{
    return m_utf8 ? text.toStdString() : text.toLatin1().toStdString();
}

QString TCodeEditor::ToHTML() const
{
    const std::string_view text = TextView();
    // One style for each byte of text. The whole text is styled anew, so the export does not
    // depend on how far the component has styled it.
    std::vector<std::uint8_t> styles(text.size());
    m_lexer->Styler().StyleText(text, styles.data());
    const QFont &font = m_lexer->Look().Font;
    const std::string html = CodeToHTML(text, styles, m_lexer->ExportLook(), font.family().toStdString(),
                                        font.pointSize() > 0 ? font.pointSize() : 10);
    return ToQString(html);
}

// Removes spaces and tabs in front of the line break. It works through the target, not the
// selection, so the caret is not sent to the trimmed line. A line without such blanks is left
// alone and adds nothing to the undo step.
void TCodeEditor::TrimLineEnd(long line)
{
    const long start = Send(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = Send(Base::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    long at = end;
    while (at > start) {
        const char c = static_cast<char>(Send(Base::SCI_GETCHARAT, static_cast<unsigned long>(at - 1)));
        if (c != ' ' && c != '\t')
            break;
        --at;
    }
    if (at == end)
        return;
    Send(Base::SCI_SETTARGETSTART, static_cast<unsigned long>(at));
    Send(Base::SCI_SETTARGETEND, static_cast<unsigned long>(end));
    SendScintilla(Base::SCI_REPLACETARGET, static_cast<uintptr_t>(0), "");
}

void TCodeEditor::keyPressEvent(QKeyEvent *event)
{
    // The component's own keys for these would stop at its first step.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        event->matches(QKeySequence::Undo) ? undo() : redo();
        return;
    }
    // Enter or Tab on an open completion list takes the choice; a word character narrows it.
    if (Send(Base::SCI_AUTOCACTIVE)) {
        QsciScintilla::keyPressEvent(event);
        // What ends a word starts another context ("var(", ": ", "; "): its own choices.
        const QString typed = event->text();
        if (m_completer && !isReadOnly() && typed.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            && QStringLiteral(":({;, ").contains(typed[0]))
            ShowCompletion();
        return;
    }
    const bool lineEnd = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !isReadOnly()
                      && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!lineEnd) {
        // The key goes in first, so that the completer sees the text with the new character and
        // the caret behind it.
        QsciScintilla::keyPressEvent(event);
        // A word character or what starts a value or a name asks for choices.
        const QString typed = event->text();
        if (m_completer && !isReadOnly() && typed.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            && (typed[0].isLetterOrNumber() || QStringLiteral("-_.:({;( ").contains(typed[0])))
            ShowCompletion();
        return;
    }
    // Blanks left at the end of the line the user leaves go, in the same undo step.
    Send(Base::SCI_BEGINUNDOACTION);
    QsciScintilla::keyPressEvent(event);
    // After the line break the caret is on the new line, so the line just left is the one above.
    const long line = Send(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(Send(Base::SCI_GETCURRENTPOS)));
    if (line > 0)
        TrimLineEnd(line - 1);
    Send(Base::SCI_ENDUNDOACTION);
}

// Asks the completer about the caret's place and opens the list, or closes an open one when there
// are no choices. Returns whether a list was shown.
bool TCodeEditor::ShowCompletion()
{
    if (!m_completer)
        return false;
    const long caret = Send(Base::SCI_GETCURRENTPOS);
    std::size_t typed = 0;
    const std::vector<std::string> choices = m_completer(TextView(), static_cast<std::size_t>(caret), typed);
    if (choices.empty()) {
        if (Send(Base::SCI_AUTOCACTIVE))
            Send(Base::SCI_AUTOCCANCEL);
        return false;
    }
    std::string list;
    for (const std::string &choice : choices) {
        if (!list.empty())
            list += '\n';
        list += choice;
    }
    // The component's usual separator is a blank, which would split a choice that contains one.
    Send(Base::SCI_AUTOCSETSEPARATOR, '\n');
    Send(Base::SCI_AUTOCSETIGNORECASE, 1);
    Send(Base::SCI_AUTOCSETORDER, 1); // SC_ORDER_PERFORMSORT: as the component compares
    Send(Base::SCI_AUTOCSETAUTOHIDE, 1);
    SendScintilla(Base::SCI_AUTOCSHOW, static_cast<unsigned long>(typed), list.c_str());
    return true;
}

void TCodeEditor::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_menu) {
        QsciScintilla::contextMenuEvent(event);
        return;
    }
    m_menu->exec(event->globalPos());
}

// A left click with Ctrl held asks for the definition of the custom property under the pointer.
void TCodeEditor::mouseReleaseEvent(QMouseEvent *event)
{
    QsciScintilla::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ControlModifier))
        return;
    const long at = SendScintilla(SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(event->position().x()),
                                  static_cast<long>(event->position().y()));
    // The component answers -1 when the pointer is not close to any character, such as in the
    // empty space behind a line.
    if (at < 0)
        return;
    const std::string name = CustomPropertyNameAt(TextView(), static_cast<std::size_t>(at));
    if (!name.empty())
        Q_EMIT DefinitionWanted(QString::fromStdString(name));
}

void TCodeEditor::focusInEvent(QFocusEvent *event)
{
    QsciScintilla::focusInEvent(event);
    Q_EMIT Entered();
}

void TCodeEditor::focusOutEvent(QFocusEvent *event)
{
    QsciScintilla::focusOutEvent(event);
    // A menu or other popup takes the focus only for a while, so that does not count as leaving.
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT Left();
}

namespace {

// Stays empty for dragged text and for links that are not local files. The drag handlers take an
// empty list as the sign to leave the event to the component.
QStringList LocalFiles(const QMimeData *mime)
{
    QStringList paths;
    if (mime && mime->hasUrls())
        for (const QUrl &url : mime->urls())
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
    return paths;
}

} // namespace

void TCodeEditor::dragEnterEvent(QDragEnterEvent *event)
{
    if (!LocalFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    QsciScintilla::dragEnterEvent(event);
}

// Qt asks again as the pointer moves, so the answer has to be the same as on entering, or the
// component's own handler would decide about the files.
void TCodeEditor::dragMoveEvent(QDragMoveEvent *event)
{
    if (!LocalFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    QsciScintilla::dragMoveEvent(event);
}

void TCodeEditor::dropEvent(QDropEvent *event)
{
    // Files dropped here join the project as they do when dropped on the window.
    const QStringList paths = LocalFiles(event->mimeData());
    if (!paths.isEmpty()) {
        event->acceptProposedAction();
        Q_EMIT FilesDropped(paths);
        return;
    }
    QsciScintilla::dropEvent(event);
}

} // namespace vemora
