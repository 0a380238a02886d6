#pragma once

#include <string>
#include <string_view>

namespace vemora {

// The one place that knows how paths look on this platform: "/" separates, a path is
// absolute when it starts with "/", and paths compare exactly.
constexpr char kPathSeparator = '/';

bool IsAbsolutePath(std::string_view path);
bool IsPathSeparator(char c);
// Resolves "." and ".." parts and doubled separators without asking the file system; a
// final separator is kept.
std::string ExpandPath(std::string_view path);
// The folder part of a path, up to and including its last separator ("" when none).
std::string FolderPart(std::string_view path);
// The path of target relative to folder (both absolute, folder ending in a separator).
std::string RelativePath(std::string_view folder, std::string_view target);
std::string WithFinalSeparator(std::string_view path);
bool FileExists(const std::string &path);
bool FolderExists(const std::string &path);

// The last part of a path (after "/", ":" or "\\") and the text after its last ".".
std::string FileNamePart(std::string_view path);
std::string ExtensionPart(std::string_view path);
bool IsImageFile(std::string_view path);

// The data folder is given once at start-up by whoever knows where the program lives.
void SetDataFolder(std::string folder);
const std::string &DataFolder();
std::string DataPath(std::string_view relative);

// A whole file, byte for byte; on failure Error names the file and the reason.
struct TFileText
{
    std::string Text;
    std::string Error;
    bool Ok() const { return Error.empty(); }
};
TFileText LoadTextFile(const std::string &path);

// Copies a file; refuses when the target exists. Returns an error text, empty on success.
std::string CopyFileNoOverwrite(const std::string &source, const std::string &target);

} // namespace vemora
