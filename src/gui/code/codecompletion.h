#pragma once

#include "core/model/projecttree.h"
#include "core/model/spacedata.h"

namespace vemora {

class TCodeEditor;

// Gives the code view its completion in style sheets: property names and the keywords of a
// property from the property space, custom properties and class names from the project.
void InstallCompletion(TCodeEditor &editor, TThemeTree &properties, TProjectTree &project);

} // namespace vemora
