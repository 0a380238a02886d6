/*
 * Works out whether a desktop entry is the editor's own, and writes and reads the entry's program
 * line as plain text, without touching files or the desktop. An Exec value carries two layers:
 * DesktopExecArgument quotes the argument, then EscapeEntryValue escapes the result as a string
 * value. DesktopExecProgram undoes them in reverse, so a change to one side needs its counterpart
 * on the other.
 */
#include "core/settings/association.h"

#include <vector>

#include "core/base/paths.h"
#include "core/base/textutils.h"

namespace vemora {

namespace {

// The escapes of a desktop entry's string values: a backslash is written twice, and
// line ends and tabs as "\n", "\r" and "\t".
std::string EscapeEntryValue(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Besides the escapes written above, "\s" is read as a blank. An unknown escape gives its second
// character, and a lone backslash at the end stays.
std::string UnescapeEntryValue(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    return out;
}

// The views point into text, which must outlive them. A final line end adds no empty line, and a
// "\r" stays on its line.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

std::string RegisteredProgramName(std::string_view desktopEntry)
{
    const std::string trimmed(Trim(desktopEntry));
    const std::string name = FileNamePart(trimmed);
    // Without a "." find gives npos and the whole name is kept.
    return ToUpperAscii(name.substr(0, name.find('.')));
}

bool IsDefaultEditor(std::string_view desktopEntry) { return EqualsNoCase(RegisteredProgramName(desktopEntry), "Vemora"); }

std::string DesktopExecArgument(std::string_view argument)
{
    std::string out;
    // An empty argument has to be written as "" or it would vanish from the command line.
    bool quote = argument.empty();
    for (const char c : argument) {
        if (std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos)
            quote = true;
        // These four are also in the list above, so a backslash is only added where quotes will
        // surround it: "/opt/$x" becomes "/opt/\$x" in quotes.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%'; // "%%" is a percent sign, not a field code
        out += c;
    }
    return quote ? "\"" + out + "\"" : out;
}

std::string UserDesktopEntry(std::string_view shipped, std::string_view executablePath, std::string_view iconPath)
{
    std::string out;
    for (std::string_view line : Lines(shipped)) {
        // The key is compared whole, so "Icon[de]" and "#Exec" lines are copied as they are.
        const std::string_view key = Trim(line.substr(0, line.find('=')));
        // " %f", the field code for the opened file, is added after the escaping; inside the
        // argument its "%" would be doubled. TryExec below holds a bare path, not a command line,
        // so it gets no quotes.
        if (line.find('=') != std::string_view::npos && key == "Exec")
            out += "Exec=" + EscapeEntryValue(DesktopExecArgument(executablePath)) + " %f";
        else if (line.find('=') != std::string_view::npos && key == "TryExec")
            out += "TryExec=" + EscapeEntryValue(executablePath);
        else if (line.find('=') != std::string_view::npos && key == "Icon" && !iconPath.empty())
            out += "Icon=" + EscapeEntryValue(iconPath);
        else
            out += line;
        // The last line gets a line end even if the shipped text had none.
        out += '\n';
    }
    return out;
}

std::string DesktopExecProgram(std::string_view entryText)
{
    for (std::string_view line : Lines(entryText)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || Trim(line.substr(0, equals)) != "Exec")
            continue;
        // The string escapes come off first; only then do the quotes and backslashes of the
        // argument itself show.
        const std::string value = UnescapeEntryValue(Trim(line.substr(equals + 1)));
        std::string program;
        if (!value.empty() && value.front() == '"') {
            for (std::size_t i = 1; i < value.size() && value[i] != '"'; ++i) {
                if (value[i] == '\\' && i + 1 < value.size())
                    ++i;
                program += value[i];
            }
        } else {
            // Without a blank, the whole value is the program.
            program = value.substr(0, value.find_first_of(" \t"));
        }
        std::string unpercent;
        for (std::size_t i = 0; i < program.size(); ++i) {
            unpercent += program[i];
            // A "%%" pair gives one "%", so "50%%" reads as "50%"; a single "%" stays.
            if (program[i] == '%' && i + 1 < program.size() && program[i + 1] == '%')
                ++i;
        }
        return unpercent;
    }
    // No Exec line at all gives an empty name, the same as an empty Exec value.
    return {};
}

} // namespace vemora
