// vemora-css: the style-sheet core on the command line. "format" reads style sheets and
// writes them in the editor's layout; "set" changes one value and writes the file as the
// editor's Save does, every other byte as it was; "tree" prints the items the editor would
// show. HTML, XHTML, XML and SVG documents (known by their file names) give their linked
// sheets and style items.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/editing/declarationset.h"
#include "core/files/projectfiles.h"
#include "core/files/safewrite.h"
#include "core/files/textencoding.h"
#include "core/model/projecttree.h"
#include "core/text/cssreader.h"
#include "core/text/csswriter.h"
#include "core/text/declarationtext.h"
#include "core/text/markupdocument.h"
#include "core/text/sheetstream.h"
#include "core/text/typedtext.h"
#include "core/values/shorthandsplitter.h"
#include "cli/lint.h"

using namespace vemora;

namespace {

constexpr const char *kUsage =
    "usage: vemora-css format [--compact] [--indent N] [--uppercase-selectors]\n"
    "                         [--uppercase-properties] [-o OUT | --in-place] FILE...\n"
    "       vemora-css set FILE SELECTOR PROPERTY VALUE [--add] [-o OUT | --in-place]\n"
    "       vemora-css tree FILE\n"
    "       vemora-css lint [--json] FILE...\n"
    "A FILE or OUT of \"-\" is standard input or output. Files named .html, .htm, .xhtml,\n"
    "... are read as HTML documents, .xml and .svg as XML documents, all others as CSS.\n"
    "A file with a UTF-16 or UTF-32 byte order mark, or a style sheet whose @charset names\n"
    "a single-byte encoding, is written back in its own encoding; the bytes of any other\n"
    "file are kept as they are.\n"
    "set --add: a style sheet without a rule SELECTOR gets one at its end, written as the\n"
    "sheet's own rules are.\n";

int Fail(const std::string &message)
{
    std::cerr << "vemora-css: " << message << '\n';
    return 1;
}

// What a write met and dealt with (an old .temp removed) goes to standard error.
void Note(const std::string &notice)
{
    if (!notice.empty())
        std::cerr << "vemora-css: note: " << notice << '\n';
}

// Saves path with its .bak, as the editor's Save does.
std::string SaveInPlace(const std::string &path, std::string_view text)
{
    std::string notice;
    std::string error = WriteFileWithBackup(path, text, RealFileSystem(), &notice);
    Note(notice);
    return error;
}

// A file to be written in place is read only when it is a regular file: a named pipe would
// keep the read waiting for a writer.
std::string RefuseSpecialFile(const std::string &path)
{
    struct stat info{};
    if (path == "-" || ::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return {};
    return "Cannot save \"" + path + "\": it is "
           + (S_ISDIR(info.st_mode) ? "a folder" : "not a regular file (a named pipe, device or socket)");
}

// Reads a file (or standard input) and decodes it by its byte order mark. Named pipes are
// read as they come: "format <(...)" is an ordinary use.
TLoadedText ReadInput(const std::string &path)
{
    TFileText input;
    if (path != "-") {
        input = LoadTextFile(path);
    } else {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(0, buffer, sizeof buffer);
            if (n == 0)
                break;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                input.Error = "Cannot read standard input: " + std::string(std::strerror(errno));
                break;
            }
            input.Text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    if (!input.Ok()) {
        TLoadedText failed;
        failed.Error = std::move(input.Error);
        return failed;
    }
    return DecodeText(std::move(input.Text), path == "-" ? std::string("standard input") : path);
}

// A file (or standard input) read a piece at a time, for a sheet formatted as it is read.
class TInputPieces
{
public:
    explicit TInputPieces(const std::string &path) : m_path(path)
    {
        if (path == "-") {
            m_fd = 0;
            return;
        }
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) {
            m_error = "Cannot open file \"" + path + "\": " + std::strerror(errno);
            return;
        }
        struct stat info{};
        if (::fstat(m_fd, &info) == 0 && S_ISDIR(info.st_mode))
            m_error = "Cannot read file \"" + path + "\": it is a folder";
    }
    ~TInputPieces()
    {
        if (m_fd > 0)
            ::close(m_fd);
    }
    TInputPieces(const TInputPieces &) = delete;
    TInputPieces &operator=(const TInputPieces &) = delete;

    const std::string &Error() const { return m_error; }

    // Reads the first bytes, where what decides the encoding stands; Read hands them first.
    std::string ReadHead()
    {
        std::string error;
        while (!m_end && m_head.size() < (1u << 16) && error.empty())
            error = ReadMore(m_head, m_end);
        return error;
    }
    const std::string &Head() const { return m_head; }

    // Appends up to size bytes to buffer; end once the input has no more.
    std::string Read(std::string &buffer, bool &end, std::size_t size = 1u << 18)
    {
        if (!m_headGiven) {
            m_headGiven = true;
            buffer.append(m_head);
            m_head = std::string();
            end = m_end;
            if (!buffer.empty() || end)
                return {};
        }
        return ReadMore(buffer, end, size);
    }

private:
    std::string ReadMore(std::string &buffer, bool &end, std::size_t size = 1u << 18)
    {
        const std::size_t old = buffer.size();
        buffer.resize(old + size);
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer.data() + old, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                buffer.resize(old);
                return (m_path == "-" ? std::string("Cannot read standard input: ")
                                      : "Cannot read file \"" + m_path + "\": ")
                       + std::strerror(errno);
            }
            buffer.resize(old + static_cast<std::size_t>(n));
            end = n == 0;
            return {};
        }
    }

    std::string m_path;
    int m_fd = -1;
    std::string m_error;
    std::string m_head;
    bool m_end = false;
    bool m_headGiven = false;
};

