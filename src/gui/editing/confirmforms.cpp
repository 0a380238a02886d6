/*
 * Builds and runs the modal question dialogs of the item commands. TConfirmForm lays out an
 * optional message, an empty panel, a line and the OK and Cancel buttons; descendants fill the
 * panel from their own constructors, which run after the base has built it. A caller sets the
 * state first, with Enable() or SetText(), then shows the dialog, and reads Choice() or Text()
 * after it was accepted. The show events do the last-minute work: size, position, focus and
 * default text. TCommentDialog stands apart as a plain QDialog, because it is resizable and built
 * around a text editor.
 */
#include "gui/editing/confirmforms.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLineEdit>
#include <QTextBlock>
#include <algorithm>

namespace vemora {

TConfirmForm::TConfirmForm(const QString &caption, const QString &message, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TConfirmForm"));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    m_panel = new QVBoxLayout;
    // An empty message adds no label, so a descendant's own controls become the first thing in the
    // panel.
    if (!message.isEmpty()) {
        auto *label = new QLabel(message, this);
        label->setObjectName(QStringLiteral("Message"));
        m_panel->addWidget(label);
    }
    // The panel takes its place above the line while it may still be empty. Controls that a
    // descendant adds later through Panel() therefore appear above the buttons without any change
    // to this layout.
    layout->addLayout(m_panel);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_ok->setDefault(true);
    buttons->addWidget(m_ok);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Widening comes before the move, because centring uses the dialog's size. The focus is set last,
// and each showing repeats all of it.
void TConfirmForm::showEvent(QShowEvent *event)
{
    // Wide enough for the whole title beside the window's buttons.
    setMinimumWidth(std::max(minimumWidth(), fontMetrics().horizontalAdvance(windowTitle()) + 160));
    QDialog::showEvent(event);
    // Centres over the top-level window that holds the parent, even when the parent is a small
    // child widget. rect() starts at 0,0, so its centre is half the dialog's size: with the
    // window's centre at 500,400 and a dialog of 300 by 100, the corner goes to 351,351.
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    // OK takes the focus from the controls of the panel, so Enter or Space confirms at once.
    m_ok->setFocus();
}

TClearForm::TClearForm(QWidget *parent) : TConfirmForm(QStringLiteral("Clear"), QStringLiteral("Clear Project?"), parent)
{
    // Replaces the name that the base constructor has set; the most derived constructor runs last,
    // so its name is the one that stays.
    setObjectName(QStringLiteral("TClearForm"));
}

TChooseForm::TChooseForm(const QString &caption, const QString &first, const QString &second, QWidget *parent)
    : TConfirmForm(caption, QString(), parent)
{
    setObjectName(QStringLiteral("TChooseForm"));
    m_first = new QRadioButton(first, this);
    m_first->setObjectName(QStringLiteral("FirstChoice"));
    m_second = new QRadioButton(second, this);
    m_second->setObjectName(QStringLiteral("SecondChoice"));
    Panel()->addWidget(m_first);
    Panel()->addWidget(m_second);
}

// Call it before each showing, since the buttons keep the selection of the last one. Enable(true,
// true) selects the first, Enable(false, true) the second, and Enable(false, false) clears both.
void TChooseForm::Enable(bool first, bool second)
{
    m_first->setEnabled(first);
    m_second->setEnabled(second);
    // With neither enabled nothing is selected, and OK does nothing.
    m_first->setAutoExclusive(false);
    // Qt refuses to uncheck the checked button of an exclusive group. With exclusivity left on,
    // Enable(false, false) would keep the earlier selection.
    m_second->setAutoExclusive(false);
    m_first->setChecked(first);
    m_second->setChecked(!first && second);
    m_first->setAutoExclusive(true);
    m_second->setAutoExclusive(true);
}

// A selected button counts only while it is enabled, so a choice disabled later through First() or
// Second() is not reported.
int TChooseForm::Choice() const
{
    if (m_first->isChecked() && m_first->isEnabled())
        return 0;
    if (m_second->isChecked() && m_second->isEnabled())
        return 1;
    return -1;
}

TDeleteForm::TDeleteForm(QWidget *parent)
    : TChooseForm(QStringLiteral("Delete"), QStringLiteral("Delete Item"), QStringLiteral("Delete Contents"), parent)
{
    setObjectName(QStringLiteral("TDeleteForm"));
}

TCopyForm::TCopyForm(QWidget *parent)
    : TChooseForm(QStringLiteral("Copy"), QStringLiteral("Copy Item"), QStringLiteral("Copy Contents"), parent)
{
    setObjectName(QStringLiteral("TCopyForm"));
}

TCutForm::TCutForm(QWidget *parent)
    : TChooseForm(QStringLiteral("Cut"), QStringLiteral("Cut Item"), QStringLiteral("Cut Contents"), parent)
{
    setObjectName(QStringLiteral("TCutForm"));
}

TPasteForm::TPasteForm(QWidget *parent)
    : TChooseForm(QStringLiteral("Paste"), QStringLiteral("Paste as Text"), QStringLiteral("Paste as File(s)"), parent)
{
    setObjectName(QStringLiteral("TPasteForm"));
}

TMediaForm::TMediaForm(QWidget *parent) : TConfirmForm(QStringLiteral("Media"), QString(), parent)
{
    setObjectName(QStringLiteral("TMediaForm"));
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("MediaField"));
    m_field->setEditable(true);
    // Text typed into the field is not added to the list when Enter is pressed, so the list keeps
    // its fixed entries.
    m_field->setInsertPolicy(QComboBox::NoInsert);
    m_field->setMinimumWidth(220);
    for (const char *media : {"@media all", "@media aural", "@media braille", "@media embossed", "@media handheld",
                              "@media print", "@media projection", "@media screen", "@media tty", "@media tv"})
        m_field->addItem(QString::fromLatin1(media));
    // The first addItem() makes that entry current and puts it into the edit field; clearing it
    // leaves Text() empty until a text is set or the form is shown.
    m_field->setEditText(QString());
    Panel()->addWidget(m_field);
}

// A field that is empty or holds only spaces gets the default at each showing; a text given
// through SetText() before it stays.
void TMediaForm::showEvent(QShowEvent *event)
{
    if (m_field->currentText().trimmed().isEmpty())
        m_field->setEditText(QStringLiteral("@media all"));
    TConfirmForm::showEvent(event);
}

TCommentDialog::TCommentDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TCommentDialog"));
    setWindowTitle(QStringLiteral("Comment"));
    setMinimumSize(154, 136);
    resize(420, 220);
    auto *layout = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_memo);
    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CancelButton"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TCommentDialog::SetText(const QString &text) { m_memo->setPlainText(text); }

void TCommentDialog::SetLook(const QFont &codeFont, const QColor &commentColor)
{
    QFont font = codeFont;
    // A font sized in pixels reports -1 as its point size, and setting a size from that would be
    // wrong, so it keeps its own. A font of 10 points becomes one of 13.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + 3);
    m_memo->setFont(font);
    QPalette pal = m_memo->palette();
    pal.setColor(QPalette::Text, commentColor);
    m_memo->setPalette(pal);
}

void TCommentDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_memo->setFocus();
    if (!m_memo->toPlainText().isEmpty()) {
        // The caret goes just before the comment's closing "*/".
        QTextCursor cursor = m_memo->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, std::min(2, static_cast<int>(m_memo->toPlainText().size())));
        m_memo->setTextCursor(cursor);
    }
}

} // namespace vemora
