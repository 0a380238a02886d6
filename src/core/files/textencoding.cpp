#include "core/files/textencoding.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>

#include "core/base/paths.h"
#include "core/base/textutils.h"

namespace vemora {

namespace {

bool Starts(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

std::size_t MarkSize(TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::teUTF16LE:
    case TTextEncoding::teUTF16BE: return 2;
    case TTextEncoding::teUTF32LE:
    case TTextEncoding::teUTF32BE: return 4;
    default: return 0;
    }
}

bool IsUTF16(TTextEncoding encoding)
{
    return encoding == TTextEncoding::teUTF16LE || encoding == TTextEncoding::teUTF16BE;
}

bool IsBigEndian(TTextEncoding encoding)
{
    return encoding == TTextEncoding::teUTF16BE || encoding == TTextEncoding::teUTF32BE;
}

// One code point of strict UTF-8 at text[at]: its value and length, or length 0 when the
// bytes there are not UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
std::size_t NextUTF8(std::string_view text, std::size_t at, std::uint32_t &c)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    std::uint32_t min = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

std::string BadBytes(std::string_view name, TTextEncoding encoding, std::size_t at, std::string_view why)
{
    return "Cannot read \"" + std::string(name) + "\": it is marked as " + std::string(EncodingName(encoding))
           + " text, but byte " + std::to_string(at) + " is not (" + std::string(why) + ")";
}

} // namespace

TTextEncoding DetectEncoding(std::string_view bytes)
{
    using namespace std::string_view_literals;
    // The UTF-32 marks first: the little-endian one starts like the UTF-16 one.
    if (Starts(bytes, "\xFF\xFE\0\0"sv))
        return TTextEncoding::teUTF32LE;
    if (Starts(bytes, "\0\0\xFE\xFF"sv))
        return TTextEncoding::teUTF32BE;
    if (Starts(bytes, "\xFF\xFE"sv))
        return TTextEncoding::teUTF16LE;
    if (Starts(bytes, "\xFE\xFF"sv))
        return TTextEncoding::teUTF16BE;
    return TTextEncoding::teBytes;
}

std::string_view EncodingName(TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::teUTF16LE: return "UTF-16 LE";
    case TTextEncoding::teUTF16BE: return "UTF-16 BE";
    case TTextEncoding::teUTF32LE: return "UTF-32 LE";
    case TTextEncoding::teUTF32BE: return "UTF-32 BE";
    default: return {};
    }
}

TLoadedText DecodeText(std::string bytes, std::string_view name)
{
    TLoadedText result;
    const TTextEncoding encoding = DetectEncoding(bytes);
    if (encoding == TTextEncoding::teBytes) {
        result.Text = std::move(bytes);
        return result;
    }
    const std::size_t unit = IsUTF16(encoding) ? 2 : 4;
    const bool big = IsBigEndian(encoding);
    const auto read = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < unit; ++i) {
            const std::uint32_t b = static_cast<unsigned char>(bytes[at + i]);
            value |= b << (8 * (big ? unit - 1 - i : i));
        }
        return value;
    };
    std::string out;
    out.reserve(bytes.size());
    std::size_t at = MarkSize(encoding);
    while (at < bytes.size()) {
        if (bytes.size() - at < unit) {
            result.Error = BadBytes(name, encoding, at, "the file ends inside a character");
            return result;
        }
        std::uint32_t c = read(at);
        const std::size_t start = at;
        at += unit;
        if (unit == 2 && c >= 0xD800 && c <= 0xDBFF) {
            const std::uint32_t low = bytes.size() - at >= 2 ? read(at) : 0;
            if (low < 0xDC00 || low > 0xDFFF) {
                result.Error = BadBytes(name, encoding, start, "a lone surrogate");
                return result;
            }
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            at += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            result.Error = BadBytes(name, encoding, start, "a lone surrogate");
            return result;
        } else if (c > 0x10FFFF) {
            result.Error = BadBytes(name, encoding, start, "beyond U+10FFFF");
            return result;
        }
        AppendUtf8(out, c);
    }
    result.Text = std::move(out);
    result.Encoding = encoding;
    return result;
}

std::string EncodeText(std::string &text, TTextEncoding encoding, std::string_view name)
{
    if (encoding == TTextEncoding::teBytes)
        return {};
    const std::size_t unit = IsUTF16(encoding) ? 2 : 4;
    const bool big = IsBigEndian(encoding);
    std::string out;
    out.reserve(text.size() * unit + unit);
    const auto write = [&](std::uint32_t value) {
        for (std::size_t i = 0; i < unit; ++i)
            out += static_cast<char>((value >> (8 * (big ? unit - 1 - i : i))) & 0xFF);
    };
    write(0xFEFF);
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t c = 0;
        const std::size_t length = NextUTF8(text, at, c);
        if (length == 0)
            return "Cannot save \"" + std::string(name) + "\" as " + std::string(EncodingName(encoding)) + ": byte "
                   + std::to_string(at) + " of its text is not UTF-8";
        at += length;
        if (unit == 2 && c >= 0x10000) {
            write(0xD800 + ((c - 0x10000) >> 10));
            write(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            write(c);
        }
    }
    text = std::move(out);
    return {};
}

TLoadedText LoadProjectFile(const std::string &path)
{
    TLoadedText result;
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) {
        result.Error = "Cannot open file \"" + path + "\": " + std::strerror(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.Error = "Cannot read \"" + path + "\": it is "
                       + (S_ISDIR(info.st_mode) ? "a folder" : "not a regular file (a named pipe, device or socket)");
        return result;
    }
    TFileText file = LoadTextFile(path);
    if (!file.Ok()) {
        result.Error = std::move(file.Error);
        return result;
    }
    return DecodeText(std::move(file.Text), path);
}

} // namespace vemora
