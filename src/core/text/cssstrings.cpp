/*
 * Converts CSS string text both ways, copying bytes as they are except at escapes. Decoding
 * gathers hexadecimal digits into one code point and writes it as UTF-8, while encoding works on
 * single bytes, so multi-byte characters pass through whole.
 */
#include "core/text/cssstrings.h"

#include "core/base/textutils.h"

namespace vemora {

namespace {

void AppendCodePoint(std::string &out, unsigned long code)
{
    // NUL, surrogates and what lies beyond Unicode read as the replacement character.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    AppendUtf8(out, static_cast<std::uint32_t>(code));
}

} // namespace

std::string UnescapeCSS(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as text.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        ++i;
        if (HexDigitValue(text[i]) < 0) {
            if (text[i] != '\n')
                out += text[i];
            continue;
        }
        unsigned long code = 0;
        // At most six digits count; the loop stops one past the last. For "\41 B" it stops on the
        // blank, which the outer step then skips, giving "AB".
        for (int digits = 0; i < text.size() && digits < 6 && HexDigitValue(text[i]) >= 0; ++i, ++digits)
            code = code * 16 + static_cast<unsigned long>(HexDigitValue(text[i]));
        // The blank that ends an escape belongs to it.
        if (i == text.size() || !IsBlank(text[i]))
            --i;
        AppendCodePoint(out, code);
    }
    return out;
}

std::string QuoteCSS(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += '\\';
            if (byte >= 16)
                out += kHex[byte >> 4];
            out += kHex[byte & 15];
            // The blank ends the escape: without it, a line feed before "b" would become "\ab", a
            // different character.
            out += ' ';
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

} // namespace vemora
