/*
 * Turns the bytes of a project file into UTF-8 text and back again. On loading, LoadProjectFile
 * turns away what is not a regular file and DecodeText picks the route: a byte order mark first,
 * then the test for wide text that lost its mark, then the "@charset" of a sheet, and otherwise
 * the bytes as they are. On saving, EncodeText goes the other way and needs the encoding that
 * DecodeText returned, so the caller has to keep it with the text. No state is kept between calls.
 * Errors travel as text, and an error in saving leaves the caller's text as it was.
 */
#include "core/files/textencoding.h"

#include <cerrno>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/model/projecttree.h"

namespace vemora {

namespace {

// Bytes shorter than the mark compare unequal, so callers need no length check first.
bool Starts(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

// Also the offset at which DecodeText starts to read.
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
    // Read without a check: callers must pass an at below text.size().
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    std::uint32_t min = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    // The lead byte gives the length, the top bits of the value and the smallest value that length
    // may hold. E2 82 AC has length 3 and starts with c = 2; the next bytes make it 0x82 and then
    // 0x20AC, which is above min 0x800.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, min = 0x10000;
    } else {
        // A continuation byte (0x80 to 0xBF) or a byte from 0xF8 up cannot start a character.
        return 0;
    }
    // Checked before the loop, which would otherwise read past a sequence cut off by the end of
    // the text.
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    // Only the finished value can show these faults: C0 80 gives 0, below min 0x80. c keeps a
    // leftover value on failure, so callers must go by the length.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

bool IsSingleByte(TTextEncoding encoding)
{
    return encoding == TTextEncoding::teWindows1252 || encoding == TTextEncoding::teISO885915;
}

// The characters of bytes 0x80 to 0x9F in windows-1252 as browsers read them: the five
// bytes the code page leaves out stand for the C1 controls of their own value, so every
// byte has a character and comes back from it.
constexpr std::uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes not treated specially here stand for the code point of their own value, as in Latin-1.
std::uint32_t SingleByteChar(TTextEncoding encoding, unsigned char byte)
{
    if (encoding == TTextEncoding::teWindows1252 && byte >= 0x80 && byte < 0xA0)
        return kWindows1252High[byte - 0x80];
    if (encoding == TTextEncoding::teISO885915) {
        switch (byte) {
        case 0xA4: return 0x20AC;
        case 0xA6: return 0x0160;
        case 0xA8: return 0x0161;
        case 0xB4: return 0x017D;
        case 0xB8: return 0x017E;
        case 0xBC: return 0x0152;
        case 0xBD: return 0x0153;
        case 0xBE: return 0x0178;
        default: break;
        }
    }
    return byte;
}

// The byte of c in a single-byte encoding, or -1 when it has none.
int SingleByteOf(TTextEncoding encoding, std::uint32_t c)
{
    if (c < 0x80)
        return static_cast<int>(c);
    // Tries the character's own value before the search. U+00A4 fails here in ISO-8859-15, where
    // byte 0xA4 means U+20AC, and ends at -1.
    if (c < 0x100 && SingleByteChar(encoding, static_cast<unsigned char>(c)) == c)
        return static_cast<int>(c);
    // Finds the characters that sit at another value: U+20AC comes out as 0x80 in windows-1252 and
    // as 0xA4 in ISO-8859-15.
    for (unsigned byte = 0x80; byte < 0x100; ++byte)
        if (SingleByteChar(encoding, static_cast<unsigned char>(byte)) == c)
            return static_cast<int>(byte);
    return -1;
}

bool IsHexDigit(std::uint32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsCSSBlank(std::uint32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Text of a sheet or a document without a mark whose every other byte (or three of four)
// is NUL: UTF-16 or UTF-32 that lost its mark. Read as bytes it would become a sheet of
// NULs that the first save would make permanent.
TTextEncoding UnmarkedWideText(std::string_view bytes)
{
    // Rounded down to whole groups of four, so that the four counters below cover the same number
    // of bytes each; a file of seven bytes gives a sample of four.
    const std::size_t sample = std::min<std::size_t>(bytes.size(), 4096) & ~std::size_t{3};
    if (sample < 4)
        return TTextEncoding::teBytes;
    // nuls[k] counts the NULs at offsets k, k + 4, k + 8 and so on. Plain ASCII text fills
    // counters 1 and 3 in UTF-16 LE, and 1, 2 and 3 in UTF-32 LE.
    std::size_t nuls[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < sample; ++i)
        if (bytes[i] == '\0')
            ++nuls[i % 4];
    const std::size_t quarter = sample / 4;
    // The tenth left open allows for some characters beyond U+00FF. In a full sample quarter is
    // 1024, so mostly needs 922 NULs and rarely allows 102. No count can be both, so the four
    // patterns below exclude each other and their order does not matter.
    const auto mostly = [quarter](std::size_t n) { return n * 10 >= quarter * 9; };
    const auto rarely = [quarter](std::size_t n) { return n * 10 <= quarter; };
    if (mostly(nuls[1]) && mostly(nuls[2]) && mostly(nuls[3]) && rarely(nuls[0]))
        return TTextEncoding::teUTF32LE;
    if (mostly(nuls[0]) && mostly(nuls[1]) && mostly(nuls[2]) && rarely(nuls[3]))
        return TTextEncoding::teUTF32BE;
    if (mostly(nuls[1]) && mostly(nuls[3]) && rarely(nuls[0]) && rarely(nuls[2]))
        return TTextEncoding::teUTF16LE;
    if (mostly(nuls[0]) && mostly(nuls[2]) && rarely(nuls[1]) && rarely(nuls[3]))
        return TTextEncoding::teUTF16BE;
    return TTextEncoding::teBytes;
}

// Here at is the offset in the file, counted from 0 with the mark included.
std::string BadBytes(std::string_view name, TTextEncoding encoding, std::size_t at, std::string_view why)
{
    return "Cannot read \"" + std::string(name) + "\": it is marked as " + std::string(EncodingName(encoding))
           + " text, but byte " + std::to_string(at) + " is not (" + std::string(why) + ")";
}

// Here at counts in the UTF-8 text in memory, not in the file that was to be written.
std::string NotUTF8(std::string_view name, TTextEncoding encoding, std::size_t at)
{
    return "Cannot save \"" + std::string(name) + "\" as " + std::string(EncodingName(encoding)) + ": byte "
           + std::to_string(at) + " of its text is not UTF-8";
}

// A character the encoding has no byte for becomes a CSS escape of its code point. When
// it was escaped already ("\\" before it, not itself escaped), the backslash there starts
// the new escape. A blank ends the escape when the next character could continue it.
std::string EncodeSingleByte(std::string &text, TTextEncoding encoding, std::string_view name)
{
    // Built apart from text, which is replaced only after the last character has passed.
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t c = 0;
        const std::size_t length = NextUTF8(text, at, c);
        if (length == 0)
            return NotUTF8(name, encoding, at);
        at += length;
        if (const int byte = SingleByteOf(encoding, c); byte >= 0) {
            out += static_cast<char>(byte);
            continue;
        }
        // An even run of backslashes at the end of out, or none, is made of finished pairs, so the
        // escape needs its own; an odd run leaves one open. A single backslash before U+263A
        // therefore gives "\263a" and not "\\263a", which would be an escaped backslash and plain
        // letters.
        std::size_t backslashes = 0;
        while (backslashes < out.size() && out[out.size() - 1 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            out += '\\';
        // The longest value, 10ffff, takes six digits and the closing NUL.
        char hex[8];
        const int n = std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(c));
        out.append(hex, static_cast<std::size_t>(n));
        std::uint32_t next = 0;
        // U+263A before "b" becomes "\263a b"; without the blank it would read as 263ab. A blank
        // of the text needs one before it too, or the escape would swallow it. Bytes that are not
        // UTF-8 are reported by the next round of the loop.
        if (at < text.size() && NextUTF8(text, at, next) != 0 && (IsHexDigit(next) || IsCSSBlank(next)))
            out += ' ';
    }
    text = std::move(out);
    return {};
}

} // namespace

TTextEncoding DetectEncoding(std::string_view bytes)
{
    using namespace std::string_view_literals;
    // The UTF-32 marks first: the little-endian one starts like the UTF-16 one.
    if (Starts(bytes, "\xFF\xFE\0\0"sv))
        return TTextEncoding::teUTF32LE;
    // The sv suffix keeps the NULs inside the literal. As a plain C string this mark would be
    // empty and match every file.
    if (Starts(bytes, "\0\0\xFE\xFF"sv))
        return TTextEncoding::teUTF32BE;
    if (Starts(bytes, "\xFF\xFE"sv))
        return TTextEncoding::teUTF16LE;
    if (Starts(bytes, "\xFE\xFF"sv))
        return TTextEncoding::teUTF16BE;
    return TTextEncoding::teBytes;
}

TTextEncoding CharsetEncoding(std::string_view bytes)
{
    // Only these exact bytes at the very start name the encoding, as browsers read it.
    constexpr std::string_view start = "@charset \"";
    if (!bytes.starts_with(start))
        return TTextEncoding::teBytes;
    // In '@charset "latin1";' the label starts at 10 and end is 16. The semicolon must follow the
    // quote at once, or the rule is not taken as naming an encoding.
    const std::size_t end = bytes.find('"', start.size());
    if (end == std::string_view::npos || end > 1024 || bytes.substr(end, 2) != "\";")
        return TTextEncoding::teBytes;
    const std::string_view label = Trim(bytes.substr(start.size(), end - start.size()));
    static constexpr std::string_view windows1252[] = {
        "ansi_x3.4-1968", "ascii",      "cp1252",   "cp819",      "csisolatin1",     "ibm819",
        "iso-8859-1",     "iso-ir-100", "iso8859-1", "iso88591",  "iso_8859-1",      "iso_8859-1:1987",
        "l1",             "latin1",     "us-ascii", "windows-1252", "x-cp1252"};
    static constexpr std::string_view iso885915[] = {"csisolatin9", "iso-8859-15", "iso8859-15",
                                                     "iso885915",   "iso_8859-15", "l9"};
    for (std::string_view name : windows1252)
        if (EqualsNoCase(label, name))
            return TTextEncoding::teWindows1252;
    for (std::string_view name : iso885915)
        if (EqualsNoCase(label, name))
            return TTextEncoding::teISO885915;
    // A "utf-8" label ends up here as well, so such a sheet keeps its bytes.
    return TTextEncoding::teBytes;
}

std::string_view EncodingName(TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::teUTF16LE: return "UTF-16 LE";
    case TTextEncoding::teUTF16BE: return "UTF-16 BE";
    case TTextEncoding::teUTF32LE: return "UTF-32 LE";
    case TTextEncoding::teUTF32BE: return "UTF-32 BE";
    case TTextEncoding::teWindows1252: return "windows-1252";
    case TTextEncoding::teISO885915: return "ISO-8859-15";
    default: return {};
    }
}

TLoadedText DecodeText(std::string bytes, std::string_view name)
{
    // Text and Encoding are set only when decoding has succeeded, so an error returns with empty
    // text and teBytes.
    TLoadedText result;
    const TTextEncoding encoding = DetectEncoding(bytes);
    if (encoding == TTextEncoding::teBytes) {
        if (const TTextEncoding wide = UnmarkedWideText(bytes); wide != TTextEncoding::teBytes) {
            result.Error = "Cannot read \"" + std::string(name) + "\": it looks like "
                           + std::string(EncodingName(wide))
                           + " text without a byte order mark (a NUL byte in every other place); save it"
                             " as UTF-8, or with its byte order mark, and open it again";
            return result;
        }
        // Markup documents are told by the extension in name, and a "@charset" at their start
        // stays mere text. Changing DocumentKinds or ClassifyPath therefore also changes which
        // files are decoded here.
        const TTextEncoding single
            = InSet(DocumentKinds, ClassifyPath(name)) ? TTextEncoding::teBytes : CharsetEncoding(bytes);
        if (single != TTextEncoding::teBytes) {
            std::string out;
            out.reserve(bytes.size() + bytes.size() / 8);
            // This loop has no error path, because each of the 256 byte values has a character in
            // both encodings.
            for (const char byte : bytes)
                AppendUtf8(out, SingleByteChar(single, static_cast<unsigned char>(byte)));
            result.Encoding = single;
            result.Text = std::move(out);
            return result;
        }
        result.Text = std::move(bytes);
        return result;
    }
    const std::size_t unit = IsUTF16(encoding) ? 2 : 4;
    const bool big = IsBigEndian(encoding);
    // Builds one unit by shifts, so the byte order of the machine plays no part. For 20 AC in
    // UTF-16 BE, 0x20 moves up 8 bits and 0xAC stays, giving 0x20AC. At least unit bytes must
    // remain at the offset.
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
    // Skipping the mark keeps U+FEFF out of the text; EncodeText writes it anew.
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
            // With fewer than two bytes left low becomes 0 and fails the range test, so a high
            // surrogate at the end of the file is reported as a lone one.
            const std::uint32_t low = bytes.size() - at >= 2 ? read(at) : 0;
            if (low < 0xDC00 || low > 0xDFFF) {
                result.Error = BadBytes(name, encoding, start, "a lone surrogate");
                return result;
            }
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            at += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Reached by a low surrogate without a high one before it in UTF-16, and by any
            // surrogate in UTF-32, which has no pairs.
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
    // Returns without looking at the text, so bytes that are not UTF-8 are no error here.
    if (encoding == TTextEncoding::teBytes)
        return {};
    if (IsSingleByte(encoding))
        return EncodeSingleByte(text, encoding, name);
    const std::size_t unit = IsUTF16(encoding) ? 2 : 4;
    const bool big = IsBigEndian(encoding);
    std::string out;
    // An upper bound: one byte of UTF-8 gives at most one unit, and the added unit is the mark.
    out.reserve(text.size() * unit + unit);
    const auto write = [&](std::uint32_t value) {
        for (std::size_t i = 0; i < unit; ++i)
            out += static_cast<char>((value >> (8 * (big ? unit - 1 - i : i))) & 0xFF);
    };
    // Going through write gives the mark the byte order of the encoding, FF FE or FE FF in UTF-16.
    // An empty text is saved as the mark alone.
    write(0xFEFF);
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t c = 0;
        const std::size_t length = NextUTF8(text, at, c);
        if (length == 0)
            return NotUTF8(name, encoding, at);
        at += length;
        if (unit == 2 && c >= 0x10000) {
            // The reverse of the sum in DecodeText: U+1F600 less 0x10000 is 0xF600, whose upper
            // bits 0x3D give D83D and whose lower ten, 0x200, give DE00.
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
    // stat follows symbolic links, so a link is judged by what it points to.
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
