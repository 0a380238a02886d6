/*
 * Colours the editor's text by handing it to m_styler line by line and sending the resulting style
 * numbers back to the editor. Scintilla asks for a byte range through styleText, which widens it
 * to whole lines and starts from the packed state kept for the line before. SetLook turns style
 * numbers into colours and fonts, and ExportLook gives the HTML export the same choices. SetStyler
 * changes the language and has the whole text coloured again.
 */
#include "gui/code/codelexer.h"

#include "gui/code/qscintilla.h"

#include "gui/settings/desktopoptions.h"

namespace vemora {

TCodeLexer::TCodeLexer(QObject *parent) : QsciLexerCustom(parent) { SetLook(m_look); }

QString TCodeLexer::description(int style) const
{
    // Every number up to the last style is described, so the editor takes each one's look.
    return style >= 0 && style < kCodeStyleCount ? QStringLiteral("Style %1").arg(style) : QString();
}

// A style without a case here gets the plain text colour; csCSSImportant is one of them and stands
// out by StyleBold alone.
QColor TCodeLexer::StyleColor(int style) const
{
    switch (style) {
    case csCSSSelector:
    case csCSSAtRule:
    case csHTMLTag:
    case csXMLElement:
    case csJSKeyword: return m_look.Selector;
    case csCSSProperty:
    case csCSSSymbol:
    case csHTMLAttribute:
    case csHTMLSymbol:
    case csXMLAttribute:
    case csXMLSymbol:
    case csJSSymbol: return m_look.Property;
    case csCSSComment:
    case csHTMLComment:
    case csXMLComment:
    case csJSComment: return m_look.Comment;
    case csMarkerMaroon: return QColor(0x80, 0x00, 0x00);
    case csMarkerRed: return QColor(0xFF, 0x00, 0x00);
    default: return m_look.Text;
    }
}

bool TCodeLexer::StyleBold(int style) const
{
    return style == csJSKeyword || style == csCSSImportant || style == csMarkerMaroon || style == csMarkerRed;
}

bool TCodeLexer::StyleItalic(int style) const
{
    return style == csCSSComment || style == csHTMLComment || style == csXMLComment || style == csJSComment;
}

// The defaults are set first, then each style from 0 up to kCodeStyleCount gets its own colour,
// paper and font. The font is copied afresh for each style, so bold or italic of one never carries
// over to the next.
void TCodeLexer::SetLook(const TCodeLook &look)
{
    m_look = look;
    setDefaultPaper(look.Background);
    setDefaultColor(look.Text);
    setDefaultFont(look.Font);
    for (int style = 0; style < kCodeStyleCount; ++style) {
        QFont font = look.Font;
        font.setBold(StyleBold(style));
        font.setItalic(StyleItalic(style));
        setFont(font, style);
        setColor(StyleColor(style), style);
        setPaper(look.Background, style);
    }
}

std::vector<TExportStyle> TCodeLexer::ExportLook() const
{
    std::vector<TExportStyle> look(kCodeStyleCount);
    for (int style = 0; style < kCodeStyleCount; ++style)
        look[static_cast<std::size_t>(style)] = {QColorToColor(StyleColor(style)), StyleBold(style),
                                                 StyleItalic(style)};
    return look;
}

void TCodeLexer::SetStyler(const TCodeStyler &styler)
{
    if (styler.Language() == m_styler.Language() && styler.DeclarationBlock() == m_styler.DeclarationBlock())
        return;
    // Stored before recolor(), which leads back into styleText. Without an editor attached the
    // styler is just kept for later.
    m_styler = styler;
    if (QsciScintilla *view = editor())
        view->recolor();
}

void TCodeLexer::styleText(int start, int end)
{
    QsciScintilla *view = editor();
    if (!view || end <= start)
        return;
    using Base = QsciScintillaBase;
    long line = view->SendScintilla(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    // Styling begins at the line's first byte even when start lies inside it. With lines beginning
    // at 0, 10 and 20, a request for 15 to 18 styles bytes 10 to 20.
    const long from = view->SendScintilla(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long length = view->SendScintilla(Base::SCI_GETLENGTH);
    TStyleState state = line > 0 ? TStyleState::Unpack(static_cast<std::int32_t>(view->SendScintilla(
                                       Base::SCI_GETLINESTATE, static_cast<unsigned long>(line - 1))))
                                 : m_styler.StartState();
    // Whole lines, so that every line's end state is known.
    const long lastLine = view->SendScintilla(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end - 1));
    long to = view->SendScintilla(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(lastLine + 1));
    // Past the last line the position may be negative or beyond the text; the end of the text is
    // taken then.
    if (to < end || to > length)
        to = length;
    const auto *text = reinterpret_cast<const char *>(view->SendScintilla(
        Base::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), static_cast<long>(to - from)));
    if (!text)
        return;
    std::vector<std::uint8_t> styles(static_cast<std::size_t>(to - from));
    long position = from;
    while (position < to) {
        long next = view->SendScintilla(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1));
        // Makes each turn move on and stay inside the buffer, whatever line start is reported.
        if (next <= position || next > to)
            next = to;
        const std::string_view lineText(text + (position - from), static_cast<std::size_t>(next - position));
        state = m_styler.StyleLine(lineText, state, styles.data() + (position - from));
        view->SendScintilla(Base::SCI_SETLINESTATE, static_cast<unsigned long>(line), static_cast<long>(state.Pack()));
        position = next;
        ++line;
    }
    // SCI_SETSTYLINGEX writes from the position set here, one style byte for each text byte.
    startStyling(static_cast<int>(from));
    view->SendScintilla(Base::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()),
                        reinterpret_cast<const char *>(styles.data()));
}

} // namespace vemora
