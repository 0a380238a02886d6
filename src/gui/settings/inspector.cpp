/*
 * Shows a TOptions object as a two-column tree and writes each accepted value straight back into
 * it. Populate builds the rows once and tags each with its property number; painting, editing and
 * clicks look that number up with PropertyOf and read the value from the options. Typed or listed
 * values travel from the delegate's editor through setModelData to SetPropertyText. Fonts,
 * booleans and swatches have no editor: the mouse and key handlers open a dialog or flip the
 * value. Whichever way a value comes in, a real change ends in Changed, which renews the row and
 * emits ValueChanged.
 */
#include "gui/settings/inspector.h"

#include "gui/settings/desktopoptions.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <algorithm>
#include <climits>

namespace vemora {

namespace {

// Item data under this role, in column 0 only, holds the row's number in OptionProperties.
constexpr int kPropertyRole = Qt::UserRole + 1;
// One past the last valid number, so a plain bounds check against the table also turns category
// rows away.
constexpr std::size_t kNoProperty = OptionProperties.size();
// The divider sits at this share of the width, moved right only as far as the longest name
// needs and never past kMaxDividerPercent.
constexpr int kDividerPercent = 27;
constexpr int kMaxDividerPercent = 60;

QString ToQString(std::string_view text)
{
    // A string_view need not end in a zero byte, so the length has to go along.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A square filled with the colour and outlined so that it stands out from background;
// "transparent" has no swatch.
void PaintSwatch(QPainter *painter, const QRect &rect, TColor color, const QColor &background)
{
    // At two pixels or fewer the outline alone would cover the square and hide the fill.
    if (color == kTransparentColor || rect.width() < 3)
        return;
    // An invalid colour means the value is inherited; the square then takes the background colour
    // and shows by its outline alone.
    const QColor fill = ColorToQColor(color);
    const QColor outline = ColorToQColor(SwatchOutlineColor(
        QColorToColor(fill.isValid() ? fill : background), QColorToColor(background)));
    painter->save();
    painter->fillRect(rect, fill.isValid() ? fill : background);
    painter->setPen(outline);
    painter->setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so both are
    // reduced to stay inside rect.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

QIcon SwatchIcon(TColor color, const QColor &background, int side)
{
    QPixmap pixmap(side, side);
    // A new pixmap has undefined contents. When PaintSwatch draws nothing, this leaves a blank
    // icon that still keeps the captions in line.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    PaintSwatch(&painter, pixmap.rect(), color, background);
    return QIcon(pixmap);
}

} // namespace

// Draws the value column by kind and makes the editors of the typed kinds; what an editor
// holds goes back through the inspector, never straight into the item.
class TInspectorDelegate : public QStyledItemDelegate
{
public:
    explicit TInspectorDelegate(TInspector *inspector)
        : QStyledItemDelegate(inspector)
        , m_inspector(inspector)
    { }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Uniform row heights are switched on, so the view may measure one row and use it for the
        // rest; the height must not depend on the index.
        return { QStyledItemDelegate::sizeHint(option, index).width(), m_inspector->RowHeight() };
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        const std::size_t property = m_inspector->PropertyOf(index);
        if (property == kNoProperty) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const TOptionKind kind = OptionProperties[property].Kind;
        // Names, enumerations and integers are plain text, which the standard drawing handles;
        // colours, booleans and fonts need extra marks.
        if (index.column() == 0 || kind == TOptionKind::okEnumeration
            || kind == TOptionKind::okInteger) {
            QStyledItemDelegate::paint(painter, option, index);
        } else {
            PaintValue(painter, option, index, property, kind);
        }
        // Grid lines under each row and along the divider, as a property grid has them.
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        if (index.column() == 0)
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }

    // A null result tells the view to open no editor. The kinds that get one here must match those
    // Populate marks as editable. The widget is returned without a value; the view fills it
    // through setEditorData.
    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const std::size_t property = m_inspector->PropertyOf(index);
        if (property == kNoProperty || index.column() != 1)
            return nullptr;
        const TOptionProperty &info = OptionProperties[property];
        QWidget *editor = nullptr;
        switch (info.Kind) {
        case TOptionKind::okColor:
            editor = ColorEditor(parent);
            break;
        case TOptionKind::okEnumeration: {
            auto *combo = new QComboBox(parent);
            combo->setFrame(false);
            for (std::string_view name : info.Captions)
                combo->addItem(ToQString(name));
            // activated comes only from a choice by the user, not from setCurrentIndex, so filling
            // the box does not end the edit.
            connect(combo, &QComboBox::activated, this, [this, combo] { Finish(combo); });
            editor = combo;
            break;
        }
        case TOptionKind::okInteger: {
            auto *spin = new QSpinBox(parent);
            spin->setFrame(false);
            // Values are unsigned 32-bit numbers but a spin box works in int, so the range stops
            // at INT_MAX.
            spin->setRange(0, INT_MAX);
            editor = spin;
            break;
        }
        // These kinds change through ChooseFont and ToggleBoolean, called from the mouse and key
        // handlers.
        case TOptionKind::okFont:
        case TOptionKind::okBoolean:
            return nullptr;
        }
        // The editor lies over a painted cell; without its own background the old text could show
        // through.
        editor->setAutoFillBackground(true);
        // The inspector remembers the widget so that CancelEdit can close it later.
        m_inspector->EditorOpened(editor);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const std::size_t property = m_inspector->PropertyOf(index);
        if (property == kNoProperty)
            return;
        const QString text = ToQString(OptionText(m_inspector->m_options, property));
        if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
            const std::uint32_t value = GetOptionValue(m_inspector->m_options, property);
            // Limited before the cast: 3000000000 becomes 2147483647 instead of a negative number.
            spin->setValue(static_cast<int>(std::min<std::uint32_t>(value, INT_MAX)));
        } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            const QSignalBlocker blocker(combo);
            // findText gives -1 for a text outside the list, such as a colour typed by hand.
            // setCurrentIndex also rewrites the line edit, clearing it for -1, so the text must be
            // set after it.
            const int at = combo->findText(text);
            combo->setCurrentIndex(at);
            if (combo->isEditable())
                combo->setEditText(text);
        }
    }

    // The model argument stays unused: SetPropertyText changes the options, and the row text is
    // then read back from them. A refused text puts the old value back in the row and is reported
    // by ValueRejected.
    void setModelData(
        QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        const std::size_t property = m_inspector->PropertyOf(index);
        if (property == kNoProperty)
            return;
        QString text;
        if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
            // Digits still being typed may not have been parsed yet; this makes value() match what
            // the box shows.
            spin->interpretText();
            text = QString::number(spin->value());
        } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            text = combo->currentText();
        }
        m_inspector->SetPropertyText(property, text);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        // The bottom pixel is left free for the grid line.
        QRect rect = option.rect.adjusted(0, 0, 0, -1);
        const std::size_t property = m_inspector->PropertyOf(index);
        // A colour editor starts right of the swatch, which stays visible and can still be clicked
        // during the edit.
        if (property != kNoProperty && OptionProperties[property].Kind == TOptionKind::okColor)
            rect.setLeft(m_inspector->SwatchRect(option.rect).right() + 3);
        editor->setGeometry(rect);
    }

    // The base class deletes the editor later, from the event loop, so the widget can outlive its
    // closing. The mark is set first to let a queued Finish tell a closed editor from an open one.
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        editor->setProperty(kClosedProperty, true);
        QStyledItemDelegate::destroyEditor(editor, index);
    }

