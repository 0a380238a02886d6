/*
 * Finds items in a theme tree by walking it depth-first from a starting node until a test accepts
 * one. StartNode picks where to begin, NextInOrder steps and FindFrom applies the test;
 * FindSelector, FindProperty and FindChecked differ in that test and in when they step past the
 * start. These three end at the last item and do not wrap round. SelectorSearchText and
 * PropertySearchApplies judge from the project's focused node whether there is anything to look
 * for.
 */
#include "core/themes/spacesearch.h"

#include "core/base/textutils.h"
#include "core/model/treesearch.h"

namespace vemora {

namespace {

TThemeNode *StartNode(TThemeTree &tree, TThemeNode *focused, bool fromStart)
{
    // A null start needs no handling by callers: NextInOrder and FindFrom both return null for it.
    return fromStart || !focused || focused->IsRoot() ? tree.Root()->FirstChild() : focused;
}

template <typename TMatch>
TThemeNode *FindFrom(TThemeNode *node, TMatch match)
{
    for (; node; node = NextInOrder(node))
        if (match(node))
            return node;
    return nullptr;
}

} // namespace

TThemeNode *NextInOrder(TThemeNode *node)
{
    if (!node)
        return nullptr;
    if (node->ChildCount() > 0)
        return node->FirstChild();
    // A leaf is followed by the next sibling of the nearest node at or above it that has one. With
    // A holding A1 and A2, and B after A, the climb from A2 goes up to A and returns B.
    for (; node && !node->IsRoot(); node = node->Parent())
        if (TThemeNode *next = node->NextSibling())
            return next;
    return nullptr;
}

std::optional<std::string> SelectorSearchText(const TCSSNode *focused, bool next)
{
    if (!focused || focused->IsRoot())
        return std::nullopt;
    switch (focused->Data.Kind) {
    case nkProperty:
        if (const TCSSNode *rule = focused->Parent(); rule && !rule->IsRoot() && rule->Data.Kind == nkSelector)
            return rule->Data.Name.Str();
        return std::nullopt;
    case nkSelector:
        return focused->Data.Name.Str();
    default:
        if (next && IsFileKind(focused->Data.Kind))
            return focused->Data.Name.Str();
        return std::nullopt;
    }
}

TThemeNode *FindSelector(TThemeTree &tree, TThemeNode *focused, bool fromStart, bool next, std::string_view text)
{
    TThemeNode *start = StartNode(tree, focused, fromStart);
    if (next)
        start = NextInOrder(start);
    return FindFrom(start, [text](const TThemeNode *n) { return EqualsNoCase(n->Data.Name.View(), text); });
}

bool PropertySearchApplies(const TCSSNode *focused, bool next)
{
    return focused && !focused->IsRoot()
        && (focused->Data.Kind == nkProperty || (next && IsFileKind(focused->Data.Kind)));
}

TThemeNode *FindProperty(TThemeTree &tree, TThemeNode *focused, bool fromStart, bool next, std::string_view name,
                         std::string_view value)
{
    TThemeNode *start = StartNode(tree, focused, fromStart);
    if (next)
        start = NextInOrder(start);
    return FindFrom(start, [&](const TThemeNode *n) {
        switch (ItemKind(n)) {
        case tkGroup:
        case tkEntry:
            return EqualsNoCase(n->Data.Name.View(), name);
        case tkValue: {
            if (!EqualsNoCase(n->Data.Name.View(), value))
                return false;
            const TThemeNode *owner = n->Parent();
            // Values can nest, so the climb passes over enclosing values to the first item of
            // another kind. A value directly below a group therefore never matches, whatever the
            // group is called.
            while (!owner->IsRoot() && ItemKind(owner) == tkValue)
                owner = owner->Parent();
            return !owner->IsRoot() && ItemKind(owner) == tkEntry && EqualsNoCase(owner->Data.Name.View(), name);
        }
        default:
            return false;
        }
    });
}

TThemeNode *FindChecked(TThemeTree &tree, TThemeNode *focused, bool fromStart, bool next)
{
    TThemeNode *start = StartNode(tree, focused, fromStart);
    // An unchecked start fails the test anyway; only a checked one must be stepped over, or "Find
    // Next" would return it again.
    if (next && start && start->CheckState() == TCheckState::csChecked)
        start = NextInOrder(start);
    return FindFrom(start, [](const TThemeNode *n) { return n->CheckState() == TCheckState::csChecked; });
}

TThemeNode *FindSpaceName(TThemeTree &tree, TThemeNode *focused, bool next, std::string_view text, bool withValues)
{
    return FindNameContaining(
        tree, focused, next, text, [](const TThemeNode *n) { return n->Data.Name.View(); },
        [withValues](const TThemeNode *n) { return withValues || ItemKind(n) != tkValue; });
}

} // namespace vemora
