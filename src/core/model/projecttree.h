#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/model/cssdata.h"

namespace vemora {

// The project tree: folders, files and the style items read from them. Any structural
// change outside an update bracket marks the owning file "Modified"; loading runs inside
// a bracket and so leaves the file "Loaded".
class TProjectTree : public TTree<TCSSData>
{
public:
    // Marks the file that owns node "Modified" and tells the observers.
    void MarkModified(TCSSNode *node);

protected:
    void StructureChanged(TCSSNode *parent) override;
};

// The nearest of node and its ancestors whose kind is in kinds; none at the root.
TCSSNode *FindOwner(TCSSNode *node, TKindSet kinds);

bool IsImportStatement(std::string_view text);
std::string ImportTarget(std::string_view name);
std::string FolderPath(const TCSSNode *node);
std::string ItemPath(TCSSNode *node, bool documentsOnly = false);
std::uint8_t ClassifyPath(std::string_view path);
bool IsFileKind(int kind);

// The focus context: the current items derived from the focused item.
struct TFocusContext
{
    TCSSNode *Directory = nullptr;
    TCSSNode *File = nullptr;
    TCSSNode *Document = nullptr;
    TCSSNode *Style = nullptr;
    TCSSNode *Selector = nullptr;
    TCSSNode *Property = nullptr;

    bool operator==(const TFocusContext &) const = default;
};

TFocusContext DeriveFocusContext(TCSSNode *focused);

// The window caption after a change of file or folder.
std::string WindowCaption(const TFocusContext &context, bool treeEmpty, std::string_view appTitle);

// How one item is shown as a tree line. Which colour a part takes comes from the options.
enum class TLineRole : std::uint8_t { lrText, lrSelector, lrProperty, lrComment };

struct TItemLine
{
    std::string Text;               // one line
    std::size_t PropertyPrefix = 0; // bytes of Text drawn in the property colour
    bool Important = false;         // " ! important" follows in red
    TLineRole Role = TLineRole::lrText;
};

TItemLine ItemLine(const TCSSData &data);
// What the tree shows of a comment: its first words, without the "/*" and the stars and
// rules that frame it ("/**\n * Buttons\n */" shows "Buttons").
std::string_view CommentCaption(std::string_view text);
// The hint shows every line of the item.
TItemLine ItemHint(const TCSSData &data);

} // namespace vemora
