#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/files/projectfiles.h"
#include "core/model/cssdata.h"
#include "core/model/spacedata.h"
#include "core/themes/themespace.h"

namespace vemora {

class TXMLParser;

// The icon of a project item, computed now; the view's business, so it comes from outside.
using TItemIcon = std::function<std::int32_t(const TCSSNode *item)>;

// The theme of a style container in the selector space: a top-level group named by the
// container's file name (compared without regard to case), made when missing. The item's
// icon is computed anew when itemIcon is given and goes to the group unless it is -1.
// Returns null for an item without a file name.
TThemeNode *DocumentThemeRoot(TThemeTree &tree, TCSSNode *style, const TItemIcon &itemIcon = {});

// Harvests the elements of a markup document into its theme: each element name once under
// the root, each "name.class" under its element, each ".class" under "Classes" and each
// "#id" under "Identifiers" ("Unions" is made but stays empty here). Entries are only
// added, never removed, and an entry already there is not made again. HTML names match
// without regard to case, XML and SVG names with it. A class attribute holding several
// classes gives one entry per class. Names that do not start with a letter are no element
// names and are passed over. The theme tree is inside one update bracket while the
// harvest lives.
class TMarkupHarvest final : public ITagHarvest
{
public:
    TMarkupHarvest(TThemeTree &tree, TThemeNode *root, bool caseSensitive, TFindIcon selectorIcon = {});
    ~TMarkupHarvest();
    TMarkupHarvest(const TMarkupHarvest &) = delete;
    TMarkupHarvest &operator=(const TMarkupHarvest &) = delete;

    void Tag(std::string_view name, std::string_view classes, std::string_view id);
    // The scanner's current tag, by its name and its "class" and "id" attributes.
    void Tag(const TXMLParser &parser) override;

    TThemeNode *Classes() const { return m_classes; }
    TThemeNode *Unions() const { return m_unions; }
    TThemeNode *Identifiers() const { return m_identifiers; }

private:
    TThemeNode *Group(std::string_view name);
    TThemeNode *Entry(TThemeNode *parent, std::string_view name);

    TThemeTree &m_tree;
    TThemeNode *m_root;
    bool m_caseSensitive;
    TFindIcon m_selectorIcon;
    TThemeNode *m_classes = nullptr;
    TThemeNode *m_unions = nullptr;
    TThemeNode *m_identifiers = nullptr;
    // The entries of each parent met so far, by name (lower case unless case-sensitive),
    // so that a page of 20 000 tags is not a walk over the children per tag.
    std::unordered_map<const TThemeNode *, std::unordered_map<std::string, TThemeNode *>> m_index;
    std::string m_key;
};

// The themes of the project's documents in the selector space, as the files tell of them:
// a theme for every file the user adds, and the elements of each document read from its
// file harvested into its theme.
class TDocumentThemes final : public IDocumentThemes
{
public:
    TDocumentThemes(TThemeTree &tree, TItemIcon itemIcon = {}, TFindIcon selectorIcon = {})
        : m_tree(tree), m_itemIcon(std::move(itemIcon)), m_selectorIcon(std::move(selectorIcon))
    {
    }

    void FileAdded(TCSSNode *item) override { DocumentThemeRoot(m_tree, item); }
    std::unique_ptr<ITagHarvest> DocumentRead(TCSSNode *document, bool xml, bool harvest) override;

private:
    TThemeTree &m_tree;
    TItemIcon m_itemIcon;
    TFindIcon m_selectorIcon;
};

} // namespace vemora
