#include "core/files/rereaditem.h"

#include <vector>

#include "core/files/projectfiles.h"
#include "core/text/cssreader.h"
#include "core/text/csswriter.h"

namespace vemora {

namespace {

// File and folder items below item whose content would be lost with them.
std::vector<TCSSNode *> LoadedFilesBelow(TCSSNode *item)
{
    std::vector<TCSSNode *> found;
    TProjectTree::Walk(item, [&](TCSSNode *node) {
        if (!InSet(FileAndFolderKinds, node->Data.Kind))
            return true;
        if (node->ContentLoaded() || node->ChildCount() > 0)
            found.push_back(node);
        return false;
    });
    return found;
}

} // namespace

void ReReadItem(TProjectTree &tree, TProjectFiles &files, TCSSNode *item, std::string_view text)
{
    if (!item || item->IsRoot() || item->Data.Kind == nkDirectory)
        return;
    tree.BeginUpdate();
    // Loaded files wait beside the tree while the item is read again.
    TCSSNode *holder = nullptr;
    const std::vector<TCSSNode *> loaded = LoadedFilesBelow(item);
    if (!loaded.empty()) {
        TCSSData data;
        data.Kind = nkDirectory;
        holder = tree.AddChild(nullptr, std::move(data));
        holder->SetMark(nmVisible, false);
        for (TCSSNode *node : loaded)
            tree.Move(node, holder, holder->ChildCount());
    }
    tree.DeleteChildren(item);

    TCSSReader reader(tree);
    files.ConfigureReader(reader);
    switch (item->Data.Kind) {
    case nkProperty:
    case nkSelector:
    case nkMedia:
    case nkComment: {
        // The item keeps the blanks it stands after in its file; the comments its old text
        // held (cut out of it and standing before it) are in the edited text.
        const std::string before = ItemBefore(item, files.WriterOptions());
        const TCSSData &d = item->Data;
        const bool held = WrittenAsRead(item, files.WriterOptions()) && !d.HasFlag(sfHoldsChildren);
        for (std::uint32_t k = held ? d.Embedded : 0; k > 0 && item->Row() > 0; --k) {
            TCSSNode *comment = item->PrevSibling();
            if (!comment->Data.HasFlag(sfEmbedded) || !(comment->Data.Source == d.Source))
                break;
            tree.Delete(comment);
        }
        reader.ReadItem(item, text, before);
        item->Data.ImageIndex = kImageNotComputed;
        break;
    }
    case nkXMLFile:
    case nkSVGFile:
    case nkXHTMLFile:
    case nkHTMLFile: files.ReadDocumentText(item, text, true); break;
    case nkOtherFile: break;
    default: reader.ReadFile(item, text); break; // style sheets, at-rules
    }

    if (holder) {
        std::vector<TCSSNode *> made;
        TProjectTree::Walk(item, [&](TCSSNode *node) {
            if (!InSet(FileAndFolderKinds, node->Data.Kind))
                return true;
            made.push_back(node);
            return false;
        });
        for (TCSSNode *fresh : made) {
            for (TCSSNode *old : holder->Children()) {
                if (old->Data.Kind == fresh->Data.Kind && old->Data.Name.View() == fresh->Data.Name.View()) {
                    tree.Move(old, fresh->Parent(), fresh->Row());
                    tree.Delete(fresh);
                    break;
                }
            }
        }
        tree.Delete(holder);
    }
    tree.EndUpdate();
}

} // namespace vemora
