#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "core/base/bigmemory.h"
#include "core/base/compactstring.h"

namespace vemora {

// Marks kept beside each record. A new node is visible and has neither of the others.
enum TNodeMark : std::uint8_t {
    nmHasChildren = 1,   // shows an expand button before any child exists
    nmContentLoaded = 2, // the file content was read into the tree
    nmVisible = 4,       // hidden nodes are neither shown nor written
    nmBeingCopied = 8,   // set on the nodes of a drag that copies
    nmExpanded = 16,     // shown expanded; kept here so a view can restore it after a reset
    nmScratch = 32,      // below a scratch node: built apart, nobody is told of its changes
};

// Check state of a node in the knowledge trees.
enum class TCheckState : std::uint8_t { csUnchecked = 0, csChecked = 1, csMixed = 2 };

template <typename TData>
class TTree;

// One node of a plain tree: a record, marks, its parent and its ordered children. The row
// is kept in the node so that asking for a node's row never walks its siblings.
template <typename TData>
class TTreeNode
{
public:
    TData Data{};

    TTreeNode *Parent() const noexcept { return m_parent; }
    std::uint32_t Row() const noexcept { return m_row; }
    std::uint32_t ChildCount() const noexcept { return m_count; }
    TTreeNode *Child(std::uint32_t row) const noexcept
    {
        return row < m_count ? m_children[row] : nullptr;
    }
    std::span<TTreeNode *const> Children() const noexcept { return {m_children, m_count}; }
    TTreeNode *FirstChild() const noexcept { return m_count ? m_children[0] : nullptr; }
    TTreeNode *LastChild() const noexcept { return m_count ? m_children[m_count - 1] : nullptr; }
    TTreeNode *NextSibling() const noexcept
    {
        return m_parent ? m_parent->Child(m_row + 1) : nullptr;
    }
    TTreeNode *PrevSibling() const noexcept
    {
        return m_parent && m_row > 0 ? m_parent->m_children[m_row - 1] : nullptr;
    }
    // The tree's root: no parent, and no scratch node (which has none either).
    bool IsRoot() const noexcept { return m_parent == nullptr && !(m_marks & 32); }

    bool HasMark(TNodeMark mark) const noexcept { return (m_marks & mark) != 0; }
    void SetMark(TNodeMark mark, bool on) noexcept
    {
        m_marks = on ? (m_marks | mark) : (m_marks & ~mark);
    }
    bool HasChildren() const noexcept { return HasMark(nmHasChildren) || m_count > 0; }
    bool ContentLoaded() const noexcept { return HasMark(nmContentLoaded); }
    bool Visible() const noexcept { return HasMark(nmVisible); }
    TCheckState CheckState() const noexcept { return static_cast<TCheckState>(m_check); }
    void SetCheckState(TCheckState state) noexcept { m_check = static_cast<std::uint8_t>(state); }
    // The kind of check control shown beside the node; the knowledge trees keep an item's
    // kind here.
    std::uint8_t CheckType() const noexcept { return m_checkType; }
    void SetCheckType(std::uint8_t type) noexcept { m_checkType = type; }

    // The depth below the root: 0 for the root, 1 for its children.
    int Level() const noexcept
    {
        int level = 0;
        for (const TTreeNode *n = m_parent; n; n = n->m_parent)
            ++level;
        return level;
    }
    bool IsAncestorOf(const TTreeNode *other) const noexcept
    {
        for (const TTreeNode *n = other ? other->m_parent : nullptr; n; n = n->m_parent)
            if (n == this)
                return true;
        return false;
    }

private:
    friend class TTree<TData>;

