/*
 * Shows the selector, property and value of the focused item in three fields and writes what the
 * user changes back to the tree. Refresh() fills the fields from a focus context without reporting
 * edits; typing goes the other way, through the Edited handlers and RunEdit(), which applies the
 * change, moves the focus and emits TreeEdited. Keystrokes in one field on one item form a burst
 * for the undo history, and a change of field, item or focus closes it. A text the tree refuses
 * stays in its field with the reason below. TValueEdit adds stepping of numbers and colours by
 * keys, wheel and buttons.
 */
#include "gui/editing/editbar.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <utility>

#include "core/code/tidydocument.h"
#include "core/editing/undohistory.h"
#include "core/editing/valuestep.h"
#include "core/text/specificity.h"
#include "core/themes/iconcache.h"
#include "gui/model/csstree.h"
#include "gui/model/itemhints.h"
#include "gui/themes/iconlist.h"

namespace vemora {

namespace {

// The undo keys belong to the window while a field of the bar has the focus.
bool IsUndoKey(QKeyEvent *key) { return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo); }

// m_burstField holds one of these, or -1 when no burst is being tracked; tests for an open one
// therefore compare with >= 0.
enum TFieldId { fiSelector = 0, fiProperty = 1, fiValue = 2 };

} // namespace

TEditBarField::TEditBarField(QWidget *parent) : QLineEdit(parent) {}

// Qt asks with ShortcutOverride whether the focused widget wants a key for itself. Ignoring it,
// and not letting QLineEdit see it, leaves the key to the window's shortcut; otherwise the line
// edit would claim it for its own undo.
bool TEditBarField::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && IsUndoKey(static_cast<QKeyEvent *>(event))) {
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void TEditBarField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Entering a line edit by Tab selects its whole text, and the next key would replace it. With
    // the caret at the end, typing appends instead.
    deselect();
    end(false);
    Q_EMIT Entered();
}

TValueEdit::TValueEdit(QWidget *parent) : QAbstractSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setFocusPolicy(Qt::StrongFocus);
    setAccelerated(true);
    setKeyboardTracking(true);
    // textEdited is raised by the user's typing and not by setText(), so filling the field from
    // the tree is not taken for an edit.
    connect(lineEdit(), &QLineEdit::textEdited, this, &TValueEdit::Edited);
}

// Gives a stepped text the same effect as a typed one: setText() raises no textEdited, so Edited
// is emitted here. An unchanged text is dropped, so a step without effect makes no edit. The caret
// is set after the text because setText() moves it to the end.
void TValueEdit::SetByUser(const QString &text, int caret)
{
    if (text == lineEdit()->text())
        return;
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(caret);
    Q_EMIT Edited(text);
}

// Replaces the numeric stepping of the base class, which knows nothing of the text, for the arrow
// buttons and the wheel. The keys go through keyPressEvent() instead, where the caret chooses the
// number.
void TValueEdit::stepBy(int steps)
{
    const std::string stepped = SpinValue(lineEdit()->text().toStdString(), steps);
    const QString text = QString::fromStdString(stepped);
    SetByUser(text, static_cast<int>(text.size()));
}

bool TValueEdit::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (IsUndoKey(key)) {
            event->ignore();
            return true;
        }
        // Alt+Up and Alt+Down move tree items elsewhere; here they step by a tenth.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // Accepting the override makes Qt deliver the key as an ordinary key press, which then
            // arrives in keyPressEvent().
            event->accept();
            return true;
        }
    }
    return QAbstractSpinBox::event(event);
}

void TValueEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        const Qt::KeyboardModifiers mods = event->modifiers();
        // Steps are counted in tenths: a plain arrow is 10, which is 1; Alt is 0.1 and Shift is
        // 10. Alt wins if both are held, and the page keys step by 10 whatever the modifiers.
        int tenths = (mods & Qt::AltModifier) ? 1 : (mods & Qt::ShiftModifier) ? 100 : 10;
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown)
            tenths = 100;
        if (key == Qt::Key_Down || key == Qt::Key_PageDown)
            tenths = -tenths;
        // The caret counts characters; the step counts bytes of the UTF-8 text.
        const QString text = lineEdit()->text();
        const std::string bytes = text.toStdString();
        // Converts the part before the caret and takes its length. In "é 5" a caret after the "é"
        // is at character 1 but at byte 2.
        const std::size_t caret = text.left(lineEdit()->cursorPosition()).toStdString().size();
        TNumberStep step = StepNumberAt(bytes, caret, tenths);
        // Without a number at the caret a colour is brightened or darkened, as the
        // spin buttons do.
        if (!step.Changed && StepColor(bytes, tenths >= 10 || tenths <= -10 ? tenths / 10 : (tenths > 0 ? 1 : -1), step.Text)) {
            // A colour that comes out with the same text does not count as changed, so no edit
            // follows.
            step.Changed = step.Text != bytes;
            step.Caret = step.Text.size();
        }
        if (step.Changed) {
            const QString stepped = QString::fromStdString(step.Text);
            // The way back from bytes to characters: the text before the byte caret is decoded and
            // its length is the caret of the field.
            SetByUser(stepped, static_cast<int>(QString::fromStdString(step.Text.substr(0, step.Caret)).size()));
        }
        // Consumed even when nothing could be stepped, so the base class does not handle the same
        // key a second time.
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void TValueEdit::wheelEvent(QWheelEvent *event)
{
    // A wheel turned over the field while scrolling past it must not change the value.
    if (!hasFocus()) {
        // An ignored wheel event goes on to the parent, which can scroll with it.
        event->ignore();
        return;
    }
    QAbstractSpinBox::wheelEvent(event);
}

void TValueEdit::focusInEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusInEvent(event);
    lineEdit()->deselect();
    lineEdit()->end(false);
    Q_EMIT Entered();
}

TEditBar::TEditBar(TProjectTree &tree, ICommandHost &host, TCSSTree &cssTree, TIconList &icons, QWidget *parent)
    : QWidget(parent), m_tree(tree), m_fields(tree, host), m_cssTree(cssTree), m_icons(icons)
{
    setObjectName(QStringLiteral("ValuesToolBar"));
    auto *layout = new QVBoxLayout(this);
    // The value field ends 2 pixels before the bar does.
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("EditBarSplitter"));
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter);
    // Under the fields, while a field's text is not taken: why.
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("EditBarProblem"));
    m_problem->setWordWrap(true);
    m_problem->setTextFormat(Qt::PlainText);
    QPalette palette = m_problem->palette();
    palette.setColor(QPalette::WindowText, QColor(0xC0, 0x10, 0x10));
    m_problem->setPalette(palette);
    m_problem->hide();
    layout->addWidget(m_problem);

    // Makes one pane of the splitter: a button and the field beside it. Adding the field to the
    // row also makes the box its parent, which the specificity label relies on further down. Panes
    // take their splitter index from the order of the calls.
    auto pane = [this](QToolButton *&button, const QString &name, const QString &hint, auto *field) {
        auto *box = new QWidget(m_splitter);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        button = new QToolButton(box);
        button->setObjectName(name);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus); // Tab goes from field to field
        button->setToolTip(QString());
        button->setStatusTip(hint);
        row->addWidget(button);
        row->addWidget(field, 1);
        m_splitter->addWidget(box);
    };
    m_selectorEdit = new TEditBarField(this);
    m_selectorEdit->setObjectName(QStringLiteral("SelectorEdit"));
    m_propertyEdit = new TEditBarField(this);
    m_propertyEdit->setObjectName(QStringLiteral("PropertyEdit"));
    m_valueEdit = new TValueEdit(this);
    m_valueEdit->setObjectName(QStringLiteral("ValueEdit"));
    m_valueEdit->Line()->setObjectName(QStringLiteral("ValueLine"));
    pane(m_selectorButton, QStringLiteral("SelectorToolButton"), QStringLiteral("Switch to the Selectors"), m_selectorEdit);
    pane(m_propertyButton, QStringLiteral("PropertyToolButton"), QStringLiteral("Switch to the Properties"), m_propertyEdit);
    // How strongly the rule's selectors claim an element, beside them.
    m_specificity = new QLabel(this);
    m_specificity->setObjectName(QStringLiteral("SelectorSpecificity"));
    m_specificity->setTextFormat(Qt::PlainText);
    m_specificity->setEnabled(false);
    // Works only after pane() has put the selector field into its box, whose layout is known to be
    // a QHBoxLayout.
    static_cast<QHBoxLayout *>(m_selectorEdit->parentWidget()->layout())->addWidget(m_specificity);
    // Becomes the third widget of the splitter, index 2 in the stretch factors and sizes that
    // follow. It has no button of its own.
    m_splitter->addWidget(m_valueEdit);
    // The value field takes what the bar gains or loses; the other two keep their width.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setStretchFactor(2, 1);
    m_splitter->setSizes({220, 180, 400});
    setTabOrder(m_selectorEdit, m_propertyEdit);
    setTabOrder(m_propertyEdit, m_valueEdit);

    connect(m_selectorEdit, &QLineEdit::textEdited, this, &TEditBar::SelectorEdited);
    connect(m_propertyEdit, &QLineEdit::textEdited, this, &TEditBar::PropertyEdited);
    connect(m_valueEdit, &TValueEdit::Edited, this, &TEditBar::ValueEdited);
    connect(m_selectorButton, &QToolButton::clicked, this, &TEditBar::SelectorsWanted);
    connect(m_propertyButton, &QToolButton::clicked, this, &TEditBar::PropertiesWanted);
    // Leaving a field ends its typing burst: what comes next is another step. The value
    // field's spin box holds the focus (its line edit only hears of it by direct calls, which
    // pass no filter), so its leaving is seen on the spin box.
    for (QWidget *field : {static_cast<QWidget *>(m_selectorEdit), static_cast<QWidget *>(m_propertyEdit),
                           static_cast<QWidget *>(m_valueEdit)})
        field->installEventFilter(this);
    // With an empty context both buttons get their fallback icons until the first Refresh().
    UpdateButtons({});
}

