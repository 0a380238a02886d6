#pragma once

#include "core/settings/options.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vemora {

// The options file: where it is, and its bytes. The file is a binary object stream: "TPF0",
// the class and object names, then one entry per property (a dotted path and a typed value)
// in the order of OptionProperties, each integer in its smallest width. Reading takes any
// width and names in any case. Nothing here asks the desktop: the caller names the folders.

// Colours as the options file names them. Where two names share a value, the first wins.
extern const std::array<TColorName, 52> OptionColorNames;

struct TCharsetName
{
    std::string_view Name;
    std::uint8_t Charset;
};
extern const std::array<TCharsetName, 18> CharsetNames;

// The bytes of the options file for these values.
std::string WriteOptionsStream(const TOptions &options);
// Reads a whole options file into options; properties the file leaves out keep their
// values. Returns why the file cannot be read (options unchanged), or an empty text.
std::string ReadOptionsStream(std::string_view bytes, TOptions &options);

constexpr std::string_view kOptionsFileName = "Vemora.options";
// A real options file is a few hundred bytes; anything this big is not one.
constexpr std::uintmax_t kMaxOptionsFileSize = 1 << 20;

// Where an options file may be. The program folder holds a shared or portable file; the
// profile folder is the user's configuration folder.
struct TOptionsPlaces
{
    std::string ProgramFolder;
    std::string ProfileFolder;
};

// The profile folder's file when it exists; else the program folder's when it exists and
// can be written; else the profile folder's path, where the first save creates the file.
std::string ChooseOptionsFile(const TOptionsPlaces &places);
// A regular file (or a link to one).
bool OptionsFileExists(const std::string &path);
// Read-only like a file whose write attribute is off: no write permission bit at all, or
// this user cannot open it for writing.
bool IsReadOnlyFile(const std::string &path);

enum class TOptionsSource : std::uint8_t
{
    osFile, // read from Path
    osDefaults, // no file at Path
    osReplaced // the file at Path could not be read: defaults, and the file is deleted
};

struct TOptionsLoad
{
    std::string Path; // the chosen file, remembered for saving
    TOptionsSource Source = TOptionsSource::osDefaults;
    std::string Error; // why the file was replaced
    bool Deleted = false; // the unreadable file is gone
};

// Chooses the file and reads it into options, or sets options to defaults. Never fails: an
// unreadable file is deleted and the defaults take its place, without a message.
TOptionsLoad LoadOptions(TOptions &options, const TOptionsPlaces &places, const TOptions &defaults);
// Reads a whole file of at most kMaxOptionsFileSize bytes; returns an error text or empty.
std::string ReadOptionsFile(const std::string &path, std::string &bytes);
// Writes the whole object to path, replacing the file and creating its folder. Returns an
// error text naming the file, or an empty text.
std::string SaveOptions(const TOptions &options, const std::string &path);

} // namespace vemora
