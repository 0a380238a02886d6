#pragma once

#include <string_view>
#include <type_traits>

#include "core/base/textutils.h"
#include "core/model/tree.h"

namespace vemora {

// Finding a node by a piece of its name, as the search box above the catalogues and pickers
// does. The walk is depth-first over every node of the tree, shown or collapsed, so that the
// view only has to open the branch the node found stands in. Names compare without ASCII
// case; an empty text finds nothing.

// True when part stands anywhere in text, without ASCII case.
inline bool ContainsNoCase(std::string_view text, std::string_view part)
{
    if (part.size() > text.size())
        return false;
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at)
        if (EqualsNoCase(text.substr(at, part.size()), part))
            return true;
    return false;
}

// The node after node in depth-first order, children first; null after the last.
template <typename TData>
TTreeNode<TData> *NodeAfter(TTreeNode<TData> *node)
{
    if (!node)
        return nullptr;
    if (node->FirstChild())
        return node->FirstChild();
    for (; node && !node->IsRoot(); node = node->Parent())
        if (TTreeNode<TData> *next = node->NextSibling())
            return next;
    return nullptr;
}

// The first node whose name contains text and that wanted accepts. The search starts at
// the first node of the tree, or, for "next", just after from and goes round past the end
// to from itself, so that pressing Enter again and again visits every match in turn.
// nameOf gives a node's name as a string_view; wanted filters the kinds searched.
template <typename TData, typename TNameOf, typename TWanted>
TTreeNode<TData> *FindNameContaining(TTree<TData> &tree, std::type_identity_t<TTreeNode<TData>> *from, bool next, std::string_view text,
                                     TNameOf nameOf, TWanted wanted)
{
    if (text.empty())
        return nullptr;
    TTreeNode<TData> *first = tree.Root()->FirstChild();
    const bool fromNode = next && from && !from->IsRoot();
    TTreeNode<TData> *start = fromNode ? NodeAfter(from) : first;
    auto matches = [&](TTreeNode<TData> *n) { return wanted(n) && ContainsNoCase(nameOf(n), text); };
    for (TTreeNode<TData> *n = start; n; n = NodeAfter(n))
        if (matches(n))
            return n;
    if (!fromNode)
        return nullptr;
    // Round from the top up to and including from.
    for (TTreeNode<TData> *n = first; n; n = NodeAfter(n)) {
        if (matches(n))
            return n;
        if (n == from)
            break;
    }
    return nullptr;
}

template <typename TData, typename TNameOf>
TTreeNode<TData> *FindNameContaining(TTree<TData> &tree, std::type_identity_t<TTreeNode<TData>> *from, bool next, std::string_view text,
                                     TNameOf nameOf)
{
    return FindNameContaining(tree, from, next, text, nameOf, [](const TTreeNode<TData> *) { return true; });
}

} // namespace vemora