// Only watches: the event is passed on in every case, so the fields handle the loss of focus as
// usual.
bool TEditBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && m_history && m_burstField >= 0) {
        m_history->CloseBurst();
        m_burstField = -1;
    }
    return QWidget::eventFilter(watched, event);
}

// Asks isHidden() and not isVisible(), because the latter is also false while the bar's window is
// not shown, and the problem would then seem to be gone.
QString TEditBar::Problem() const { return m_problem->isHidden() ? QString() : m_problem->text(); }

// One problem is shown at a time. A problem in another field first removes the tooltip of the
// earlier one; an empty message clears the label, and with a null field it also clears the tooltip
// that was left.
void TEditBar::ShowProblem(QWidget *field, const QString &message)
{
    if (m_problemField && m_problemField != field)
        m_problemField->setToolTip(QString());
    m_problemField = message.isEmpty() ? nullptr : field;
    if (field)
        field->setToolTip(message);
    m_problem->setText(message);
    m_problem->setVisible(!message.isEmpty());
}

// Bytes that are not valid UTF-8 are read as Latin-1, one character per byte, so none is lost. The
// flag tells Bytes() how to turn the text back: a lone byte E9 is shown as "é" and written again
// as E9.
QString TEditBar::Shown(std::string_view text, bool &utf8) const
{
    utf8 = IsValidUtf8(text);
    const auto size = static_cast<qsizetype>(text.size());
    return utf8 ? QString::fromUtf8(text.data(), size) : QString::fromLatin1(text.data(), size);
}

std::string TEditBar::Bytes(const QLineEdit *field) const
{
    const bool utf8 = field == m_selectorEdit ? m_selectorUtf8 : field == m_propertyEdit ? m_propertyUtf8 : m_valueUtf8;
    // A character that the field's bytes cannot hold goes in as UTF-8 rather than as "?".
    const QString text = field->text();
    // One character of 256 or above turns the whole field into UTF-8. A Latin-1 field with "é"
    // gives one byte for it, but once "€" is added both characters are written as UTF-8.
    if (!utf8) {
        bool latin1 = true;
        for (QChar c : text)
            latin1 = latin1 && c.unicode() < 256;
        if (latin1)
            return text.toLatin1().toStdString();
    }
    return text.toStdString();
}