// Writes all of text to fd; name (empty for standard output) goes into the error.
std::string WriteAll(int fd, std::string_view text, const std::string &name = {})
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return (name.empty() ? std::string("Cannot write standard output: ") : "Cannot write \"" + name + "\": ")
                   + std::strerror(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

std::string WriteStandardOutput(std::string_view text)
{
    std::cout.flush();
    return WriteAll(1, text);
}

// OUT is written through OUT.temp, so a full disk leaves the old OUT whole. A named pipe or
// a device (/dev/null) cannot be replaced and is written straight into.
std::string WriteOutput(const std::string &path, std::string_view text)
{
    if (path == "-")
        return WriteStandardOutput(text);
    struct stat info{};
    if (::stat(path.c_str(), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)))
        return WriteWholeFile(path, text);
    std::string notice;
    std::string error = WriteFileWithoutBackup(path, text, RealFileSystem(), &notice);
    Note(notice);
    return error;
}

// The same for a text made piece by piece.
std::string WriteOutput(const std::string &path, const std::function<std::string(const TPut &)> &produce)
{
    struct stat info{};
    const bool special = path != "-" && ::stat(path.c_str(), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode));
    if (path != "-" && !special) {
        std::string notice;
        std::string error = WriteFileWithoutBackup(path, produce, &notice);
        Note(notice);
        return error;
    }
    if (special) {
        // Written straight into, a piece at a time, as standard output is.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return "Cannot open \"" + path + "\" for writing: " + std::strerror(errno);
        std::string error = produce([&](std::string_view piece) { return WriteAll(fd, piece, path); });
        ::close(fd);
        return error;
    }
    return produce([](std::string_view piece) { return WriteStandardOutput(piece); });
}

// A whole number, nothing before or after it.
bool ParseNumber(const std::string &text, int &value)
{
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty();
}

// Reads text into a new style sheet item of its own tree.
// The text goes into the tree as the items' source, without a copy.
TCSSNode *ReadSheet(TProjectTree &tree, const std::string &path, std::string &&text)
{
    TCSSData data;
    data.Kind = nkCSSFile;
    data.Name = path;
    const std::string_view lineBreak = DetectLineBreak(text);
    if (!lineBreak.empty())
        data.LineBreak = lineBreak == "\r\n" ? TLineBreak::lbCRLF : TLineBreak::lbLF;
    TCSSNode *file = tree.AddChild(nullptr, std::move(data));
    TShorthandSplitter shorthands;
    TCSSReader reader(tree, &shorthands);
    reader.ReadSource(file, TSourceRef::Make(std::move(text)));
    return file;
}

