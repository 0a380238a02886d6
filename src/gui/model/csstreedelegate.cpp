/*
 * Draws one row of the project tree and builds the hint shown over it. Painting and hints both
 * begin with the node the model gives for an index, then work from a line record that holds the
 * text, its role, the length of its property prefix and an important flag. Painting runs from left
 * to right, and the measuring methods repeat its distances, so a change to one needs the same
 * change in the other. The look is held by reference, and problem marks come from a callback that
 * may be unset.
 */
#include "gui/model/csstreedelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "core/themes/iconcache.h"
#include "gui/model/csstreemodel.h"
#include "gui/model/itemhints.h"
#include "gui/themes/iconlist.h"

namespace vemora {

namespace {

constexpr int kIconSize = 16;
constexpr int kTextLeft = 4; // right of the content corner
const QString kImportant = QStringLiteral(" ! important");
const QString kUnused = QStringLiteral("(unused)");

QColor RoleColor(TLineRole role, const TTreeLook &look)
{
    // A declaration gets the plain text colour here because its name is coloured separately, by
    // drawing or wrapping the prefix on its own.
    switch (role) {
    case TLineRole::lrSelector:
        return look.Selector;
    case TLineRole::lrComment:
        return look.Comment;
    case TLineRole::lrProperty:
    case TLineRole::lrText:
        break;
    }
    return look.Text;
}

} // namespace

TCSSTreeDelegate::TCSSTreeDelegate(TCSSTreeModel &model, TIconList &icons, const TTreeLook &look, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_icons(icons), m_look(look)
{
}

QIcon TCSSTreeDelegate::NodeIcon(TCSSNode *node) const
{
    // The result is stored in the node, so later paints skip the lookup. While the icon cache is
    // not loaded the node keeps its "not computed" value, and a later paint tries again.
    if (node->Data.ImageIndex == kImageNotComputed && m_icons.Cache().Loaded())
        node->Data.ImageIndex = ItemIcon(node, m_icons.Cache());
    return m_icons.Icon(node->Data.ImageIndex);
}

void TCSSTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    TCSSNode *node = m_model.Node(index);
    if (!node || node->IsRoot())
        return;
    painter->save();
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    // The view's own focus counts too, so a selected row that is not the current one is still
    // filled while the tree has the keyboard.
    const bool focused = option.state & QStyle::State_HasFocus || (option.widget && option.widget->hasFocus());
    int x = rect.left() + 1;
    const QIcon icon = NodeIcon(node);
    // The icon column is kept even without an icon, so the texts of one level line up.
    if (!icon.isNull())
        icon.paint(painter, QRect(x, rect.top() + (rect.height() - kIconSize) / 2, kIconSize, kIconSize));
    // Without a callback the default mark applies: severity -1 and not dropped, hence no dot and
    // no strike-out.
    const TItemMark mark = m_marks ? m_marks(node) : TItemMark();
    // In a row 18 high the icon spans 1 to 17 and the dot starts at (18 + 16) / 2 - 8 = 9, so both
    // end at the same height.
    if (mark.Severity >= 1) {
        // A dot in the icon's lower right corner, ringed so it shows on any icon.
        const QRect dot(x + kIconSize - 8, rect.top() + (rect.height() + kIconSize) / 2 - 8, 8, 8);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(Qt::white, 1));
        painter->setBrush(mark.Severity >= 2 ? QColor(0xE0, 0x00, 0x00) : QColor(0xF0, 0xA0, 0x00));
        painter->drawEllipse(dot);
        painter->setBrush(Qt::NoBrush);
        painter->setRenderHint(QPainter::Antialiasing, false);
    }
    x += kIconSize + 2;

    const TItemLine line = ItemLine(node->Data);
    const QString text = QString::fromStdString(line.Text);
    const QFontMetrics metrics(option.font);
    const int textWidth = metrics.horizontalAdvance(text) + (line.Important ? metrics.horizontalAdvance(kImportant) : 0);
    const QRect textRect(x, rect.top(), textWidth + 2 * kTextLeft, rect.height());
    if (selected) {
        // Focused: filled; unfocused: only the border, on the tree's own background.
        if (focused)
            painter->fillRect(textRect, m_look.FocusedSelection);
        painter->setPen(focused ? m_look.FocusedSelection.darker(130) : m_look.UnfocusedBorder);
        // A one pixel pen draws the right and bottom edges just outside the rectangle, so it is
        // shrunk by one to keep the border within the filled area.
        painter->drawRect(textRect.adjusted(0, 0, -1, -1));
    }