private:
    static constexpr const char *kClosedProperty = "vemoraEditorClosed";

    QComboBox *ColorEditor(QWidget *parent) const
    {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setFrame(false);
        // Enter on a typed colour must not add it to the list as a new entry.
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Typed text is taken as typed: "re" must not become "Red" behind the user's back.
        combo->setCompleter(nullptr);
        combo->setMaxVisibleItems(16);
        const int row = m_inspector->RowHeight();
        const int side = row - 2;
        combo->setIconSize(QSize(side, side));
        // The outline is picked against the list's own background, which is what surrounds the
        // icons there.
        const QColor listBackground = combo->palette().color(QPalette::Base);
        for (const TColorName &choice : ColorEditChoices) {
            combo->addItem(SwatchIcon(choice.Color, listBackground, side),
                           ToQString(ReadableColorName(choice.Name)));
            // Entries are a little higher than rows: for a 17-pixel row, a 15-pixel icon sits in a
            // 19-pixel entry.
            combo->setItemData(combo->count() - 1, QSize(0, row + 2), Qt::SizeHintRole);
        }
        connect(combo, &QComboBox::activated, this, [this, combo] { Finish(combo); });
        return combo;
    }

    // A choice from a list is a whole value: take it and leave the editor. Enter in an
    // editable list both picks an entry and ends the edit, and the view ends it later, from
    // the event loop; this waits its turn and finds the editor already closed.
    void Finish(QWidget *editor) const
    {
        // Finish is const because createEditor is, but the signals can only be emitted on a
        // non-const object.
        auto *self = const_cast<TInspectorDelegate *>(this);
        QMetaObject::invokeMethod(
            self,
            [self, guarded = QPointer<QWidget>(editor)] {
                // The pointer is null once the widget is deleted; the property covers the time
                // between closing and deletion.
                if (!guarded || guarded->property(kClosedProperty).toBool())
                    return;
                // The commit must come first, since the view reads the value out of the editor
                // before closeEditor takes it away.
                Q_EMIT self->commitData(guarded);
                Q_EMIT self->closeEditor(guarded, QAbstractItemDelegate::NoHint);
            },
            Qt::QueuedConnection);
    }

    // Paints in three layers: the style draws the cell without text, then comes the mark for the
    // kind, then the text in the room that is left. Each mark narrows textRect, so text and mark
    // do not overlap.
    void PaintValue(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
        std::size_t property, TOptionKind kind) const
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        // With the text removed the style draws only the cell itself, such as its selection;
        // otherwise the text would appear twice, once beneath the mark.
        item.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

        const bool selected = option.state & QStyle::State_Selected;
        // The swatch outline has to stand out from what is really behind it, which is the
        // highlight in a selected row.
        const QColor background =
            option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        QRect textRect = option.rect.adjusted(4, 0, -2, 0);
        if (kind == TOptionKind::okColor) {
            const QRect swatch = m_inspector->SwatchRect(option.rect);
            PaintSwatch(
                painter, swatch, GetOptionValue(m_inspector->m_options, property), background);
            textRect.setLeft(swatch.right() + 6);
        } else if (kind == TOptionKind::okBoolean) {
            // Only a picture of a check box: the click is handled in mousePressEvent, and the
            // state is read from the options at each paint.
            QStyleOptionButton check;
            check.state = QStyle::State_Enabled
                | (GetOptionValue(m_inspector->m_options, property) ? QStyle::State_On
                                                                    : QStyle::State_Off);
            const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget),
                style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget));
            check.rect = QRect(
                QPoint(option.rect.left() + 3, option.rect.center().y() - size.height() / 2), size);
            style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, widget);
            textRect.setLeft(check.rect.right() + 5);
        } else if (kind == TOptionKind::okFont) {
            // The dialog button at the right end, so a font row says it opens something.
            QStyleOptionButton button;
            button.state = QStyle::State_Enabled | QStyle::State_Raised;
            // One pixel less than the row keeps the grid line clear. In a 17-pixel row ending at x
            // = 399 the button is 16 wide and covers 384 to 399.
            const int side = option.rect.height() - 1;
            button.rect = QRect(option.rect.right() - side + 1, option.rect.top(), side, side);
            button.text = QStringLiteral("…");
            button.palette = option.palette;
            style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
            textRect.setRight(button.rect.left() - 4);
        }
        painter->save();
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        // Long values, such as a font description, are cut with an ellipsis at the width left
        // beside the mark.
        const QString shown = option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, shown);
        painter->restore();
    }

    TInspector *m_inspector;
};

