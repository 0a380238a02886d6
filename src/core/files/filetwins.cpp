/*
 * Keeps the tree items that stand for one file equal in content and status. Tree notifications
 * reach Touch, which remembers the file changed last and asks for one Settle. Settle groups the
 * file items by real path, and SettleGroup compares each copy's ContentHash with the hash stored
 * in m_seen to find the copy that changed. CopyContent then carries that copy into the others
 * through SyncChildren, with m_settling set so that these edits are not taken for new changes.
 * Afterwards the hashes are stored again as the base for the next round.
 */
#include "core/files/filetwins.h"

#include <filesystem>
#include <utility>

#include "core/base/paths.h"

namespace vemora {

namespace {

// Marks that belong to what an item holds; the others (expanded, being copied) are the
// view's or an operation's.
constexpr TNodeMark kContentMarks[] = {nmVisible, nmHasChildren, nmContentLoaded};

bool IsFileOrFolder(const TCSSNode *node) { return InSet(FileAndFolderKinds, node->Data.Kind); }

// The fields are compared one by one here and hashed one by one in THash, so a new field of the
// span has to be added in both places.
bool SameSpan(const TSourceSpan &a, const TSourceSpan &b)
{
    return a.Start == b.Start && a.Own == b.Own && a.Head == b.Head && a.Tail == b.Tail && a.End == b.End;
}

bool SameMarks(const TCSSNode *a, const TCSSNode *b)
{
    for (TNodeMark mark : kContentMarks)
        if (a->HasMark(mark) != b->HasMark(mark))
            return false;
    return true;
}

void CopyMarks(const TCSSNode *from, TCSSNode *to)
{
    for (TNodeMark mark : kContentMarks)
        to->SetMark(mark, from->HasMark(mark));
}

// What a file item holds of its file's text, beside its children: the status and how its
// text was read. Its name and icon are its own (one copy may be an "@import").
bool SameFileRecord(const TCSSNode *a, const TCSSNode *b)
{
    const TCSSData &x = a->Data;
    const TCSSData &y = b->Data;
    return x.Status == y.Status && x.LineBreak == y.LineBreak && x.Encoding == y.Encoding
        && x.SourceFlags == y.SourceFlags && x.Embedded == y.Embedded && x.Grouped == y.Grouped
        && SameSpan(x.Span, y.Span) && x.Source == y.Source && a->HasMark(nmContentLoaded) == b->HasMark(nmContentLoaded)
        && a->HasMark(nmHasChildren) == b->HasMark(nmHasChildren);
}

void CopyFileRecord(const TCSSNode *from, TCSSNode *to)
{
    TCSSData &d = to->Data;
    const TCSSData &s = from->Data;
    d.Status = s.Status;
    d.LineBreak = s.LineBreak;
    d.Encoding = s.Encoding;
    d.SourceFlags = s.SourceFlags;
    d.Embedded = s.Embedded;
    d.Grouped = s.Grouped;
    d.Span = s.Span;
    d.Source = s.Source;
    to->SetMark(nmContentLoaded, from->HasMark(nmContentLoaded));
    to->SetMark(nmHasChildren, from->HasMark(nmHasChildren));
}

// What a page says of a file it links (or a sheet of one it imports).
bool SameLink(const TCSSNode *a, const TCSSNode *b)
{
    const TCSSData &x = a->Data;
    const TCSSData &y = b->Data;
    return x.Kind == y.Kind && x.Important == y.Important && x.Name.View() == y.Name.View()
        && x.Value.View() == y.Value.View() && x.Fingerprint == y.Fingerprint;
}

void CopyLink(const TCSSNode *from, TCSSNode *to)
{
    TCSSData &d = to->Data;
    const TCSSData &s = from->Data;
    d.Kind = s.Kind;
    d.Important = s.Important;
    d.Name = s.Name;
    d.Value = s.Value;
    d.Fingerprint = s.Fingerprint;
    d.ImageIndex = kImageNotComputed;
}

bool SameItem(const TCSSNode *a, const TCSSNode *b)
{
    return SameLink(a, b) && a->Data.ImageIndex == b->Data.ImageIndex && SameFileRecord(a, b) && SameMarks(a, b);
}

// An item inside the content: all of it but a file's or folder's icon, which the view
// works out for its place.
TCSSData ItemRecord(const TCSSNode *from)
{
    TCSSData data = from->Data;
    if (IsFileOrFolder(from))
        data.ImageIndex = kImageNotComputed;
    return data;
}

// Items that line up in two child lists: one inserted or removed item leaves the others
// paired with themselves.
bool Lines(const TCSSNode *a, const TCSSNode *b)
{
    return a->Data.Kind == b->Data.Kind && a->Data.Name.View() == b->Data.Name.View()
        && a->Data.Value.View() == b->Data.Value.View();
}

// Builds a running hash by mixing in one byte at a time, so the order of the Add calls counts. It
// serves to notice changes within one run of the program and is not fit to be stored.
class THash
{
public:
    void Add(std::uint64_t value)
    {
        for (int i = 0; i < 8; ++i) {
            m_hash ^= (value >> (8 * i)) & 0xFF;
            m_hash *= 1099511628211ull;
        }
    }
    void Add(std::string_view text)
    {
        // The length goes in first, so that "ab" followed by "c" differs from "a" followed by
        // "bc".
        Add(text.size());
        for (unsigned char c : text) {
            m_hash ^= c;
            m_hash *= 1099511628211ull;
        }
    }
    void Add(const TCSSNode *node)
    {
        const TCSSData &d = node->Data;
        // Each of the eight fields has eight bits of the word; a value above 255 would run into
        // its neighbour.
        Add(std::uint64_t(d.Kind) | std::uint64_t(d.Important) << 8 | std::uint64_t(d.Status) << 16
            | std::uint64_t(d.LineBreak) << 24 | std::uint64_t(d.Encoding) << 32 | std::uint64_t(d.SourceFlags) << 40
            | std::uint64_t(d.Embedded) << 48 | std::uint64_t(d.Grouped) << 56);
        Add(std::uint64_t(d.Span.Start) | std::uint64_t(d.Span.Own) << 32);
        Add(std::uint64_t(d.Span.Head) | std::uint64_t(d.Span.Tail) << 32);
        // The child count records the shape of the tree: a walk alone gives the same sequence of
        // items for a child and for a following sibling.
        Add(std::uint64_t(d.Span.End) | std::uint64_t(node->ChildCount()) << 32);
        // The address stands for the source text, which spares hashing the text itself. Another
        // source object with equal text therefore counts as a change.
        Add(reinterpret_cast<std::uintptr_t>(d.Source.Get()));
        Add(d.Fingerprint);
        std::uint64_t marks = 0;
        for (TNodeMark mark : kContentMarks)
            marks = marks << 1 | (node->HasMark(mark) ? 1 : 0);
        Add(marks);
        Add(d.Name.View());
        Add(d.Value.View());
    }
    std::uint64_t Value() const { return m_hash; }

private:
    std::uint64_t m_hash = 14695981039346656037ull;
};

// The state of a copy: its own record and every item of its content down to the files it
// links or imports, which are copies of their own.
std::uint64_t ContentHash(TCSSNode *copy)
{
    THash hash;
    hash.Add(copy);
    TProjectTree::Walk(copy, [&hash](TCSSNode *node) {
        hash.Add(node);
        return !IsFileOrFolder(node);
    });
    return hash.Value();
}

} // namespace

// The tree is given the addresses of this object and of m_lastFile, so the object can be neither
// copied nor moved, and the destructor has to withdraw both. The tree must outlive it.
TFileTwins::TFileTwins(TProjectTree &tree) : m_tree(tree)
{
    m_tree.AddObserver(this);
    m_tree.Watch(&m_lastFile);
}

TFileTwins::~TFileTwins()
{
    m_tree.Unwatch(&m_lastFile);
    m_tree.RemoveObserver(this);
}

std::string TFileTwins::RealPath(TCSSNode *item)
{
    if (!item || item->IsRoot() || !IsFileKind(item->Data.Kind))
        return {};
    const std::string path = ItemPath(item);
    // An item without a file name or an absolute path gets no real path and so never joins a
    // group.
    if (FileNamePart(path).empty() || !IsAbsolutePath(path))
        return {};
    std::error_code code;
    // weakly_canonical also accepts a path whose last parts do not exist, so a file not yet on
    // disk can still be matched. If it fails, the path is only tidied as text and its links stay
    // unresolved.
    const std::filesystem::path real = std::filesystem::weakly_canonical(path, code);
    return code ? std::filesystem::path(path).lexically_normal().string() : real.string();
}

void TFileTwins::Touch(TCSSNode *node)
{
    // Changes made while copying arrive here too. Taking them up would name the receiving copy as
    // the last one changed and ask for another settle.
    if (m_settling)
        return;
    if (node && !node->IsRoot())
        if (TCSSNode *file = FindOwner(node, FileKinds))
            m_lastFile = file;
    // One request covers all changes until Settle runs; later ones only update m_lastFile.
    if (!m_pending) {
        m_pending = true;
        if (m_schedule)
            m_schedule();
    }
}

// Works before the removal because the nodes must still be there to be walked. The range includes
// last.
void TFileTwins::BeforeRemove(TCSSNode *parent, std::uint32_t first, std::uint32_t last)
{
    if (m_settling || m_seen.empty())
        return;
    // A node freed now may come back for another item: it must not be taken for a copy.
    for (std::uint32_t row = first; row <= last && row < parent->ChildCount(); ++row) {
        TCSSNode *child = parent->Child(row);
        m_seen.erase(child);
        if (IsFileOrFolder(child))
            TProjectTree::Walk(child, [this](TCSSNode *node) {
                m_seen.erase(node);
                return IsFileOrFolder(node);
            });
    }
}

// Collects the copies in the order of the tree, which decides ties in SettleGroup. A file without
// a real path is not listed, but the walk still goes through it to the files it links.
std::map<std::string, std::vector<TCSSNode *>> TFileTwins::Groups() const
{
    std::map<std::string, std::vector<TCSSNode *>> byPath;
    TProjectTree::Walk(m_tree.Root(), [&byPath](TCSSNode *node) {
        if (node->Data.Kind == nkDirectory)
            return true;
        if (!IsFileKind(node->Data.Kind))
            return false;
        if (std::string path = RealPath(node); !path.empty())
            byPath[std::move(path)].push_back(node);
        return true;
    });
    for (auto it = byPath.begin(); it != byPath.end();) {
        std::vector<TCSSNode *> &copies = it->second;
        std::vector<TCSSNode *> kept;
        for (TCSSNode *copy : copies) {
            // Of two copies where one lies below the other, only the upper stays. A group left
            // with fewer than two copies has nothing to keep in step and is dropped.
            bool nested = false;
            for (TCSSNode *other : copies)
                nested = nested || (other != copy && other->IsAncestorOf(copy));
            if (!nested)
                kept.push_back(copy);
        }
        if (kept.size() < 2) {
            it = byPath.erase(it);
        } else {
            copies = std::move(kept);
            ++it;
        }
    }
    return byPath;
}

std::vector<TCSSNode *> TFileTwins::Twins(TCSSNode *item) const
{
    std::vector<TCSSNode *> twins;
    const std::string path = RealPath(item);
    if (path.empty())
        return twins;
    twins.push_back(item);
    const auto groups = Groups();
    const auto it = groups.find(path);
    if (it == groups.end())
        return twins;
    bool inGroup = false;
    for (TCSSNode *copy : it->second)
        inGroup = inGroup || copy == item;
    // A copy below another copy of itself has the same path as the group but is no member; without
    // this test it would be given its own ancestor as a twin.
    if (!inGroup)
        return twins;
    for (TCSSNode *copy : it->second)
        if (copy != item)
            twins.push_back(copy);
    return twins;
}

TCSSNode *TFileTwins::LoadedTwin(TCSSNode *item) const
{
    const std::vector<TCSSNode *> twins = Twins(item);
    // Starts at 1 because the item itself comes first. For an item without a real path the list is
    // empty and the loop does not run.
    for (std::size_t i = 1; i < twins.size(); ++i)
        if (twins[i]->ContentLoaded())
            return twins[i];
    return nullptr;
}

void TFileTwins::EndUpdate(bool changed)
{
    if (changed)
        Touch(nullptr);
    else if (m_pending && m_schedule)
        m_schedule(); // a settle that waited for the update
}

bool TFileTwins::Settle()
{
    // A command in the middle of an update may hold items of any copy.
    if (!m_pending || m_tree.Updating())
        return false;
    // Cleared before the work, while m_settling keeps the copying from setting it again.
    m_pending = false;
    bool any = false;
    std::map<std::string, std::vector<TCSSNode *>> groups;
    // A page's copies hold copies of its sheets: a round may leave more to do.
    for (int round = 0; round < 4; ++round) {
        groups = Groups();
        bool changed = false;
        for (const auto &[path, copies] : groups)
            changed = SettleGroup(path, copies) || changed;
        any = any || changed;
        if (!changed)
            break;
    }
    // Items no longer copies of anything start afresh when they become one again.
    std::map<const TCSSNode *, TSeen> kept;
    for (const auto &[path, copies] : groups)
        for (TCSSNode *copy : copies)
            if (auto it = m_seen.find(copy); it != m_seen.end())
                kept.insert(*it);
    m_seen = std::move(kept);
    // The hint holds for this settle only; kept longer, it could decide a later one in favour of
    // an old change.
    m_lastFile = nullptr;
    return any;
}

// Chooses the source in this order: the changed copy that was touched last, the first changed
// copy, then, if there are copies met for the first time, the first loaded one already known, or
// else a loaded one among the new. If nothing changed and nothing is new, no content is copied and
// only the hashes are renewed.
bool TFileTwins::SettleGroup(const std::string &path, const std::vector<TCSSNode *> &copies)
{
    std::vector<TCSSNode *> changed;
    std::vector<TCSSNode *> established;
    std::vector<TCSSNode *> fresh;
    for (TCSSNode *copy : copies) {
        const auto it = m_seen.find(copy);
        // A record under another path counts as none: after a file item is renamed, its old hash
        // says nothing about this group.
        if (it == m_seen.end() || it->second.Path != path) {
            fresh.push_back(copy);
            continue;
        }
        if (!copy->ContentLoaded())
            continue; // nothing in it to give the others
        established.push_back(copy);
        if (it->second.Hash != ContentHash(copy))
            changed.push_back(copy);
    }
    TCSSNode *source = nullptr;
    for (TCSSNode *copy : changed)
        if (copy == m_lastFile)
            source = copy;
    if (!source && !changed.empty())
        source = changed.front();
    if (!source && !fresh.empty()) {
        if (!established.empty()) {
            source = established.front();
        } else {
            // Copies that meet for the first time: the one with unsaved changes wins.
            for (TCSSNode *copy : fresh)
                if (copy->ContentLoaded() && (!source || (copy->Data.Status == fsModified && source->Data.Status != fsModified)))
                    source = copy;
        }
    }
    bool any = false;
    if (source && source->ContentLoaded()) {
        for (TCSSNode *copy : copies) {
            if (copy == source)
                continue;
            // Hashing before and after tells whether the copying altered anything, which is what
            // lets Settle stop its rounds.
            const std::uint64_t before = ContentHash(copy);
            CopyContent(source, copy);
            any = any || ContentHash(copy) != before;
        }
    }
    // The source is recorded as well. With its old hash it would count as changed again at the
    // next settle.
    for (TCSSNode *copy : copies)
        m_seen[copy] = TSeen{ContentHash(copy), path};
    return any;
}

void TFileTwins::CopyContent(TCSSNode *from, TCSSNode *to)
{
    // Copying between an item and its own ancestor would put a content into itself.
    if (!from || !to || from == to || from->IsAncestorOf(to) || to->IsAncestorOf(from))
        return;
    // The former value is put back at the end, so a call made during a settle does not end the
    // silence early.
    const bool wasSettling = std::exchange(m_settling, true);
    SyncChildren(from, to);
    // Last: the changes above marked it "Modified" on their way.
    if (!SameFileRecord(from, to)) {
        CopyFileRecord(from, to);
        m_tree.NotifyDataChanged(to);
    }
    m_settling = wasSettling;
}

// Goes down both trees with a work list instead of recursion. At each level it pairs the children,
// removes and inserts what has no partner, and brings the pairs into line in place, so their nodes
// survive.
void TFileTwins::SyncChildren(TCSSNode *from, TCSSNode *to)
{
    // Copies of source items in a scratch node, put in as one insertion.
    const auto insertCopies = [this](const std::vector<TCSSNode *> &sources, TCSSNode *parent, std::uint32_t row) {
        if (sources.empty())
            return;
        TCSSNode *scratch = m_tree.NewScratch(TCSSData{});
        std::vector<std::pair<const TCSSNode *, TCSSNode *>> stack;
        for (TCSSNode *source : sources) {
            TCSSNode *copy = m_tree.AddChild(scratch, ItemRecord(source));
            CopyMarks(source, copy);
            stack.emplace_back(source, copy);
        }
        while (!stack.empty()) {
            const auto [source, copy] = stack.back();
            stack.pop_back();
            for (TCSSNode *child : source->Children()) {
                TCSSNode *made = m_tree.AddChild(copy, ItemRecord(child));
                CopyMarks(child, made);
                stack.emplace_back(child, made);
            }
        }
        m_tree.AttachChildren(scratch, parent, row);
        m_tree.DeleteScratch(scratch);
    };

    std::vector<std::pair<TCSSNode *, TCSSNode *>> work{{from, to}};
    while (!work.empty()) {
        const auto [source, target] = work.back();
        work.pop_back();
        const std::uint32_t n = source->ChildCount();
        const std::uint32_t m = target->ChildCount();
        std::uint32_t prefix = 0;
        std::uint32_t suffix = 0;
        // With equal counts the children are paired by position, so an edited item keeps its node
        // although its text differs. Otherwise equal runs at both ends are paired: source a, b, x,
        // c and target a, b, c give a prefix of 2 and a suffix of 1, and only x is inserted, at
        // row 2.
        if (n == m) {
            prefix = n;
        } else {
            while (prefix < n && prefix < m && Lines(source->Child(prefix), target->Child(prefix)))
                ++prefix;
            // The suffix stops where the prefix ended, so no child is paired twice: for source a,
            // a and target a the prefix takes the target's only child and the second a is
            // inserted.
            while (suffix < n - prefix && suffix < m - prefix
                   && Lines(source->Child(n - 1 - suffix), target->Child(m - 1 - suffix)))
                ++suffix;
        }
        // The pairs hold nodes, not rows, and are gathered before the deletion and insertion below
        // shift the rows.
        std::vector<std::pair<TCSSNode *, TCSSNode *>> pairs;
        for (std::uint32_t i = 0; i < prefix; ++i)
            pairs.emplace_back(source->Child(i), target->Child(i));
        for (std::uint32_t i = 0; i < suffix; ++i)
            pairs.emplace_back(source->Child(n - 1 - i), target->Child(m - 1 - i));
        if (n != m) {
            if (m - suffix > prefix)
                m_tree.DeleteRange(target, prefix, m - suffix - 1);
            std::vector<TCSSNode *> middle;
            for (std::uint32_t i = prefix; i < n - suffix; ++i)
                middle.push_back(source->Child(i));
            insertCopies(middle, target, prefix);
        }
        for (const auto &[a, b] : pairs) {
            if (a->Data.Kind != b->Data.Kind) {
                // The row has to be read while the node still exists. The new copy brings its
                // whole subtree, so this pair is not put on the work list.
                const std::uint32_t row = b->Row();
                m_tree.Delete(b);
                insertCopies({a}, target, row);
                continue;
            }
            // A linked or imported file is a copy of its own, kept in step by its group:
            // here only the link to it.
            if (IsFileOrFolder(a)) {
                if (!SameLink(a, b)) {
                    CopyLink(a, b);
                    m_tree.NotifyDataChanged(b);
                }
                continue;
            }
            if (!SameItem(a, b)) {
                b->Data = a->Data;
                CopyMarks(a, b);
                m_tree.NotifyDataChanged(b);
            }
            // Equal items are followed too, as their own comparison says nothing about a
            // difference further down.
            work.emplace_back(a, b);
        }
    }
}

} // namespace vemora
