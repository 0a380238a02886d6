/*
 * Records edits as pairs of whole file texts: tree calls made before a change take a file's text
 * once a command, and the outermost End compares it with the text after and pushes a step where
 * they differ. Adding or removing file and folder items runs on a second pair of stacks,
 * m_itemUndo and m_itemRedo. Both kinds carry the serial in m_command, by which Undo and Redo
 * choose which goes first and bring along what else that command changed. Text is generated only
 * on demand: tree calls mark a history Dirty and Current refreshes it. m_restoring keeps the
 * changes that undo and redo make themselves from being recorded.
 */
#include "core/editing/undohistory.h"

#include <algorithm>

#include "core/base/paths.h"
#include "core/files/rereaditem.h"
#include "core/model/treecopy.h"

namespace vemora {

TUndoHistory::TUndoHistory(TProjectTree &tree, TProjectFiles &files, std::function<TCSSNode *()> focused)
    : m_tree(tree), m_files(files), m_focused(std::move(focused))
{
    m_tree.AddObserver(this);
}

TUndoHistory::~TUndoHistory()
{
    // The tree holds the addresses of the File and Item fields, so each must be unwatched before
    // the object that contains it is freed.
    m_tree.RemoveObserver(this);
    for (auto &history : m_histories)
        m_tree.Unwatch(&history->File);
    for (auto &snapshot : m_snapshots)
        m_tree.Unwatch(&snapshot->File);
    ForgetItems();
}

void TUndoHistory::SetLimits(std::size_t steps, std::size_t bytes)
{
    // One step at least is kept. New limits cut nothing now; they take effect when the next step
    // is pushed.
    m_maxSteps = std::max<std::size_t>(steps, 1);
    m_maxBytes = bytes;
}

TUndoHistory::TFileHistory *TUndoHistory::Find(const TCSSNode *file) const
{
    // Null is accepted, so the result of FindOwner can be passed on unchecked.
    if (!file)
        return nullptr;
    for (const auto &history : m_histories)
        if (history->File == file)
            return history.get();
    return nullptr;
}

TUndoHistory::TFileHistory &TUndoHistory::Get(TCSSNode *file)
{
    if (TFileHistory *history = Find(file))
        return *history;
    // The reference returned stays valid while m_histories grows, since each history lives on the
    // heap; for the same reason its File field can be watched by address.
    Purge();
    auto history = std::make_unique<TFileHistory>();
    history->File = file;
    m_tree.Watch(&history->File);
    m_histories.push_back(std::move(history));
    return *m_histories.back();
}

void TUndoHistory::Purge()
{
    // Histories of file items that went with their items.
    std::erase_if(m_histories, [this](const std::unique_ptr<TFileHistory> &history) {
        // A watched File turns null when its item leaves the tree, which is how a history is known
        // to be orphaned.
        if (history->File)
            return false;
        m_tree.Unwatch(&history->File);
        return true;
    });
}

void TUndoHistory::Forget(TCSSNode *file)
{
    if (TFileHistory *history = Find(file)) {
        m_tree.Unwatch(&history->File);
        // An empty File makes Purge drop this history, steps and all, along with others whose
        // items have gone.
        history->File = nullptr;
        Purge();
    }
}

std::size_t TUndoHistory::Steps(const TCSSNode *file) const
{
    const TFileHistory *history = Find(file);
    return history ? history->Undo.size() : 0;
}

TUndoHistory::TText TUndoHistory::TextOf(TCSSNode *file)
{
    std::string error;
    std::optional<std::string> text = m_files.DocumentText(file, error);
    // A missing text and a reported error both give null, which callers take as nothing to
    // compare, so no step is made from a partial text.
    if (!text || !error.empty())
        return nullptr;
    return std::make_shared<const std::string>(std::move(*text));
}

TUndoHistory::TText TUndoHistory::Current(TFileHistory &history)
{
    // While nothing is marked Dirty the same shared text object is returned, and End relies on
    // that to see an unchanged file by pointer alone. A failed read leaves Known null and is tried
    // again at the next call.
    if (history.Dirty || !history.Known) {
        history.Known = TextOf(history.File);
        history.Dirty = false;
    }
    return history.Known;
}

void TUndoHistory::NoteClean(TFileHistory &history)
{
    // The depth is noted before a step is popped or pushed. With three undo steps and a status
    // other than modified, CleanAt becomes 3, and Restore gives CleanStatus back when that depth
    // is reached again.
    if (history.File->Data.Status != fsModified) {
        history.CleanAt = static_cast<long>(history.Undo.size());
        history.CleanStatus = history.File->Data.Status;
    }
}

// --- recording ------------------------------------------------------------------------------

void TUndoHistory::Snapshot(TCSSNode *file)
{
    // A file not read yet has no text to go back to; reading it is not a change.
    if (!file || !file->ContentLoaded() || m_restoring)
        return;
    // The first snapshot in a command wins; a later one would hold text the command had already
    // changed.
    for (const auto &snapshot : m_snapshots)
        if (snapshot->File == file)
            return;
    TFileHistory &history = Get(file);
    TText before = Current(history);
    if (!before)
        return;
    // A change made since the last step is pushed first, so it does not end up in this command's
    // step. NoteClean comes after it because the push alters the depth.
    TakeOutsideChange(history, before);
    NoteClean(history);
    auto snapshot = std::make_unique<TSnapshot>();
    snapshot->File = file;
    snapshot->Before = std::move(before);
    // The focus is stored as rows now, before the command moves or deletes items.
    snapshot->Focus = PathOf(file, m_focused ? m_focused() : nullptr);
    m_tree.Watch(&snapshot->File);
    m_snapshots.push_back(std::move(snapshot));
}

void TUndoHistory::Begin()
{
    if (m_burst)
        CloseBurst();
    // Nested brackets only count; the outermost one takes the serial and the snapshots.
    if (m_depth++ > 0)
        return;
    // Serials start at 1, which leaves 0 free to mean no command.
    ++m_command;
    // The file of the focused item, and for a file item also the file whose text holds it
    // (an "@import" item is a statement of its sheet).
    TCSSNode *focused = m_focused ? m_focused() : nullptr;
    TCSSNode *file = FindOwner(focused, FileKinds);
    Snapshot(file);
    if (file && file == focused)
        Snapshot(FindOwner(file->Parent(), FileKinds));
}

void TUndoHistory::End()
{
    // An End without a Begin is ignored. At depth 2 the first End only lowers it to 1; the second
    // reaches 0 and makes the steps.
    if (m_depth == 0 || --m_depth > 0)
        return;
    m_burst = false;
    TCSSNode *focused = m_focused ? m_focused() : nullptr;
    std::vector<std::unique_ptr<TSnapshot>> snapshots = std::move(m_snapshots);
    m_snapshots.clear();
    for (auto &snapshot : snapshots) {
        TCSSNode *file = snapshot->File;
        m_tree.Unwatch(&snapshot->File);
        if (!file)
            continue; // the file item went
        // A file made by the command that turns out to exist on disk was read, not made.
        if (snapshot->Created && (!file->ContentLoaded() || FileExists(ItemPath(file))))
            continue;
        TFileHistory &history = Get(file);
        // With no steps yet, depth 0 is the empty sheet, so undoing to it shows the added status
        // instead of modified.
        if (snapshot->Created && history.Undo.empty()) {
            history.CleanAt = 0; // empty and not on disk, as it was made
            history.CleanStatus = fsAdded;
        }
        // Not Dirty and still the same text object means that no change was announced, and the
        // text need not be generated.
        if (!history.Dirty && history.Known == snapshot->Before)
            continue;
        // Edits that cancel each other out leave equal texts and make no step.
        TText after = Current(history);
        if (!after || *after == *snapshot->Before)
            continue;
        Push(history, {snapshot->Before, after, snapshot->Focus, PathOf(file, focused), m_command});
        // A new style sheet that the command made and filled stays: it is undone to an empty one.
        if (snapshot->Created)
            std::erase_if(m_itemUndo, [this, file](std::unique_ptr<TItemStep> &step) {
                if (!step->Added || step->Item != file || step->Command != m_command)
                    return false;
                DropItemStep(*step);
                return true;
            });
    }
}

void TUndoHistory::OpenBurst()
{
    // Inside a command the typing is part of that command's step.
    if (m_burst || m_depth > 0)
        return;
    // Begin comes before the flag is set, since it closes a burst it finds open.
    Begin();
    m_burst = true;
}

void TUndoHistory::CloseBurst()
{
    if (!m_burst)
        return;
    m_burst = false;
    // The burst is the outermost bracket: nothing else is open while the user types.
    m_depth = 1;
    // End does the same work as for a command, so a burst in which the text did not change leaves
    // no step.
    End();
}

void TUndoHistory::Push(TFileHistory &history, TStep step)
{
    // The text before a step is mostly the text after the one before it: kept once.
    if (!history.Undo.empty() && history.Undo.back().After && *history.Undo.back().After == *step.Before)
        step.Before = history.Undo.back().After;
    // A new step discards the redo branch. If the clean state lay in it, it can no longer be
    // reached: with two undo steps and CleanAt 3 it becomes -1, while a CleanAt of 1 or 2 still
    // holds.
    if (!history.Redo.empty()) {
        if (history.CleanAt > static_cast<long>(history.Undo.size()))
            history.CleanAt = -1;
        history.Redo.clear();
    }
    history.Undo.push_back(std::move(step));
    history.Known = history.Undo.back().After;
    history.Dirty = false;
    // Each After is normally the next step's Before, so the sum counts every Before and only the
    // last After. Befores of 10, 12 and 15 bytes and a last After of 20 give 57.
    auto bytes = [&history] {
        std::size_t total = 0;
        for (const TStep &s : history.Undo)
            total += s.Before->size();
        return total + history.Undo.back().After->size();
    };
    // Dropping the oldest step shifts all depths down by one: CleanAt 3 becomes 2, while 0 becomes
    // -1 because that text can no longer be undone to. A single step stays even when it is over
    // the byte limit.
    while (history.Undo.size() > 1 && (history.Undo.size() > m_maxSteps || bytes() > m_maxBytes)) {
        history.Undo.erase(history.Undo.begin());
        history.CleanAt = history.CleanAt > 0 ? history.CleanAt - 1 : -1;
    }
}

bool TUndoHistory::TakeOutsideChange(TFileHistory &history, const TText &now)
{
    // Without an earlier step there is no recorded text to compare with, so nothing is made.
    if (history.Undo.empty() || !now || *history.Undo.back().After == *now)
        return false;
    // The step has no command serial, so Follow carries it to no other file.
    Push(history, {history.Undo.back().After, now, history.Undo.back().AfterFocus, std::nullopt});
    return true;
}

// --- what the tree tells ----------------------------------------------------------------------

void TUndoHistory::Touch(TCSSNode *node)
{
    // The item's file, and for a file item also the file whose text names it.
    TCSSNode *file = FindOwner(node, FileKinds);
    // Only a mark is set here, so a run of many changes costs one text generation, at the next
    // Current. Files without a history need none.
    if (TFileHistory *history = Find(file))
        history->Dirty = true;
    if (file && file == node)
        if (TFileHistory *history = Find(FindOwner(file->Parent(), FileKinds)))
            history->Dirty = true;
}

void TUndoHistory::BeforeInsert(TCSSNode *parent, std::uint32_t, std::uint32_t)
{
    if (m_depth > 0)
        Snapshot(FindOwner(parent, FileKinds));
    // Touch must follow Snapshot: Snapshot's call to Current clears Dirty, and if the mark came
    // first End would take the file as unchanged. Outside a command only the mark is set, and the
    // change is found later as an outside one.
    Touch(parent);
}

void TUndoHistory::AfterInsert(TCSSNode *parent, std::uint32_t first, std::uint32_t last)
{
    if (m_depth == 0 || m_restoring)
        return;
    for (std::uint32_t row = first; row <= last; ++row) {
        TCSSNode *child = parent ? parent->Child(row) : nullptr;
        if (child && IsProjectPlace(parent) && InSet(FileAndFolderKinds, child->Data.Kind))
            RecordItem(child, true);
        if (!child || !IsFileKind(child->Data.Kind))
            continue;
        // The empty Before stands for the file as it was made. Later calls to Snapshot in this
        // command find this entry and leave it alone, so everything filled in afterwards counts as
        // the change.
        auto snapshot = std::make_unique<TSnapshot>();
        snapshot->File = child;
        snapshot->Before = std::make_shared<const std::string>();
        snapshot->Created = true;
        m_tree.Watch(&snapshot->File);
        m_snapshots.push_back(std::move(snapshot));
    }
}

// The copies and rows have to be taken here, while the children are still in place. Counting
// starts above last: for rows 2 to 4 it visits 4, 3, 2.
void TUndoHistory::BeforeRemove(TCSSNode *parent, std::uint32_t first, std::uint32_t last)
{
    // Kept from the last row up, so that undo puts them back from the first row down.
    if (m_depth > 0 && !m_restoring && IsProjectPlace(parent))
        for (std::uint32_t row = last + 1; row-- > first;)
            if (TCSSNode *child = parent->Child(row); child && InSet(FileAndFolderKinds, child->Data.Kind))
                RecordItem(child, false);
    if (m_depth > 0)
        Snapshot(FindOwner(parent, FileKinds));
    Touch(parent);
}

void TUndoHistory::BeforeMove(TCSSNode *from, std::uint32_t, TCSSNode *to, std::uint32_t)
{
    // Both files get the same command serial, which lets Follow undo the move in both. Within one
    // file the second call finds the snapshot and returns.
    if (m_depth > 0) {
        Snapshot(FindOwner(from, FileKinds));
        Snapshot(FindOwner(to, FileKinds));
    }
    Touch(from);
    Touch(to);
}

void TUndoHistory::BeforeReorder(TCSSNode *parent)
{
    if (m_depth > 0)
        Snapshot(FindOwner(parent, FileKinds));
    Touch(parent);
}

void TUndoHistory::DataChanged(TCSSNode *node) { Touch(node); }

void TUndoHistory::EndUpdate(bool)
{
    // A batch says not where it changed, and records may change inside it unannounced.
    for (auto &history : m_histories)
        history->Dirty = true;
}

// --- undo and redo ----------------------------------------------------------------------------

TUndoHistory::TFileHistory *TUndoHistory::Target(bool undo) const
{
    const TCSSNode *focused = m_focused ? m_focused() : nullptr;
    for (TCSSNode *file = FindOwner(const_cast<TCSSNode *>(focused), FileKinds); file;
         file = FindOwner(file->Parent(), FileKinds))
        if (TFileHistory *history = Find(file); history && !(undo ? history->Undo : history->Redo).empty())
            return history;
    return nullptr;
}

// An open burst counts although its step is not made yet; Undo closes it before looking for a
// step.
bool TUndoHistory::CanUndo() const { return Target(true) != nullptr || m_burst || !m_itemUndo.empty(); }

bool TUndoHistory::CanRedo() const { return Target(false) != nullptr || !m_itemRedo.empty(); }

TCSSNode *TUndoHistory::Restore(TFileHistory &history, const TText &text, const TPath &focus, bool undo)
{
    TCSSNode *file = history.File;
    m_restoring = true;
    ReReadItem(m_tree, m_files, file, *text);
    // Undo has popped its step already, so the size is the depth reached; redo pushes its step
    // only afterwards, hence the one more. From three steps, undo gives 2, and the redo from there
    // gives 3.
    const long depth = static_cast<long>(history.Undo.size()) + (undo ? 0 : 1);
    file->Data.Status = depth == history.CleanAt ? history.CleanStatus : std::uint8_t{fsModified};
    m_tree.NotifyDataChanged(file);
    m_restoring = false;
    // Set after the notification, since reading the text back and notifying mark this history
    // Dirty again through Touch.
    history.Known = text;
    history.Dirty = false;
    return NodeAt(file, focus);
}

TUndoHistory::TResult TUndoHistory::Undo()
{
    CloseBurst();
    // Inside an open command nothing is undone, as its changes are not a step yet.
    if (m_depth > 0)
        return {};
    TFileHistory *history = Target(true);
    // Items added or removed since the focused file's last step go back first.
    if (const std::uint64_t items = TopCommand(true); items != 0 && (!history || items > history->Undo.back().Command)) {
        TResult result;
        if (!StepItems(items, true, result.Focus))
            return {};
        Follow(nullptr, items, true);
        result.Done = true;
        result.File = result.Focus;
        return result;
    }
    if (!history)
        return {};
    // An outside change becomes the top step here, so it is what this undo takes back. Target
    // returns only histories with a step, so back() is valid even when nothing is pushed.
    TakeOutsideChange(*history, Current(*history));
    NoteClean(*history);
    TStep step = std::move(history->Undo.back());
    history->Undo.pop_back();
    TResult result;
    result.Done = true;
    result.File = history->File;
    result.Focus = Restore(*history, step.Before, step.BeforeFocus, true);
    // Read before the step is moved to the redo list.
    const std::uint64_t command = step.Command;
    history->Redo.push_back(std::move(step));
    Follow(history, command, true);
    // Items added or removed by the same command go along in one undo; their focus is dropped in
    // favour of the one in the text.
    if (command != 0 && TopCommand(true) == command) {
        TCSSNode *focus = nullptr;
        StepItems(command, true, focus);
    }
    return result;
}

TUndoHistory::TResult TUndoHistory::Redo()
{
    CloseBurst();
    if (m_depth > 0)
        return {};
    TFileHistory *history = Target(false);
    // What was undone first is redone last.
    if (const std::uint64_t items = TopCommand(false); items != 0 && (!history || items < history->Redo.back().Command)) {
        TResult result;
        if (!StepItems(items, false, result.Focus))
            return {};
        Follow(nullptr, items, false);
        result.Done = true;
        result.File = result.Focus;
        return result;
    }
    if (!history)
        return {};
    // When the text cannot be had, the comparison is skipped and the redo goes ahead.
    const TText now = Current(*history);
    if (now && *now != *history->Redo.back().Before) {
        // Changed since the undo: what was undone no longer fits. The change becomes a step.
        if (history->Undo.empty())
            history->Undo.push_back({history->Redo.back().Before, now, std::nullopt, std::nullopt});
        else
            TakeOutsideChange(*history, now);
        // The step pushed directly above does not clear the redo list as Push does, so it is
        // cleared here for both ways.
        history->Redo.clear();
        return {};
    }
    NoteClean(*history);
    TStep step = std::move(history->Redo.back());
    history->Redo.pop_back();
    TResult result;
    result.Done = true;
    result.File = history->File;
    result.Focus = Restore(*history, step.After, step.AfterFocus, false);
    const std::uint64_t command = step.Command;
    history->Undo.push_back(std::move(step));
    Follow(history, command, false);
    if (command != 0 && TopCommand(false) == command) {
        TCSSNode *focus = nullptr;
        StepItems(command, false, focus);
    }
    return result;
}

void TUndoHistory::Follow(const TFileHistory *done, std::uint64_t command, bool undo)
{
    if (command == 0)
        return;
    // Undo and Redo call this only at depth 0, where tree calls do no more than mark histories, so
    // m_histories does not change during the loop.
    for (auto &other : m_histories) {
        TFileHistory &history = *other;
        std::vector<TStep> &from = undo ? history.Undo : history.Redo;
        // File can turn null during the loop when restoring one file takes away a file item below
        // it.
        if (&history == done || !history.File || from.empty() || from.back().Command != command)
            continue;
        // Only where the file is still as that command left it (or found it, for a redo).
        const TText now = Current(history);
        if (!now || *now != *(undo ? from.back().After : from.back().Before))
            continue;
        NoteClean(history);
        TStep step = std::move(from.back());
        from.pop_back();
        Restore(history, undo ? step.Before : step.After, undo ? step.BeforeFocus : step.AfterFocus, undo);
        (undo ? history.Redo : history.Undo).push_back(std::move(step));
    }
}

// --- file and folder items ---------------------------------------------------------------------

bool TUndoHistory::IsProjectPlace(const TCSSNode *parent)
{
    return !parent || parent->IsRoot() || parent->Data.Kind == nkDirectory;
}

TCSSNode *TUndoHistory::HoldCopy(const TCSSNode *item)
{
    // The caller owns the scratch node and has to hand it to DeleteScratch, as PutIn and
    // DropItemStep do.
    TCSSNode *holder = m_tree.NewScratch(TCSSData{});
    TTreeCopy<TCSSData> copy(m_tree);
    copy.Copy(
        item, holder, 0,
        [](const TCSSNode *source) {
            TCSSData data = source->Data;
            if (InSet(FileAndFolderKinds, data.Kind))
                data.ImageIndex = kImageNotComputed;
            return data;
        },
        [](const TCSSNode *source, TCSSNode *made) {
            // The marks travel with the copy, so content that was loaded still counts as loaded
            // when the item is put back.
            for (TNodeMark mark : {nmHasChildren, nmContentLoaded, nmVisible, nmExpanded})
                made->SetMark(mark, source->HasMark(mark));
            made->SetCheckState(source->CheckState());
            made->SetCheckType(source->CheckType());
        },
        [](const TCSSNode *) { return true; });
    return holder;
}

void TUndoHistory::RecordItem(TCSSNode *item, bool added)
{
    auto step = std::make_unique<TItemStep>();
    step->Added = added;
    step->Command = m_command;
    m_tree.Watch(&step->Item);
    // A removed item leaves Item null and goes into Holder as a copy. Its histories are moved to
    // the step first, or they would be purged once the item is gone.
    if (added)
        step->Item = item;
    else
        KeepHistories(*step, item);
    if (!added)
        step->Holder = HoldCopy(item);
    step->Row = item->Row();
    // Rows are gathered from the parent upwards and then reversed. For an item in the first folder
    // (row 0) of the root's third child (row 2), Place becomes 2, 0.
    for (const TCSSNode *n = item->Parent(); n && !n->IsRoot(); n = n->Parent())
        step->Place.push_back(n->Row());
    std::reverse(step->Place.begin(), step->Place.end());
    // A new item step ends the item redo; each step gives up its watch and its copy before it is
    // freed.
    for (auto &undone : m_itemRedo)
        DropItemStep(*undone);
    m_itemRedo.clear();
    m_itemUndo.push_back(std::move(step));
    // This limit counts the item steps of the whole project together, not for each file.
    while (m_itemUndo.size() > m_maxSteps) {
        DropItemStep(*m_itemUndo.front());
        m_itemUndo.erase(m_itemUndo.begin());
    }
}

void TUndoHistory::DropItemStep(TItemStep &step)
{
    m_tree.Unwatch(&step.Item);
    step.Item = nullptr;
    m_tree.DeleteScratch(step.Holder);
    step.Holder = nullptr;
    // These histories were unwatched when KeepHistories took them, so they can simply be freed.
    step.Histories.clear();
}

void TUndoHistory::KeepHistories(TItemStep &step, const TCSSNode *item)
{
    for (auto it = m_histories.begin(); it != m_histories.end();) {
        const TCSSNode *file = (*it)->File;
        if (!file || (file != item && !item->IsAncestorOf(file))) {
            ++it;
            continue;
        }
        std::vector<std::uint32_t> rows;
        // All children are counted, hidden ones too, unlike in PathOf, because the copy is walked
        // by its real rows. The item itself gives an empty list.
        for (const TCSSNode *n = file; n != item; n = n->Parent())
            rows.push_back(n->Row());
        std::reverse(rows.begin(), rows.end());
        m_tree.Unwatch(&(*it)->File);
        (*it)->File = nullptr;
        step.Histories.emplace_back(std::move(rows), std::move(*it));
        it = m_histories.erase(it);
    }
}

void TUndoHistory::ReturnHistories(TItemStep &step)
{
    for (auto &[rows, history] : step.Histories) {
        TCSSNode *file = step.Item;
        // A row that is missing in the copy ends the walk with null and its history is dropped; a
        // file that already has a history keeps that one.
        for (std::uint32_t row : rows)
            file = file && row < file->ChildCount() ? file->Child(row) : nullptr;
        if (!file || Find(file))
            continue;
        history->File = file;
        // Known may no longer match the item put in, so the text is generated again at the next
        // use.
        history->Dirty = true;
        m_tree.Watch(&history->File);
        m_histories.push_back(std::move(history));
    }
    step.Histories.clear();
}

void TUndoHistory::ForgetItems()
{
    for (TItemSteps *steps : {&m_itemUndo, &m_itemRedo}) {
        for (auto &step : *steps)
            DropItemStep(*step);
        steps->clear();
    }
}

std::uint64_t TUndoHistory::TopCommand(bool undo) const
{
    const TItemSteps &steps = undo ? m_itemUndo : m_itemRedo;
    // Zero matches no command, so an empty list never takes part in the comparison of serials.
    return steps.empty() ? 0 : steps.back()->Command;
}

bool TUndoHistory::PutIn(TItemStep &step)
{
    if (!step.Holder || step.Holder->ChildCount() != 1)
        return false;
    TCSSNode *parent = m_tree.Root();
    for (std::uint32_t row : step.Place) {
        if (row >= parent->ChildCount())
            return false;
        parent = parent->Child(row);
    }
    // The rows may lead to a different item by now; only a folder or the root can take the copy.
    if (!IsProjectPlace(parent))
        return false;
    // If the folder has shrunk, the item goes to the end: row 5 with three children left becomes
    // row 3.
    const std::uint32_t row = std::min(step.Row, parent->ChildCount());
    m_restoring = true;
    m_tree.AttachChildren(step.Holder, parent, row);
    m_restoring = false;
    m_tree.DeleteScratch(step.Holder);
    step.Holder = nullptr;
    // Item has to be set before the histories return, since ReturnHistories walks down from it.
    step.Item = parent->Child(row);
    ReturnHistories(step);
    return true;
}

bool TUndoHistory::TakeOut(TItemStep &step)
{
    // A redo of a removal asks nothing: the user answered when the item went first, and the
    // copy keeps its changes.
    TCSSNode *item = step.Item;
    if (step.Added && m_mayRemove && !m_mayRemove({item}))
        return false;
    // The watched step.Item is tested, not the local pointer, which may dangle after the question.
    // The step then has no copy, so a later PutIn fails and StepItems drops it.
    if (!step.Item) // the question's answer took it (a save that read it again)
        return true;
    // Place and row are taken afresh, as the item may have moved since the step was recorded.
    step.Row = item->Row();
    step.Place.clear();
    for (const TCSSNode *n = item->Parent(); n && !n->IsRoot(); n = n->Parent())
        step.Place.push_back(n->Row());
    std::reverse(step.Place.begin(), step.Place.end());
    // Histories and copy are taken before the deletion, which destroys the item and clears the
    // watched pointer.
    KeepHistories(step, item);
    step.Holder = HoldCopy(item);
    m_restoring = true;
    m_tree.Delete(item);
    m_restoring = false;
    return true;
}

bool TUndoHistory::StepItems(std::uint64_t command, bool undo, TCSSNode *&focus)
{
    TItemSteps &from = undo ? m_itemUndo : m_itemRedo;
    TItemSteps &to = undo ? m_itemRedo : m_itemUndo;
    bool any = false;
    while (!from.empty() && from.back()->Command == command) {
        TItemStep &step = *from.back();
        // Undo of a removal and redo of an addition put the item in.
        const bool in = step.Added != undo;
        if (!in && !step.Item) {
            // The item went by other means (a reload, Clear Project): nothing to take out.
            DropItemStep(step);
            from.pop_back();
            continue;
        }
        // Steps of this command already taken stay done; this one and those below it remain where
        // they were.
        if (!in && step.Item && !TakeOut(step))
            return any; // the user kept it
        if (in && !PutIn(step)) {
            // Its place is gone: the copy has nowhere to go.
            DropItemStep(step);
            from.pop_back();
            continue;
        }
        any = true;
        if (in) {
            focus = step.Item;
        } else {
            TCSSNode *parent = m_tree.Root();
            // A row that no longer exists is passed over, and the walk stays at the parent reached
            // so far.
            for (std::uint32_t row : step.Place)
                parent = row < parent->ChildCount() ? parent->Child(row) : parent;
            // The item that took its row, else its parent.
            if (parent->ChildCount() > 0)
                focus = parent->Child(std::min(step.Row, parent->ChildCount() - 1));
            else
                focus = parent->IsRoot() ? nullptr : parent;
        }
        // Only the pointer moves, so the watched address of Item stays valid. The steps land in
        // reverse order, which is the order the opposite direction needs.
        to.push_back(std::move(from.back()));
        from.pop_back();
    }
    return any;
}

// --- places -----------------------------------------------------------------------------------

TUndoHistory::TPath TUndoHistory::PathOf(const TCSSNode *file, const TCSSNode *node)
{
    // A focus outside the file has no path, and NodeAt then answers with the file itself.
    if (!file || !node || (node != file && !file->IsAncestorOf(node)))
        return std::nullopt;
    // Hidden items are not in the text, so they are not counted.
    std::vector<std::uint32_t> rows;
    for (const TCSSNode *n = node; n != file; n = n->Parent()) {
        std::uint32_t row = 0;
        // With a visible, a hidden and a visible child, the third one is at row 2 but is stored as
        // 1.
        for (std::uint32_t i = 0; i < n->Row(); ++i)
            row += n->Parent()->Child(i)->Visible() ? 1 : 0;
        rows.push_back(row);
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
}

TCSSNode *TUndoHistory::NodeAt(TCSSNode *file, const TPath &path)
{
    TCSSNode *node = file;
    if (!path)
        return node;
    for (std::uint32_t row : *path) {
        TCSSNode *next = nullptr;
        std::uint32_t seen = 0;
        for (TCSSNode *child : node->Children()) {
            if (!child->Visible())
                continue;
            // For row 4 among three visible children the third is taken, so the focus stays near
            // its old place when the text has fewer items.
            next = child; // the last one when the row is past the end
            if (seen++ == row)
                break;
        }
        // Without a visible child the walk ends at the deepest item found.
        if (!next)
            break;
        node = next;
    }
    return node;
}

} // namespace vemora
