#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vemora {

// Names of icons with their index in the shared icon list, and the lookups every tree
// uses. The pictures themselves belong to whoever draws (the GUI); this keeps only names,
// so the rules are tested without a display. Names compare without regard to case.
class TIconCache
{
public:
    // Makes the picture for a key that is not cached yet (a colour swatch or the icon of a
    // file) and returns its new index, or -1 when there is none.
    using TMakeIcon = std::function<std::int32_t(std::string_view key)>;

    void SetSwatchMaker(TMakeIcon make) { m_makeSwatch = std::move(make); }
    void SetFileIconMaker(TMakeIcon make) { m_makeFileIcon = std::move(make); }

    // Adds names while the icon files are read; sorted once by Finish.
    void Add(std::string_view name, std::int32_t index);
    void Finish();
    bool Loaded() const { return m_loaded; }
    std::size_t Size() const { return m_entries.size(); }

    std::int32_t FindIcon(std::string_view name) const;
    std::int32_t ColorIcon(std::string_view text);
    std::int32_t ValueIcon(std::string_view owner, std::string_view value);
    std::int32_t PropertyIcon(std::string_view name, std::string_view value);
    std::int32_t SelectorIcon(std::string_view selector) const;
    std::int32_t MediaIcon(std::string_view prelude) const;
    std::int32_t FileIcon(std::string_view path);
    // The first name cached for an index, for opening the icon file of an item.
    std::string NameOfIndex(std::int32_t index) const;

private:
    struct TEntry
    {
        std::string Key; // lower case
        std::string Name;
        std::int32_t Index;
    };
    std::int32_t Insert(std::string_view name, std::int32_t index);

    std::vector<TEntry> m_entries;
    bool m_loaded = false;
    TMakeIcon m_makeSwatch;
    TMakeIcon m_makeFileIcon;
};

} // namespace vemora

#include "core/model/projecttree.h"

namespace vemora {

// The icon of a project item by its kind: a file named by a url() value, a property, a
// rule, an @media block, a folder or file that exists on disk, a comment; none for the
// rest.
std::int32_t ItemIcon(TCSSNode *node, TIconCache &icons);

} // namespace vemora
