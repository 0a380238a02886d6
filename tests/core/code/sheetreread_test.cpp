#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../text/csstesting.h"
#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/code/codeview.h"
#include "core/code/sheetreread.h"
#include "core/text/csswriter.h"
#include "core/values/shorthandsplitter.h"

namespace vemora {
namespace {

// Everything a reading leaves in the items: kinds, names, values, flags, spans, and whether
// each still borrows from the sheet's own source.
std::string FullDump(TCSSNode *file)
{
    std::string out = testing::Dump(file);
    TProjectTree::Walk(file, [&](TCSSNode *node) {
        const TCSSData &d = node->Data;
        out += std::to_string(d.Kind) + ' ' + std::to_string(d.SourceFlags) + ' ' + std::to_string(d.Embedded) + ' '
               + std::to_string(d.Grouped) + ' ' + std::to_string(d.Span.Start) + ' ' + std::to_string(d.Span.Own)
               + ' ' + std::to_string(d.Span.Head) + ' ' + std::to_string(d.Span.Tail) + ' '
               + std::to_string(d.Span.End) + (d.Source == file->Data.Source ? " own" : " other")
               + (node->ContentLoaded() ? " loaded\n" : "\n");
        return true;
    });
    return out;
}

// A sheet read again a slice at a time, with slices down to one byte: the items must be
// those of one reading of the whole new text, every edge of a slice wherever it falls.
TEST(SheetReRead, GivesWhatReadingTheWholeTextGives)
{
    const std::string corpus = LoadTextFile(std::string(VEMORA_CORPUS) + "/normalize-8.0.1.css").Text;
    ASSERT_GT(corpus.size(), 1000u);
    const std::size_t brace = corpus.find('}') + 1;
    const std::string texts[] = {
        corpus,
        corpus.substr(0, brace) + "/*" + corpus.substr(brace),  // a comment opened near the top
        corpus.substr(0, brace) + "a {" + corpus.substr(brace), // a block that never closes
        corpus.substr(0, brace) + "a { b: \"c" + corpus.substr(brace), // a string left open
        corpus.substr(0, brace) + "}}" + corpus.substr(brace), // stray braces
        "\xEF\xBB\xBF" "a { b: c }\n@media print { d { e: f } }\n  ",
        "\xEF\xBB\xBF",
        "",
        "  /* only a comment */  ",
        "b: c; d: e",              // declarations outside any rule
        "@media x { a { b: c } /* open",
        "@import url(x.css);\na{b:c}",
    };
    TShorthandSplitter shorthands;
    for (const std::string &text : texts) {
        TProjectTree whole;
        const std::string expected = FullDump(testing::ReadSheet(whole, text));
        for (const std::size_t slice : {std::size_t{1}, std::size_t{7}, std::size_t{300}, std::size_t{1} << 20}) {
            SCOPED_TRACE(text.substr(0, 40) + " in slices of " + std::to_string(slice));
            TProjectTree tree;
            TCSSNode *file = testing::ReadSheet(tree, "x { y: z }");
            ASSERT_TRUE(TSheetReRead::Fits(file));
            TSheetReRead reading(tree, file, text, &shorthands, slice);
            std::size_t steps = 0;
            while (!reading.Step())
                ++steps;
            EXPECT_EQ(testing::Dump(file), "1 x\n  0 y: z\n") << "the sheet changed before Apply";
            ASSERT_TRUE(reading.Apply());
            EXPECT_EQ(FullDump(file), expected);
            EXPECT_TRUE(StyleSheetText(file, TWriterOptions()) == text);
            EXPECT_TRUE(text.empty() || ItemsInStepWith(file, text));
            if (slice == 1 && text.size() > 1000) {
                EXPECT_GT(steps, 10u) << "read in one go";
            }
        }
    }
}

// Dropped before Apply, or with its sheet gone, a reading leaves the tree as it was; a
// sheet with an imported sheet read below it is not read this way.
TEST(SheetReRead, DroppedOrOrphanedChangesNothing)
{
    TShorthandSplitter shorthands;
    TProjectTree tree;
    TCSSNode *file = testing::ReadSheet(tree, "a { b: c }");
    const std::string before = FullDump(file);
    {
        TSheetReRead reading(tree, file, "x { y: z }", &shorthands, 4);
        reading.Step();
    }
    EXPECT_EQ(FullDump(file), before);
    {
        TSheetReRead reading(tree, file, "x { y: z }", &shorthands, 4);
        reading.Step();
        tree.Delete(file);
        EXPECT_EQ(reading.File(), nullptr);
        EXPECT_FALSE(reading.Apply());
    }
    EXPECT_EQ(tree.Root()->ChildCount(), 0u);

    TCSSNode *sheet = testing::ReadSheet(tree, "@import url(x.css);");
    ASSERT_GT(sheet->ChildCount(), 0u);
    TCSSNode *import = sheet->Child(0);
    EXPECT_TRUE(TSheetReRead::Fits(sheet));
    TCSSReader(tree).ReadFile(import, "i { j: k }");
    EXPECT_FALSE(TSheetReRead::Fits(sheet));
    EXPECT_FALSE(TSheetReRead::Fits(import));
}

// Two edits taken as one give the last text from the first wherever they fall: apart,
// overlapping, one inside the other, at the two ends.
TEST(CombineEdits, TurnTheFirstTextIntoTheLast)
{
    struct TCase { const char *First; std::size_t At1; std::size_t Removed1; const char *Inserted1;
                   std::size_t At2; std::size_t Removed2; const char *Inserted2; };
    const TCase cases[] = {
        {"a { b: c }", 2, 0, "/*", 9, 1, ""},      // apart, the second after
        {"a { b: c }", 6, 2, "red", 0, 1, "p"},     // apart, the second before
        {"a { b: c }", 2, 0, "/*", 3, 1, ""},      // the second takes back half of the first
        {"a { b: c }", 2, 0, "/*", 2, 2, ""},      // the second takes back all of it
        {"a { b: c }", 4, 4, "xyz", 2, 6, "q"},    // the second covers the first
        {"a { b: c }", 0, 10, "", 0, 0, "z"},      // everything went, then a byte came
        {"", 0, 0, "abc", 3, 0, "d"},              // typed at the end, twice
    };
    for (const TCase &c : cases) {
        const std::string first = c.First;
        std::string between = first;
        between.replace(c.At1, c.Removed1, c.Inserted1);
        std::string last = between;
        last.replace(c.At2, c.Removed2, c.Inserted2);
        SCOPED_TRACE(first + " -> " + between + " -> " + last);
        const TTextEdit edit = CombineEdits({c.At1, c.At1 + c.Removed1, c.At1 + std::strlen(c.Inserted1)},
                                            {c.At2, c.At2 + c.Removed2, c.At2 + std::strlen(c.Inserted2)},
                                            between.size());
        ASSERT_LE(edit.Start, edit.OldEnd);
        ASSERT_LE(edit.OldEnd, first.size());
        ASSERT_LE(edit.NewEnd, last.size());
        std::string made = first;
        made.replace(edit.Start, edit.OldEnd - edit.Start, last.substr(edit.Start, edit.NewEnd - edit.Start));
        EXPECT_EQ(made, last);
        EXPECT_EQ(first.size() - edit.OldEnd, last.size() - edit.NewEnd);
    }
}

} // namespace
} // namespace vemora
