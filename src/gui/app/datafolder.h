#pragma once

#include <QString>

namespace vemora {

// The folder of themes, icons, templates and previews: "data" beside the executable in a
// build tree (or one level up, for the test executables), share/vemora when installed.
// Empty when none is found; the editor then runs with empty spaces.
QString FindDataFolder(const QString &executableFolder);

} // namespace vemora