// Keeps a reference to the options, not a copy, so the object must outlive the inspector.
TInspector::TInspector(TOptions &options, QWidget *parent)
    : QTreeWidget(parent)
    , m_options(options)
{
    setObjectName(QStringLiteral("JvInspector1"));
    setColumnCount(2);
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setIndentation(14);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // CurrentChanged opens an editor as soon as an editable value cell becomes current. The name
    // column stays without one because createEditor refuses it.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setAllColumnsShowFocus(true);
    // The value of a row is read at 17 pixels and more, as far as the font needs.
    m_rowHeight = std::max(17, fontMetrics().height() + 6);
    // setItemDelegate does not take ownership; the delegate is freed as a child of the inspector.
    // The row height is set beforehand because the delegate reports it as its size hint.
    m_delegate = new TInspectorDelegate(this);
    setItemDelegate(m_delegate);
    Populate();
}

TInspector::~TInspector() = default;

// Walks the property table in order and starts a category whenever Part differs from the row
// before. Properties of one part must therefore stand together in the table: an order of A, B, A
// would give two categories named A.
void TInspector::Populate()
{
    QTreeWidgetItem *category = nullptr;
    std::string_view part;
    QFont bold = font();
    bold.setBold(true);
    // Sized before the loop, because RefreshRow finds its item through this list.
    m_items.assign(OptionProperties.size(), nullptr);
    for (std::size_t property = 0; property < OptionProperties.size(); ++property) {
        const TOptionProperty &info = OptionProperties[property];
        if (!category || info.Part != part) {
            part = info.Part;
            category = new QTreeWidgetItem(this, { ToQString(part) });
            category->setFirstColumnSpanned(true);
            category->setFont(0, bold);
            category->setBackground(0, palette().brush(QPalette::Button));
            // Enabled but neither selectable nor editable.
            category->setFlags(Qt::ItemIsEnabled);
            category->setData(0, kPropertyRole, static_cast<qulonglong>(kNoProperty));
        }
        auto *item = new QTreeWidgetItem(category, { ToQString(SpacedPropertyName(info.Name)) });
        item->setToolTip(0, ToQString(info.Name));
        item->setData(0, kPropertyRole, static_cast<qulonglong>(property));
        // Fonts and booleans stay without the editable flag, so the view's edit triggers pass them
        // by and their clicks and keys are handled by the inspector.
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (info.Kind == TOptionKind::okColor || info.Kind == TOptionKind::okEnumeration
            || info.Kind == TOptionKind::okInteger)
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        // Must come before RefreshRow, which would otherwise find a null item and leave the value
        // column empty.
        m_items[property] = item;
        RefreshRow(property);
    }
    expandAll();
}

