#pragma once

#include <string_view>

#include "core/values/csscolors.h"

namespace vemora {

// The colour functions of today's style sheets, read for a swatch: rgb() and rgba() in
// both forms, hsl() and hsla(), hwb(), lab(), lch(), oklab(), oklch() and color() with the
// predefined spaces. Only the arithmetic lives here; csscolors decides where a colour
// stands in a value.

// True for a function name (lower case) that this reader understands.
bool IsColorFunctionName(std::string_view name);

// Reads the arguments (the text between the parentheses) of the named function into out:
// Color in sRGB with its channels clipped, Alpha, Clipped and Kind ckFunction. False when
// they are no colour; out is then left alone.
bool ReadColorFunction(std::string_view name, std::string_view arguments, TCSSColorValue &out);

} // namespace vemora
