#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vemora {

// Small string functions that the reader, the writer and the commands share. Texts are
// byte strings; positions are 1-based, and where a position may count from the end, a
// negative n stands for n + length + 1.

using TCharSet = std::bitset<256>;

TCharSet CharSetOf(std::string_view chars);

// A blank is white space as CSS sees it. Other control bytes, NUL among them, are content:
// trimming them away would lose bytes of the user's file.
constexpr bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// A byte of a CSS name: an ASCII letter or digit, "-", "_", or any byte of a non-ASCII
// character.
constexpr bool IsIdentChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || static_cast<unsigned char>(c) >= 0x80;
}

// The value of a hexadecimal digit, -1 for any other byte.
constexpr int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A flag as the settings keep it: "TRUE", "YES" and "Y" are true, "FALSE", "NO" and "N"
// false (any case, blanks around ignored); nothing for any other text.
std::optional<bool> FlagText(std::string_view text);

std::string_view Trim(std::string_view text);
std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);
std::string ToLowerAscii(std::string_view text);
// Appends the UTF-8 bytes of a code point (at most U+10FFFF; the caller keeps out what is
// no character).
void AppendUtf8(std::string &out, std::uint32_t code);
std::string ToUpperAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);

std::string CopyFrom(std::string_view text, long n);
std::string CopyBetween(std::string_view text, long from, long to);
std::string TextBefore(std::string_view text, long n, std::string_view sub);
std::string TextAfter(std::string_view text, std::string_view sub);
std::size_t PosFrom(std::string_view sub, std::string_view text, std::size_t start);
std::size_t PosOfAny(const TCharSet &set, std::string_view text, std::size_t start);
TCharSet CharsOf(std::string_view text);
int CompareStrSign(std::string_view a, std::string_view b);
int CompareTextSign(std::string_view a, std::string_view b);
std::string CollapseBlanks(std::string_view text);
std::string Unquote(std::string_view text);
std::string StripQuoteChar(char c, std::string_view text);
std::string JoinNonEmpty(std::string_view a, std::string_view b, std::string_view separator);

std::string GroupThousands(std::uint64_t value);

} // namespace vemora
