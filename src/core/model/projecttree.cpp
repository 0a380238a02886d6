/*
 * Answers questions about items of the project tree: which file or folder an item belongs to, what
 * its path on disk is, what kind a path names and which text stands for an item on screen.
 * FindOwner is the base of it, climbing from an item to the nearest one of the wanted kinds;
 * MarkModified, ItemPath and DeriveFocusContext all rest on it. File items may be named by a whole
 * "@import" statement, so names pass through ImportTarget before they are used as paths.
 */
#include "core/model/projecttree.h"

#include "core/base/paths.h"
#include "core/base/textutils.h"

namespace vemora {

std::string_view StatusText(std::uint8_t status)
{
    switch (status) {
    case fsModified:
        return "Modified";
    case fsSaved:
        return "Saved";
    case fsLoaded:
        return "Loaded";
    case fsAdded:
        return "Added";
    default:
        return "Undefined";
    }
}

void TProjectTree::MarkModified(TCSSNode *node)
{
    // A file item finds itself here. Only the nearest file is marked, not one further up that
    // imports it. The status is set before the notice goes out, so listeners see the new value.
    TCSSNode *file = FindOwner(node, FileKinds);
    if (!file)
        return;
    file->Data.Status = fsModified;
    NotifyDataChanged(file);
}

void TProjectTree::StructureChanged(TCSSNode *parent) { MarkModified(parent); }

TCSSNode *FindOwner(TCSSNode *node, TKindSet kinds)
{
    // The search begins with the node itself and stops short of the root, which is therefore never
    // returned. A null node gives null.
    for (TCSSNode *n = node; n && !n->IsRoot(); n = n->Parent())
        if (InSet(kinds, n->Data.Kind))
            return n;
    return nullptr;
}

bool IsFileKind(int kind) { return InSet(FileKinds, kind); }

bool IsImportStatement(std::string_view text)
{
    // "@import" fills positions 0 to 6, so the length test must come before text[7] is read. The
    // blank keeps longer words such as "@imported" out.
    return text.size() > 7 && StartsWithNoCase(text, "@import") && IsBlank(text[7]);
}

std::string ImportTarget(std::string_view name)
{
    if (!IsImportStatement(name))
        return std::string(name);
    // In '@import "css/a.css" screen;' first is 8 and last is 18, which leaves css/a.css. A
    // statement without two double quotes gives an empty target.
    const std::size_t first = name.find('"', 7);
    const std::size_t last = name.rfind('"');
    if (first == std::string_view::npos || last <= first)
        return {};
    return std::string(name.substr(first + 1, last - first - 1));
}

std::string FolderPath(const TCSSNode *node)
{
    // Walk up to the nearest absolute folder or file, then add the relative parts back.
    std::vector<std::string> parts;
    // Parts are gathered from the inside out and joined in reverse. For '@import "css/a.css"' in
    // "index.html" in the folder "/p", they are "css/", "" and "/p/", which make "/p/css/". An
    // absolute name ends the climb, since nothing above it can change the path; without one the
    // result stays relative.
    for (const TCSSNode *n = node; n && !n->IsRoot(); n = n->Parent()) {
        const TCSSData &d = n->Data;
        if (d.Kind == nkDirectory) {
            parts.push_back(WithFinalSeparator(d.Name.View()));
            if (IsAbsolutePath(d.Name.View()))
                break;
        } else if (IsFileKind(d.Kind)) {
            const std::string target = ImportTarget(d.Name.View());
            parts.push_back(FolderPart(target));
            if (IsAbsolutePath(target))
                break;
        }
    }
    std::string path;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        path += *it;
    return ExpandPath(path);
}

std::string ItemPath(TCSSNode *node, bool documentsOnly)
{
    // With documentsOnly, style sheets are passed over, so an item in an imported sheet gets the
    // path of the document or folder above it.
    const TKindSet kinds = (documentsOnly ? DocumentKinds : FileKinds) | KindBit(nkDirectory);
    TCSSNode *owner = FindOwner(node, kinds);
    if (!owner)
        return {};
    return FolderPath(owner) + FileNamePart(ImportTarget(owner->Data.Name.View()));
}

std::uint8_t ClassifyPath(std::string_view path)
{
    if (path.empty())
        return nkOtherFile;
    if (IsPathSeparator(path.back()))
        return nkDirectory;
    // The path may be an "@import" statement; its target is judged then. The disk is not asked:
    // the name alone decides.
    const std::string target = ImportTarget(path);
    const std::string name = FileNamePart(target);
    const std::size_t dot = name.rfind('.');
    // Taken from the last dot and in lower case, so "a.min.CSS" counts as ".css".
    const std::string extension = dot == std::string::npos ? std::string() : ToLowerAscii(name.substr(dot));
    if (extension == ".css")
        return nkCSSFile;
    // ".xhtml" is classed as nkHTMLFile too; this function does not return nkXHTMLFile.
    if (extension == ".htm" || extension == ".html" || extension == ".dhtml" || extension == ".shtml"
        || extension == ".phtml" || extension == ".xhtml")
        return nkHTMLFile;
    if (extension == ".xml")
        return nkXMLFile;
    if (extension == ".svg")
        return nkSVGFile;
    // Any other extension means a file. Without one, or with a lone dot at the end, a separator
    // decides: "css/img" is taken as a folder and "img" as a file.
    if (extension.size() > 1)
        return nkOtherFile;
    if (target.find(kPathSeparator) != std::string::npos)
        return nkDirectory;
    return nkOtherFile;
}

TFocusContext DeriveFocusContext(TCSSNode *focused)
{
    TFocusContext c;
    // Each search starts anew from the focused item, so the results are independent of each other,
    // may be the item itself and are null where nothing fits.
    c.Directory = FindOwner(focused, KindBit(nkDirectory));
    c.File = FindOwner(focused, FileKinds);
    c.Document = FindOwner(focused, DocumentKinds);
    c.Style = FindOwner(focused, StyleContainerKinds);
    c.Selector = FindOwner(focused, KindBit(nkSelector));
    c.Property = FindOwner(focused, KindBit(nkProperty));
    return c;
}

std::string WindowCaption(const TFocusContext &context, bool treeEmpty, std::string_view appTitle)
{
    if (treeEmpty)
        return std::string(appTitle);
    // The path of the file comes first, then the name of the folder, and the title of the program
    // only when neither is there.
    const std::string path = context.File ? ItemPath(context.File) : std::string();
    if (!path.empty())
        return path;
    if (context.Directory)
        return context.Directory->Data.Name.Str();
    return std::string(appTitle);
}

namespace {

std::string_view FirstLine(std::string_view text)
{
    // Stopping at "\r" as well keeps it out of a line that ends in "\r\n".
    const std::size_t end = text.find_first_of("\r\n");
    return end == std::string_view::npos ? text : text.substr(0, end);
}

} // namespace

std::string_view CommentCaption(std::string_view text)
{
    std::string_view body = text;
    if (body.starts_with("/*"))
        body.remove_prefix(2);
    if (body.ends_with("*/"))
        body.remove_suffix(2);
    // The first line with a word in it, without the stars and rules that frame comments.
    while (!body.empty()) {
        const std::size_t end = body.find_first_of("\r\n");
        std::string_view line = end == std::string_view::npos ? body : body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        // Blank lines and rules have nothing outside this set and are skipped, as is the empty
        // piece between "\r" and "\n".
        const std::size_t first = line.find_first_not_of(" \t*-=!/_~+");
        if (first == std::string_view::npos)
            continue;
        line.remove_prefix(first);
        // This set lies within the one above, so the first character kept always stops the search
        // and last is valid. It leaves out "!", so " ==== Menu! ==== " gives "Menu!". The result
        // is a view into text and lives no longer than it does.
        const std::size_t last = line.find_last_not_of(" \t*-=/");
        return line.substr(0, last + 1);
    }
    return FirstLine(text);
}

namespace {

TItemLine MakeLine(const TCSSData &data, bool oneLine)
{
    auto cut = [oneLine](std::string_view s) { return oneLine ? FirstLine(s) : s; };
    TItemLine line;
    switch (data.Kind) {
    case nkProperty:
        line.Text = std::string(data.Name.View()) + ": ";
        // Counts the name and the colon but not the blank: 6 for "color: red".
        line.PropertyPrefix = data.Name.size() + 1;
        line.Text += cut(data.Value.View());
        line.Important = data.Important;
        line.Role = TLineRole::lrProperty;
        break;
    case nkSelector:
        line.Text = std::string(cut(data.Name.View()));
        line.Role = TLineRole::lrSelector;
        break;
    case nkComment:
        line.Text = std::string(oneLine ? CommentCaption(data.Name.View()) : data.Name.View());
        line.Role = TLineRole::lrComment;
        break;
    default:
        line.Text = std::string(cut(data.Name.View()));
        break;
    }
    return line;
}

} // namespace

// The two differ only in oneLine: ItemLine cuts a text to one line, ItemHint keeps all of it.
TItemLine ItemLine(const TCSSData &data) { return MakeLine(data, true); }
TItemLine ItemHint(const TCSSData &data) { return MakeLine(data, false); }

} // namespace vemora
