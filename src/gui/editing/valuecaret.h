#pragma once

#include <QString>
#include <cstddef>
#include <optional>

namespace vemora {

class TEditBar;

// The caret of the edit bar's value field, as the core counts it: bytes of the value.
std::size_t ValueCaret(const TEditBar &bar);

// Puts a value through the edit bar and then the caret at byte offset caret of it.
void PutValueWithCaret(TEditBar &bar, const QString &value, const QString &defaultProperty,
                       std::optional<std::size_t> caret);

// A value chosen in a value set: a colour takes the place of the value's colour under the
// caret (see PlaceColor), so "1px solid red" keeps its width and style; any other text
// replaces the value.
void PutChosenValue(TEditBar &bar, const QString &text);

} // namespace vemora
