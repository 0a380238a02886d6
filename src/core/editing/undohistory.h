#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/files/projectfiles.h"

namespace vemora {

// Undo and redo of what is done to the project's files through the tree, the edit bar,
// the pickers and the spaces, file by file. A step keeps the file's text from before and
// after a command (or a typing burst in a field); undo reads the old text back into the
// file item and focuses the item at the same place, redo the same with the new text.
// Files are told apart as the tree's file items, so a step of an imported sheet is a step
// of the import item. Only files whose content is loaded are kept; a new style sheet that
// a command made is undone to an empty one. Changes made between two steps by other means
// (the code view) become a step of their own when they are found, so nothing is lost:
// every text undone is kept for redo. What one command changed in several files (a rule
// dragged from one sheet to another, a style moved out of a page into a new sheet) is
// undone and redone in all of them at once. A file or folder item that a command adds to
// a folder of the project (or to its top) or removes from one is a step too: a removed item
// is kept as a copy, content and status with it, and undo puts the copy back in its place;
// undo of an added one removes it again. File items below a file stand for a link or an
// import of its text and come back with that text.
class TUndoHistory : private ITreeObserver<TCSSData>
{
public:
    // focused: the item the tree has the focus on now.
    TUndoHistory(TProjectTree &tree, TProjectFiles &files, std::function<TCSSNode *()> focused);
    ~TUndoHistory() override;
    TUndoHistory(const TUndoHistory &) = delete;
    TUndoHistory &operator=(const TUndoHistory &) = delete;

    // At most this many steps and about this many bytes of text a file; the oldest steps go
    // first, the last one always stays.
    void SetLimits(std::size_t steps, std::size_t bytes);

    // A command: what changes between Begin and End is one step of each file it changed.
    // Brackets nest; an open burst is closed first.
    void Begin();
    void End();
    // A typing burst: a bracket left open until CloseBurst, the next Begin, or an undo.
    void OpenBurst();
    void CloseBurst();
    bool BurstOpen() const { return m_burst; }

    // The file whose steps undo and redo work on: the focused item's file, else the file
    // that holds it, the first that has a step to give.
    bool CanUndo() const;
    bool CanRedo() const;
    struct TResult
    {
        bool Done = false;
        TCSSNode *Focus = nullptr; // the item at the place the focus had
        TCSSNode *File = nullptr;
    };
    TResult Undo();
    TResult Redo();

    // A file read again from disk starts a new history.
    void Forget(TCSSNode *file);
    // The project was cleared: items removed before have no place to go back to.
    void ForgetItems();
    // Asked before undo takes an added item out of the project again (the question about a
    // modified file); false keeps it. None: it goes without a question.
    void SetRemovalCheck(std::function<bool(const std::vector<TCSSNode *> &)> mayRemove)
    {
        m_mayRemove = std::move(mayRemove);
    }
    std::size_t Steps(const TCSSNode *file) const;

private:
    using TText = std::shared_ptr<const std::string>;
    using TPath = std::optional<std::vector<std::uint32_t>>;
    struct TStep
    {
        TText Before;
        TText After;
        TPath BeforeFocus; // rows of visible items from the file; none: the file itself
        TPath AfterFocus;
        std::uint64_t Command = 0; // the command that made it, shared by the files it changed; 0: none
    };
    struct TFileHistory
    {
        TCSSNode *File = nullptr; // watched
        std::vector<TStep> Undo;
        std::vector<TStep> Redo;
        TText Known;        // the file's text when nothing has changed since
        bool Dirty = true;  // something may have changed since Known
        long CleanAt = -1;  // the undo depth that matches what is on disk; -1: none does
        std::uint8_t CleanStatus = fsLoaded;
    };
    struct TSnapshot
    {
        TCSSNode *File = nullptr; // watched
        TText Before;
        TPath Focus;
        bool Created = false; // made by the command: it was empty before
    };

