#include "core/code/codeview.h"

#include <vector>

#include "core/files/projectfiles.h"
#include "core/text/cssreader.h"
#include "core/text/csswriter.h"
#include "core/text/markupdocument.h"
#include "core/text/textutils.h"

namespace vemora {

TCodeViewContent CodeViewContent(TCSSNode *focused, TProjectFiles &files, std::optional<std::string_view> xmlText)
{
    TCodeViewContent content;
    if (!focused || focused->IsRoot())
        return content;
    const std::uint8_t kind = focused->Data.Kind;
    content.DeclarationBlock = kind == nkProperty;
    switch (kind) {
    case nkCSSFile: content.Language = TCodeLanguage::clCSS; break;
    case nkXMLFile:
    case nkSVGFile: content.Language = TCodeLanguage::clXML; break;
    case nkXHTMLFile:
    case nkHTMLFile: content.Language = TCodeLanguage::clHTML; break;
    case nkOtherFile: content.KeepLanguage = true; break;
    default: content.Language = TCodeLanguage::clCSS; break;
    }
    switch (kind) {
    case nkCSSFile:
    case nkXHTMLFile:
    case nkHTMLFile:
        if (std::optional<std::string> text = files.DocumentText(focused, content.Error))
            content.Text = std::move(*text);
        break;
    case nkXMLFile:
    case nkSVGFile:
        if (xmlText) {
            content.Text = XMLDocumentText(focused, *xmlText, files.WriterOptions());
        } else if (std::optional<std::string> text = files.DocumentText(focused, content.Error)) {
            content.Text = std::move(*text);
        }
        break;
    case nkProperty:
    case nkSelector:
    case nkMedia:
    case nkComment: content.Text = ItemText(focused, files.WriterOptions()); break;
    default: break;
    }
    return content;
}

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

TTypedText ReadTypedText(TProjectFiles &files, TProjectTree &tree, TCSSNode *focused, std::string_view text)
{
    TTypedText result;
    std::string css(text);
    const bool selector = text.find('{') == std::string_view::npos;
    if (selector) {
        const std::string_view name = Trim(text);
        if (name.empty())
            return result;
        result.CaretColumn = name.size();
        css += "{}";
    }
    TItemResult style = files.EnsureCurrentStyle(focused);
    result.Error = std::move(style.Error);
    if (!style.Item)
        return result;
    TCSSReader reader(tree);
    files.ConfigureReader(reader);
    result.Expand = reader.ReadFile(style.Item, css);
    result.Focus = selector && reader.LastRule() ? reader.LastRule() : style.Item;
    // A selector being typed is a new rule: it is written in the layout, not as the few
    // letters so far.
    if (selector && reader.LastRule())
        reader.LastRule()->Data.ForgetSource();
    return result;
}

std::optional<std::string> FormattedText(TCSSNode *item, TProjectFiles &files)
{
    if (!item || item->IsRoot())
        return std::nullopt;
    TWriterOptions options = files.WriterOptions();
    options.Format = true;
    switch (item->Data.Kind) {
    case nkCSSFile: {
        std::string text = StyleSheetText(item, options);
        if (!text.empty()) {
            const std::string lineBreak = item->Data.LineBreak == TLineBreak::lbCRLF ? std::string("\r\n")
                                          : item->Data.LineBreak == TLineBreak::lbLF ? std::string("\n")
                                                                                     : options.LineBreak;
            text += lineBreak;
        }
        return text;
    }
    case nkXHTMLFile:
    case nkHTMLFile:
        return HTMLDocumentText(item, options);
    case nkXMLFile:
    case nkSVGFile:
        if (!item->Data.Source)
            return std::nullopt;
        return XMLDocumentText(item, item->Data.Source->View(), options);
    case nkProperty:
    case nkSelector:
    case nkMedia:
    case nkComment:
        return ItemText(item, options);
    default:
        return std::nullopt;
    }
}

std::string PositionText(const TCaretPlace &start, const TCaretPlace &end)
{
    const auto n = [](std::size_t value) { return std::to_string(value); };
    if (start.Offset == end.Offset)
        return n(start.Column) + ":" + n(start.Line) + " " + n(start.Offset);
    const std::string offsets = n(start.Offset) + "-" + n(end.Offset);
    const std::string length = "[" + n(end.Offset - start.Offset) + "]";
    if (start.Line == end.Line)
        return "(" + n(start.Column) + "-" + n(end.Column) + "):" + n(start.Line) + "  " + offsets + " " + length;
    if (start.Column == end.Column)
        return n(start.Column) + ":(" + n(start.Line) + "-" + n(end.Line) + ") " + offsets + " " + length;
    return "(" + n(start.Column) + ":" + n(start.Line) + ")-(" + n(end.Column) + ":" + n(end.Line) + ") (" + offsets
         + ") " + length;
}

bool FillsWithSelection(const TCaretPlace &start, const TCaretPlace &end)
{
    return start.Offset != end.Offset && (start.Line == end.Line || start.Column == end.Column);
}

std::string_view WordAround(std::string_view line, std::size_t index)
{
    const auto isWord = [](char c) {
        return c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    if (index > line.size())
        index = line.size();
    std::size_t from = index;
    while (from > 0 && isWord(line[from - 1]))
        --from;
    std::size_t to = index;
    while (to < line.size() && isWord(line[to]))
        ++to;
    return line.substr(from, to - from);
}

} // namespace vemora