void TInspector::Refresh()
{
    for (std::size_t property = 0; property < OptionProperties.size(); ++property)
        RefreshRow(property);
    // Swatches and check boxes are painted from the options rather than from item texts, so
    // setting the texts is not enough to renew them.
    viewport()->update();
}

void TInspector::RefreshRow(std::size_t property)
{
    if (QTreeWidgetItem *item = PropertyItem(property))
        item->setText(1, ToQString(OptionText(m_options, property)));
}

void TInspector::CancelEdit()
{
    // Closing without a commitData first is what drops the typed text. m_editor is a QPointer, so
    // an editor already deleted by the view reads as null here.
    if (m_editor)
        closeEditor(m_editor, QAbstractItemDelegate::NoHint);
    m_editor = nullptr;
}

// Gives null for kNoProperty and any other number beyond the table, so callers may pass the result
// of PropertyOf directly.
QTreeWidgetItem *TInspector::PropertyItem(std::size_t property) const
{
    return property < m_items.size() ? m_items[property] : nullptr;
}

std::size_t TInspector::PropertyOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return kNoProperty;
    // The number is stored in column 0 only; going through the sibling gives both columns of a row
    // the same answer.
    const QVariant value = index.siblingAtColumn(0).data(kPropertyRole);
    return value.isValid() ? static_cast<std::size_t>(value.toULongLong()) : kNoProperty;
}