    TTreeNode *m_parent = nullptr;
    TTreeNode **m_children = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_row = 0;
    std::uint8_t m_marks = nmVisible;
    std::uint8_t m_check = 0;
    std::uint8_t m_checkType = 0;
};

// Told about changes of a tree. Single changes come as before/after pairs so that a view
// model can announce them; changes made inside an update bracket are not reported one by
// one but once, as EndUpdate with changed set.
template <typename TData>
class ITreeObserver
{
public:
    using TNode = TTreeNode<TData>;
    virtual ~ITreeObserver() = default;
    virtual void BeforeInsert(TNode * /*parent*/, std::uint32_t /*first*/, std::uint32_t /*last*/) {}
    virtual void AfterInsert(TNode * /*parent*/, std::uint32_t /*first*/, std::uint32_t /*last*/) {}
    virtual void BeforeRemove(TNode * /*parent*/, std::uint32_t /*first*/, std::uint32_t /*last*/) {}
    virtual void AfterRemove(TNode * /*parent*/, std::uint32_t /*first*/, std::uint32_t /*last*/) {}
    virtual void BeforeMove(TNode * /*from*/, std::uint32_t /*row*/, TNode * /*to*/, std::uint32_t /*toRow*/) {}
    virtual void AfterMove(TNode * /*node*/) {}
    virtual void BeforeReorder(TNode * /*parent*/) {}
    virtual void AfterReorder(TNode * /*parent*/) {}
    virtual void DataChanged(TNode * /*node*/) {}
    virtual void BeginUpdate() {}
    virtual void EndUpdate(bool /*changed*/) {}
};

// Child lists of the nodes of one tree, in sizes of powers of two. Lists of up to 1024
// children come from large blocks kept per size, so reading a sheet costs no allocation per
// rule and dropping it no free; longer lists come from the heap.
class TChildLists
{
public:
    TChildLists() = default;
    TChildLists(const TChildLists &) = delete;
    TChildLists &operator=(const TChildLists &) = delete;
    ~TChildLists()
    {
        for (const auto &[block, bytes] : m_blocks)
            FreeBig(block, bytes);
    }

    void **Allocate(std::uint32_t capacity)
    {
        const int size = SizeClass(capacity);
        if (size < 0)
            return static_cast<void **>(std::malloc(std::size_t(capacity) * sizeof(void *)));
        if (void **list = m_free[size]) {
            m_free[size] = static_cast<void **>(*list);
            return list;
        }
        const std::size_t bytes = std::size_t(capacity) * sizeof(void *);
        if (m_left < bytes) {
            m_blockSize = m_blockSize ? std::min<std::size_t>(m_blockSize * 2, kBlockLimit) : 16384;
            m_next = static_cast<char *>(AllocateBig(m_blockSize));
            m_blocks.emplace_back(m_next, m_blockSize);
            m_left = m_blockSize;
        }
        void **list = reinterpret_cast<void **>(m_next);
        m_next += bytes;
        m_left -= bytes;
        return list;
    }
    void Free(void **list, std::uint32_t capacity) noexcept
    {
        if (!list)
            return;
        const int size = SizeClass(capacity);
        if (size < 0) {
            std::free(list);
            return;
        }
        *list = m_free[size];
        m_free[size] = list;
    }

private:
    static constexpr std::uint32_t kLargest = 1024;
    static constexpr std::size_t kBlockLimit = 4u << 20;
    // 0 for 2 entries, 1 for 4 ... 9 for 1024; -1 for lists the heap keeps.
    static int SizeClass(std::uint32_t capacity)
    {
        if (capacity > kLargest)
            return -1;
        int size = 0;
        while ((2u << size) < capacity)
            ++size;
        return size;
    }

    std::vector<std::pair<char *, std::size_t>> m_blocks;
    char *m_next = nullptr;
    std::size_t m_left = 0;
    std::size_t m_blockSize = 0;
    void **m_free[10] = {};
};

// A plain ordered tree of records. Nodes come from a pool owned by the tree, in blocks that
// grow with it, so a tree of a million items costs a few dozen allocations; no operation
// recurses, so a deeply nested file cannot exhaust the stack.
template <typename TData>
class TTree
{
public:
    using TNode = TTreeNode<TData>;
    using TObserver = ITreeObserver<TData>;

    TTree() { m_root = NewNode(TData{}); }
    TTree(const TTree &) = delete;
    TTree &operator=(const TTree &) = delete;
    virtual ~TTree()
    {
        for (TNode *scratch : m_scratch) {
            DestroyChildren(scratch);
            DestroyNode(scratch);
        }
        DestroyChildren(m_root);
        DestroyNode(m_root);
        for (const auto &[block, nodes] : m_blocks)
            FreeBig(block, nodes * sizeof(TNode));
    }

    TNode *Root() const noexcept { return m_root; }
    // Texts of records that this tree holds may live here (see TCompactString).
    TStringArena &Arena() noexcept { return m_arena; }
    bool IsEmpty() const noexcept { return m_root->m_count == 0; }
    std::size_t NodeCount() const noexcept { return m_live - 1; }

    void AddObserver(TObserver *observer) { m_observers.push_back(observer); }