bool IsDocumentPath(const std::string &path) { return InSet(DocumentKinds, ClassifyPath(path)); }

// Reads a markup document into a new document item of its own tree, its linked sheets as
// items below it, as the editor does (without their content).
TCSSNode *NewDocument(TProjectTree &tree, const std::string &path)
{
    TCSSData data;
    data.Kind = ClassifyPath(path);
    data.Name = path;
    return tree.AddChild(nullptr, std::move(data));
}

TCSSNode *ReadDocument(TProjectTree &tree, TProjectFiles &files, const std::string &path, std::string_view text,
                       std::string &problems)
{
    TCSSNode *document = NewDocument(tree, path);
    problems = files.ReadDocumentText(document, text, false);
    return document;
}

// "format" of a document as it is read, one style element at a time. Returns put's error.
std::string FormatDocument(const std::string &path, std::string_view text, const TWriterOptions &options,
                           const TPut &put)
{
    TProjectTree tree;
    IProjectHost host;
    TProjectFiles files(tree, host);
    std::string problems;
    std::string error = files.FormatDocument(NewDocument(tree, path), text, options, put, problems);
    if (!problems.empty())
        std::cerr << "vemora-css: " << problems << '\n';
    return error;
}

const char *KindName(std::uint8_t kind, std::string_view name)
{
    switch (kind) {
    case nkProperty:
        return "property";
    case nkSelector:
        return "rule";
    case nkMedia:
        return "block";
    case nkCSSFile:
        return IsImportStatement(name) ? "import" : "css-file";
    case nkXMLFile:
        return "xml-file";
    case nkXHTMLFile:
        return "xhtml-file";
    case nkHTMLFile:
        return "html-file";
    case nkSVGFile:
        return "svg-file";
    case nkOtherFile:
        return "other-file";
    case nkDirectory:
        return "folder";
    case nkComment:
        return "comment";
    case nkAtRule:
        return "at-rule";
    default:
        return "unknown";
    }
}

// Items are indented two blanks a level down to this depth; deeper ones stay at its indent
// and show their level, so the output grows with the input and not with its square.
constexpr std::size_t kDeepestIndent = 32;

int Tree(const std::vector<std::string> &args)
{
    if (args.size() != 1)
        return Fail("tree takes one FILE\n" + std::string(kUsage));
    const TLoadedText input = ReadInput(args[0]);
    if (!input.Ok())
        return Fail(input.Error);
    TProjectTree tree;
    IProjectHost host;
    TProjectFiles files(tree, host);
    std::string problems;
    if (IsDocumentPath(args[0]))
        ReadDocument(tree, files, args[0], input.Text, problems);
    else
        ReadSheet(tree, args[0], std::string(input.Text));
    if (!problems.empty())
        std::cerr << "vemora-css: " << problems << '\n';
    std::string out;
    // The items from the top to the one visited: its level without a walk up the tree.
    std::vector<const TCSSNode *> path;
    const auto flush = [&out]() {
        std::string error = WriteStandardOutput(out);
        out.clear();
        return error;
    };
    std::string error;
    TProjectTree::Walk(tree.Root(), [&](TCSSNode *node) {
        if (!error.empty())
            return false;
        while (!path.empty() && path.back() != node->Parent())
            path.pop_back();
        path.push_back(node);
        const std::size_t level = path.size();
        const TCSSData &d = node->Data;
        out.append(2 * (std::min(level, kDeepestIndent) - 1), ' ');
        if (level > kDeepestIndent)
            out += "[" + std::to_string(level) + "] ";
        out += KindName(d.Kind, d.Name.View());
        out += ' ';
        out += d.Name.View();
        if (d.Kind == nkProperty) {
            out += ": ";
            out += d.Value.View();
            if (d.Important)
                out += " ! important";
        }
        out += '\n';
        if (out.size() >= (1u << 20))
            error = flush();
        return true;
    });
    if (error.empty())
        error = flush();
    return error.empty() ? 0 : Fail(error);
}

