#pragma once

#include <string>
#include <string_view>

#include "core/model/cssdata.h"

namespace vemora {

// Files reach the readers as bytes. A file that starts with a UTF-16 or UTF-32 byte order
// mark is the one exception: its text is decoded to UTF-8 for the readers and encoded back,
// with the same mark, when it is written. Every other file, single-byte or UTF-8, keeps
// its bytes exactly.

// The encoding named by the byte order mark at the start of bytes; teBytes without one.
TTextEncoding DetectEncoding(std::string_view bytes);
// "UTF-16 LE", "UTF-32 BE", ...; empty for teBytes.
std::string_view EncodingName(TTextEncoding encoding);

struct TLoadedText
{
    std::string Text; // UTF-8 without the mark, or the bytes as they are
    TTextEncoding Encoding = TTextEncoding::teBytes;
    std::string Error; // the bytes are not what their mark says; nothing was decoded then
    bool Ok() const { return Error.empty(); }
};

// Decodes bytes by their mark. name (a file name) goes into the error text.
TLoadedText DecodeText(std::string bytes, std::string_view name);
// Encodes UTF-8 text into encoding with its mark (teBytes: the text as it is). Returns an
// error text, empty on success, when text holds bytes that are not UTF-8.
std::string EncodeText(std::string &text, TTextEncoding encoding, std::string_view name);

// Reads a file of the project: a regular file only (a named pipe or a device would block
// the editor or never end), decoded by its mark. The error names the file.
TLoadedText LoadProjectFile(const std::string &path);

} // namespace vemora
