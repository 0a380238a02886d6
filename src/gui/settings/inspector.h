#pragma once

#include "core/settings/options.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTreeWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace vemora {

class TInspectorDelegate;

// A two-column property grid over the options object: the three parts as categories, each
// property under its spaced name, the value beside it. Colours are typed or picked from a
// list, with a swatch that opens the colour dialog; fonts open the font dialog; booleans
// toggle with a click. Every value taken goes into the object at once; nothing is cached
// but the texts shown, which Refresh() reads again.
class TInspector : public QTreeWidget
{
    Q_OBJECT

public:
    // Asked for a new colour or font; an empty result is a cancel. The defaults open the
    // standard dialogs; tests answer without a dialog.
    using TColorChooser = std::function<std::optional<QColor>(const QColor &current)>;
    using TFontChooser =
        std::function<std::optional<QFont>(const QFont &current, bool fixedPitchOnly)>;

    explicit TInspector(TOptions &options, QWidget *parent = nullptr);
    ~TInspector() override;

    // Shows the object's values again, after a change made outside the inspector.
    void Refresh();
    // Closes an open editor without taking its text.
    void CancelEdit();

    // Takes a value as typed into the property's editor. False when it cannot be taken:
    // ValueRejected tells why and the old value stays.
    bool SetPropertyText(std::size_t property, const QString &text);
    void ChooseColor(std::size_t property);
    void ChooseFont(std::size_t property);
    void ToggleBoolean(std::size_t property);

    QTreeWidgetItem *PropertyItem(std::size_t property) const;
    // The property of a row, or OptionProperties.size() for a category.
    std::size_t PropertyOf(const QModelIndex &index) const;
    // The square left of a colour's text; clicking it opens the colour dialog.
    QRect SwatchRect(const QRect &valueRect) const;
    int RowHeight() const { return m_rowHeight; }
    // Every row in view, no scroll bar.
    QSize sizeHint() const override;

    void SetColorChooser(TColorChooser chooser) { m_colorChooser = std::move(chooser); }
    void SetFontChooser(TFontChooser chooser) { m_fontChooser = std::move(chooser); }

Q_SIGNALS:
    void ValueChanged(int property);
    void ValueRejected(const QString &message);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

private:
    friend class TInspectorDelegate;

    void Populate();
    void RefreshRow(std::size_t property);
    void Changed(std::size_t property);
    void EditorOpened(QWidget *editor) { m_editor = editor; }

    TOptions &m_options;
    TInspectorDelegate *m_delegate = nullptr;
    QPointer<QWidget> m_editor;
    std::vector<QTreeWidgetItem *> m_items; // by property
    int m_rowHeight = 17;
    int m_nextCustomColor = 0;
    TColorChooser m_colorChooser;
    TFontChooser m_fontChooser;
};

} // namespace vemora
