/*
 * Supplies what the spaces share: case-blind name lookup, document theme names, a current rule to
 * work on, and the choice of icon for a theme item. The functions keep no state of their own; what
 * they change is changed through the project and host passed in.
 */
#include "core/themes/spacecommon.h"

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/themes/iconcache.h"

namespace vemora {

namespace {

// Folds ASCII letters only and leaves bytes from 128 up alone, so the result does not depend on
// the locale.
constexpr unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// Climbs to the ancestor directly below the root; a node already there is returned itself. The
// node must not be null.
const TThemeNode *TopLevel(const TThemeNode *node)
{
    while (node->Parent() && !node->Parent()->IsRoot())
        node = node->Parent();
    return node;
}

} // namespace

// FNV-1a over lowered bytes. Names that TNoCaseEqual calls equal must hash alike, or lookups would
// miss: "DIV" and "div" feed in the same bytes.
std::size_t TNoCaseHash::operator()(std::string_view text) const noexcept
{
    std::size_t hash = 14695981039346656037ull;
    for (const char c : text)
        hash = (hash ^ Lower(static_cast<unsigned char>(c))) * 1099511628211ull;
    return hash;
}

bool TNoCaseEqual::operator()(std::string_view a, std::string_view b) const noexcept { return EqualsNoCase(a, b); }

std::string DocumentThemeName(const TCSSNode *style)
{
    if (!style || style->IsRoot())
        return {};
    // A file by its file name; an @media block by its own text, which is no path: cut at
    // its last ":" it would be named "1200px)".
    if (style->Data.Kind == nkMedia)
        return std::string(Trim(style->Data.Name.View()));
    return FileNamePart(ImportTarget(style->Data.Name.View()));
}

TCSSNode *EnsureCurrentRule(TProjectTree &project, ISpaceHost &host)
{
    if (TCSSNode *rule = host.Context().Selector)
        return rule;
    TCSSNode *style = host.Context().Style;
    if (!style)
        style = host.EnsureCurrentStyle();
    if (!style)
        return nullptr;
    host.ExpandItem(style);
    TCSSData data;
    data.Kind = nkSelector;
    TCSSNode *rule = project.AddChild(style, std::move(data));
    project.MarkModified(rule);
    // Focusing makes this the current rule, so a second call returns it instead of appending
    // another empty one.
    host.FocusItem(rule);
    return rule;
}

std::int32_t ThemeItemIcon(TThemeSpace space, const TThemeNode *node, TIconCache &icons)
{
    if (!node || node->IsRoot())
        return kNoImage;
    const std::string_view name = node->Data.Name.View();
    // Tested before the item's kind, so groups in a value space also take their icon from the name
    // or colour.
    if (space == TThemeSpace::tsValues)
        return IsColorSet(node) ? icons.ColorIcon(name) : icons.FindIcon(name);
    const TThemeItemKind kind = ItemKind(node);
    if (kind == tkGroup) {
        if (!node->Parent()->IsRoot())
            return icons.FindIcon(name);
        // Only the last extension counts: "site.min.css" is looked up as ".css", and a name
        // without a dot has no icon.
        const std::size_t dot = name.rfind('.');
        return dot == std::string_view::npos ? kNoImage : icons.FindIcon(name.substr(dot));
    }
    if (space == TThemeSpace::tsSelectors) {
        if (kind == tkEntry)
            return icons.SelectorIcon(name);
        return kImageNotComputed;
    }
    if (kind == tkValue) {
        // Values can be nested, so the climb passes over them to the property that owns them all.
        const TThemeNode *owner = node->Parent();
        while (owner && !owner->IsRoot() && ItemKind(owner) == tkValue)
            owner = owner->Parent();
        if (!owner || owner->IsRoot())
            return kNoImage;
        return icons.ValueIcon(owner->Data.Name.View(), name);
    }
    return icons.FindIcon(name);
}

// The search is case-sensitive: "Web colors" matches, "Colors" does not.
bool IsColorSet(const TThemeNode *node)
{
    return node && !node->IsRoot() && TopLevel(node)->Data.Name.View().find("color") != std::string_view::npos;
}

} // namespace vemora
