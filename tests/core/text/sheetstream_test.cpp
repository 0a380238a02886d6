#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/text/sheetstream.h"
#include "core/values/shorthandsplitter.h"

using namespace vemora;
namespace fs = std::filesystem;

namespace {

// The text streamed from pieces of pieceSize bytes, the input handed over chunk bytes at a time.
std::string Streamed(std::string_view text, const TWriterOptions &options, std::size_t pieceSize, std::size_t chunk)
{
    TShorthandSplitter shorthands;
    std::size_t at = 0;
    const TReadMore read = [&](std::string &buffer, bool &end) {
        const std::size_t n = std::min(chunk, text.size() - at);
        buffer.append(text.substr(at, n));
        at += n;
        end = n == 0;
        return std::string();
    };
    std::string out;
    const std::string error = FormatSheetStream(
        read, options, &shorthands,
        [&](std::string_view piece) {
            out.append(piece);
            return std::string();
        },
        "sheet.css", pieceSize);
    EXPECT_EQ(error, "");
    return out;
}

std::string Whole(std::string_view text, const TWriterOptions &options)
{
    TShorthandSplitter shorthands;
    return FormatSheetText(std::string(text), options, &shorthands, "sheet.css");
}

std::vector<TWriterOptions> EveryLayout()
{
    std::vector<TWriterOptions> layouts(4);
    layouts[1].Compact = true;
    layouts[2].IndentWidth = 4;
    layouts[2].UppercaseSelectors = true;
    layouts[3].Compact = true;
    layouts[3].IndentWidth = 0;
    layouts[3].UppercaseProperties = true;
    for (TWriterOptions &options : layouts)
        options.Format = true;
    return layouts;
}

} // namespace

// Whatever the whole sheet decides (its mark, its line break, the blanks trimmed at its two
// ends) and whatever an item cut at a piece's end could turn into (a string, a comment, a
// block left open) comes out as the sheet read whole writes it, for every size of piece.
TEST(SheetStream, SmallSheetsInEveryPieceSize)
{
    const char *const sheets[] = {
        "",
        "   \n\t ",
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBF@charset \"utf-8\";\r\n.a{color:red}\r\n",
        "a{color:red}\r\nb{margin:0 1px}\r\n",
        "/* one */ a{x:1} /* two */\n\n/* three */ b{y:2}/* four",
        "@media print{@supports (display:grid){a{b:c}}@media (x){d{e:f}}}g{h:i}",
        "color: red; margin: 0;\na{b:c}\nfont: 12px serif",
        "a{b:c}}}\nd{e:f}",
        "a{b:c} @media x { d { e: f; g: \"never ends",
        "a{b:c}\n@media x{d{e:f}",
        "a/* cut */b{c:d}\ne /* out */ {f:g}",
        "<!-- a{b:c} -->\nd{e:f}<!--",
        "a{b:url(x;y)} c{d:'semi;colon}'} e{f:\"a\\\n b\"}",
        "@import url(a.css) screen;\n@namespace svg url(x);\na{--v:{b;c};d:e}",
        "@font-feature-values Font{@styleset{Nice-Style:12}}a{COLOR:Red}",
        "x {\n  a: b;\n  & c { d: e }\n  @media y { f: g }\n}\n",
        "a{b:c}\n\xEF\xBB\xBF" "d{e:f}",
        "\xEF\xBB\xBF" "a{b:c}",
        "\xEF\xBB\xBF\xEF\xBB\xBF a{b:c}",
        "@unknown x{a{b:c}} @other y{d:e} @z;",
        "a{b:c} /* endless comment with {braces} and \"quotes",
        "a{b:c}\nd\\",
        "a{b:c};;;\n@charset \"x\"; e{f:g}",
    };
    for (const char *sheet : sheets) {
        const std::string_view text(sheet);
        for (const TWriterOptions &options : EveryLayout()) {
            const std::string whole = Whole(text, options);
            for (std::size_t piece = 1; piece <= text.size() + 1; ++piece) {
                SCOPED_TRACE(::testing::Message() << '"' << text << "\" piece " << piece << " compact "
                                                  << options.Compact);
                ASSERT_EQ(Streamed(text, options, piece, 3), whole);
            }
        }
    }
}

// Real sheets cut into pieces of a few hundred bytes: every top-level item crosses a
// piece's end somewhere, in every layout.
TEST(SheetStream, CorpusSheetsAsTheWholeTreeWritesThem)
{
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(VEMORA_CORPUS))
        if (entry.path().extension() == ".css")
            files.push_back(entry.path());
    ASSERT_FALSE(files.empty()) << "no corpus at " << VEMORA_CORPUS;
    std::sort(files.begin(), files.end());
    for (const fs::path &path : files) {
        const TFileText input = LoadTextFile(path.string());
        ASSERT_TRUE(input.Ok()) << input.Error;
        for (const TWriterOptions &options : EveryLayout()) {
            SCOPED_TRACE(path.filename().string() + (options.Compact ? " compact" : " normal"));
            const std::string whole = Whole(input.Text, options);
            ASSERT_FALSE(whole.empty());
            EXPECT_TRUE(Streamed(input.Text, options, 301, 4096) == whole);
            EXPECT_TRUE(Streamed(input.Text, options, 1u << 16, 1u << 16) == whole);
        }
    }
}

// A failing read or write ends the sheet with its error, whether it meets the first piece
// or one read ahead in the second thread; a failed read is the last one.
TEST(SheetStream, FirstErrorEndsTheSheet)
{
    std::string sheet;
    for (int i = 0; i < 20000; ++i)
        sheet += "a" + std::to_string(i) + "{b:c}\n";
    struct TCase
    {
        int FailingRead; // the call of read that fails (0: none)
        int FailingPut;  // the call of put that fails (0: none)
    };
    for (const TCase c : {TCase{2, 0}, TCase{9, 0}, TCase{0, 1}}) {
        SCOPED_TRACE(::testing::Message() << "read " << c.FailingRead << " put " << c.FailingPut);
        TShorthandSplitter shorthands;
        TWriterOptions options;
        options.Format = true;
        std::size_t at = 0;
        int reads = 0;
        int puts = 0;
        const TReadMore read = [&](std::string &buffer, bool &end) {
            if (++reads == c.FailingRead)
                return std::string("read failed");
            const std::size_t n = std::min<std::size_t>(16384, sheet.size() - at);
            buffer.append(sheet, at, n);
            at += n;
            end = n == 0;
            return std::string();
        };
        const std::string error = FormatSheetStream(
            read, options, &shorthands,
            [&](std::string_view) { return ++puts == c.FailingPut ? std::string("put failed") : std::string(); },
            "sheet.css", 64u << 10);
        EXPECT_EQ(error, c.FailingRead ? "read failed" : "put failed");
        if (c.FailingRead) {
            EXPECT_EQ(reads, c.FailingRead);
        }
    }
}
