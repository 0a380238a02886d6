#pragma once

#include <cstdint>

#include "core/base/compactstring.h"
#include "core/model/cssdata.h"
#include "core/model/tree.h"

namespace vemora {

// Kind of an item of the selector space, the property space and the value sets. It is kept
// as the node's check type, so the kind and the check control beside the item are one.
enum TThemeItemKind : std::uint8_t {
    tkPlain = 0, // no check mark
    tkGroup = 1, // tri-state check box; every theme root is one
    tkEntry = 2, // check box: a property or a selector
    tkValue = 3, // radio button
};

// The record of every node of the three knowledge trees.
struct TSpaceData
{
    std::int32_t ImageIndex = kImageNotComputed; // -1 no icon
    TCompactString Name;   // on a root, the theme name
    TCompactString Values; // name of a linked value set; empty = no link
    bool IsParameter = false; // read from a "parameter" element; nothing else looks at it
};

using TThemeTree = TTree<TSpaceData>;
using TThemeNode = TTreeNode<TSpaceData>;

// A check type the tree holds but no kind has reads as a plain item.
inline TThemeItemKind ItemKind(const TThemeNode *node)
{
    const std::uint8_t type = node->CheckType();
    return type <= tkValue ? static_cast<TThemeItemKind>(type) : tkPlain;
}
inline void SetItemKind(TThemeNode *node, TThemeItemKind kind) { node->SetCheckType(kind); }

} // namespace vemora