void TEditBar::Refresh(const TFocusContext &context)
{
    const TEditFieldTexts texts = EditFieldTexts(context);
    // A typing burst belongs to one item; another item ends it.
    TCSSNode *current = m_burstField == fiSelector ? context.Selector : context.Property;
    if (m_history && m_burstField >= 0 && current != m_burstItem) {
        m_history->CloseBurst();
        m_burstField = -1;
    }
    auto fill = [this](QLineEdit *field, const std::string &text, bool &utf8) {
        const QString shown = Shown(text, utf8);
        // An unchanged field keeps its caret: this runs after every keystroke.
        if (field->text() != shown) {
            const QSignalBlocker blocker(field);
            field->setText(shown);
        }
    };
    fill(m_selectorEdit, texts.Selector, m_selectorUtf8);
    fill(m_propertyEdit, texts.Property, m_propertyUtf8);
    // Remembered to emit ValueChanged only if the refill changed the value, and only after the
    // buttons and the specificity are up to date.
    const QString value = m_valueEdit->text();
    fill(m_valueEdit->Line(), texts.Value, m_valueUtf8);
    // ValueEdited() compares the next text with this one to see how much came in at once, so it
    // has to follow each refill.
    m_valueBefore = m_valueEdit->text();
    // The fields show the tree again: nothing is left untaken.
    ShowProblem(nullptr, QString());
    UpdateButtons(context);
    UpdateSpecificity(context.Selector);
    if (m_valueEdit->text() != value)
        Q_EMIT ValueChanged(m_valueEdit->text());
}

// An item's icon is computed when first needed and kept in its ImageIndex. Nothing is stored
// before the icon cache is loaded, so the item can still get its own icon later; until then, or if
// none is found, the fallback is shown.
void TEditBar::UpdateButtons(const TFocusContext &context)
{
    TIconCache &cache = m_icons.Cache();
    auto icon = [&](TCSSNode *item, std::string_view fallback) {
        std::int32_t index = -1;
        if (item && cache.Loaded()) {
            if (item->Data.ImageIndex == kImageNotComputed)
                item->Data.ImageIndex = ItemIcon(item, cache);
            index = item->Data.ImageIndex;
        }
        if (index < 0)
            index = cache.FindIcon(fallback);
        return m_icons.Icon(index);
    };
    m_selectorButton->setIcon(icon(context.Selector, "selector"));
    m_propertyButton->setIcon(icon(context.Property, "property"));
}

void TEditBar::FocusField(TEditField field)
{
    QWidget *widget = field == TEditField::efSelector ? static_cast<QWidget *>(m_selectorEdit)
        : field == TEditField::efProperty          ? static_cast<QWidget *>(m_propertyEdit)
        : field == TEditField::efValue             ? static_cast<QWidget *>(m_valueEdit)
                                                   : nullptr;
    if (!widget)
        return;
    widget->setFocus(Qt::OtherFocusReason);
    QLineEdit *line = field == TEditField::efValue ? m_valueEdit->Line() : static_cast<QLineEdit *>(widget);
    // Repeats what the focus events do, because setFocus() on a field that already has the focus
    // raises no event.
    line->deselect();
    line->end(false);
}

// The common path of the three fields. Edits of the same field and item join the open burst, so
// typing "red" makes three calls but one burst; another field or item closes it first. The edit
// then runs on the focused item, and what it returns decides about the problem, the focus and the
// refresh.
template <typename TEdit>
void TEditBar::RunEdit(int field, TEdit edit)
{
    TCSSNode *focused = m_cssTree.FocusedNode();
    if (m_history) {
        const TFocusContext context = DeriveFocusContext(focused);
        TCSSNode *item = field == fiSelector ? context.Selector : context.Property;
        if (m_burstField != field || item != m_burstItem) {
            m_history->CloseBurst();
            m_burstField = field;
        }
        m_history->OpenBurst();
    }
    const TFieldEdit result = edit(focused);
    QWidget *fieldWidget = field == fiSelector ? static_cast<QWidget *>(m_selectorEdit)
        : field == fiProperty                  ? static_cast<QWidget *>(m_propertyEdit)
                                               : static_cast<QWidget *>(m_valueEdit);
    // A text that would break out stays in the field, untaken, with the reason beside it;
    // the tree keeps what it had.
    ShowProblem(fieldWidget, QString::fromStdString(result.Problem));
    if (!result.Problem.empty())
        return;
    // The edit may have created the item it changed. Recording the result, not the item from
    // before, lets the next key find the same item and go on with the burst.
    m_burstItem = result.Changed;
    if (result.Focus)
        m_cssTree.FocusNode(result.Focus);
    if (result.Changed) {
        m_cssTree.RefreshNode(result.Changed);
        // The context is derived again because the edit may have moved the focus to another item.
        UpdateButtons(DeriveFocusContext(m_cssTree.FocusedNode()));
    }
    Q_EMIT TreeEdited();
}

void TEditBar::SelectorEdited(const QString &)
{
    const std::string text = Bytes(m_selectorEdit);
    RunEdit(fiSelector, [&](TCSSNode *focused) { return m_fields.SetSelector(focused, text); });
    // Taken from the tree and not from the field, so after a refused text it still describes the
    // rule that was kept.
    UpdateSpecificity(DeriveFocusContext(m_cssTree.FocusedNode()).Selector);
}

