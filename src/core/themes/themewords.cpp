/*
 * Walks the theme tree down to its entries and gathers names, repeats included, which SortUnique
 * reduces as the last step of both functions. Nothing is cached, so each call reads the tree as it
 * stands.
 */
#include "core/themes/themewords.h"

#include <algorithm>

#include "core/base/textutils.h"

namespace vemora {

namespace {

void SortUnique(std::vector<std::string> &words)
{
    std::sort(words.begin(), words.end());
    // Only equal neighbours are dropped, hence the sort first; case counts, so "Red" and "red"
    // both stay.
    words.erase(std::unique(words.begin(), words.end()), words.end());
}

} // namespace

std::vector<std::string> ThemePropertyNames(TThemeTree &themes)
{
    std::vector<std::string> names;
    TThemeTree::Walk(themes.Root(), [&](TThemeNode *node) {
        if (ItemKind(node) != tkEntry)
            return true;
        names.emplace_back(node->Data.Name.View());
        return false;
    });
    SortUnique(names);
    return names;
}

std::vector<std::string> ThemePropertyValues(TThemeTree &themes, std::string_view property)
{
    std::vector<std::string> values;
    TThemeTree::Walk(themes.Root(), [&](TThemeNode *node) {
        if (ItemKind(node) != tkEntry)
            return true;
        if (EqualsNoCase(node->Data.Name.View(), property))
            TThemeTree::Walk(node, [&](TThemeNode *value) {
                if (ItemKind(value) == tkValue && !value->Data.Name.empty())
                    values.emplace_back(value->Data.Name.View());
                return true;
            });
        // False skips the entry's subtree, not the rest of the walk: a second entry of the same
        // name still adds its values.
        return false;
    });
    SortUnique(values);
    return values;
}

} // namespace vemora
