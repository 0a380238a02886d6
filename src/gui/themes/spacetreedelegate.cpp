/*
 * Draws, measures and edits the rows of a space tree. CheckRect and TextRect fix the geometry of a
 * row, and painting, mouse hits and the name editor share them, so a click lands where the mark
 * was drawn. New check states and names go to the model through setData; the one thing written to
 * a node here is its computed icon index. Colours and row height are read from the look at each
 * use.
 */
#include "gui/themes/spacetreedelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "core/themes/spacecommon.h"
#include "core/themes/supportdata.h"
#include "gui/themes/iconlist.h"
#include "gui/themes/themetreemodel.h"

namespace vemora {

namespace {

constexpr int kIconSize = 16;
constexpr int kCheckSize = 13;
constexpr int kTextLeft = 3;
constexpr int kMinEditorWidth = 80;
constexpr int kLimitedMark = 9; // the side of the mark of a limited property

// The length is passed along because a string view need not end in a zero byte.
QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

} // namespace

// Model, icons and look are kept as references and must outlive the delegate. The look must not be
// read in this constructor: TSpaceTree declares m_look after m_delegate, so it is not built yet at
// this point.
TSpaceTreeDelegate::TSpaceTreeDelegate(TThemeTreeModel &model, TThemeSpace space, TIconList &icons,
                                       const TTreeLook &look, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_space(space), m_icons(icons), m_look(look)
{
}

// Painting and measuring both take the font from here, so the width in sizeHint fits what is
// drawn, whatever font the look has.
QFont TSpaceTreeDelegate::ValuesFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    return font;
}

QIcon TSpaceTreeDelegate::NodeIcon(TThemeNode *node) const
{
    // The index is stored on the node, so later paints skip the search. Until the cache is loaded
    // the node keeps its kImageNotComputed mark, and a later paint tries again.
    if (node->Data.ImageIndex == kImageNotComputed && m_icons.Cache().Loaded())
        node->Data.ImageIndex = ThemeItemIcon(m_space, node, m_icons.Cache());
    return m_icons.Icon(node->Data.ImageIndex);
}

// The mark is centred with whole pixels: in a cell 20 high, (20 - 13) / 2 gives 3 pixels above it
// and 4 below.
QRect TSpaceTreeDelegate::CheckRect(const QRect &cell) const
{
    return QRect(cell.left() + 1, cell.top() + (cell.height() - kCheckSize) / 2, kCheckSize, kCheckSize);
}

// The text starts 1 + 13 + 3 + 16 + 3 = 36 pixels from the left of the cell, whether or not the
// item has a mark or an icon, so names on one level line up. In a cell narrower than that the
// width becomes 0, not negative.
QRect TSpaceTreeDelegate::TextRect(const QRect &cell) const
{
    const int left = cell.left() + 1 + kCheckSize + 3 + kIconSize + kTextLeft;
    return QRect(left, cell.top(), std::max(0, cell.right() - left), cell.height());
}

QColor TSpaceTreeDelegate::NameColor(const TThemeNode *node) const
{
    if (ItemKind(node) != tkEntry)
        return m_look.Text;
    return m_space == TThemeSpace::tsSelectors ? m_look.Selector : m_look.Property;
}

void TSpaceTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    TThemeNode *node = m_model.Node(index);
    if (!node || node->IsRoot())
        return;
    painter->save();
    const QRect cell = option.rect;
    const TThemeItemKind kind = ItemKind(node);
    // Plain items have no check mark; editorEvent leaves them out by the same test.
    if (kind != tkPlain) {
        QStyleOptionButton check;
        check.rect = CheckRect(cell);
        check.state = QStyle::State_Enabled;
        switch (node->CheckState()) {
        case TCheckState::csChecked: check.state |= QStyle::State_On; break;
        case TCheckState::csMixed: check.state |= QStyle::State_NoChange; break;
        default: check.state |= QStyle::State_Off; break;
        }
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(kind == tkValue ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &check,
                             painter, option.widget);
    }
    const QIcon icon = NodeIcon(node);
    if (!icon.isNull())
        icon.paint(painter, QRect(cell.left() + 1 + kCheckSize + 3, cell.top() + (cell.height() - kIconSize) / 2,
                                  kIconSize, kIconSize));