int Format(const std::vector<std::string> &args)
{
    TWriterOptions options;
    options.Format = true;
    std::string output;
    bool inPlace = false;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--compact") {
            options.Compact = true;
        } else if (a == "--indent") {
            if (i + 1 >= args.size())
                return Fail("--indent needs a number");
            if (!ParseNumber(args[++i], options.IndentWidth))
                return Fail("--indent needs a number, not \"" + args[i] + "\"");
            if (options.IndentWidth < 0 || options.IndentWidth > 64)
                return Fail("--indent must be between 0 and 64");
        } else if (a == "--uppercase-selectors") {
            options.UppercaseSelectors = true;
        } else if (a == "--uppercase-properties") {
            options.UppercaseProperties = true;
        } else if (a == "-o") {
            if (i + 1 >= args.size())
                return Fail("-o needs a file name");
            output = args[++i];
        } else if (a == "--in-place") {
            inPlace = true;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            return Fail("unknown option " + a + "\n" + kUsage);
        } else {
            files.push_back(a);
        }
    }
    if (files.empty())
        return Fail("format needs at least one FILE\n" + std::string(kUsage));
    if (inPlace && !output.empty())
        return Fail("-o and --in-place exclude each other");

    int status = 0;
    TShorthandSplitter shorthands;
    // The text of one file, whole, in the encoding it was read in; empty with status set
    // when it cannot be read.
    const auto wholeText = [&](const std::string &path, TLoadedText input) {
        std::string text;
        if (IsDocumentPath(path)) {
            TProjectTree tree;
            IProjectHost host;
            TProjectFiles files(tree, host);
            std::string problems;
            const TCSSNode *document = ReadDocument(tree, files, path, input.Text, problems);
            if (!problems.empty())
                std::cerr << "vemora-css: " << problems << '\n';
            text = InSet(KindSet({nkXMLFile, nkSVGFile}), document->Data.Kind)
                       ? XMLDocumentText(document, input.Text, options)
                       : HTMLDocumentText(document, options);
        } else {
            text = FormatSheetText(std::move(input.Text), options, &shorthands, path);
        }
        // Each file is written in the encoding it was read in.
        if (std::string error = EncodeText(text, input.Encoding, path); !error.empty()) {
            status = Fail(error);
            text.clear();
        }
        return text;
    };

    // A style sheet in bytes, formatted a piece at a time as it is read.
    const auto streamSheet = [&](TInputPieces &in, const std::string &path, const TPut &put) {
        const TReadMore read = [&in](std::string &buffer, bool &done) { return in.Read(buffer, done); };
        return FormatSheetStream(read, options, &shorthands, put, path);
    };

    if (inPlace) {
        for (const std::string &path : files) {
            if (std::string error = RefuseSpecialFile(path); !error.empty()) {
                status = Fail(error);
                continue;
            }
            // A sheet in bytes goes through once, as it is read, into the file's .temp.
            if (path != "-" && !IsDocumentPath(path)) {
                TInputPieces in(path);
                std::string error = in.Error().empty() ? in.ReadHead() : in.Error();
                if (!error.empty()) {
                    status = Fail(error);
                    continue;
                }
                if (const TLoadedText probe = DecodeText(in.Head(), path); probe.Ok() && probe.Encoding == TTextEncoding::teBytes) {
                    std::string notice;
                    error = WriteFileWithBackup(path, [&](const TPut &put) { return streamSheet(in, path, put); }, &notice);
                    Note(notice);
                    if (!error.empty())
                        status = Fail(error);
                    continue;
                }
            }
            TLoadedText input = ReadInput(path);
            if (!input.Ok()) {
                status = Fail(input.Error);
                continue;
            }
            const int before = status;
            const std::string text = wholeText(path, std::move(input));
            if (status != before)
                continue;
            if (path == "-") {
                if (std::string error = WriteStandardOutput(text); !error.empty())
                    status = Fail(error);
            } else if (std::string error = SaveInPlace(path, text); !error.empty()) {
                status = Fail(error);
            }
        }
        return status;
    }

    // Every file goes out as it is made: a style sheet a piece at a time, as it is read, so
    // that no sheet is ever held whole; a document one style element at a time; a file in
    // another encoding whole.
    const auto produce = [&](const TPut &put) -> std::string {
        for (const std::string &path : files) {
            TInputPieces in(path);
            if (!in.Error().empty()) {
                status = Fail(in.Error());
                continue;
            }
            if (std::string error = in.ReadHead(); !error.empty()) {
                status = Fail(error);
                continue;
            }
            const std::string name = path == "-" ? std::string("standard input") : path;
            const TLoadedText probe = DecodeText(in.Head(), name);
            if (!IsDocumentPath(path) && probe.Ok() && probe.Encoding == TTextEncoding::teBytes) {
                if (std::string error = streamSheet(in, path, put); !error.empty())
                    return error;
                continue;
            }
            const TReadMore read = [&in](std::string &buffer, bool &done) { return in.Read(buffer, done); };
            std::string all;
            std::string readError;
            for (bool end = false; !end && readError.empty();)
                readError = read(all, end);
            if (!readError.empty()) {
                status = Fail(readError);
                continue;
            }
            TLoadedText input = DecodeText(std::move(all), name);
            if (!input.Ok()) {
                status = Fail(input.Error);
                continue;
            }
            if (IsDocumentPath(path) && input.Encoding == TTextEncoding::teBytes) {
                if (std::string error = FormatDocument(path, input.Text, options, put); !error.empty())
                    return error;
                continue;
            }
            if (const std::string text = wholeText(path, std::move(input)); !text.empty())
                if (std::string error = put(text); !error.empty())
                    return error;
        }
        return {};
    };
    if (std::string error = WriteOutput(output.empty() ? "-" : output, produce); !error.empty())
        status = Fail(error);
    return status;
}

