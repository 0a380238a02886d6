/*
 * Trims, compares, searches and cuts byte strings without looking at the locale. Case is folded
 * for ASCII letters alone, so the bytes of UTF-8 characters pass through unchanged. The cutting
 * functions turn a position counted from the end into one from the start with FromEnd, and Range
 * then clips what is out of bounds, so odd positions give a shorter or empty text instead of an
 * exception. The trimming functions return views into their argument, which must outlive them.
 */
#include "core/base/textutils.h"

#include <array>

namespace vemora {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// A 1-based position that may count from the end.
long FromEnd(long n, std::size_t length)
{
    // For a length of 5, -1 becomes 5 and -5 becomes 1. Zero stays 0, and anything below -6 stays
    // negative, which callers must allow for.
    return n < 0 ? n + static_cast<long>(length) + 1 : n;
}

// Characters from 1-based position first to last, clipped to the text.
std::string Range(std::string_view text, long first, long last)
{
    if (first < 1)
        first = 1;
    if (last > static_cast<long>(text.size()))
        last = static_cast<long>(text.size());
    // Also covers an empty text, where last has been clipped to 0 while first is at least 1.
    if (last < first)
        return {};
    return std::string(text.substr(static_cast<std::size_t>(first - 1),
                                   static_cast<std::size_t>(last - first + 1)));
}

} // namespace

TCharSet CharSetOf(std::string_view chars)
{
    TCharSet set;
    // The cast keeps bytes from 0x80 up in the range 128 to 255; as a signed char they would be
    // negative and no valid index.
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

std::optional<bool> FlagText(std::string_view text)
{
    const std::string_view t = Trim(text);
    if (EqualsNoCase(t, "TRUE") || EqualsNoCase(t, "YES") || EqualsNoCase(t, "Y"))
        return true;
    if (EqualsNoCase(t, "FALSE") || EqualsNoCase(t, "NO") || EqualsNoCase(t, "N"))
        return false;
    return std::nullopt;
}

void AppendUtf8(std::string &out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // U+20AC lands here and becomes E2 82 AC: its top 4 bits, then two groups of 6 bits.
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
    // The size is checked first because the subtraction would otherwise wrap around and substr
    // would throw.
    return text.size() >= suffix.size()
        && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// Copying starts after position n: for "abcde", 2 gives "cde", 0 the whole text and -2, which is
// position 4, gives "e".
std::string CopyFrom(std::string_view text, long n)
{
    n = FromEnd(n, text.size());
    return Range(text, n + 1, static_cast<long>(text.size()));
}

// Both ends are left out. For "abcdef" with from 1 and to 0, to becomes 6 and positions 2 to 5 are
// copied: "bcde".
std::string CopyBetween(std::string_view text, long from, long to)
{
    from = FromEnd(from, text.size());
    if (to <= 0)
        to += static_cast<long>(text.size());
    return Range(text, from + 1, to - 1);
}

// Skips the first n characters and returns what stands between there and the next sub: "a=b;c"
// with 2 and ";" gives "b". The result is empty both when sub is missing and when it follows at
// once.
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

std::size_t PosFrom(std::string_view sub, std::string_view text, std::size_t start)
{
    // 0 means not found, and an empty sub counts as that too. Refusing a start of 0 also keeps
    // start - 1 from wrapping around.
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
        // Compared as unsigned, so non-ASCII bytes sort after ASCII ones whether or not char is
        // signed.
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
        // The space is written once the next other character arrives, so a run at the end leaves
        // nothing while one at the start leaves a single space: "  a \t b " becomes " a b".
        if (inBlank)
            out += ' ';
        inBlank = false;
        out += c;
    }
    return out;
}

std::string Unquote(std::string_view text)
{
    // The size check keeps a lone quote from counting as both its opening and closing one. One
    // pair is removed, and escapes inside stay as they are.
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

std::string GroupThousands(std::uint64_t value)
{
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in where the digits left are a multiple of three: 1234567 has 6 left at i =
        // 1 and 3 at i = 4, giving "1 234 567". Testing i > 0 keeps 123 from starting with a
        // space.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ' ';
        out += digits[i];
    }
    return out;
}

} // namespace vemora
