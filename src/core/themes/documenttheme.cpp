/*
 * Gathers the element, class and id names of documents into a theme tree. DocumentRead finds or
 * adds the top-level group of the document and, when asked to harvest, hands out a TMarkupHarvest
 * on it; each Tag call then adds the names it does not find yet. The harvest keeps one tree update
 * open from its constructor to its destructor and looks names up in an index per parent.
 */
#include "core/themes/documenttheme.h"

#include "core/base/textutils.h"
#include "core/model/projecttree.h"
#include "core/text/xmlparser.h"
#include "core/themes/spacecommon.h"

namespace vemora {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

TThemeNode *DocumentThemeRoot(TThemeTree &tree, TCSSNode *style, const TItemIcon &itemIcon)
{
    if (!style || style->IsRoot())
        return nullptr;
    // Done before the name is checked, so the document gets its icon even when it has no theme
    // name; the group below copies this value.
    if (itemIcon)
        style->Data.ImageIndex = itemIcon(style);
    const std::string name = DocumentThemeName(style);
    if (name.empty())
        return nullptr;
    for (TThemeNode *root : tree.Root()->Children()) {
        if (ItemKind(root) == tkGroup && EqualsNoCase(root->Data.Name.View(), name)) {
            // A document without an icon does not wipe the group's, and an equal one causes no
            // notification.
            if (style->Data.ImageIndex != kNoImage && root->Data.ImageIndex != style->Data.ImageIndex) {
                root->Data.ImageIndex = style->Data.ImageIndex;
                tree.NotifyDataChanged(root);
            }
            return root;
        }
    }
    TSpaceData data;
    data.Name = name;
    data.ImageIndex = style->Data.ImageIndex;
    TThemeNode *root = tree.AddChild(nullptr, std::move(data));
    SetItemKind(root, tkGroup);
    return root;
}

TMarkupHarvest::TMarkupHarvest(TThemeTree &tree, TThemeNode *root, bool caseSensitive, TFindIcon selectorIcon)
    : m_tree(tree), m_root(root), m_caseSensitive(caseSensitive), m_selectorIcon(std::move(selectorIcon))
{
    // Begun even without a root, because the destructor ends the update in either case.
    m_tree.BeginUpdate();
    if (!m_root)
        return;
    m_classes = Group("Classes");
    m_unions = Group("Unions");
    m_identifiers = Group("Identifiers");
}

TMarkupHarvest::~TMarkupHarvest() { m_tree.EndUpdate(); }

TThemeNode *TMarkupHarvest::Group(std::string_view name)
{
    for (TThemeNode *child : m_root->Children())
        if (ItemKind(child) == tkGroup && EqualsNoCase(child->Data.Name.View(), name))
            return child;
    TSpaceData data;
    data.Name = name;
    TThemeNode *group = m_tree.AddChild(m_root, std::move(data));
    SetItemKind(group, tkGroup);
    return group;
}

TThemeNode *TMarkupHarvest::Entry(TThemeNode *parent, std::string_view name)
{
    // Returns a reference to the shared m_key, which the next call overwrites. Only the key is
    // lowered; the entry keeps the spelling it was first met with.
    auto key = [this](std::string_view text) -> const std::string & {
        m_key.assign(text);
        if (!m_caseSensitive)
            for (char &c : m_key)
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c + 32);
        return m_key;
    };
    auto [place, first] = m_index.try_emplace(parent);
    auto &entries = place->second;
    // The first use of a parent loads the entries it already has, so reading a document again adds
    // no doubles. Groups are left out: an element called "classes" gets an entry beside the
    // "Classes" group.
    if (first)
        for (TThemeNode *child : parent->Children())
            if (ItemKind(child) == tkEntry)
                entries.try_emplace(key(child->Data.Name.View()), child);
    auto [it, added] = entries.try_emplace(key(name), nullptr);
    if (added) {
        TSpaceData data;
        data.Name = name;
        data.ImageIndex = m_selectorIcon ? m_selectorIcon(name) : kImageNotComputed;
        it->second = m_tree.AddChild(parent, std::move(data));
        SetItemKind(it->second, tkEntry);
    }
    return it->second;
}

void TMarkupHarvest::Tag(std::string_view name, std::string_view classes, std::string_view id)
{
    if (!m_root || name.empty() || !IsLetter(name.front()))
        return;
    TThemeNode *element = Entry(m_root, name);
    // Compounds follow the element entry's spelling, so "<P class=x>" adds "p.x" under "p".
    const std::string elementName(element->Data.Name.View());
    std::string compound;
    std::size_t i = 0;
    while (i < classes.size()) {
        while (i < classes.size() && IsBlank(classes[i]))
            ++i;
        std::size_t j = i;
        while (j < classes.size() && !IsBlank(classes[j]))
            ++j;
        if (j > i) {
            const std::string_view single = classes.substr(i, j - i);
            compound.assign(elementName).append(".").append(single);
            Entry(element, compound);
            // Dropping the element's name from the compound leaves the class: "p.x" gives ".x".
            Entry(m_classes, std::string_view(compound).substr(elementName.size()));
        }
        i = j;
    }
    const std::string_view trimmed = Trim(id);
    if (!trimmed.empty())
        Entry(m_identifiers, "#" + std::string(trimmed));
}

// The tag's kind is not looked at, so "</p>" names the element "p" too.
void TMarkupHarvest::Tag(const TXMLParser &parser)
{
    Tag(parser.TagName(), parser.Attribute("class"), parser.Attribute("id"));
}

std::unique_ptr<ITagHarvest> TDocumentThemes::DocumentRead(TCSSNode *document, bool xml, bool harvest)
{
    // The group is found or added even when harvest is false; only the tags are then passed over.
    TThemeNode *root = DocumentThemeRoot(m_tree, document, m_itemIcon);
    if (!root || !harvest)
        return nullptr;
    return std::make_unique<TMarkupHarvest>(m_tree, root, xml, m_selectorIcon);
}

} // namespace vemora
