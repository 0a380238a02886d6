#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vemora {

// What opening a path meets before it joins the project. Only the first kHeadSize bytes
// are looked at, so a huge file is judged as fast as a small one.
enum class TPathCheck : std::uint8_t {
    pcText,       // a file the readers take
    pcMissing,    // nothing there yet: the item stands for a file made at its first save
    pcFolder,     // a folder
    pcUnreadable, // there, but this process cannot read it (Message says why)
    pcBinary      // readable, but not text in an encoding the editor reads (Message says why)
};

struct TPathReport
{
    TPathCheck Check = TPathCheck::pcText;
    std::string Message;
};

inline constexpr std::size_t kHeadSize = 8192;

// Why the first bytes of a file are not text, or nothing when they are. A UTF-16 or
// UTF-32 byte order mark makes text; otherwise a NUL byte, or a control character that is
// text in neither UTF-8 nor a single-byte encoding (tab, line ends, form feed and escape
// are text), makes a binary file.
std::string BinaryReason(std::string_view head);

TPathReport CheckPath(const std::string &path);

// The paths that the command line names, absolute, in their order: relative ones are
// taken from currentFolder, "file://" URLs (as a desktop hands them over) are decoded, and
// options (starting with "-") are skipped until a "--", after which every argument is a
// path. The first argument (the program) is not among args.
std::vector<std::string> ArgumentPaths(const std::vector<std::string> &args, std::string_view currentFolder);

} // namespace vemora