    // A pointer that the tree sets to null when the node it points at is deleted, so that
    // whoever remembers a node (the focused item, the current file) never holds a freed one.
    void Watch(TNode **slot) { m_watched.push_back(slot); }
    void Unwatch(TNode **slot) { std::erase(m_watched, slot); }
    void RemoveObserver(TObserver *observer)
    {
        std::erase(m_observers, observer);
    }

    // Update bracket: changes inside are reported once, at the outermost end.
    void BeginUpdate()
    {
        if (m_updateCount++ == 0) {
            m_changedInUpdate = false;
            for (TObserver *o : m_observers)
                o->BeginUpdate();
        }
    }
    void EndUpdate()
    {
        assert(m_updateCount > 0);
        if (--m_updateCount == 0) {
            const bool changed = m_changedInUpdate;
            m_changedInUpdate = false;
            for (TObserver *o : m_observers)
                o->EndUpdate(changed);
            if (changed)
                UpdateEnded();
        }
    }
    bool Updating() const noexcept { return m_updateCount > 0; }

    // Appends a child; parent null means the root.
    TNode *AddChild(TNode *parent, TData data)
    {
        parent = parent ? parent : m_root;
        return Insert(parent, parent->m_count, std::move(data));
    }
    TNode *InsertBefore(TNode *sibling, TData data)
    {
        return Insert(sibling->m_parent, sibling->m_row, std::move(data));
    }
    TNode *InsertAfter(TNode *sibling, TData data)
    {
        return Insert(sibling->m_parent, sibling->m_row + 1, std::move(data));
    }
    TNode *Insert(TNode *parent, std::uint32_t row, TData data)
    {
        parent = parent ? parent : m_root;
        if (row > parent->m_count)
            row = parent->m_count;
        TNode *node = NewNode(std::move(data));
        if (parent->HasMark(nmScratch)) {
            node->SetMark(nmScratch, true);
            Link(parent, row, node);
            return node;
        }
        Announce([&](TObserver *o) { o->BeforeInsert(parent, row, row); });
        Link(parent, row, node);
        Announce([&](TObserver *o) { o->AfterInsert(parent, row, row); });
        Changed(parent);
        return node;
    }

    // A node outside the tree to build a subtree in without telling anybody; its children
    // go into the tree at once with AttachChildren. The tree deletes it with DeleteScratch,
    // or when it goes itself.
    TNode *NewScratch(TData data)
    {
        TNode *node = NewNode(std::move(data));
        node->SetMark(nmScratch, true);
        m_scratch.push_back(node);
        return node;
    }
    void DeleteScratch(TNode *scratch)
    {
        if (!scratch)
            return;
        std::erase(m_scratch, scratch);
        DestroyChildren(scratch);
        DestroyNode(scratch);
    }
    // Moves every child of a scratch node to parent, from row on, as one insertion.
    void AttachChildren(TNode *scratch, TNode *parent, std::uint32_t row)
    {
        const std::uint32_t count = scratch->m_count;
        if (count == 0)
            return;
        row = std::min(row, parent->m_count);
        Announce([&](TObserver *o) { o->BeforeInsert(parent, row, row + count - 1); });
        std::vector<TNode *> moved(scratch->m_children, scratch->m_children + count);
        scratch->m_count = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            Link(parent, row + i, moved[i]);
            Walk(moved[i], [](TNode *n) {
                n->SetMark(nmScratch, false);
                return true;
            });
            moved[i]->SetMark(nmScratch, false);
        }
        Announce([&](TObserver *o) { o->AfterInsert(parent, row, row + count - 1); });
        Changed(parent);
    }
    // Deletes the children of parent from row first to row last, as one removal.
    void DeleteRange(TNode *parent, std::uint32_t first, std::uint32_t last)
    {
        if (first > last || last >= parent->m_count)
            return;
        Announce([&](TObserver *o) { o->BeforeRemove(parent, first, last); });
        std::vector<TNode *> gone(parent->m_children + first, parent->m_children + last + 1);
        const std::uint32_t count = last - first + 1;
        std::copy(parent->m_children + last + 1, parent->m_children + parent->m_count, parent->m_children + first);
        parent->m_count -= count;
        Renumber(parent, first);
        for (TNode *node : gone) {
            node->m_parent = nullptr;
            DestroyChildren(node);
            DestroyNode(node);
        }
        Announce([&](TObserver *o) { o->AfterRemove(parent, first, last); });
        Changed(parent);
    }