    // ITreeObserver: what may change is noted before it does.
    // A file or folder item added to or removed from the project. While it is out of the
    // tree a copy of it hangs under Holder, a scratch node.
    struct TItemStep
    {
        bool Added = false;
        TCSSNode *Item = nullptr; // watched: the item while it is in the tree
        TCSSNode *Holder = nullptr;
        std::vector<std::uint32_t> Place; // rows from the root to its parent
        std::uint32_t Row = 0;
        std::uint64_t Command = 0;
        // The histories of the files in the copy, by rows from the item, while it is out.
        std::vector<std::pair<std::vector<std::uint32_t>, std::unique_ptr<TFileHistory>>> Histories;
    };
    using TItemSteps = std::vector<std::unique_ptr<TItemStep>>;

    void BeforeInsert(TCSSNode *parent, std::uint32_t first, std::uint32_t last) override;
    void AfterInsert(TCSSNode *parent, std::uint32_t first, std::uint32_t last) override;
    void BeforeRemove(TCSSNode *parent, std::uint32_t first, std::uint32_t last) override;
    void BeforeMove(TCSSNode *from, std::uint32_t row, TCSSNode *to, std::uint32_t toRow) override;
    void BeforeReorder(TCSSNode *parent) override;
    void DataChanged(TCSSNode *node) override;
    void EndUpdate(bool changed) override;

    void Touch(TCSSNode *node);
    void Snapshot(TCSSNode *file);
    TFileHistory *Find(const TCSSNode *file) const;
    TFileHistory &Get(TCSSNode *file);
    void Purge();
    // The file's text now; null for an item that has none.
    TText TextOf(TCSSNode *file);
    TText Current(TFileHistory &history);
    // Notes the file's state as clean when it is not "Modified".
    void NoteClean(TFileHistory &history);
    void Push(TFileHistory &history, TStep step);
    // A change found since the last step is made a step of its own.
    bool TakeOutsideChange(TFileHistory &history, const TText &now);
    TCSSNode *Restore(TFileHistory &history, const TText &text, const TPath &focus, bool undo);
    TFileHistory *Target(bool undo) const;
    // The steps the same command made in the other files, where they are next in line.
    void Follow(const TFileHistory *done, std::uint64_t command, bool undo);

    // Items go in and out of the project where the user put them, not where a text names them.
    static bool IsProjectPlace(const TCSSNode *parent);
    void RecordItem(TCSSNode *item, bool added);
    void DropItemStep(TItemStep &step);
    // A copy of item and everything below it, the only child of a new scratch node.
    TCSSNode *HoldCopy(const TCSSNode *item);
    // Keeps the histories of the files at and below the step's item with the step, and
    // gives them back to the files of the item put in.
    void KeepHistories(TItemStep &step, const TCSSNode *item);
    void ReturnHistories(TItemStep &step);
    // Puts the step's item in (undo of a removal, redo of an addition) or takes it out.
    bool PutIn(TItemStep &step);
    bool TakeOut(TItemStep &step);
    // The item steps of the command on top of from, undone or redone; true when any was.
    bool StepItems(std::uint64_t command, bool undo, TCSSNode *&focus);
    std::uint64_t TopCommand(bool undo) const;

    static TPath PathOf(const TCSSNode *file, const TCSSNode *node);
    static TCSSNode *NodeAt(TCSSNode *file, const TPath &path);

    TProjectTree &m_tree;
    TProjectFiles &m_files;
    std::function<TCSSNode *()> m_focused;
    std::vector<std::unique_ptr<TFileHistory>> m_histories;
    std::vector<std::unique_ptr<TSnapshot>> m_snapshots;
    TItemSteps m_itemUndo;
    TItemSteps m_itemRedo;
    std::function<bool(const std::vector<TCSSNode *> &)> m_mayRemove;
    std::size_t m_maxSteps = 100;
    std::size_t m_maxBytes = 64u << 20;
    int m_depth = 0;
    std::uint64_t m_command = 0; // the serial of the outermost bracket
    bool m_burst = false;
    bool m_restoring = false;
};

// Brackets a command as one step for as long as it lives; a null history records nothing.
class TUndoStep
{
public:
    explicit TUndoStep(TUndoHistory *history) : m_history(history)
    {
        if (m_history)
            m_history->Begin();
    }
    ~TUndoStep()
    {
        if (m_history)
            m_history->End();
    }
    TUndoStep(const TUndoStep &) = delete;
    TUndoStep &operator=(const TUndoStep &) = delete;

private:
    TUndoHistory *m_history;
};

} // namespace vemora
