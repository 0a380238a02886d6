#pragma once

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>
#include <string>

#include "core/editing/editfields.h"

class QLabel;
class QSplitter;

namespace vemora {

class TCSSTree;
class TIconList;
class TUndoHistory;

// A one-line field of the edit bar. The caret goes to the end when the field is entered,
// and the undo keys go to the window: every keystroke is already in the tree, so the
// tree's undo is the field's undo.
class TEditBarField : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEditBarField(QWidget *parent = nullptr);

Q_SIGNALS:
    void Entered();

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
};

// The value field with its spin buttons. The buttons (and the wheel) step the last number
// of the value or brighten and darken its colour; Up and Down step the number under the
// caret by 1, with Shift by 10, with Alt by 0.1. Every change made here is announced as
// Edited, as typing is.
class TValueEdit : public QAbstractSpinBox
{
    Q_OBJECT

public:
    explicit TValueEdit(QWidget *parent = nullptr);

    QLineEdit *Line() const { return lineEdit(); }
    QString text() const { return lineEdit()->text(); }
    void setText(const QString &text) { lineEdit()->setText(text); }

    void stepBy(int steps) override;

Q_SIGNALS:
    void Edited(const QString &text);
    void Entered();

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    QValidator::State validate(QString &, int &) const override { return QValidator::Acceptable; }
    void fixup(QString &) const override {}
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void SetByUser(const QString &text, int caret);
};

// The bar at the top of the "Values" page: the selector of the current rule, the name
// and the value of the current declaration, each with what typing into it does to the
// tree (see TEditFields), and the buttons that lead to the selector and property spaces.
// Filling the fields from the focus changes nothing in the tree.
class TEditBar : public QWidget
{
    Q_OBJECT

public:
    TEditBar(TProjectTree &tree, ICommandHost &host, TCSSTree &cssTree, TIconList &icons, QWidget *parent = nullptr);

    TEditBarField *SelectorEdit() const { return m_selectorEdit; }
    TEditBarField *PropertyEdit() const { return m_propertyEdit; }
    TValueEdit *ValueEdit() const { return m_valueEdit; }
    QString PropertyText() const { return m_propertyEdit->text(); }
    // Why the text of a field was not taken (it would break out of its declaration or
    // rule); empty while every field's text is in the tree.
    QString Problem() const;

    // Fills the fields from the focus context; an unchanged field keeps its caret.
    void Refresh(const TFocusContext &context);
    // Gives a field the keyboard focus with the caret at the end of its text.
    void FocusField(TEditField field);
    // Undo brackets every typing burst in a field, and every value put in.
    void SetHistory(TUndoHistory *history) { m_history = history; }

    // The value road: a picker, a value set or a space hands a value to the edit bar. It
    // goes into the value field and into the focused declaration; a declaration that does
    // not exist yet is made (and the rule for it, and a style sheet for the rule), named
    // defaultProperty when the property field is empty; a visible declaration of that
    // name in the current rule takes the value instead of a second one. The tree, the code
    // view and the status follow, and the change is one undo step.
    void PutValue(const QString &value, const QString &defaultProperty = {});

Q_SIGNALS:
    // The tree changed: the status bar and the caption follow.
    void TreeEdited();
    // The value field changed, by the user or by a refresh: pickers follow it.
    void ValueChanged(const QString &value);
    void SelectorsWanted();
    void PropertiesWanted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SelectorEdited(const QString &text);
    void PropertyEdited(const QString &text);
    void ValueEdited(const QString &text);
    // Runs one edit of a field: the undo burst, the change, and what follows from it.
    template <typename TEdit>
    void RunEdit(int field, TEdit edit);
    void UpdateButtons(const TFocusContext &context);
    // The specificity of the current rule's selectors beside the selector field.
    void UpdateSpecificity(const TCSSNode *rule);
    // Shows why a field's text was not taken, beside the field and as its tooltip; an empty
    // message takes it away.
    void ShowProblem(QWidget *field, const QString &message);
    std::string Bytes(const QLineEdit *field) const;
    QString Shown(std::string_view text, bool &utf8) const;

    TProjectTree &m_tree;
    TEditFields m_fields;
    TCSSTree &m_cssTree;
    TIconList &m_icons;
    TUndoHistory *m_history = nullptr;
    QSplitter *m_splitter = nullptr;
    QLabel *m_problem = nullptr;
    QLabel *m_specificity = nullptr;
    QWidget *m_problemField = nullptr;
    // The value field's text before the last change, to tell a text put in at once (pasted
    // or dropped) from a key typed.
    QString m_valueBefore;
    QToolButton *m_selectorButton = nullptr;
    QToolButton *m_propertyButton = nullptr;
    TEditBarField *m_selectorEdit = nullptr;
    TEditBarField *m_propertyEdit = nullptr;
    TValueEdit *m_valueEdit = nullptr;
    // Texts that are not UTF-8 are shown byte for byte and go back the same way.
    bool m_selectorUtf8 = true;
    bool m_propertyUtf8 = true;
    bool m_valueUtf8 = true;
    int m_burstField = -1; // the field of the typing burst under way
    TCSSNode *m_burstItem = nullptr;
};

} // namespace vemora
