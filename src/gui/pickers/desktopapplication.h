#pragma once

#include <QIcon>
#include <QStringList>
#include <optional>
#include <string>

#include "core/pickers/fileops.h"

class QFileInfo;

namespace vemora {

// What the desktop opens a file with, for the "Open with" entry of the file page: the
// desktop's own lists, found through this session's XDG variables and read by the core.
// Nothing is started here; the page starts the program.

// The application for files of these MIME types (the type first, then those it derives
// from); none when the desktop names none or names one that needs a terminal.
std::optional<TDesktopEntry> DesktopApplicationFor(const QStringList &mimeTypes);
// A compiled program; scripts and data files with the executable bit (every file on some
// volumes has it) are opened, not run.
bool IsProgram(const QFileInfo &info);
// An application's icon from its desktop entry: a file path or a name in the icon theme.
QIcon ApplicationIcon(const std::string &icon);

} // namespace vemora
