#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemora {

// Where the colours of a value text stand, so that a picked colour replaces one colour and
// leaves the widths, styles, images and other colours of the value as they are
// ("1px solid red" takes blue as "1px solid blue").

// A component of a value text, by byte offsets: [Start, End).
struct TColorSpan
{
    std::size_t Start = 0;
    std::size_t End = 0;
    bool operator==(const TColorSpan &) const = default;
};

// Every colour component of the value in text order: a colour keyword or name,
// "currentcolor", a "#" colour or a colour function, each taken whole, at the top level or
// among the arguments of another function (a gradient's stops, color-mix()). Components
// are parted by blanks, "," and "/"; strings and what stands in url(), var(), env() and
// attr() are passed over.
std::vector<TColorSpan> ColorComponents(std::string_view value);

// The colour a pick is meant for: the one the caret stands in or touches, else the only
// one, else the last. None when the value holds no colour.
std::optional<TColorSpan> TargetColor(std::string_view value, std::optional<std::size_t> caret);

// True when the value has at most one component (an empty value has none).
bool IsSingleComponent(std::string_view value);

// A value with a colour put in, and where the caret goes: just after the colour.
struct TPlacedColor
{
    std::string Value;
    std::size_t Caret = 0;
};

// The value with its target colour replaced by colorText; none when it holds no colour.
std::optional<TPlacedColor> PlaceColor(std::string_view value, std::optional<std::size_t> caret,
                                       std::string_view colorText);

} // namespace vemora