QRect TInspector::SwatchRect(const QRect &valueRect) const
{
    // Painting, hit testing and editor placement share this square. For a 17-pixel row starting at
    // x = 100 the side is 15 and the swatch covers 103 to 117; the editor then starts at 120 and
    // the painted text at 123.
    const int side = valueRect.height() - 2;
    return { valueRect.left() + 3, valueRect.top() + 1, side, side };
}

// The row is renewed before the signal goes out, so a listener already finds the new text in
// place.
void TInspector::Changed(std::size_t property)
{
    RefreshRow(property);
    viewport()->update();
    Q_EMIT ValueChanged(static_cast<int>(property));
}

// Shared by the editors and the colour dialog. An empty error string means the text was taken. The
// options are copied beforehand and compared as a whole, so a text that leaves them equal redraws
// the row in its usual spelling but emits no ValueChanged.
bool TInspector::SetPropertyText(std::size_t property, const QString &text)
{
    const TOptions before = m_options;
    const std::string error = SetOptionText(m_options, property, text.toStdString());
    if (!error.empty()) {
        // Puts the text of the value still held back into the row.
        RefreshRow(property);
        Q_EMIT ValueRejected(ToQString(error));
        return false;
    }
    if (m_options == before)
        RefreshRow(property);
    else
        Changed(property);
    return true;
}

void TInspector::ChooseColor(std::size_t property)
{
    if (property >= OptionProperties.size()
        || OptionProperties[property].Kind != TOptionKind::okColor)
        return;
    // An inherited colour gives an invalid QColor here; a chooser receives it as it is, while the
    // standard dialog starts from black.
    const QColor current = ColorToQColor(GetOptionValue(m_options, property));
    std::optional<QColor> chosen;
    if (m_colorChooser) {
        chosen = m_colorChooser(current);
    } else {
        QColorDialog dialog(current.isValid() ? current : QColor(Qt::black), this);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.selectedColor();
    }
    // A cancel, or an invalid colour from the chooser, leaves the value alone.
    if (!chosen || !chosen->isValid())
        return;
    // Picks fill the dialog's custom colour slots in turn. With 16 slots the 17th pick has counter
    // 16, and 16 % 16 puts it back into slot 0.
    QColorDialog::setCustomColor(m_nextCustomColor++ % QColorDialog::customCount(), *chosen);
    const TColor color = QColorToColor(*chosen);
    // The picked colour goes through its text form, so it takes the same path as a typed one,
    // including the check for a real change.
    SetPropertyText(property, ToQString(ColorToCSS(color, TColorKind::ckDecimal)));
}

// Writes through a pointer into the options instead of going through SetPropertyText, so it makes
// its own comparison and calls Changed itself.
void TInspector::ChooseFont(std::size_t property)
{
    TFontOption *font = OptionFont(m_options, property);
    if (!font)
        return;
    // Goes by the property's name: one containing "Code" is offered fixed-pitch fonts only.
    const bool fixedPitchOnly =
        OptionProperties[property].Name.find("Code") != std::string_view::npos;
    const QFont current = FontOptionToQFont(*font);
    std::optional<QFont> chosen;
    if (m_fontChooser) {
        chosen = m_fontChooser(current, fixedPitchOnly);
    } else {
        bool ok = false;
        // On cancel getFont still returns a font, the initial one, so only ok tells whether the
        // user chose.
        const QFont picked = QFontDialog::getFont(&ok, current, this, QString(),
            fixedPitchOnly ? QFontDialog::MonospacedFonts : QFontDialog::FontDialogOptions());
        if (ok)
            chosen = picked;
    }
    if (!chosen)
        return;
    const TFontOption taken = QFontToFontOption(*chosen, *font);
    // Compared after conversion: a difference the option cannot hold does not count as a change.
    if (taken == *font)
        return;
    *font = taken;
    Changed(property);
}