    const QRect textRect = TextRect(cell);
    const QString name = ToQ(node->Data.Name.View());
    const QFontMetrics metrics(option.font);
    const int nameWidth = metrics.horizontalAdvance(name);
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        const bool focused = option.widget && option.widget->hasFocus();
        // The frame surrounds the name alone, with 2 pixels to spare on each side: a name 50 wide
        // gets a frame 54 wide. It is filled only while the view has the keyboard focus; otherwise
        // just its border shows.
        const QRect frame(textRect.left() - 2, cell.top(), nameWidth + 4, cell.height());
        if (focused)
            painter->fillRect(frame, m_look.FocusedSelection);
        painter->setPen(focused ? m_look.FocusedSelection.darker(130) : m_look.UnfocusedBorder);
        // An outline drawn with a one-pixel pen reaches one pixel past the rectangle to the right
        // and below, hence the smaller size.
        painter->drawRect(frame.adjusted(0, 0, -1, -1));
    }
    painter->setFont(option.font);
    painter->setPen(NameColor(node));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs;
    painter->drawText(textRect, flags, name);
    if (!node->Data.Values.empty()) {
        painter->setFont(ValuesFont());
        painter->setPen(Qt::gray);
        painter->drawText(textRect.adjusted(nameWidth + 2, -1, 0, -1), flags, ToQ(node->Data.Values.View()));
    }
    // The offsets here must fit the width from sizeHint. With a name 50 wide and a value set 30
    // wide, the triangle starts at 36 + 50 + 4 + 30 + 4 = 124 and ends at 133, within the 136 that
    // sizeHint asks for.
    if (MarkedLimited(node)) {
        // An orange triangle after the name and its value set.
        const int left = textRect.left() + nameWidth + 4
            + (node->Data.Values.empty() ? 0 : QFontMetrics(ValuesFont()).horizontalAdvance(ToQ(node->Data.Values.View())) + 4);
        const int top = cell.top() + (cell.height() - kLimitedMark) / 2;
        const QPointF triangle[3] = {QPointF(left, top + kLimitedMark), QPointF(left + kLimitedMark, top + kLimitedMark),
                                     QPointF(left + kLimitedMark / 2.0, top)};
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0xE0, 0x80, 0x00));
        painter->drawPolygon(triangle, 3);
    }
    // The painter is shared by the rows, so font, pen, brush and antialiasing must be put back
    // before the next one.
    painter->restore();
}

bool TSpaceTreeDelegate::MarkedLimited(const TThemeNode *node) const
{
    if (m_space != TThemeSpace::tsProperties)
        return false;
    // Items without a support entry give null and stay unmarked.
    const TSupportEntry *entry = ThemeItemSupport(SharedSupportData(), node);
    return entry && entry->Baseline == TSupportEntry::bLimited;
}

// Outside the property space a bare name gives an empty hint, as it would only repeat the row; a
// linked value set makes it "name (set)". A property with support data adds the baseline on a line
// of its own, if there is one, and then the versions.
QString TSpaceTreeDelegate::ItemHint(const TThemeNode *node) const
{
    if (!node || node->IsRoot())
        return {};
    QString hint = ToQ(node->Data.Name.View());
    if (!node->Data.Values.empty())
        hint += QStringLiteral(" (") + ToQ(node->Data.Values.View()) + QLatin1Char(')');
    if (m_space != TThemeSpace::tsProperties)
        return node->Data.Values.empty() ? QString() : hint;
    const TSupportEntry *entry = ThemeItemSupport(SharedSupportData(), node);
    if (!entry)
        return node->Data.Values.empty() ? QString() : hint;
    const std::string baseline = BaselineText(*entry);
    if (!baseline.empty())
        hint += QLatin1Char('\n') + QString::fromStdString(baseline);
    return hint + QLatin1Char('\n') + QString::fromStdString(VersionsText(*entry));
}

bool TSpaceTreeDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString hint = ItemHint(m_model.Node(index));
    // An empty hint also closes a tip left from another row, and the event still counts as
    // handled. Otherwise the tip stays for up to 10 seconds, while the mouse is within the row.
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), hint, view, option.rect, 10000);
    return true;
}

// The sum follows paint: 36 up to the text, then the name, 2, the value set, 5, and 13 more for a
// limited mark. Widths of 50 and 30 give 36 + 50 + 2 + 30 + 5 + 13 = 136. The view assumes uniform
// row heights, so the height must not depend on the item.
QSize TSpaceTreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const TThemeNode *node = m_model.Node(index);
    int width = 1 + kCheckSize + 3 + kIconSize + kTextLeft;
    if (node) {
        width += QFontMetrics(option.font).horizontalAdvance(ToQ(node->Data.Name.View())) + 2
            + QFontMetrics(ValuesFont()).horizontalAdvance(ToQ(node->Data.Values.View())) + 5;
        if (MarkedLimited(node))
            width += kLimitedMark + 4;
    }
    return QSize(width, m_look.NodeHeight);
}

