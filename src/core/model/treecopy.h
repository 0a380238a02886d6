#pragma once

#include <cstdint>
#include <vector>

#include "core/model/tree.h"

namespace vemora {

// Where a dropped item lands beside its drop target.
enum class TDropPosition : std::uint8_t { dpNowhere = 0, dpAbove = 1, dpOn = 2, dpBelow = 3 };

// What a drop does with the dragged item; the numbers are those the drop menus set.
enum class TDropOperation : std::uint8_t { doCopy = 0, doCopyContent = 1, doMove = 2, doMoveContent = 3, doCancel = 4 };

// Copies of a subtree, made without recursion. Each copy is marked nmBeingCopied while the
// operation runs, so that copying an item into its own subtree never copies the copy again;
// the copies are unmarked when the operation object goes. make(source) gives the new
// record, after(source, copy) may set marks and the check type; take(child) says whether a
// child is copied at all (hidden project items are not).
template <typename TData>
class TTreeCopy
{
public:
    using TNode = TTreeNode<TData>;

    explicit TTreeCopy(TTree<TData> &tree) : m_tree(tree) {}
    ~TTreeCopy()
    {
        for (TNode *node : m_made)
            node->SetMark(nmBeingCopied, false);
    }
    TTreeCopy(const TTreeCopy &) = delete;
    TTreeCopy &operator=(const TTreeCopy &) = delete;

    // A deep copy of source as the row-th child of parent.
    template <typename TMake, typename TAfter, typename TTake>
    TNode *Copy(const TNode *source, TNode *parent, std::uint32_t row, TMake make, TAfter after, TTake take)
    {
        TNode *top = Make(source, parent, row, make, after);
        struct TFrame
        {
            const TNode *Source;
            TNode *Copy;
            std::uint32_t Next;
        };
        std::vector<TFrame> stack{{source, top, 0}};
        while (!stack.empty()) {
            TFrame &frame = stack.back();
            if (frame.Next >= frame.Source->ChildCount()) {
                stack.pop_back();
                continue;
            }
            const TNode *child = frame.Source->Child(frame.Next++);
            if (child->HasMark(nmBeingCopied) || !take(child))
                continue;
            TNode *into = frame.Copy;
            TNode *copy = Make(child, into, into->ChildCount(), make, after);
            stack.push_back({child, copy, 0});
        }
        return top;
    }

    // The children of source worth copying, taken before anything is inserted, so that a
    // content copy into the source itself copies each of them once.
    template <typename TTake>
    static std::vector<TNode *> ChildrenToCopy(const TNode *source, TTake take)
    {
        std::vector<TNode *> children;
        for (TNode *child : source->Children())
            if (!child->HasMark(nmBeingCopied) && take(child))
                children.push_back(child);
        return children;
    }

private:
    template <typename TMake, typename TAfter>
    TNode *Make(const TNode *source, TNode *parent, std::uint32_t row, TMake &make, TAfter &after)
    {
        TNode *copy = m_tree.Insert(parent, row, make(source));
        after(source, copy);
        copy->SetMark(nmBeingCopied, true);
        m_made.push_back(copy);
        return copy;
    }

    TTree<TData> &m_tree;
    std::vector<TNode *> m_made;
};

// The parent and row at which a drop position puts a new item beside target; false when
// there is no place (no target, or nowhere).
template <typename TNode>
bool DropPlace(TNode *target, TDropPosition position, TNode *&parent, std::uint32_t &row)
{
    if (!target || target->IsRoot())
        return false;
    switch (position) {
    case TDropPosition::dpAbove:
        parent = target->Parent();
        row = target->Row();
        return true;
    case TDropPosition::dpBelow:
        parent = target->Parent();
        row = target->Row() + 1;
        return true;
    case TDropPosition::dpOn:
        parent = target;
        row = target->ChildCount();
        return true;
    default:
        return false;
    }
}

} // namespace vemora
