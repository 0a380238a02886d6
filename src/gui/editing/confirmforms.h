#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vemora {

// The small questions of the editor: a message panel and "OK"; Escape or the close box is
// Cancel. The descendants add their controls to the panel.
class TConfirmForm : public QDialog
{
    Q_OBJECT

public:
    TConfirmForm(const QString &caption, const QString &message, QWidget *parent = nullptr);

    QPushButton *OkButton() const { return m_ok; }
    void SetOkCaption(const QString &caption) { m_ok->setText(caption); }

protected:
    void showEvent(QShowEvent *event) override;
    QVBoxLayout *Panel() const { return m_panel; }

private:
    QVBoxLayout *m_panel;
    QPushButton *m_ok;
};

class TClearForm : public TConfirmForm
{
    Q_OBJECT

public:
    explicit TClearForm(QWidget *parent = nullptr);
};

// Two choices, "Item" and "Contents" by default. Before each showing the caller says which
// are enabled; the first enabled one is selected.
class TChooseForm : public TConfirmForm
{
    Q_OBJECT

public:
    TChooseForm(const QString &caption, const QString &first, const QString &second, QWidget *parent = nullptr);

    void Enable(bool first, bool second);
    // 0 or 1, -1 when neither could be chosen.
    int Choice() const;
    QRadioButton *First() const { return m_first; }
    QRadioButton *Second() const { return m_second; }

private:
    QRadioButton *m_first;
    QRadioButton *m_second;
};

class TDeleteForm : public TChooseForm
{
    Q_OBJECT

public:
    explicit TDeleteForm(QWidget *parent = nullptr);
};

class TCopyForm : public TChooseForm
{
    Q_OBJECT

public:
    explicit TCopyForm(QWidget *parent = nullptr);
};

class TCutForm : public TChooseForm
{
    Q_OBJECT

public:
    explicit TCutForm(QWidget *parent = nullptr);
};

class TPasteForm : public TChooseForm
{
    Q_OBJECT

public:
    explicit TPasteForm(QWidget *parent = nullptr);
};

// The media question: a free-text field with the media types to pick from.
class TMediaForm : public TConfirmForm
{
    Q_OBJECT

public:
    explicit TMediaForm(QWidget *parent = nullptr);

    QComboBox *Field() const { return m_field; }
    QString Text() const { return m_field->currentText(); }
    void SetText(const QString &text) { m_field->setEditText(text); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QComboBox *m_field;
};

// The comment text, in the code font and the comment colour.
class TCommentDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TCommentDialog(QWidget *parent = nullptr);

    QPlainTextEdit *Memo() const { return m_memo; }
    QPushButton *OkButton() const { return m_ok; }
    void SetText(const QString &text);
    QString Text() const { return m_memo->toPlainText(); }
    void SetLook(const QFont &codeFont, const QColor &commentColor);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPlainTextEdit *m_memo;
    QPushButton *m_ok;
};

} // namespace vemora