// Returning true tells the view that the event is used up, so a click on the mark does not go on
// to open the name editor. Items without a mark take the base class's way.
bool TSpaceTreeDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    TThemeNode *node = m_model.Node(index);
    if (!node || node->IsRoot() || ItemKind(node) == tkPlain)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The mark may be missed by 2 pixels on each side, which makes a target of 17 by 17
        // pixels. The press below uses the same margin, so press and release agree on what belongs
        // to the mark.
        if (mouse->button() != Qt::LeftButton || !CheckRect(option.rect).adjusted(-2, -2, 2, 2).contains(mouse->position().toPoint()))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        // A double click on the mark is a second click, not an opening of the item.
        toggle = true;
    } else if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The press on the mark is only claimed; the state changes on release.
        return mouse->button() == Qt::LeftButton && CheckRect(option.rect).adjusted(-2, -2, 2, 2).contains(mouse->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
        // Other keys are handed back to the view unhandled.
        if (!toggle)
            return false;
    }
    if (!toggle)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // A value is a radio button: a click chooses it, never clears it.
    const bool checked = node->CheckState() == TCheckState::csChecked;
    // A mixed group does not count as checked, so a click on it asks for Checked, and the next
    // click, once it is checked, for Unchecked.
    const Qt::CheckState wanted = ItemKind(node) == tkValue || !checked ? Qt::Checked : Qt::Unchecked;
    model->setData(index, wanted, Qt::CheckStateRole);
    return true;
}

QWidget *TSpaceTreeDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const TThemeNode *node = m_model.Node(index);
    // Without an editor the view does not enter editing for this index.
    if (!node || node->IsRoot())
        return nullptr;
    auto *editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("SpaceEditLink"));
    editor->setFrame(true);
    QPalette palette = editor->palette();
    QColor color = m_look.Text;
    // Entries are edited in the colour in which NameColor paints them. Other names in the selector
    // space are edited in black, and elsewhere in the look's text colour.
    if (ItemKind(node) == tkEntry)
        color = m_space == TThemeSpace::tsSelectors ? m_look.Selector : m_look.Property;
    else if (m_space == TThemeSpace::tsSelectors)
        color = Qt::black;
    palette.setColor(QPalette::Text, color);
    editor->setPalette(palette);
    return editor;
}

void TSpaceTreeDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    const TThemeNode *node = m_model.Node(index);
    if (!line || !node)
        return;
    // The whole text is not selected on entry; the caret goes to its end.
    line->setText(ToQ(node->Data.Name.View()));
    line->deselect();
    line->setCursorPosition(line->text().size());
    // The flag must be clear at the start, because setModelData uses it to tell typed text from
    // untouched text.
    line->setModified(false);
}

// Typed text loses the blanks at both ends, so a name of blanks alone reaches the model as an
// empty string.
void TSpaceTreeDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    // An untouched text leaves the name as it was, blanks around it included.
    if (line && line->isModified())
        model->setData(index, line->text().trimmed(), Qt::EditRole);
}

void TSpaceTreeDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &index) const
{
    // Centred on the item's text, one pixel wider to the right, and never too narrow to type in.
    const TThemeNode *node = m_model.Node(index);
    QRect text = TextRect(option.rect);
    // The rectangle shrinks from the rest of the cell to the name itself, so the field covers the
    // name and not the whole row.
    if (node)
        text.setWidth(QFontMetrics(option.font).horizontalAdvance(ToQ(node->Data.Name.View())));
    const int height = editor->sizeHint().height();
    const int top = text.top() + text.height() / 2 - height / 2 - 1;
    // For a name 50 wide starting at 36, right is 86; as 86 - 36 is below 80, it moves to 116. The
    // field then runs from 33 to 116.
    int right = text.right() + 1;
    if (right - text.left() < kMinEditorWidth)
        right = text.left() + kMinEditorWidth;
    // Both corners belong to the rectangle, hence the - 1 in the bottom edge. A field lower than
    // the row is stretched to the row's bottom, so the painted name does not show beneath it.
    editor->setGeometry(QRect(QPoint(text.left() - 3, top), QPoint(right, std::max(top + height - 1, text.bottom()))));
}

} // namespace vemora
