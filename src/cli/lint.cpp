/*
 * Checks the files named on the command line and prints the problems as text lines or one JSON
 * array. The arguments are parsed first, then the grammar data is loaded once for a single
 * checker, and each file is decoded, read into a tree of its own and checked. Problems carry byte
 * offsets, so they are sorted by their start and turned into lines and columns in a forward walk
 * over the same text. A file that cannot be read or decoded is reported and skipped, and the
 * others are still checked. Complaints go to standard error, which keeps them out of the JSON.
 */
#include "cli/lint.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <string_view>
#include <unistd.h>

#include "core/base/paths.h"
#include "core/files/projectfiles.h"
#include "core/text/htmldocument.h"
#include "core/text/markupdocument.h"
#include "core/text/xmldocument.h"
#include "core/files/textencoding.h"
#include "core/model/projecttree.h"
#include "core/text/cssreader.h"
#include "core/values/csschecker.h"

namespace vemora {

namespace {

namespace fs = std::filesystem;

// The data folder beside the program, in the build tree or installed.
std::string FindDataFolder()
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    // Without a readable link to the program, the folder is looked for in the current directory.
    if (error)
        return "data";
    for (const char *candidate : {"data", "../data", "../share/vemora"}) {
        const fs::path folder = program.parent_path() / candidate;
        // A candidate counts only if it holds a Grammar folder. For a program in /usr/bin the
        // third one is /usr/share/vemora. The error argument makes a missing folder a plain false
        // instead of an exception.
        if (fs::is_directory(folder / "Grammar", error))
            return folder.string();
    }
    return (program.parent_path() / "data").string();
}

// Turns byte offsets, asked in increasing order, into lines and columns (both from 1; a
// column counts characters, not the bytes of UTF-8) in one walk over the text, so that no
// index of the lines is kept beside a big sheet.
class TLineWalk
{
public:
    explicit TLineWalk(std::string_view text) : m_text(text) {}

    // Line and Column belong to Offset, so the three must be changed together. A new TPlace is the
    // start of the text.
    struct TPlace
    {
        std::uint32_t Offset = 0;
        std::size_t Line = 1;
        std::size_t Column = 1;
    };
    // The place of offset, walking on from where; where moves only forward.
    TPlace From(TPlace where, std::uint32_t offset) const
    {
        // An offset past the end gives the place at the end of the text. One before where leaves
        // where unchanged, as the loop does not run.
        offset = std::min<std::uint32_t>(offset, static_cast<std::uint32_t>(m_text.size()));
        for (; where.Offset < offset; ++where.Offset) {
            const char c = m_text[where.Offset];
            if (c == '\n') {
                ++where.Line;
                where.Column = 1;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                ++where.Column;
            }
        }
        return where;
    }

private:
    std::string_view m_text;
};

// Quotes text for JSON. Bytes from 0x80 up pass through unchanged, so UTF-8 stays UTF-8.
std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

TFileText ReadStandardInput()
{
    TFileText input;
    input.Text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return input;
}

} // namespace