// A rule named selector at the end of file, holding the declaration; false when the
// selector is no selector alone (it would end the rule or add other items).
bool AddRule(TProjectTree &tree, TCSSNode *file, std::string_view selector, std::string_view property,
             std::string_view value)
{
    TCSSNode *scratch = tree.NewScratch(TCSSData{});
    scratch->Data.Kind = nkCSSFile;
    std::string probe(Trim(selector));
    probe += "{}";
    TCSSReader(tree).ReadFile(scratch, probe);
    const bool alone = scratch->ChildCount() == 1 && scratch->Child(0)->Data.Kind == nkSelector
                       && scratch->Child(0)->ChildCount() == 0 && !scratch->Child(0)->Data.Name.empty()
                       && !scratch->Child(0)->Data.HasFlag(sfOpenEnd);
    const std::string name = alone ? scratch->Child(0)->Data.Name.Str() : std::string();
    tree.DeleteScratch(scratch);
    if (!alone)
        return false;
    TCSSData rule;
    rule.Kind = nkSelector;
    rule.Name = name;
    TCSSNode *made = tree.AddChild(file, std::move(rule));
    bool important = false;
    TCSSData declaration;
    declaration.Kind = nkProperty;
    declaration.Name = Trim(property);
    declaration.Value = SplitImportantView(value, important);
    declaration.Important = important;
    tree.AddChild(made, std::move(declaration));
    return true;
}

