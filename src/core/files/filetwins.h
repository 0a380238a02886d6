#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/model/projecttree.h"

namespace vemora {

// Keeps every item that stands for one file (the same real path, after symbolic links)
// holding one content and one status: a sheet opened on its own and linked from a page is
// two items of the tree, and both write the same file. After a change, the copy that
// changed is copied into the others item by item (unchanged items keep their nodes, so a
// focus or a view on them stays), its status with it. Changes are taken up by Settle: the
// owner calls it when a change has had time to end (the window does so from its event
// loop, a save and a load before they read the content). A copy below another copy of
// itself (sheets that import each other) is left out: it would hold itself for ever.
class TFileTwins : private ITreeObserver<TCSSData>
{
public:
    explicit TFileTwins(TProjectTree &tree);
    ~TFileTwins() override;
    TFileTwins(const TFileTwins &) = delete;
    TFileTwins &operator=(const TFileTwins &) = delete;

    // Called once when a change is waiting for Settle; none: Settle is called by the owner.
    void SetScheduler(std::function<void()> schedule) { m_schedule = std::move(schedule); }

    // Brings the copies of each file in step with the one that changed last (or, for a
    // copy met for the first time, with the one already there); true when any copy changed.
    // Inside an update of the tree it waits for the update's end.
    bool Settle();
    // The real path of a file item's file: links resolved, "." and ".." gone. Empty for an
    // item that names no file.
    static std::string RealPath(TCSSNode *item);
    // Every file item of the tree that stands for the same file as item, item first; copies
    // below a copy of themselves are left out.
    std::vector<TCSSNode *> Twins(TCSSNode *item) const;
    // Another copy of item whose content is loaded; none.
    TCSSNode *LoadedTwin(TCSSNode *item) const;
    // Makes to's content and status those of from (from must be loaded).
    void CopyContent(TCSSNode *from, TCSSNode *to);

private:
    struct TSeen
    {
        std::uint64_t Hash = 0;
        std::string Path;
    };

    void Touch(TCSSNode *node);
    void AfterInsert(TCSSNode *parent, std::uint32_t, std::uint32_t) override { Touch(parent); }
    void BeforeRemove(TCSSNode *parent, std::uint32_t first, std::uint32_t last) override;
    void AfterRemove(TCSSNode *parent, std::uint32_t, std::uint32_t) override { Touch(parent); }
    void AfterMove(TCSSNode *node) override { Touch(node); }
    void AfterReorder(TCSSNode *parent) override { Touch(parent); }
    void DataChanged(TCSSNode *node) override { Touch(node); }
    void EndUpdate(bool changed) override;

    // The groups of two or more copies, by real path.
    std::map<std::string, std::vector<TCSSNode *>> Groups() const;
    bool SettleGroup(const std::string &path, const std::vector<TCSSNode *> &copies);
    void SyncChildren(TCSSNode *from, TCSSNode *to);

    TProjectTree &m_tree;
    std::function<void()> m_schedule;
    std::map<const TCSSNode *, TSeen> m_seen; // copies as they were when last in step
    TCSSNode *m_lastFile = nullptr;           // watched: the file item changed last
    bool m_pending = false;
    bool m_settling = false;
};

} // namespace vemora