int Lint(const std::vector<std::string> &args)
{
    bool json = false;
    std::vector<std::string> files;
    // The options are gone through before a file is opened, so --json may also follow the file
    // names. A lone "-" is a file, standard input.
    for (const std::string &arg : args) {
        if (arg == "--json")
            json = true;
        else if (arg.size() > 1 && arg[0] == '-')
            return std::cerr << "vemora-css: unknown option " << arg << '\n', 2;
        else
            files.push_back(arg);
    }
    if (files.empty()) {
        std::cerr << "vemora-css: lint needs at least one FILE\n";
        return 2;
    }
    std::string error;
    const std::shared_ptr<const TGrammarData> grammar = LoadGrammarData(FindDataFolder(), error);
    if (!grammar) {
        std::cerr << "vemora-css: " << error << '\n';
        return 2;
    }
    const TCSSChecker checker(grammar);
    int status = 0;
    bool firstJson = true;
    std::string out = json ? "[" : "";
    for (const std::string &path : files) {
        TFileText bytes = path == "-" ? ReadStandardInput() : LoadTextFile(path);
        if (!bytes.Ok()) {
            std::cerr << "vemora-css: " << bytes.Error << '\n';
            status = 2;
            continue;
        }
        TLoadedText input = DecodeText(std::move(bytes.Text), path == "-" ? std::string_view("standard input") : path);
        if (!input.Ok()) {
            std::cerr << "vemora-css: " << input.Error << '\n';
            status = 2;
            continue;
        }
        // Each declaration stays as written (no shorthand split): problems point at the text.
        TProjectTree tree;
        TCSSData data;
        data.Kind = ClassifyPath(path);
        // A path that is not classed as a document is read as a style sheet, whatever its ending.
        if (!InSet(DocumentKinds, data.Kind))
            data.Kind = nkCSSFile;
        data.Name = path;
        TCSSNode *file = tree.AddChild(nullptr, std::move(data));
        // A sheet's text goes into the tree without a copy; lines are counted in it there.
        std::string_view text = input.Text;
        if (file->Data.Kind == nkCSSFile) {
            // The move takes the text out of input, so the view must be set again from source.
            const TSourceRef source = TSourceRef::Make(std::move(input.Text));
            text = source->View();
            TCSSReader reader(tree);
            reader.ReadSource(file, source);
        } else {
            const TMarkupHooks hooks; // no linked sheets, no shorthand split
            const bool xml = InSet(KindSet({nkXMLFile, nkSVGFile}), file->Data.Kind);
            for (const std::string &problem : xml ? ReadXMLDocument(tree, file, input.Text, hooks)
                                                  : ReadHTMLDocument(tree, file, input.Text, hooks))
                std::cerr << "vemora-css: " << path << ": " << problem << '\n';
        }
        std::vector<TProblem> problems;
        checker.CheckTree(*file, problems);
        // The walk below moves only forward and needs rising starts. Problems with the same start
        // keep the checker's order.
        std::stable_sort(problems.begin(), problems.end(),
                         [](const TProblem &a, const TProblem &b) { return a.Begin < b.Begin; });
        const TLineWalk walk(text);
        TLineWalk::TPlace at;
        for (const TProblem &problem : problems) {
            // Only the start is carried on to the next problem, since that one may begin before
            // this one ends.
            at = walk.From(at, problem.Begin);
            const TLineWalk::TPlace to = walk.From(at, problem.End);
            const std::size_t line = at.Line, column = at.Column, endLine = to.Line, endColumn = to.Column;
            if (json) {
                // The flag spans all files and outlives the clearing of out, so a comma stands
                // between any two records, also across a file or a flush.
                out += firstJson ? "\n" : ",\n";
                firstJson = false;
                out += "{\"file\":" + JsonString(path) + ",\"line\":" + std::to_string(line) + ",\"column\":"
                       + std::to_string(column) + ",\"endLine\":" + std::to_string(endLine) + ",\"endColumn\":"
                       + std::to_string(endColumn) + ",\"severity\":" + JsonString(SeverityText(problem.Severity))
                       + ",\"rule\":" + JsonString(problem.Rule) + ",\"message\":" + JsonString(problem.Message) + "}";
            } else {
                out += path + ":" + std::to_string(line) + ":" + std::to_string(column) + ": "
                       + std::string(SeverityText(problem.Severity)) + ": " + problem.Message + " [" + problem.Rule
                       + "]\n";
            }
            // Written out in portions of about 64 KB, so that many problems do not pile up in
            // memory.
            if (out.size() > (1u << 16)) {
                std::cout << out;
                out.clear();
            }
        }
        // Problems raise only a 0, so a 2 from an earlier unreadable file stays.
        if (!problems.empty() && status == 0)
            status = 1;
    }
    if (json)
        out += firstJson ? "]\n" : "\n]\n";
    std::cout << out << std::flush;
    return status;
}

} // namespace vemora
