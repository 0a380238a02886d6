#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/model/spacedata.h"

namespace vemora {

// The words the property space knows, for completion: every property name, and the
// keywords and functions listed under a property (any case). Each once, sorted.
std::vector<std::string> ThemePropertyNames(TThemeTree &themes);
std::vector<std::string> ThemePropertyValues(TThemeTree &themes, std::string_view property);

} // namespace vemora
