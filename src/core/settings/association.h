#pragma once

#include <string>
#include <string_view>

namespace vemora {

// The rules of the ".css" association on a Linux desktop: the desktop names the program
// that opens text/css by the file name of its desktop entry ("vemora.desktop"); the
// editor counts as the default when that entry is its own.

inline constexpr std::string_view kDesktopEntryName = "vemora.desktop";
inline constexpr std::string_view kCSSMimeType = "text/css";

// The upper-case base name of the desktop entry the desktop opens style sheets with: its
// file name without folders, up to the first "." ("org.gnome.gedit.desktop" gives "ORG").
std::string RegisteredProgramName(std::string_view desktopEntry);

// The entry the desktop reports is the editor's own.
bool IsDefaultEditor(std::string_view desktopEntry);

// One argument of an Exec line: quoted when it holds a character the desktop would read
// otherwise, with the escapes the desktop entry format asks for.
std::string DesktopExecArgument(std::string_view argument);

// The editor's desktop entry for one user, made from the shipped one: Exec and TryExec
// name the program at executablePath, Icon the picture at iconPath (kept when empty);
// every other line stays as shipped.
std::string UserDesktopEntry(std::string_view shipped, std::string_view executablePath, std::string_view iconPath);

// The program an Exec line starts (its first argument, unquoted), for telling whether an
// entry written earlier still points at a program that exists.
std::string DesktopExecProgram(std::string_view entryText);

} // namespace vemora