void TInspector::ToggleBoolean(std::size_t property)
{
    if (property >= OptionProperties.size()
        || OptionProperties[property].Kind != TOptionKind::okBoolean)
        return;
    // Any nonzero value counts as on and becomes 0. The value differs each time, so Changed
    // follows without a comparison.
    SetOptionValue(m_options, property, GetOptionValue(m_options, property) ? 0 : 1);
    Changed(property);
}

// Counts categories and their children whether expanded or not. For example, 3 categories with 40
// properties at 17 pixels and a 1-pixel frame give 43 * 17 + 2 = 733.
QSize TInspector::sizeHint() const
{
    int rows = topLevelItemCount();
    for (int i = 0; i < topLevelItemCount(); ++i)
        rows += topLevelItem(i)->childCount();
    return { 420, rows * m_rowHeight + 2 * frameWidth() };
}

void TInspector::drawRow(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A category's band runs under its expand button too.
    if (PropertyOf(index) == kNoProperty)
        painter->fillRect(QRect(0, option.rect.top(), viewport()->width(), option.rect.height()),
            palette().brush(QPalette::Button));
    // Comes after the band, which would otherwise cover the expand button and the caption.
    QTreeWidget::drawRow(painter, option, index);
}

void TInspector::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    // Read after the base class has handled the resize.
    const int width = viewport()->width();
    int needed = 0;
    for (QTreeWidgetItem *item : m_items)
        needed = std::max(needed, fontMetrics().horizontalAdvance(item->text(0)));
    // Adds two levels of indentation and a margin of 12. Names up to 100 pixels wide with an
    // indentation of 14 need 140.
    needed += 2 * indentation() + 12;
    // At a width of 400 the limits are 108 and 240: a need of 140 is used as it is, 90 is raised
    // to 108 and 300 is cut to 240. The lower percentage must not exceed the upper one, or
    // std::clamp is undefined.
    setColumnWidth(
        0, std::clamp(needed, width * kDividerPercent / 100, width * kMaxDividerPercent / 100));
}

// Takes left clicks on swatches, fonts and booleans; other presses, including those on a colour's
// text, go to the base class, which moves the current cell and opens editors.
void TInspector::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // Below the last row the index is invalid, and PropertyOf then gives kNoProperty.
    const QModelIndex index = indexAt(at);
    const std::size_t property = PropertyOf(index);
    if (event->button() == Qt::LeftButton && index.column() == 1 && property != kNoProperty) {
        const TOptionKind kind = OptionProperties[property].Kind;
        const bool swatch =
            kind == TOptionKind::okColor && SwatchRect(visualRect(index)).contains(at);
        if (swatch || kind == TOptionKind::okFont || kind == TOptionKind::okBoolean) {
            // Moving to the name column takes and closes an editor open in the row.
            setCurrentIndex(index.siblingAtColumn(0));
            if (swatch)
                ChooseColor(property);
            else if (kind == TOptionKind::okFont)
                ChooseFont(property);
            else
                ToggleBoolean(property);
            // The base class must not see this press, or it would make the value cell current
            // again.
            event->accept();
            return;
        }
    }
    QTreeWidget::mousePressEvent(event);
}

void TInspector::keyPressEvent(QKeyEvent *event)
{
    const std::size_t property = PropertyOf(currentIndex());
    // While an editor is open, keys such as Enter belong to it and must not toggle or open
    // anything.
    if (property != kNoProperty && state() != QAbstractItemView::EditingState) {
        const TOptionKind kind = OptionProperties[property].Kind;
        const int key = event->key();
        // These keys work from either column, since PropertyOf looks at the row. For other kinds
        // they fall through to the base class and its edit triggers.
        const bool activate = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter
            || key == Qt::Key_F2;
        if (activate && kind == TOptionKind::okBoolean) {
            ToggleBoolean(property);
            return;
        }
        if (activate && kind == TOptionKind::okFont) {
            ChooseFont(property);
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace vemora
