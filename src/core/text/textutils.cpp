/*
 * Gathers helpers for texts and files: ASCII case folding, trimming, copying by 1-based position,
 * splitting of CSS declarations, path parts and the reading and copying of whole files. Where a
 * string_view comes back it is a piece of the caller's text and must not outlive it. Failure is
 * told by the result, be it an empty text, position 0 or an error message. The one shared state is
 * the data folder, which SetDataFolder stores and DataPath puts in front of a relative path.
 */
#include "core/text/textutils.h"

#include "core/model/bigmemory.h"
#include "core/text/cssparser.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vemora {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// A 1-based position that may count from the end.
long FromEnd(long n, std::size_t length)
{
    // In a text of 6 characters -1 becomes 6, the last one, and -6 becomes 1. Zero stays zero, the
    // place in front of the text.
    return n < 0 ? n + static_cast<long>(length) + 1 : n;
}

// Characters from 1-based position first to last, clipped to the text.
std::string Range(std::string_view text, long first, long last)
{
    if (first < 1)
        first = 1;
    if (last > static_cast<long>(text.size()))
        last = static_cast<long>(text.size());
    // An empty text ends here too: last is 0 and first at least 1, so substr below is not given a
    // start past the end.
    if (last < first)
        return {};
    return std::string(text.substr(static_cast<std::size_t>(first - 1),
                                   static_cast<std::size_t>(last - first + 1)));
}

// Either empty or ending in "/": SetDataFolder sees to that, and DataPath relies on it.
std::string g_dataFolder;

} // namespace

TCharSet CharSetOf(std::string_view chars)
{
    TCharSet set;
    // Where char is signed, a byte from 0x80 up would turn into a huge index without the cast.
    for (char c : chars)
        set.set(static_cast<unsigned char>(c));
    return set;
}

std::string_view TrimLeft(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return text.substr(i);
}

std::string_view TrimRight(std::string_view text)
{
    std::size_t n = text.size();
    while (n > 0 && IsBlank(text[n - 1]))
        --n;
    return text.substr(0, n);
}

std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

