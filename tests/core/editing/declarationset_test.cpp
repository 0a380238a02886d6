/*
 * Checks that setting a value while a sheet streams through gives the same text as reading the
 * sheet into a tree, setting the value there and saving it. SetWhole supplies the expected text,
 * and SetStreamed runs the stream with a chosen piece size. TSetResult tells whether rules were
 * met and whether the stream left the job to the whole sheet. In that last case its output isn't
 * compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/editing/declarationset.h"
#include "core/text/csswriter.h"
#include "core/values/shorthandsplitter.h"

using namespace vemora;
namespace fs = std::filesystem;

namespace {

// One change to make. The value may carry its priority, as in "red !important".
struct TSet
{
    std::string Selector;
    std::string Property;
    std::string Value;
};

// What saving writes after setting the value in the sheet read whole, as the editor does.
std::string SetWhole(const std::string &text, const TSet &set)
{
    TProjectTree tree;
    TCSSData data;
    data.Kind = nkCSSFile;
    TCSSNode *file = tree.AddChild(nullptr, std::move(data));
    TShorthandSplitter shorthands;
    TCSSReader(tree, &shorthands).ReadFile(file, text);
    SetRuleValues(tree, file, set.Selector, set.Property, set.Value, true);
    // Default options write untouched items as they were read, so only the change can differ from
    // the input.
    return StyleSheetText(file, TWriterOptions());
}

std::string SetStreamed(std::string_view text, const TSet &set, std::size_t pieceSize, TSetResult &result)
{
    TShorthandSplitter shorthands;
    std::size_t at = 0;
    std::string out;
    const std::string error = SetRuleValuesStream(
        [&](std::string &buffer, bool &end) {
            // Reads hand over five bytes at most, whatever the piece size, so names, strings and
            // line ends get cut between reads. A text of 12 bytes arrives as 5, 5 and 2; the
            // fourth read adds nothing and reports the end.
            const std::size_t n = std::min<std::size_t>(5, text.size() - at);
            buffer.append(text.substr(at, n));
            at += n;
            end = n == 0;
            return std::string();
        },
        &shorthands, set.Selector, set.Property, set.Value,
        [&](std::string_view piece) {
            // An empty string means no error, here and in the reader above.
            out.append(piece);
            return std::string();
        },
        result, pieceSize);
    EXPECT_EQ(error, "");
    return out;
}

} // namespace

// Set a piece at a time, a sheet is what setting it whole saves, or is left to be set whole
// when that needs the items around a change (which a piece may not hold).
TEST(SetRuleValuesStream, AsTheWholeSheetSavesIt)
{
    struct Row
    {
        const char *Sheet;
        TSet Set;
        bool Streams; // set piece by piece, not left to the whole sheet
    };
    // The rows marked false need a look around the change: a priority to weigh, a shorthand to
    // rewrite, or a declaration the rule doesn't have yet. The others cover a byte order mark, an
    // unended comment, a missing brace, stray braces, and a brace inside a string, which must not
    // close the rule.
    const Row rows[] = {
        {"a{color:blue}\nb{color:green}\na{ color : navy }", {"a", "color", "red"}, true},
        {"\xEF\xBB\xBF@charset \"utf-8\";\r\na{color:blue}\r\n", {"a", "color", "red"}, true},
        {"@media x{a{color:blue;margin:0}}a{color:x}/* end", {"a", "margin", "1px"}, true},
        {"a{color:blue !important;color:green}", {"a", "color", "red"}, true},
        {"a{color:blue}b{color:x !important}", {"a", "color", "red !important"}, false},
        {"a{margin:1px 2px}", {"a", "margin", "3px"}, false},
        {"a{color:blue}b{x:y}", {"a", "width", "1px"}, false},
        {"b{x:y}", {"a", "width", "1px"}, true},
        {"a{color:blue", {"a", "color", "red"}, true},
        {"a{color:blue}}}a{color:\"x;y}\"} ", {"a", "color", "red"}, true},
    };
    for (const Row &row : rows) {
        const std::string text(row.Sheet);
        const std::string whole = SetWhole(text, row.Set);
        // Tries every piece size from one byte to one more than the text, so a boundary falls at
        // every place and the last turn takes the sheet in one piece.
        for (std::size_t piece = 1; piece <= text.size() + 1; ++piece) {
            SCOPED_TRACE(::testing::Message() << '"' << text << "\" piece " << piece);
            TSetResult result;
            const std::string streamed = SetStreamed(text, row.Set, piece, result);
            // The opposite isn't demanded: a row marked false may still stream when a piece is
            // large enough to hold what it needs.
            if (row.Streams && result.Rules > 0) {
                EXPECT_FALSE(result.WholeSheet);
            }
            if (!result.WholeSheet && result.Rules > 0) {
                EXPECT_EQ(streamed, whole);
            }
        }
    }
}

TEST(SetRuleValuesStream, CorpusSheets)
{
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(VEMORA_CORPUS))
        if (entry.path().extension() == ".css")
            files.push_back(entry.path());
    // An empty folder would let the test pass without having compared anything.
    ASSERT_FALSE(files.empty()) << "no corpus at " << VEMORA_CORPUS;
    const TSet sets[] = {{".btn", "color", "red"},
                         {"a", "color", "blue"},
                         {"body", "margin", "0 auto"},
                         {".fa-solid", "font-weight", "700"},
                         {":root", "--bs-blue", "#00f"}};
    for (const fs::path &path : files) {
        const TFileText input = LoadTextFile(path.string());
        ASSERT_TRUE(input.Ok()) << input.Error;
        for (const TSet &set : sets) {
            SCOPED_TRACE(path.filename().string() + " " + set.Selector + " " + set.Property);
            TSetResult result;
            const std::string streamed = SetStreamed(input.Text, set, 4000, result);
            // A sheet without the selector, or one left to the whole sheet, passes without a
            // comparison, so the same changes can be tried on every file.
            if (!result.WholeSheet && result.Rules > 0) {
                // Compared as a plain truth value, so a failure doesn't print two whole style
                // sheets.
                EXPECT_TRUE(streamed == SetWhole(input.Text, set));
            }
        }
    }
}
