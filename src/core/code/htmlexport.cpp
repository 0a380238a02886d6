/*
 * Turns text with one style number per byte into a complete HTML page. CodeToHTML first marks
 * which styles occur, writes a CSS rule for each marked style, then goes through the text again
 * and wraps runs of equal style in spans of the matching class. The helpers escape the text and
 * build the colour and font values.
 */
#include "core/code/htmlexport.h"

#include <cstdio>
#include <vector>

namespace vemora {

namespace {

std::string Hex(TColor color)
{
    // Room for "#", six hex digits and the closing null. With red in the lowest byte, 0x0000FF
    // gives "#ff0000".
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", RedOf(color), GreenOf(color), BlueOf(color));
    return buffer;
}

void AppendEscaped(std::string &out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c; break;
        }
    }
}

std::string FontFamily(std::string_view name)
{
    // Leaves out characters that could end the quoted name or the style element early.
    std::string family;
    for (const char c : name)
        if (c != '\'' && c != '"' && c != '<' && c != '>' && c != '\\' && c != ';')
            family += c;
    return family.empty() ? "monospace" : "'" + family + "', monospace";
}

} // namespace

std::string CodeToHTML(std::string_view text, std::span<const std::uint8_t> styles, std::span<const TExportStyle> look,
                       std::string_view fontName, int fontPoints)
{
    std::vector<bool> used(look.size(), false);
    for (std::size_t i = 0; i < text.size() && i < styles.size(); ++i)
        if (styles[i] < look.size())
            used[styles[i]] = true;

    std::string out;
    out.reserve(text.size() * 2 + 1024);
    out += "<!DOCTYPE html>\n<html>\n<head>\n<title>Untitled</title>\n<style type=\"text/css\">\n";
    out += "pre { font-family: " + FontFamily(fontName)
         + "; font-size: " + std::to_string(fontPoints > 0 ? fontPoints : 10) + "pt; }\n";
    for (std::size_t s = 0; s < look.size(); ++s) {
        if (!used[s])
            continue;
        out += ".s" + std::to_string(s) + " { color: " + Hex(look[s].Color) + ";";
        if (look[s].Bold)
            out += " font-weight: bold;";
        if (look[s].Italic)
            out += " font-style: italic;";
        out += " }\n";
    }
    // The text must follow without a line end, which pre would show.
    out += "</style>\n</head>\n<body>\n<pre><code>";
    std::size_t i = 0;
    while (i < text.size()) {
        // Bytes beyond the end of styles count as style 0.
        const std::uint8_t style = i < styles.size() ? styles[i] : 0;
        std::size_t end = i + 1;
        while (end < text.size() && (end < styles.size() ? styles[end] : 0) == style)
            ++end;
        const std::string_view run = text.substr(i, end - i);
        // "a<b" with styles 1, 1, 2 makes the runs "a<" and "b". A number that look does not hold
        // gets no span.
        if (style < look.size()) {
            out += "<span class=\"s" + std::to_string(style) + "\">";
            AppendEscaped(out, run);
            out += "</span>";
        } else {
            AppendEscaped(out, run);
        }
        i = end;
    }
    out += "</code></pre>\n</body>\n</html>\n";
    return out;
}

} // namespace vemora
