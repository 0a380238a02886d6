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

struct TDeclarationParts
{
    std::string Name;
    std::string Value;
};
TDeclarationParts SplitDeclaration(std::string_view text);
// The same without copies; the views point into text.
void SplitDeclarationView(std::string_view text, std::string_view &name, std::string_view &value);

struct TImportantParts
{
    std::string Value;
    bool Important = false;
};
TImportantParts SplitImportant(std::string_view value);
// The same without copies: the value before "! important", a view into value.
std::string_view SplitImportantView(std::string_view value, bool &important);

struct TFunctionParts
{
    std::string Name;
    std::string Argument;
    bool Ok = false;
};
TFunctionParts SplitFunction(std::string_view text);
std::string UrlArgument(std::string_view text);
std::string MakeComment(std::string_view text);
std::string FileNamePart(std::string_view path);
std::string ExtensionPart(std::string_view path);
std::string GroupThousands(std::uint64_t value);
bool IsColorProperty(std::string_view name);
bool IsFontProperty(std::string_view name);
bool IsImageValue(std::string_view name, std::string_view value);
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
