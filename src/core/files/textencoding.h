#pragma once

#include <string>
#include <string_view>

#include "core/model/cssdata.h"

namespace vemora {

// Files reach the readers as bytes, with two exceptions whose text is decoded to UTF-8 for
// the readers and encoded back when it is written: a file that starts with a UTF-16 or
// UTF-32 byte order mark (written back with the same mark), and a style sheet whose
// "@charset" names a single-byte encoding a browser knows (windows-1252, which browsers
// read for "iso-8859-1", "latin1" and "ascii" too, or ISO-8859-15). Both decodings give
// every byte back as it was; a character typed into a single-byte sheet that its encoding
// cannot hold is written as a CSS escape ("\263a "). Every other file keeps its bytes
// exactly. Text that is plainly UTF-16 or UTF-32 without a mark is refused, not mangled.

// The encoding named by the byte order mark at the start of bytes; teBytes without one.
TTextEncoding DetectEncoding(std::string_view bytes);
// The single-byte encoding a style sheet's leading '@charset "label";' names, as a browser
// reads the label; teBytes for none, UTF-8 or a label it does not know.
TTextEncoding CharsetEncoding(std::string_view bytes);
// "UTF-16 LE", "UTF-32 BE", "windows-1252", ...; empty for teBytes.
std::string_view EncodingName(TTextEncoding encoding);

struct TLoadedText
{
    std::string Text; // UTF-8 without the mark, or the bytes as they are
    TTextEncoding Encoding = TTextEncoding::teBytes;
    std::string Error; // the bytes are not what their mark says; nothing was decoded then
    bool Ok() const { return Error.empty(); }
};

// Decodes bytes by their mark, or by their "@charset" when name (a file name, which goes
// into the error text) is not a markup document's.
TLoadedText DecodeText(std::string bytes, std::string_view name);
// Encodes UTF-8 text into encoding with its mark (teBytes: the text as it is). Returns an
// error text, empty on success, when text holds bytes that are not UTF-8.
std::string EncodeText(std::string &text, TTextEncoding encoding, std::string_view name);

// Reads a file of the project: a regular file only (a named pipe or a device would block
// the editor or never end), decoded by its mark. The error names the file.
TLoadedText LoadProjectFile(const std::string &path);

} // namespace vemora
