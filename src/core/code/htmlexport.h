#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/values/csscolors.h"

namespace vemora {

// How one style of the code view looks in an exported page.
struct TExportStyle
{
    TColor Color = 0; // red in the lowest byte
    bool Bold = false;
    bool Italic = false;
};

// A whole HTML document that shows text coloured as the code view colours it: title
// "Untitled", the font of the code view, no page background, one span per run of a style.
// styles holds one style number per byte of text; look gives each number its colour.
// The text's bytes go out as they are, with "&", "<" and ">" written as references.
std::string CodeToHTML(std::string_view text, std::span<const std::uint8_t> styles,
                       std::span<const TExportStyle> look, std::string_view fontName, int fontPoints);

} // namespace vemora
