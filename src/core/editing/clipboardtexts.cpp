/*
 * Turns items of the project tree into clipboard content, and clipboard content back into items.
 * Copying yields file paths, CSS text or both, and the file list functions translate between paths
 * and percent-encoded URIs, the two list readers sharing one line parser. Pasting text first
 * chooses a target from the focused item and from what the text holds, then rewrites the text in
 * the target's style and reads that result into the target. Pasting files either sets a
 * declaration's value or hands the paths to the project.
 */
#include "core/editing/clipboardtexts.h"

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/text/urltext.h"
#include "core/text/cssparser.h"
#include "core/text/cssreader.h"

namespace vemora {

namespace {

// Null and the root give false, so callers can pass the focused item unchecked.
bool IsFileOrFolder(const TCSSNode *node) { return node && !node->IsRoot() && InSet(FileAndFolderKinds, node->Data.Kind); }

// A folder's path without its final "/", as file managers name folders.
std::string ListedPath(TCSSNode *node)
{
    std::string path = ItemPath(node);
    // The length check keeps a bare "/" from becoming an empty path.
    if (path.size() > 1 && path.back() == kPathSeparator)
        path.pop_back();
    return path;
}

// The local path of one "file:" URI; empty when it is none or is broken.
std::string UriPath(std::string_view uri)
{
    if (!StartsWithNoCase(uri, "file:"))
        return {};
    std::string_view rest = uri.substr(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return {};
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !EqualsNoCase(host, "localhost"))
            return {}; // a file of another machine
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/'))
        return {};
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both digits must lie inside the text: a "%4" at the very end gives -1 and rejects the
        // whole URI rather than keeping the sign as typed. "%20" gives 2 * 16 + 0 = 32, a space.
        const int high = i + 2 < rest.size() ? HexDigitValue(rest[i + 1]) : -1;
        const int low = i + 2 < rest.size() ? HexDigitValue(rest[i + 2]) : -1;
        if (high < 0 || low < 0)
            return {};
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // A NUL ends a C path early: such a name is no file.
    if (path.find('\0') != std::string::npos)
        return {};
    return path;
}

// Blank lines stay in the list as empty entries, for the callers to skip; a final line end adds no
// entry. The entries are views, so the text must outlive them.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(Trim(text.substr(at, end - at)));
        at = end + 1;
    }
    return lines;
}

} // namespace

TClipboardContent CopyItemClip(TCSSNode *focused, const TWriterOptions &options)
{
    TClipboardContent content;
    if (IsFileOrFolder(focused)) {
        content.Files.push_back(ListedPath(focused));
        return content;
    }
    // Set even when nothing is focused, which tells an empty text from no text at all.
    content.HasText = true;
    if (focused && !focused->IsRoot())
        content.Text = ItemText(focused, options);
    return content;
}

TClipboardContent CopyContentClip(TCSSNode *focused, TProjectTree &tree, const TWriterOptions &options)
{
    TClipboardContent content;
    TCSSNode *node = focused && !focused->IsRoot() ? focused : tree.Root();
    // Only direct children are listed. HasText stays false on this path, even when no child
    // qualifies.
    if (node->IsRoot() || node->Data.Kind == nkDirectory) {
        for (TCSSNode *child : node->Children())
            if (child->Visible() && IsFileOrFolder(child))
                content.Files.push_back(ListedPath(child));
        return content;
    }
    content.HasText = true;
    content.Text = Trim(BodyText(node, options));
    // The prefix is only a first test; LinkedFilePath decides, given the item's folder, and an
    // empty answer leaves the text as the sole content.
    if (node->Data.Kind == nkProperty && StartsWithNoCase(Trim(node->Data.Value.View()), "url")) {
        const std::string file = LinkedFilePath(node->Data.Value.View(), FolderPath(node));
        if (!file.empty())
            content.Files.push_back(file);
    }
    return content;
}

std::string FileUri(std::string_view path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path) {
        // A plain char may be negative for bytes from 0x80 on, and the shift below would then
        // index outside kHex. Byte 0xC3 is written as "%C3".
        const auto u = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                        || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[u >> 4];
            uri += kHex[u & 15];
        }
    }
    return uri;
}

std::string UriList(const std::vector<std::string> &paths)
{
    std::string list;
    for (const std::string &path : paths)
        list += FileUri(path) + "\r\n";
    return list;
}

// The line break goes before each URI, so the list ends without one, and no paths leave just the
// first word.
std::string GnomeCopiedFiles(const std::vector<std::string> &paths, bool cut)
{
    std::string list = cut ? "cut" : "copy";
    for (const std::string &path : paths)
        list += "\n" + FileUri(path);
    return list;
}

std::vector<std::string> ReadUriList(std::string_view text)
{
    std::vector<std::string> paths;
    for (std::string_view line : Lines(text)) {
        if (line.empty() || line.front() == '#')
            continue;
        // A line that gives no path is dropped without spoiling the others.
        if (std::string path = UriPath(line); !path.empty())
            paths.push_back(std::move(path));
    }
    return paths;
}

// The first line is skipped unread, so the caller does not learn whether it said "cut" or "copy".
// A text of one line gives no files.
std::vector<std::string> ReadGnomeCopiedFiles(std::string_view text)
{
    const std::size_t first = text.find('\n');
    return first == std::string_view::npos ? std::vector<std::string>() : ReadUriList(text.substr(first + 1));
}

