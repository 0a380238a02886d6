#pragma once

#include <string>
#include <string_view>

namespace vemora {

// Writes text to path so that a failure never loses the file: the text goes to
// path + ".temp" and is flushed to disk, the old file becomes path + ".bak", then the new
// one takes its name. Returns an error text naming the file and the step, empty on
// success. When it fails, the old content is still on disk as the file or as its ".bak".
std::string WriteFileWithBackup(const std::string &path, std::string_view text);

// Writes a whole file in place (created or truncated), flushed to disk.
std::string WriteWholeFile(const std::string &path, std::string_view text);

} // namespace vemora
