#pragma once

#include <cstdint>
#include <string_view>

namespace vemora {

// The class of a single value word, so that one placeholder in the shorthand patterns
// stands for every number, length, colour and so on. The tests are deliberately coarse
// (only the units px, pt, em, ex, mm and cm make a length) and are tried in this order.
enum class TValueKind : std::uint8_t
{
    vkNumber,
    vkLength,
    vkPercent,
    vkReal,
    vkUrl,
    vkColor,
    vkNone
};

TValueKind ValueKind(std::string_view value);

// "0", "0px", "0%", "0.0", url(""), "black" or "*".
std::string_view ValueKindPlaceholder(TValueKind kind);

// What a declaration is, by its name (and value): what the value pages edit.
bool IsColorProperty(std::string_view name);
bool IsFontProperty(std::string_view name);
bool IsImageValue(std::string_view name, std::string_view value);

} // namespace vemora