// The branches take codes of up to 7, 11 and 16 bits and the rest; each byte after the first
// carries six bits. 0x20AC falls in the third and gives 0xE2, 0x82, 0xAC. The code is not checked,
// so keeping out surrogates and values past 0x10FFFF is up to the caller.
void AppendUtf8(std::string &out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string ToLowerAscii(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = LowerAscii(c);
    return out;
}

std::string ToUpperAscii(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = UpperAscii(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    // The sizes are compared first because the subtraction would wrap for a text shorter than the
    // suffix, and substr would throw.
    return text.size() >= suffix.size()
        && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// Copies what follows position n: in "abcdef" 2 gives "cdef", and -2, which is position 5, gives
// "f". An n at or past the end gives an empty text.
std::string CopyFrom(std::string_view text, long n)
{
    n = FromEnd(n, text.size());
    return Range(text, n + 1, static_cast<long>(text.size()));
}

// Both ends are left out: "abcdef" with 1 and 4 gives "bc". Counting back differs between them:
// from takes -1 as the last character, to takes 0, so 1 and 0 give "bcde".
std::string CopyBetween(std::string_view text, long from, long to)
{
    from = FromEnd(from, text.size());
    if (to <= 0)
        to += static_cast<long>(text.size());
    return Range(text, from + 1, to - 1);
}

// The first n characters are skipped and the search starts behind them: "a=b;c" with 2 and ";"
// gives "b". An empty result can mean that sub is missing, that it stands right there or that n is
// past the end.
std::string TextBefore(std::string_view text, long n, std::string_view sub)
{
    n = FromEnd(n, text.size());
    if (n < 0)
        n = 0;
    if (static_cast<std::size_t>(n) > text.size())
        return {};
    const std::size_t at = text.find(sub, static_cast<std::size_t>(n));
    if (at == std::string_view::npos)
        return {};
    return std::string(text.substr(static_cast<std::size_t>(n), at - static_cast<std::size_t>(n)));
}

std::string TextAfter(std::string_view text, std::string_view sub)
{
    const std::size_t at = text.find(sub);
    if (at == std::string_view::npos)
        return {};
    return std::string(text.substr(at + sub.size()));
}

// Positions are 1-based and 0 means not found: "a" in "banana" from 3 gives 4. A start of 0 finds
// nothing here, while PosOfAny moves it up to 1.
std::size_t PosFrom(std::string_view sub, std::string_view text, std::size_t start)
{
    if (sub.empty() || start < 1 || start > text.size())
        return 0;
    const std::size_t at = text.find(sub, start - 1);
    return at == std::string_view::npos ? 0 : at + 1;
}

std::size_t PosOfAny(const TCharSet &set, std::string_view text, std::size_t start)
{
    if (start < 1)
        start = 1;
    for (std::size_t i = start - 1; i < text.size(); ++i)
        if (set.test(static_cast<unsigned char>(text[i])))
            return i + 1;
    return 0;
}

TCharSet CharsOf(std::string_view text) { return CharSetOf(text); }

int CompareStrSign(std::string_view a, std::string_view b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareTextSign(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string CollapseBlanks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool inBlank = false;
    for (char c : text) {
        if (IsBlank(c)) {
            inBlank = true;
            continue;
        }
        // The space is written only once something follows the run, so a trailing run vanishes
        // while a leading one stays as one space: "  a \n b " gives " a b".
        if (inBlank)
            out += ' ';
        inBlank = false;
        out += c;
    }
    return out;
}

std::string Unquote(std::string_view text)
{
    // In a text of one character the front is also the back, so without the length test a lone
    // quote would pass for a pair and be lost.
    if (text.size() > 1 && text.front() == text.back()
        && (text.front() == '"' || text.front() == '\''))
        return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

std::string StripQuoteChar(char c, std::string_view text)
{
    if (text.size() > 1 && text.front() == c && text.back() == c)
        return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

std::string JoinNonEmpty(std::string_view a, std::string_view b, std::string_view separator)
{
    if (!a.empty() && !b.empty())
        return std::string(a) + std::string(separator) + std::string(b);
    return std::string(a.empty() ? b : a);
}

namespace {

// The first ":" outside strings, url( and escapes, read as the CSS scanner reads them: a
// colon inside "a:b" is part of the text, and splitting there would change what is
// written back around it.
std::size_t FirstColon(std::string_view text)
{
    // Bytes that may open a string, comment, escape or bracket; one table look a byte.
    static constexpr auto kOpens = [] {
        std::array<bool, 256> table{};
        for (unsigned char c : std::string_view("\"'\\/([{"))
            table[c] = true;
        return table;
    }();
    // Up to the first of them nothing is open, so a colon met before it is the one.
    std::size_t plain = 0;
    while (plain < text.size() && !kOpens[static_cast<unsigned char>(text[plain])]) {
        if (text[plain] == ':')
            return plain;
        ++plain;
    }
    if (plain == text.size())
        return std::string_view::npos;
    // Outside brackets too: a name is never bracketed, and a colon in "a[x:y]" is no
    // declaration's.
    TOpenText state;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ':' && !state.Escape && !state.Comment && !state.Quote && !state.RawUrl
            && state.Closers.empty())
            return i;
        i = StepOpenText(text, i, state);
    }
    return std::string_view::npos;
}

} // namespace

void SplitDeclarationView(std::string_view text, std::string_view &name, std::string_view &value)
{
    // A line end that closes a string or follows a backslash stays: without it the string
    // would take in what is written after it.
    const auto trim = [](std::string_view part) { return TrimRightKeepingLineEnd(TrimLeft(part)); };
    const std::size_t colon = FirstColon(text);
    if (colon != std::string_view::npos) {
        name = trim(text.substr(0, colon));
        if (!name.empty()) {
            value = trim(text.substr(colon + 1));
            return;
        }
    }
    // A colon at the very start leaves no name, so ":hover" is kept whole as the name with an
    // empty value, just like text without a colon. A lone ":" gives two empty views.
    name = text == ":" ? std::string_view() : trim(text);
    value = {};
}

TDeclarationParts SplitDeclaration(std::string_view text)
{
    std::string_view name;
    std::string_view value;
    SplitDeclarationView(text, name, value);
    return {std::string(name), std::string(value)};
}

std::string_view SplitImportantView(std::string_view value, bool &important)
{
    important = false;
    const std::string_view trimmed = TrimRightKeepingLineEnd(TrimLeft(value));
    // The last "important" decides, so 'content: "important" !important' is flagged too.
    constexpr std::string_view kWord = "important";
    if (!trimmed.ends_with(kWord))
        return trimmed;
    // In "red ! important" i starts at 6, steps back over the blank to 5 and finds the "!" at 4,
    // which leaves "red".
    std::size_t i = trimmed.size() - kWord.size();
    while (i > 0 && trimmed[i - 1] == ' ')
        --i;
    if (i > 0 && trimmed[i - 1] == '!') {
        // Inside a string, a comment or brackets left open (by the end of the text) the
        // word is part of them.
        const std::string_view before = trimmed.substr(0, i - 1);
        // So "a !important with its closing quote missing comes back whole, and important stays
        // false.
        if (MayLeaveOpen(before) && ScanOpenText(before).Open())
            return trimmed;
        important = true;
        return TrimRightKeepingLineEnd(TrimLeft(before));
    }
    return trimmed;
}

TImportantParts SplitImportant(std::string_view value)
{
    TImportantParts parts;
    parts.Value = std::string(SplitImportantView(value, parts.Important));
    return parts;
}

TFunctionParts SplitFunction(std::string_view text)
{
    TFunctionParts parts;
    // Taking the first "(" and the last ")" keeps inner brackets in the argument: "url(a(b).png)"
    // gives "url" and "a(b).png". Text behind the last ")" is dropped.
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return parts;
    parts.Name = std::string(Trim(text.substr(0, open)));
    parts.Argument = std::string(Trim(text.substr(open + 1, close - open - 1)));
    parts.Ok = true;
    return parts;
}

std::string UrlArgument(std::string_view text)
{
    const TFunctionParts parts = SplitFunction(text);
    if (!parts.Ok || !EqualsNoCase(parts.Name, "url"))
        return {};
    return StripQuoteChar('\'', StripQuoteChar('"', parts.Argument));
}

std::string MakeComment(std::string_view text)
{
    std::string out(Trim(text));
    if (out.starts_with("<!--")) {
        if (out.find("-->") == std::string::npos)
            out += "-->";
        return out;
    }
    if (!out.starts_with("/*"))
        out.insert(0, "/*");
    if (out.find("*/", 2) == std::string::npos)
        out += "*/";
    return out;
}

std::string FileNamePart(std::string_view path)
{
    // Colons and backslashes part folders too, so "C:\css\a.css" gives "a.css". A path that ends
    // in a separator gives an empty name.
    const std::size_t at = path.find_last_of("/:\\");
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string ExtensionPart(std::string_view path)
{
    const std::size_t at = path.rfind('.');
    return at == std::string_view::npos ? std::string() : std::string(path.substr(at + 1));
}

std::string GroupThousands(std::uint64_t value)
{
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For 1234567 the spaces fall where 6 and 3 digits are left, giving "1 234 567". The test
        // of i keeps a space from leading "123".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ' ';
        out += digits[i];
    }
    return out;
}

bool IsColorProperty(std::string_view name)
{
    const std::string_view t = Trim(name);
    return EndsWithNoCase(t, "color");
}

bool IsFontProperty(std::string_view name)
{
    const std::string_view t = Trim(name);
    return EqualsNoCase(t, "font") || EqualsNoCase(t, "font-family");
}

bool IsImageValue(std::string_view name, std::string_view value)
{
    return EqualsNoCase(Trim(name), "background-image") || StartsWithNoCase(Trim(value), "url");
}

bool IsImageFile(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    // A name ending in a dot has to stop here, as its bare "." would be found in the list below.
    if (dot == std::string_view::npos || dot + 1 == path.size())
        return false;
    const std::string extension = ToLowerAscii(path.substr(dot));
    return std::string_view(".bmp.gif.jpg.jpeg.png.ico").find(extension) != std::string_view::npos;
}

void SetDataFolder(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    g_dataFolder = std::move(folder);
}

const std::string &DataFolder() { return g_dataFolder; }

std::string DataPath(std::string_view relative) { return g_dataFolder + std::string(relative); }

TFileText LoadTextFile(const std::string &path)
{
    TFileText result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.Error = "Cannot open file \"" + path + "\": " + std::strerror(errno);
        return result;
    }
    // Zeroed, so that st_size is 0 and the reserve is skipped when fstat gives nothing.
    struct stat info{};
    // Opening a folder for reading succeeds, so it is told apart here, before the first read would
    // fail.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        result.Error = "Cannot read file \"" + path + "\": it is a folder";
        return result;
    }
    // The string's pages are marked for huge pages before they are first touched: a big
    // sheet is read with a few page faults instead of thousands.
    if (info.st_size > 0) {
        result.Text.reserve(static_cast<std::size_t>(info.st_size));
        AdviseHugePages(result.Text.data(), result.Text.capacity());
    }
    char buffer[1 << 16];
    // The size from fstat serves only to reserve: a file may grow meanwhile, and some special
    // files report 0. What counts is read returning 0 at the end.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.Error = "Cannot read file \"" + path + "\": " + std::strerror(errno);
            // The part read so far is dropped, so an error does not come with half a text.
            result.Text.clear();
            break;
        }
        result.Text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return result;
}

std::string CopyFileNoOverwrite(const std::string &source, const std::string &target)
{
    const TFileText text = LoadTextFile(source);
    if (!text.Ok())
        return text.Error;
    // O_EXCL tests and creates in one step, so a target that exists, even one made a moment ago,
    // is an error and stays untouched. The umask narrows 0666; the source's permissions are not
    // carried over.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return "Cannot create file \"" + target + "\": " + std::strerror(errno);
    std::size_t done = 0;
    while (done < text.Text.size()) {
        const ssize_t n = ::write(fd, text.Text.data() + done, text.Text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Put together before close, which may change errno.
            const std::string error = "Cannot write file \"" + target + "\": " + std::strerror(errno);
            ::close(fd);
            return error;
        }
        // One write may take fewer bytes than asked for, so the loop goes on behind what was
        // taken.
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts as well.
    if (::close(fd) != 0)
        return "Cannot write file \"" + target + "\": " + std::strerror(errno);
    return {};
}

} // namespace vemora