int Set(const std::vector<std::string> &args)
{
    bool add = false;
    std::vector<std::string> plain;
    std::string output;
    bool inPlace = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "-o") {
            if (i + 1 >= args.size())
                return Fail("-o needs a file name");
            output = args[++i];
        } else if (a == "--in-place") {
            inPlace = true;
        } else if (a == "--add") {
            add = true;
        } else {
            plain.push_back(a);
        }
    }
    if (plain.size() != 4)
        return Fail("set takes FILE SELECTOR PROPERTY VALUE\n" + std::string(kUsage));
    if (inPlace && !output.empty())
        return Fail("-o and --in-place exclude each other");
    const std::string &path = plain[0];
    if (Trim(plain[2]).empty())
        return Fail("set needs a property name");
    if (std::string error = inPlace ? RefuseSpecialFile(path) : std::string(); !error.empty())
        return Fail(error);
    // What is typed here goes into the sheet as it stands: nothing may end its rule early.
    {
        bool important = false;
        const std::string_view value = SplitImportantView(plain[3], important);
        for (const std::string &problem :
             {TypedTextProblem(TTypedPart::tpSelector, plain[1]), TypedTextProblem(TTypedPart::tpProperty, plain[2]),
              TypedTextProblem(TTypedPart::tpValue, value, plain[2])})
            if (!problem.empty())
                return Fail(problem + " Nothing was written.");
    }
    // A sheet set in a file goes through once, a piece at a time, written as it is read.
    // A sheet where no rule has the property gets it in its first rule: that needs the
    // whole sheet, as do documents, standard input and --add.
    const bool toFile = inPlace || (!output.empty() && output != "-");
    struct stat info{};
    const bool special = !inPlace && toFile && ::stat(output.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
    if (toFile && !special && !add && path != "-" && !IsDocumentPath(path)) {
        TInputPieces in(path);
        if (!in.Error().empty())
            return Fail(in.Error());
        if (std::string error = in.ReadHead(); !error.empty())
            return Fail(error);
        const TLoadedText probe = DecodeText(in.Head(), path);
        if (!probe.Ok())
            return Fail(probe.Error);
        if (probe.Encoding == TTextEncoding::teBytes) {
            constexpr std::string_view kWholeSheet = "\x01whole sheet";
            TShorthandSplitter shorthands;
            TSetResult result;
            const TReadMore read = [&in](std::string &buffer, bool &done) { return in.Read(buffer, done); };
            const auto produce = [&](const TPut &put) -> std::string {
                std::string error = SetRuleValuesStream(read, &shorthands, plain[1], plain[2], plain[3], put, result);
                if (error.empty() && result.WholeSheet)
                    error = kWholeSheet;
                else if (error.empty() && result.Rules == 0)
                    error = "no rule \"" + plain[1] + "\" in " + path;
                return error;
            };
            std::string error;
            if (inPlace) {
                std::string notice;
                error = WriteFileWithBackup(path, produce, &notice);
                Note(notice);
            } else {
                error = WriteOutput(output, produce);
            }
            if (error != kWholeSheet)
                return error.empty() ? 0 : Fail(error);
        }
    }

    const TLoadedText input = ReadInput(path);
    if (!input.Ok())
        return Fail(input.Error);

    TProjectTree tree;
    TWriterOptions options;
    std::string text;
    TSetResult result;
    if (IsDocumentPath(path)) {
        IProjectHost host;
        TProjectFiles files(tree, host);
        std::string problems;
        TCSSNode *document = ReadDocument(tree, files, path, input.Text, problems);
        result = SetRuleValues(tree, document, plain[1], plain[2], plain[3], true);
        text = InSet(KindSet({nkXMLFile, nkSVGFile}), document->Data.Kind)
                   ? XMLDocumentText(document, input.Text, options)
                   : HTMLDocumentText(document, options);
    } else {
        TCSSNode *file = ReadSheet(tree, path, std::string(input.Text));
        result = SetRuleValues(tree, file, plain[1], plain[2], plain[3], true);
        if (result.Rules == 0 && add) {
            if (!AddRule(tree, file, plain[1], plain[2], plain[3]))
                return Fail("\"" + plain[1] + "\" is no selector");
            result.Rules = 1;
        }
        text = StyleSheetText(file, options);
    }
    if (result.Rules == 0)
        return Fail("no rule \"" + plain[1] + "\" in " + path);
    if (std::string error = EncodeText(text, input.Encoding, path); !error.empty())
        return Fail(error);
    if (inPlace && path != "-") {
        if (std::string error = SaveInPlace(path, text); !error.empty())
            return Fail(error);
        return 0;
    }
    if (std::string error = WriteOutput(output.empty() ? "-" : output, text); !error.empty())
        return Fail(error);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsage;
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "format")
        return Format(args);
    if (command == "tree")
        return Tree(args);
    if (command == "set")
        return Set(args);
    if (command == "lint")
        return Lint(args);
    return Fail("unknown command \"" + command + "\"\n" + kUsage);
}
