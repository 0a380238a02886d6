/*
 * Translates between the field's caret, counted in QString's UTF-16 units, and byte offsets in the
 * UTF-8 value, and uses both directions to swap one colour inside a longer value.
 */
#include "gui/editing/valuecaret.h"

#include "core/values/colorcomponents.h"
#include "gui/editing/editbar.h"

namespace vemora {

std::size_t ValueCaret(const TEditBar &bar)
{
    const QLineEdit *line = bar.ValueEdit()->Line();
    // With the caret behind "é" the cursor position is 1 and the result 2.
    return static_cast<std::size_t>(line->text().left(line->cursorPosition()).toUtf8().size());
}

void PutValueWithCaret(TEditBar &bar, const QString &value, const QString &defaultProperty,
                       std::optional<std::size_t> caret)
{
    bar.PutValue(value, defaultProperty);
    if (!caret)
        return;
    const QByteArray bytes = value.toUtf8();
    const auto at = static_cast<qsizetype>(std::min<std::size_t>(*caret, static_cast<std::size_t>(bytes.size())));
    QLineEdit *line = bar.ValueEdit()->Line();
    // The caret is set only if the field now shows exactly value; the offset was cut to the
    // value's length above.
    if (line->text() == value)
        line->setCursorPosition(static_cast<int>(QString::fromUtf8(bytes.left(at)).size()));
}

void PutChosenValue(TEditBar &bar, const QString &text)
{
    const std::string chosen = text.toStdString();
    const std::vector<TColorSpan> spans = ColorComponents(chosen);
    // The colour has to span the whole text: a span {0, 3} in a text of 10 bytes is not enough.
    const bool isColor = spans.size() == 1 && spans.front() == TColorSpan{0, chosen.size()};
    if (isColor && !IsSingleComponent(bar.ValueEdit()->text().toStdString())) {
        const std::string value = bar.ValueEdit()->text().toStdString();
        if (const std::optional<TPlacedColor> placed = PlaceColor(value, ValueCaret(bar), chosen)) {
            PutValueWithCaret(bar, QString::fromStdString(placed->Value), {}, placed->Caret);
            return;
        }
    }
    bar.PutValue(text);
}

} // namespace vemora