    // Deletes a node with everything below it.
    void Delete(TNode *node)
    {
        if (!node || node == m_root)
            return;
        TNode *parent = node->m_parent;
        const std::uint32_t row = node->m_row;
        const bool quiet = parent->HasMark(nmScratch);
        if (!quiet)
            Announce([&](TObserver *o) { o->BeforeRemove(parent, row, row); });
        Unlink(node);
        DestroyChildren(node);
        DestroyNode(node);
        if (quiet)
            return;
        Announce([&](TObserver *o) { o->AfterRemove(parent, row, row); });
        Changed(parent);
    }
    void DeleteChildren(TNode *node)
    {
        node = node ? node : m_root;
        if (node->m_count == 0)
            return;
        const std::uint32_t last = node->m_count - 1;
        Announce([&](TObserver *o) { o->BeforeRemove(node, 0, last); });
        DestroyChildren(node);
        Announce([&](TObserver *o) { o->AfterRemove(node, 0, last); });
        Changed(node);
    }
    // Removes every node; the arena goes with the last of them.
    void Clear()
    {
        DeleteChildren(m_root);
        m_arena.Reset();
    }

    // Moves a node (with its subtree) to a row of a new parent; the row counts the new
    // parent's children before the move. Moving a node under itself is refused.
    bool Move(TNode *node, TNode *newParent, std::uint32_t row)
    {
        newParent = newParent ? newParent : m_root;
        if (!node || node == m_root || node == newParent || node->IsAncestorOf(newParent))
            return false;
        if (row > newParent->m_count)
            row = newParent->m_count;
        TNode *oldParent = node->m_parent;
        const std::uint32_t oldRow = node->m_row;
        if (oldParent == newParent && (row == oldRow || row == oldRow + 1))
            return true;
        Announce([&](TObserver *o) { o->BeforeMove(oldParent, oldRow, newParent, row); });
        Unlink(node);
        if (oldParent == newParent && row > oldRow)
            --row;
        Link(newParent, row, node);
        Announce([&](TObserver *o) { o->AfterMove(node); });
        Changed(oldParent);
        if (newParent != oldParent)
            Changed(newParent);
        return true;
    }

    // Stable sort of a node's children.
    template <typename TLess>
    void SortChildren(TNode *parent, TLess less)
    {
        parent = parent ? parent : m_root;
        if (parent->m_count < 2)
            return;
        Announce([&](TObserver *o) { o->BeforeReorder(parent); });
        MergeSort(parent->m_children, parent->m_count, [&](const TNode *a, const TNode *b) { return less(*a, *b); });
        Renumber(parent, 0);
        Announce([&](TObserver *o) { o->AfterReorder(parent); });
        Changed(parent);
    }

    // Tells observers that a node's record changed; the caller edits Data directly.
    void NotifyDataChanged(TNode *node)
    {
        if (node && m_updateCount == 0)
            for (TObserver *o : m_observers)
                o->DataChanged(node);
    }

    // Visits every node below start (not start itself) in document order; the visitor
    // returns false to skip a node's children.
    template <typename TVisit>
    static void Walk(TNode *start, TVisit visit)
    {
        if (!start)
            return;
        std::vector<std::pair<TNode *, std::uint32_t>> stack;
        stack.emplace_back(start, 0);
        while (!stack.empty()) {
            auto &[node, next] = stack.back();
            if (next >= node->m_count) {
                stack.pop_back();
                continue;
            }
            TNode *child = node->m_children[next++];
            if (visit(child) && child->m_count)
                stack.emplace_back(child, 0);
        }
    }

protected:
    // Called after every structural change made outside an update bracket, with the node
    // whose children changed; and once with the root when an update that changed ends.
    virtual void StructureChanged(TNode * /*parent*/) {}
    virtual void UpdateEnded() {}

private:
    static constexpr std::size_t kFirstBlockNodes = 256;
    // Blocks stop growing at 4 MB: two huge pages.
    static constexpr std::size_t kLargestBlockNodes = (4u << 20) / sizeof(TTreeNode<TData>);

    // A plain stable merge: well defined even for an order in which some items equal all
    // others (comments when sorting), where library sorts assume a strict weak order.
    template <typename TLess>
    static void MergeSort(TNode **items, std::uint32_t count, TLess less)
    {
        std::vector<TNode *> buffer(items, items + count);
        for (std::uint32_t width = 1; width < count; width *= 2) {
            for (std::uint32_t left = 0; left < count; left += 2 * width) {
                const std::uint32_t mid = std::min(left + width, count);
                const std::uint32_t right = std::min(left + 2 * width, count);
                std::uint32_t i = left, j = mid, k = left;
                while (i < mid && j < right)
                    buffer[k++] = less(items[j], items[i]) ? items[j++] : items[i++];
                while (i < mid)
                    buffer[k++] = items[i++];
                while (j < right)
                    buffer[k++] = items[j++];
            }
            std::copy(buffer.begin(), buffer.begin() + count, items);
        }
    }