    QFont font = option.font;
    font.setStrikeOut(mark.Dropped);
    painter->setFont(font);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextSingleLine;
    QRect drawRect(x + kTextLeft, rect.top() + 1, rect.right() - x, rect.height() - 1);
    painter->setPen(RoleColor(line.Role, m_look));
    painter->drawText(drawRect, flags, text);
    // The prefix is drawn over the complete line in the same rectangle, so its letters cover the
    // ones already there. With "color: red" and a prefix of 6, "color:" changes colour and the
    // value keeps the text colour.
    if (line.Role == TLineRole::lrProperty && line.PropertyPrefix > 0) {
        painter->setPen(m_look.Property);
        painter->drawText(drawRect, flags, QString::fromStdString(line.Text.substr(0, line.PropertyPrefix)));
    }
    if (line.Important) {
        painter->setPen(Qt::red);
        drawRect.setLeft(drawRect.left() + metrics.horizontalAdvance(text));
        painter->drawText(drawRect, flags, kImportant);
    }
    if (MarkedUnused(node)) {
        painter->setPen(Qt::gray);
        // The note starts to the right of the text box, so the selection never covers it.
        painter->drawText(QRect(textRect.right() + 4, rect.top() + 1, rect.right() - textRect.right(), rect.height() - 1),
                          flags, kUnused);
    }
    painter->restore();
}

int TCSSTreeDelegate::TextWidth(const QFontMetrics &metrics, const TCSSData &data) const
{
    const TItemLine line = ItemLine(data);
    // The 8 equals the two kTextLeft margins that paint puts around the text.
    int width = metrics.horizontalAdvance(QString::fromStdString(line.Text)) + 8;
    if (line.Important)
        width += metrics.horizontalAdvance(kImportant);
    return width;
}

QSize TCSSTreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const TCSSNode *node = m_model.Node(index);
    // Paint starts the text box 1 + 16 + 2 = 19 pixels in; the 20 added here covers that.
    const int width = node ? TextWidth(QFontMetrics(option.font), node->Data) + kIconSize + 4 : 0;
    return QSize(width, m_look.NodeHeight);
}

bool TCSSTreeDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    // An invalid index must stop here, because the model would turn it into the root node.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const TCSSNode *node = m_model.Node(index);
    QString hint = ItemHintHtml(node->Data, m_look) + ItemHintExtrasHtml(m_model.Tree().Root(), node);
    if (const TItemMark mark = m_marks ? m_marks(node) : TItemMark(); !mark.Message.isEmpty())
        hint += QStringLiteral("<hr><div style=\"white-space:pre\">%1</div>").arg(mark.Message.toHtmlEscaped());
    // The hint stays for at most 10 seconds and goes earlier when the pointer leaves the row's
    // rectangle.
    QToolTip::showText(event->globalPos(), hint, view, option.rect, 10000);
    return true;
}

QString ItemHintHtml(const TCSSData &data, const TTreeLook &look)
{
    const TItemLine line = ItemHint(data);
    auto span = [](const QColor &color, const QString &text) {
        return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color.name(), text.toHtmlEscaped());
    };
    QString html;
    const QString text = QString::fromStdString(line.Text);
    if (line.Role == TLineRole::lrProperty && line.PropertyPrefix > 0) {
        const QString prefix = QString::fromStdString(line.Text.substr(0, line.PropertyPrefix));
        // The prefix length counts bytes while QString counts UTF-16 units, so the rest is cut by
        // the converted prefix's size. An "é" in the name is two bytes but one unit.
        html = span(look.Property, prefix) + span(look.Text, text.mid(prefix.size()));
    } else {
        html = span(RoleColor(line.Role, look), text);
    }
    if (line.Important)
        html += span(Qt::red, kImportant);
    // Breaks are inserted after the escaping, or they would show as text. The pair goes first;
    // otherwise a stray carriage return would stay before each break.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<div style=\"white-space:pre\">%1</div>").arg(html);
}

} // namespace vemora
