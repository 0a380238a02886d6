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

} // namespace vemora
