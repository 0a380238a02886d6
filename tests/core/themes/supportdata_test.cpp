/*
 * Checks the parsing of the tab-separated browser support table and the lookups made on it. Two
 * tests parse the small sample below, the third the file from the data folder. A lookup by
 * property and value gives an entry or null, and the text functions turn an entry into the lines
 * the user reads. Rows with a null or empty expectation state that nothing may be found.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/themes/supportdata.h"

namespace vemora {
namespace {

// Covers the forms of line a parser meets: a comment, CRLF and LF endings, an empty line, a line
// with too few fields, and a last line without a line end. display.grid stands before display, so
// finding display must not depend on the order of the keys.
const char *const kSample = "# comment\r\n"
               "accent-color\tlimited\t-\t93\t93\t92\t15.4\tChrome Android\r\n"
               "display.grid\thigh\t2020\t57\t16\t52\t10.1\t-\n"
               "display\thigh\t2015\t1\t12\t1\t1\t-\n"
               "broken\tline\n"
               "\n"
               "accent-color.currentColor\tlow\t2024\t93\t-\t92\tpreview\t-\n"
               "-moz-orient\t-\t-\t-\t-\t6\t-\t-";

TEST(TSupportData, ReadsLinesAndFindsKeys)
{
    TSupportData data;
    data.Parse(kSample);
    struct Row
    {
        const char *Property;
        const char *Value;
        const char *Baseline; // null: no entry
        const char *Versions;
    };
    const Row rows[] = {
        {"display", "", "Baseline: widely available since 2015", "Chrome 1, Edge 12, Firefox 1, Safari 1"},
        {"DISPLAY", "grid", "Baseline: widely available since 2020", "Chrome 57, Edge 16, Firefox 52, Safari 10.1"},
        {"display", "GRID", "Baseline: widely available since 2020", "Chrome 57, Edge 16, Firefox 52, Safari 10.1"},
        {"accent-color", "", "Limited availability (not in Chrome Android)", "Chrome 93, Edge 93, Firefox 92, Safari 15.4"},
        {"accent-color", "currentcolor", "Baseline: newly available since 2024", "Chrome 93, Edge no, Firefox 92, Safari preview"},
        {"-moz-orient", "", "", "Chrome no, Edge no, Firefox 6, Safari no"},
        {"broken", "", nullptr, ""},
        {"display", "flow", nullptr, ""},
        {"colour", "", nullptr, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.Property) + "." + row.Value);
        // Property and value go in separately and match without regard to case: DISPLAY with grid,
        // and display with GRID, both reach the key display.grid.
        const TSupportEntry *entry = data.Find(row.Property, row.Value);
        // Compares only whether an entry exists. The ASSERT ends the test on a mismatch, so
        // neither the entry nor a null Baseline is used further down.
        ASSERT_EQ(entry != nullptr, row.Baseline != nullptr);
        if (!entry)
            continue;
        EXPECT_EQ(BaselineText(*entry), row.Baseline);
        EXPECT_EQ(VersionsText(*entry), row.Versions);
    }
}

// A declaration's value has its own entry only when it is one keyword that has one.
TEST(TSupportData, DeclarationsFindTheirPropertyAndKeyword)
{
    TSupportData data;
    data.Parse(kSample);
    struct Row
    {
        const char *Property;
        const char *Value;
        const char *Key;      // of the property's entry, "" for none
        const char *ValueKey; // of the value's entry, "" for none
    };
    // Spaces around a keyword are ignored, but two keywords or a function give the property's
    // entry alone. In the last row the property grid is unknown, although display.grid exists.
    const Row rows[] = {
        {"display", "grid", "display", "display.grid"},
        {"Display", "  Grid ", "display", "display.grid"},
        {"display", "inline grid", "display", ""},
        {"display", "var(--grid)", "display", ""},
        {"display", "", "display", ""},
        {"grid", "grid", "", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.Property) + ": " + row.Value);
        // Starts as null so that a lookup that finds no value entry compares as the empty
        // ValueKey.
        const TSupportEntry *valueEntry = nullptr;
        const TSupportEntry *entry = DeclarationSupport(data, row.Property, row.Value, &valueEntry);
        EXPECT_EQ(entry ? entry->Key : std::string(), row.Key);
        EXPECT_EQ(valueEntry ? valueEntry->Key : std::string(), row.ValueKey);
    }
}

// The shipped file: long-settled facts that no later data changes.
TEST(TSupportData, ShippedFileKnowsTodaysProperties)
{
    std::ifstream file(std::string(VEMORA_TEST_DATA) + "/../../data/Support/properties.txt", std::ios::binary);
    ASSERT_TRUE(file) << "no support file in the data folder";
    std::stringstream text;
    text << file.rdbuf();
    TSupportData data;
    data.Parse(text.str());
    struct Row
    {
        const char *Property;
        const char *Value;
        TSupportEntry::TBaseline Baseline;
        const char *Chrome;
        const char *Firefox;
    };
    const Row rows[] = {
        {"color", "", TSupportEntry::bWidely, "1", "1"},
        {"display", "grid", TSupportEntry::bWidely, "57", "52"},
        {"position", "sticky", TSupportEntry::bWidely, "56", "32"},
        {"gap", "", TSupportEntry::bWidely, "57", "52"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Property);
        const TSupportEntry *entry = data.Find(row.Property, row.Value);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Baseline, row.Baseline);
        // Versions are held in the order Chrome, Edge, Firefox, Safari, so index 2 is Firefox.
        EXPECT_EQ(entry->Versions[0], row.Chrome);
        EXPECT_EQ(entry->Versions[2], row.Firefox);
    }
}

} // namespace
} // namespace vemora