// Order and number must both match: for the files "/a" and "/b", the text "/a" alone names 1 of 2
// and fails. An empty text never matches, not even an empty list.
bool TextNamesFiles(std::string_view text, const std::vector<std::string> &files)
{
    std::size_t named = 0;
    for (std::string_view line : Lines(text)) {
        if (line.empty())
            continue;
        const std::string path = StartsWithNoCase(line, "file:") ? UriPath(line) : std::string(line);
        if (named >= files.size() || path != files[named])
            return false;
        ++named;
    }
    return named > 0 && named == files.size();
}

bool TextHoldsRules(std::string_view text)
{
    TCSSParser parser(text);
    while (parser.Next()) {
        const TCSSTokenKind kind = parser.TokenKind();
        if (kind == tkOpenBlock)
            return true;
        if ((kind == tkStatement || kind == tkCloseText) && TrimLeft(parser.TokenText()).starts_with('@'))
            return true;
    }
    return false;
}

TCSSNode *PasteTarget(TCSSNode *focused, std::string_view text)
{
    TCSSNode *node = focused;
    while (node && !node->IsRoot()) {
        switch (node->Data.Kind) {
        case nkProperty:
        case nkComment:
        case nkAtRule:
            // Climbs and judges the parent afresh: a comment inside a rule ends at the rule, where
            // the text then decides.
            node = node->Parent();
            continue;
        case nkSelector:
            return TextHoldsRules(text) ? node->Parent() : node;
        case nkOtherFile:
        case nkDirectory:
            return nullptr;
        default:
            return node; // sheets, documents and blocks of rules
        }
    }
    return nullptr;
}

std::string TClipboardCommands::InFileStyle(TCSSNode *target, std::string_view text)
{
    // The text's items, as written (shorthands whole), made anew behind the target's
    // children, where saving writes them as the items around them are written.
    TCSSData container;
    const std::uint8_t kind = target->Data.Kind;
    // The scratch item takes the target's kind for a rule or a media block, so the text is read as
    // content of such a block; other targets have it read as a sheet.
    container.Kind = kind == nkSelector || kind == nkMedia ? kind : std::uint8_t{nkCSSFile};
    TCSSNode *scratch = m_tree.NewScratch(std::move(container));
    TCSSReader(m_tree).ReadFile(scratch, text);
    TProjectTree::Walk(scratch, [](TCSSNode *node) {
        node->Data.ForgetSource();
        return true;
    });
    // Both numbers are taken before the children move out of scratch. With 3 children and 2 new
    // items, the new ones are 3 to 4, the range removed below.
    const std::uint32_t first = target->ChildCount();
    const std::uint32_t count = scratch->ChildCount();
    m_tree.AttachChildren(scratch, target, first);
    m_tree.DeleteScratch(scratch);
    std::string styled = TrailingItemsText(target, first, m_files.WriterOptions());
    // With no new items the range would end at first - 1, before its own start. The removal must
    // follow the writing above, which needs the items in place.
    if (count > 0)
        m_tree.DeleteRange(target, first, first + count - 1);
    return styled;
}

TCommandOutcome TClipboardCommands::PasteText(TCSSNode *focused, std::string_view text)
{
    TCSSNode *target = PasteTarget(focused, text);
    // The root cannot take CSS itself, so it is treated like no target.
    if (!target || target->IsRoot())
        target = m_host.EnsureCurrentStyle(focused);
    if (!target)
        return {};
    // A file not read yet is read first: what is pasted comes after its content, and
    // saving it must not write the pasted text alone over the file.
    if (TCSSNode *file = FindOwner(target, FileKinds); file && !file->ContentLoaded())
        m_files.LoadFileContent(file);
    // One update spans both the passing stay of the items inside InFileStyle and the real reading
    // after it.
    m_tree.BeginUpdate();
    const std::string styled = InFileStyle(target, text);
    TCSSReader reader(m_tree);
    // Only this second reading uses the project's reader settings; the first one kept shorthands
    // whole.
    m_files.ConfigureReader(reader);
    TCSSNode *ended = reader.ReadFile(target, styled);
    m_tree.EndUpdate();
    TCommandOutcome outcome;
    outcome.Changed = true;
    outcome.SetFocus = true;
    // Text without a rule, such as bare declarations, leaves LastRule null, and the focus goes to
    // the item ReadFile returned.
    outcome.Focus = reader.LastRule() ? reader.LastRule() : ended;
    outcome.Expand = outcome.Focus;
    outcome.RebuildFocus = true;
    return outcome;
}

TCommandOutcome TClipboardCommands::PasteFiles(TCSSNode *focused, const std::vector<std::string> &files,
                                               std::string &errors)
{
    TCommandOutcome outcome;
    if (focused && !focused->IsRoot() && focused->Data.Kind == nkProperty) {
        focused->Data.Value = files.empty() ? std::string() : GetURL(files.front(), FolderPath(focused));
        // The stored image index belonged to the old value and has to be worked out again.
        focused->Data.ImageIndex = kImageNotComputed;
        m_tree.NotifyDataChanged(focused);
        m_tree.MarkModified(focused);
        outcome.Changed = true;
        outcome.Repaint = focused;
        outcome.RebuildFocus = true;
        return outcome;
    }
    const std::vector<TItemResult> results = m_files.AddPaths(focused, files);
    for (const TItemResult &result : results) {
        // Errors are added to what the caller's string already holds. Some paths may fail while
        // others succeed, and the last item returned gets the focus.
        if (!result.Error.empty())
            errors += (errors.empty() ? "" : "\n") + result.Error;
        if (result.Item)
            outcome.Focus = result.Item;
    }
    // When no path gave an item, the outcome reports no change and only the errors tell what
    // happened.
    if (outcome.Focus) {
        outcome.Changed = true;
        outcome.SetFocus = true;
        outcome.RebuildFocus = true;
    }
    return outcome;
}

} // namespace vemora
