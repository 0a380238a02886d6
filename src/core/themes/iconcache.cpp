/*
 * Turns names, colours, selectors, media preludes and file paths into indexes of a shared icon
 * list, with -1 for no icon. Add appends, Finish sorts once, and Insert then keeps the order that
 * FindIcon's binary search needs. The composite lookups try the most specific name first and fall
 * back step by step; colours and files may also get a new picture from a maker. ItemIcon picks the
 * lookup by a project item's kind.
 */
#include "core/themes/iconcache.h"

#include <algorithm>

#include "core/base/textutils.h"
#include "core/values/csscolors.h"

namespace vemora {

namespace {

bool KeyLess(const std::string &a, std::string_view b) { return std::string_view(a) < b; }

} // namespace

void TIconCache::Add(std::string_view name, std::int32_t index)
{
    m_entries.push_back({ToLowerAscii(name), std::string(name), index});
}

void TIconCache::Finish()
{
    // Equal keys stay in the order they were added, so FindIcon returns the first of them. A
    // lookup before this sort can miss a name that is present.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const TEntry &a, const TEntry &b) { return a.Key < b.Key; });
    m_loaded = true;
}

std::int32_t TIconCache::Insert(std::string_view name, std::int32_t index)
{
    const std::string key = ToLowerAscii(name);
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [](const TEntry &e, const std::string &k) { return KeyLess(e.Key, k); });
    m_entries.insert(at, {key, std::string(name), index});
    return index;
}

std::int32_t TIconCache::FindIcon(std::string_view name) const
{
    if (name.empty())
        return -1;
    const std::string key = ToLowerAscii(name);
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [](const TEntry &e, const std::string &k) { return KeyLess(e.Key, k); });
    // The search stops at the first key not less than the wanted one, which may be another name,
    // so the keys must be compared.
    return at != m_entries.end() && at->Key == key ? at->Index : -1;
}

std::int32_t TIconCache::ColorIcon(std::string_view text)
{
    const TCSSColorValue read = ReadCSSColor(text, false);
    // "transparent" and "inherit" are no colour to paint; their named icons stand for them.
    if (read.Kind == TColorKind::ckNone || read.Color == kTransparentColor || read.Color == kInheritColor)
        return -1;
    // A translucent colour has a swatch of its own, keyed with its opacity.
    const std::string key = ColorToHexAlpha(read.Color, read.Alpha);
    if (const std::int32_t found = FindIcon(key); found >= 0)
        return found;
    if (!m_makeSwatch)
        return -1;
    const std::int32_t index = m_makeSwatch(key);
    // A failed swatch is not cached: the next lookup of the same colour asks the maker again.
    return index >= 0 ? Insert(key, index) : -1;
}

std::int32_t TIconCache::ValueIcon(std::string_view owner, std::string_view value)
{
    // For owner "color" and value "red" this tries "color.red", then "red", then a swatch of the
    // colour.
    if (std::int32_t i = FindIcon(std::string(owner) + "." + std::string(value)); i >= 0)
        return i;
    if (std::int32_t i = FindIcon(value); i >= 0)
        return i;
    return ColorIcon(value);
}

std::int32_t TIconCache::PropertyIcon(std::string_view name, std::string_view value)
{
    if (std::int32_t i = ValueIcon(name, value); i >= 0)
        return i;
    return FindIcon(name);
}

std::int32_t TIconCache::SelectorIcon(std::string_view selector) const
{
    // For "a.big:hover, p" the names tried are the whole text, "a.big:hover", "big:hover", "a" and
    // at last "selector".
    std::string_view text = selector;
    if (std::int32_t i = FindIcon(text); i >= 0)
        return i;
    if (const std::size_t comma = text.find(','); comma != std::string_view::npos) {
        text = text.substr(0, comma);
        if (std::int32_t i = FindIcon(text); i >= 0)
            return i;
    }
    // A dot is preferred to a colon even when the colon comes first. For ".menu" the part before
    // the cut is empty, which FindIcon answers with -1.
    std::size_t cut = text.find('.');
    if (cut == std::string_view::npos)
        cut = text.find(':');
    if (cut != std::string_view::npos) {
        if (std::int32_t i = FindIcon(text.substr(cut + 1)); i >= 0)
            return i;
        if (std::int32_t i = FindIcon(text.substr(0, cut)); i >= 0)
            return i;
    }
    return FindIcon("selector");
}

std::int32_t TIconCache::MediaIcon(std::string_view prelude) const
{
    if (std::int32_t i = FindIcon(prelude); i >= 0)
        return i;
    if (const std::size_t blank = prelude.find(' '); blank != std::string_view::npos)
        if (std::int32_t i = FindIcon(Trim(prelude.substr(blank + 1))); i >= 0)
            return i;
    return FindIcon("media");
}

std::int32_t TIconCache::FileIcon(std::string_view path)
{
    if (path.empty())
        return -1;
    if (std::int32_t i = FindIcon(path); i >= 0)
        return i;
    if (!m_makeFileIcon)
        return -1;
    const std::int32_t index = m_makeFileIcon(path);
    return index >= 0 ? Insert(path, index) : -1;
}

std::string TIconCache::NameOfIndex(std::int32_t index) const
{
    // Once the entries are sorted, an index shared by several names gives the one whose key sorts
    // first.
    for (const TEntry &e : m_entries)
        if (e.Index == index)
            return e.Name;
    return {};
}

} // namespace vemora

#include "core/base/paths.h"
#include "core/text/declarationtext.h"

namespace vemora {

std::int32_t ItemIcon(TCSSNode *node, TIconCache &icons)
{
    if (!node || node->IsRoot())
        return -1;
    const TCSSData &d = node->Data;
    switch (d.Kind) {
    case nkProperty: {
        // A url() that names an existing file shows that file's icon; otherwise the property
        // lookup decides. A relative argument is appended to the item's folder path as it is, with
        // no separator put between.
        const std::string argument = UrlArgument(d.Value.View());
        if (!argument.empty()) {
            const std::string path = IsAbsolutePath(argument) ? argument : FolderPath(node) + argument;
            if (FileExists(ExpandPath(path)))
                return icons.FileIcon(ExpandPath(path));
        }
        return icons.PropertyIcon(d.Name.View(), d.Value.View());
    }
    case nkSelector:
        return icons.SelectorIcon(d.Name.View());
    case nkMedia:
        return icons.MediaIcon(d.Name.View());
    case nkDirectory: {
        const std::string path = ItemPath(node);
        return FolderExists(path) ? icons.FileIcon(path) : -1;
    }
    case nkComment:
        return icons.FindIcon("comment");
    case nkCSSFile:
    case nkXMLFile:
    case nkXHTMLFile:
    case nkHTMLFile:
    case nkSVGFile:
    case nkOtherFile: {
        const std::string path = ItemPath(node);
        // The check on disk comes first, so a missing file neither calls the maker nor leaves a
        // cache entry.
        return FileExists(path) ? icons.FileIcon(path) : -1;
    }
    default:
        return -1;
    }
}

} // namespace vemora
