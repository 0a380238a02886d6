#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vemora {

// Whether splitting a shorthand into the longhands an arrangement found keeps what the
// declaration means to a browser. A shorthand sets every one of its longhands: those its
// value does not name go back to their initial values, and a value a browser finds invalid
// drops the whole declaration. So the split is kept only when every longhand the shorthand
// sets gets a value from it and every value is valid for its longhand; "font",
// "background" and "border" set more longhands than their values can name and always stay
// whole.
bool ArrangementKeepsMeaning(std::string_view shorthand, std::string_view value,
                             const std::vector<std::pair<std::string, std::string>> &longhands);

// Single values as CSS reads them (ASCII case does not matter).
bool IsLengthValue(std::string_view text, bool allowNegative, bool allowPercent);
bool IsBorderStyleKeyword(std::string_view text);
// A hexadecimal colour, a named colour, a system colour, "transparent" or "currentcolor".
bool IsPlainColorValue(std::string_view text);

} // namespace vemora