    template <typename TFn>
    void Announce(TFn fn)
    {
        if (m_updateCount == 0)
            for (TObserver *o : m_observers)
                fn(o);
    }
    void Changed(TNode *parent)
    {
        if (m_updateCount > 0)
            m_changedInUpdate = true;
        else
            StructureChanged(parent);
    }

    TNode *NewNode(TData &&data)
    {
        void *place;
        if (m_free) {
            place = m_free;
            m_free = *static_cast<void **>(m_free);
        } else {
            if (m_blocks.empty() || m_blockUsed == m_blocks.back().second) {
                // Blocks double as the tree grows: small trees stay small, a big sheet's
                // nodes sit in large blocks of huge pages.
                const std::size_t nodes
                    = m_blocks.empty() ? kFirstBlockNodes : std::min(m_blocks.back().second * 2, kLargestBlockNodes);
                m_blocks.emplace_back(AllocateBig(nodes * sizeof(TNode)), nodes);
                m_blockUsed = 0;
            }
            place = static_cast<char *>(m_blocks.back().first) + m_blockUsed++ * sizeof(TNode);
        }
        TNode *node = new (place) TNode();
        node->Data = std::move(data);
        ++m_live;
        return node;
    }
    void DestroyNode(TNode *node)
    {
        for (TNode **slot : m_watched)
            if (*slot == node)
                *slot = nullptr;
        m_lists.Free(reinterpret_cast<void **>(node->m_children), node->m_capacity);
        node->~TNode();
        *reinterpret_cast<void **>(node) = m_free;
        m_free = node;
        --m_live;
    }
    // Frees everything below node without recursion.
    void DestroyChildren(TNode *node)
    {
        std::vector<TNode *> stack(node->m_children, node->m_children + node->m_count);
        node->m_count = 0;
        while (!stack.empty()) {
            TNode *n = stack.back();
            stack.pop_back();
            stack.insert(stack.end(), n->m_children, n->m_children + n->m_count);
            DestroyNode(n);
        }
    }
    void Link(TNode *parent, std::uint32_t row, TNode *node)
    {
        if (parent->m_count == parent->m_capacity) {
            const std::uint32_t capacity = parent->m_capacity ? parent->m_capacity * 2 : 2;
            auto *grown = reinterpret_cast<TNode **>(m_lists.Allocate(capacity));
            if (!grown)
                throw std::bad_alloc();
            if (parent->m_count)
                std::copy(parent->m_children, parent->m_children + parent->m_count, grown);
            m_lists.Free(reinterpret_cast<void **>(parent->m_children), parent->m_capacity);
            parent->m_children = grown;
            parent->m_capacity = capacity;
        }
        for (std::uint32_t i = parent->m_count; i > row; --i) {
            parent->m_children[i] = parent->m_children[i - 1];
            parent->m_children[i]->m_row = i;
        }
        parent->m_children[row] = node;
        ++parent->m_count;
        node->m_parent = parent;
        node->m_row = row;
    }
    void Unlink(TNode *node)
    {
        TNode *parent = node->m_parent;
        for (std::uint32_t i = node->m_row; i + 1 < parent->m_count; ++i) {
            parent->m_children[i] = parent->m_children[i + 1];
            parent->m_children[i]->m_row = i;
        }
        --parent->m_count;
        node->m_parent = nullptr;
    }
    static void Renumber(TNode *parent, std::uint32_t from)
    {
        for (std::uint32_t i = from; i < parent->m_count; ++i)
            parent->m_children[i]->m_row = i;
    }

    TStringArena m_arena; // destroyed after the nodes, whose texts may point into it
    TChildLists m_lists;  // likewise
    TNode *m_root = nullptr;
    std::vector<std::pair<void *, std::size_t>> m_blocks; // node blocks and how many nodes each holds
    std::size_t m_blockUsed = 0;
    void *m_free = nullptr;
    std::size_t m_live = 0;
    std::vector<TObserver *> m_observers;
    std::vector<TNode **> m_watched;
    std::vector<TNode *> m_scratch;
    int m_updateCount = 0;
    bool m_changedInUpdate = false;
};

} // namespace vemora