void TEditBar::UpdateSpecificity(const TCSSNode *rule)
{
    const QString caption = rule ? SpecificityCaption(rule) : QString();
    m_specificity->setText(rule ? QString::fromStdString(SpecificitiesText(RuleSpecificities(rule))) : QString());
    m_specificity->setToolTip(caption);
    // Hidden without a rule, and also for a rule that has no caption.
    m_specificity->setVisible(!caption.isEmpty());
}

void TEditBar::PropertyEdited(const QString &)
{
    const std::string text = Bytes(m_propertyEdit);
    const std::string selector = Bytes(m_selectorEdit);
    RunEdit(fiProperty, [&](TCSSNode *focused) { return m_fields.SetProperty(focused, text, selector); });
}

void TEditBar::ValueEdited(const QString &value)
{
    const std::string text = Bytes(m_valueEdit->Line());
    const std::string selector = Bytes(m_selectorEdit);
    // More than one character in at once is a paste or a drop: a list of declarations there
    // becomes those declarations, as a key typed never does.
    const QString before = std::exchange(m_valueBefore, value);
    // Counts what is new between a common start and a common end. From "10px" to "100px" the start
    // is 2 and the end is 2, which leaves 1: a typed key. From "1px" to "1px; color: red" the
    // start is 3 and the end 0, which leaves 12: a paste.
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < value.size() && before[prefix] == value[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The end may not reach into the start already counted. From "11" to "111" the start takes 2
    // and the end must stay 0, or the overlap would make the count negative.
    while (suffix < before.size() - prefix && suffix < value.size() - prefix
           && before[before.size() - 1 - suffix] == value[value.size() - 1 - suffix])
        ++suffix;
    const bool atOnce = value.size() - prefix - suffix > 1;
    if (atOnce && m_history) {
        // A paste is an undo step of its own.
        m_history->CloseBurst();
        m_burstField = -1;
    }
    RunEdit(fiValue, [&](TCSSNode *focused) {
        return atOnce ? m_fields.PutValueText(focused, text, selector) : m_fields.SetValue(focused, text, selector);
    });
    const TFocusContext context = DeriveFocusContext(m_cssTree.FocusedNode());
    if (atOnce && Problem().isEmpty() && context.Property && context.Property->Data.Value.View() != text) {
        // The list became declarations: the fields show the one the focus is on.
        Refresh(context);
        return;
    }
    // Sent for a refused text too: it tells what the field shows, not what the tree has taken.
    Q_EMIT ValueChanged(value);
}

// Takes a value from outside the field as an undo step of its own. The open burst is closed first,
// so typing done before is not merged with it.
void TEditBar::PutValue(const QString &value, const QString &defaultProperty)
{
    const std::string selector = Bytes(m_selectorEdit);
    // The default is used only when the property field is empty; otherwise an empty name is passed
    // on.
    const std::string property = m_propertyEdit->text().isEmpty() ? defaultProperty.toStdString() : std::string();
    if (m_history) {
        m_history->CloseBurst();
        m_burstField = -1;
    }
    {
        const QSignalBlocker blocker(m_valueEdit->Line());
        m_valueEdit->setText(value);
    }
    m_valueBefore = value;
    // The value arrives as Unicode text, so the encoding remembered from the previous content no
    // longer applies.
    m_valueUtf8 = true;
    const std::string text = value.toStdString();
    std::string problem;
    {
        // The inner block ends the undo step before the fields are refreshed and the signals go
        // out.
        TUndoStep step(m_history);
        const TFieldEdit result = m_fields.PutValue(m_cssTree.FocusedNode(), text, property, selector);
        problem = result.Problem;
        if (result.Focus)
            m_cssTree.FocusNode(result.Focus);
        if (result.Changed)
            m_cssTree.RefreshNode(result.Changed);
    }
    Refresh(DeriveFocusContext(m_cssTree.FocusedNode()));
    // Has to come after Refresh(), which clears the problem. A refused value therefore leaves the
    // tree's own value in the field with the reason below it.
    ShowProblem(m_valueEdit, QString::fromStdString(problem));
    Q_EMIT TreeEdited();
    Q_EMIT ValueChanged(m_valueEdit->text());
}

} // namespace vemora
