/*
 * The theme files in the data folder are loaded through the same index and file readers the
 * program code offers, and checked for completeness. The fixture points the data folder at the
 * tree under test, and LoadSpace reads an index and then the themes it lists. One test follows the
 * links from themes to value sets, the other compares the property entries with the names
 * TopLevelKeys finds in a JSON source.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/themes/themespace.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;

// The names of the top-level members of a JSON object, in a file we ship ourselves.
std::vector<std::string> TopLevelKeys(const std::string &json)
{
    // For {"a": {"b": 1}} the result is a alone, since b is met at depth 2. Arrays count as a
    // level too, and names come back with their escapes as written.
    std::vector<std::string> keys;
    int depth = 0;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            // A backslash skips the character after it, so an escaped quote does not end the
            // string. In an unclosed string end can pass the size, which the bounds checks below
            // catch.
            std::size_t end = i + 1;
            while (end < json.size() && json[end] != '"')
                end += json[end] == '\\' ? 2 : 1;
            std::size_t after = end + 1;
            while (after < json.size() && IsBlank(json[after]))
                ++after;
            if (depth == 1 && after < json.size() && json[after] == ':')
                keys.push_back(json.substr(i + 1, end - i - 1));
            // Jumping to the closing quote keeps braces inside strings out of the depth.
            i = end;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return keys;
}

class ShippedData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(fs::path(VEMORA_DATA_FOLDER) / "Themes")) << "no data folder at " << VEMORA_DATA_FOLDER;
        SetDataFolder(VEMORA_DATA_FOLDER);
    }
    void TearDown() override { SetDataFolder({}); }

    // Loads a space's index and reads every theme it lists.
    void LoadSpace(TThemeTree &tree, TThemeSpace space)
    {
        ASSERT_EQ(LoadThemeIndex(tree, space), "");
        std::size_t files = 0;
        // A theme file added to the folder but not to the index makes the two counts differ.
        for (const auto &entry : fs::directory_iterator(fs::path(DataFolder()) / ThemeFolder(space)))
            files += entry.path().extension() == ".xml" ? 1 : 0;
        EXPECT_EQ(tree.Root()->ChildCount(), files) << "the index lists every theme of its folder";
        if (space == TThemeSpace::tsValues)
            return; // read with their index
        for (TThemeNode *root : tree.Root()->Children()) {
            SCOPED_TRACE(root->Data.Name.Str());
            ASSERT_EQ(ReadThemeFile(tree, root, space), "");
            EXPECT_TRUE(root->ContentLoaded());
        }
    }
};

TEST_F(ShippedData, EveryIndexAndThemeReadsAndEveryLinkResolves)
{
    for (const TThemeSpace space : {TThemeSpace::tsSelectors, TThemeSpace::tsProperties, TThemeSpace::tsValues}) {
        SCOPED_TRACE(std::string(ThemeFolder(space)));
        TThemeTree tree;
        LoadSpace(tree, space);
        TThemeTree::Walk(tree.Root(), [&](TThemeNode *node) {
            const std::string_view link = node->Data.Values.View();
            if (!link.empty()) {
                EXPECT_NE(space, TThemeSpace::tsSelectors) << "selector themes carry no links";
                EXPECT_TRUE(fs::exists(ThemeFilePath(TThemeSpace::tsValues, link))) << "values=\"" << link << "\"";
            }
            return true;
        });
    }
}

TEST_F(ShippedData, PropertyThemesHoldEveryPropertyOfTheSourceOnce)
{
    const fs::path source = fs::path(VEMORA_TEST_DATA) / "../../tools/mdn-data/css/properties.json";
    const TFileText json = LoadTextFile(source.string());
    ASSERT_TRUE(json.Ok()) << json.Error;
    TThemeTree tree;
    LoadSpace(tree, TThemeSpace::tsProperties);
    std::map<std::string, int> entries;
    TThemeTree::Walk(tree.Root(), [&](TThemeNode *node) {
        if (ItemKind(node) != tkEntry)
            return true;
        ++entries[node->Data.Name.Str()];
        return false; // its values come from the sets it links
    });
    const std::vector<std::string> properties = TopLevelKeys(json.Text);
    ASSERT_GT(properties.size(), 500u);
    for (const std::string &name : properties) {
        if (name == "--*")
            continue; // the pattern of custom properties, not a name
        // Indexing creates a missing name with 0, so a property without an entry fails as 0 and
        // one listed twice as 2. Erasing it leaves for the last loop only entries the source does
        // not know.
        EXPECT_EQ(entries[name], 1) << name;
        entries.erase(name);
    }
    for (const auto &[name, count] : entries)
        ADD_FAILURE() << "entry that is no property of the source: " << name << " (" << count << ")";
}

} // namespace
} // namespace vemora
