#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/pickers/filenodes.h"

namespace vemora {

// What the file page does on disk by itself: rename in place, set a time stamp, copy a file
// next to the style sheet. Each answers with success or not; the page beeps on a refusal.

// Gives the entry the new name within its folder. Refused: an empty name, "." or "..", a
// name with "/" or a NUL byte, and a name that another entry already has (nothing is ever
// overwritten).
bool RenameEntry(const std::string &folder, const std::string &oldName, const std::string &newName);

// Sets the access or write time of a file or folder (nanoseconds since 1970, UTC). The
// file systems here keep the creation time themselves: setting it is refused.
bool SetEntryTime(const std::string &path, TTimeKind kind, std::int64_t time);

// "Copy into CSS location": the file copied into the folder, never over an existing file.
struct TCopyResult
{
    std::string Target;
    bool Copied = false;
    bool Exists = false; // the target was there already: the page warns with CopyWarning
    std::string Error;   // any other failure, which the page keeps to itself
};
TCopyResult CopyIntoFolder(const std::string &source, const std::string &folder);
std::string CopyWarning(const std::string &target);

// A program that opens a file, from a desktop entry (an application's .desktop file).
struct TDesktopEntry
{
    std::string Id;   // "org.gnome.TextEditor.desktop"
    std::string File; // where it was read
    std::string Name;
    std::string Exec;
    std::string Icon;
    bool Terminal = false;
};

// Reads the [Desktop Entry] group of a .desktop file; none for a hidden entry or one with
// no Exec line. language ("de_DE") picks a translated Name where there is one.
std::optional<TDesktopEntry> ReadDesktopEntry(std::string_view text, std::string_view language = {});

// The application the desktop opens files of these MIME types with (the type first, then
// the types it derives from), by the mimeapps.list files in configDirs and in the
// "applications" folder of dataDirs, in order, and the desktop's cache of what each
// application opens. desktops ("GNOME", "KDE") pick desktop-specific lists first.
std::optional<TDesktopEntry> DefaultApplication(const std::vector<std::string> &mimeTypes,
                                                const std::vector<std::string> &configDirs,
                                                const std::vector<std::string> &dataDirs,
                                                const std::vector<std::string> &desktops, std::string_view language = {});

// The command line of a desktop entry for a file, split into arguments without a shell:
// quoting and escapes as desktop entries write them, %f and %F the path, %u and %U its
// file:// address, %c the name, %k the entry's file, %i the icon; when the line takes no
// file the path is added at the end. Empty when the line cannot be read.
std::vector<std::string> ExecArguments(const TDesktopEntry &entry, const std::string &path);

// "file:///a%20b.png" for "/a b.png".
std::string FileAddress(std::string_view path);

} // namespace vemora
