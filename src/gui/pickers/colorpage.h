#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/model/cssdata.h"
#include "core/pickers/colornodes.h"

class QComboBox;
class QLabel;
class QToolButton;

namespace vemora {

class TIconList;
class TPickerTree;
class TDropWindow;
class TColorTreeModel;

// The "Colors" value page: the named colours, system colours and grey steps with their
// numbers, the notation chooser, the colour dialog and the screen dropper, and a line that
// tells the contrast of the value's colour in its rule. A picked colour goes out as
// ValuePicked; the page never touches the project tree.
class TColorPage : public QWidget
{
    Q_OBJECT

public:
    TColorPage(TIconList &icons, QWidget *parent = nullptr);
    ~TColorPage() override;

    // What the edit bar holds now, and the rule of the focused declaration (read at once,
    // not kept). The marks follow while the page is shown.
    void SetFields(const QString &property, const QString &value, const TCSSNode *rule);
    // The page was chosen: build the tree the first time, mark the value's colour and put
    // the keyboard focus on the first marked colour.
    void Synchronise();
    // A colour from elsewhere (the value's spin buttons): written in the page's notation.
    void ApplyColor(TColor color);

    TColor CurrentColor() const { return m_current; }
    TColorTree &Tree() { return m_tree; }
    TPickerTree *View() const { return m_view; }
    QString ContrastText() const;
    void SetTextColor(const QColor &color);

    // The caret of the value field in bytes of the value: a pick replaces the colour it is on.
    std::function<std::optional<std::size_t>()> ValueCaret;
    // The colour dialog; tests answer it without a modal loop. An invalid colour cancels.
    std::function<QColor(const QColor &initial)> AskColor;

Q_SIGNALS:
    // The value field is to take value; the property field takes defaultProperty when it
    // is empty (an empty defaultProperty leaves it alone). The caret goes to byte caret of
    // the value (-1: where the field puts it), just after the colour written.
    void ValuePicked(const QString &value, const QString &defaultProperty, qsizetype caret);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Build();
    void SyncMarks();
    void NodeChecked(TColorNode *node);
    void ApplyCurrent();
    void NotationChanged();
    std::optional<std::size_t> Caret() const;
    void Emit(const TPickedValue &picked);
    void ColorDialogClicked();
    void StartDropper();
    void FinishDropper(const QColor &color);
    void PickWithPortal();
    TColorNotation Notation() const;

    TIconList &m_icons;
    TColorTree m_tree;
    TColorTreeModel *m_model = nullptr;
    TPickerTree *m_view = nullptr;
    QComboBox *m_notation = nullptr;
    QToolButton *m_dialogButton = nullptr;
    QLabel *m_dropImage = nullptr;
    QLabel *m_contrast = nullptr;
    TDropWindow *m_dropWindow = nullptr;
    bool m_built = false;
    bool m_dragging = false;
    TColor m_current = 0;
    QString m_property;
    QString m_value;
};

} // namespace vemora
