#pragma once

#include <string>
#include <vector>

#include "core/pickers/fontgroups.h"

namespace vemora {

// The installed font families as the font page groups them: Qt's font database for the
// families, fixed pitch and symbol fonts, the font's own tables for the characters it has
// and its family class, fontconfig for the file format (TrueType, OpenType, Type 1, bitmap).
std::vector<TFontFace> SystemFontFaces();

// The faces the desktop uses for the generic families ("DejaVu Serif" for serif, ...).
std::vector<std::string> DesktopDefaultFaces();

} // namespace vemora
