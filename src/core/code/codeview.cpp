#include "core/code/codeview.h"

#include <vector>

#include "core/base/textutils.h"
#include "core/files/projectfiles.h"
#include "core/files/rereaditem.h"
#include "core/text/cssreader.h"
#include "core/text/csswriter.h"
#include "core/text/markupdocument.h"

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

// Where a top-level item's text stands in the text last read: its rows (with the comments
// cut out of its text, which stand before it) and its bytes.
struct TPlace
{
    std::uint32_t FirstRow;
    std::uint32_t Row;
    std::size_t From;
    std::size_t To;
};

} // namespace

bool ReReadEdit(TProjectTree &tree, TCSSNode *file, std::string_view text, std::size_t start, std::size_t oldEnd,
                std::size_t newEnd, IShorthandSplitter *shorthands)
{
    if (!file || file->IsRoot() || file->Data.Kind != nkCSSFile || IsImportStatement(file->Data.Name.View())
        || !file->Data.Source || oldEnd < start || newEnd < start || newEnd > text.size())
        return false;
    const TCSSData &sheet = file->Data;
    const std::size_t headLength = sheet.Span.Head - sheet.Span.Own;
    const std::size_t tailLength = sheet.Span.End - sheet.Span.Tail;
    const std::size_t oldLength = text.size() - newEnd + oldEnd;
    if (start < headLength)
        return false; // the file's first bytes (a byte order mark) changed

    // The items as they were read: each written from its source, one after the other.
    std::vector<TPlace> places;
    std::size_t pos = headLength;
    std::uint32_t runStart = 0;
    bool inRun = false;
    for (std::uint32_t row = 0; row < file->ChildCount(); ++row) {
        const TCSSNode *child = file->Child(row);
        const TCSSData &d = child->Data;
        if (!child->Visible() || !IsStyleItem(child))
            continue;
        if (!d.Source)
            return false; // made by a command: the text was not read from the editor
        if (d.HasFlag(sfGrouped))
            continue;
        if (d.HasFlag(sfEmbedded)) {
            if (!inRun)
                runStart = row;
            inRun = true;
            continue;
        }
        if (!places.empty() && file->Child(places.back().Row)->Data.HasFlag(sfOpenEnd))
            return false; // closed by what followed it: its text is not its span
        const std::size_t length = d.Span.End - d.Span.Start;
        places.push_back({inRun ? runStart : row, row, pos, pos + length});
        inRun = false;
        pos += length;
    }
    if (inRun || places.empty() || pos + tailLength != oldLength)
        return false;

    // The items the edit touched, edges included.
    std::size_t first = 0;
    while (first < places.size() && places[first].To < start)
        ++first;
    std::size_t last = first;
    while (last + 1 < places.size() && places[last + 1].From <= oldEnd)
        ++last;
    bool toEnd = oldEnd > places.back().To || first == places.size();
    if (first == places.size())
        first = last = places.size() - 1;
    // Declarations outside rules run on into what follows them when nothing closed them.
    while (first > 0 && file->Child(places[first - 1].Row)->Data.HasFlag(sfNoBraces))
        --first;

    for (int attempt = 0; attempt < 6; ++attempt) {
        for (std::size_t i = first; i <= last; ++i) {
            const TCSSNode *item = file->Child(places[i].Row);
            if (item->Data.Kind == nkCSSFile && (item->ContentLoaded() || item->ChildCount() > 0))
                return false; // an import with its sheet read: that stays with the whole reading
        }
        const std::size_t from = places[first].From;
        if (from > 0 && text.substr(from).starts_with("\xEF\xBB\xBF")) {
            // Read alone it would count as the file's byte order mark.
            if (first == 0)
                return false;
            --first;
            continue;
        }
        const std::size_t oldTo = toEnd ? oldLength : places[last].To;
        const std::size_t newTo = oldTo - oldEnd + newEnd;
        TCSSData scratchData;
        scratchData.Kind = nkCSSFile;
        TCSSNode *scratch = tree.NewScratch(std::move(scratchData));
        TCSSReader(tree, shorthands)
            .ReadSource(scratch, TSourceRef::Make(std::string(text.substr(from, newTo - from))));
        const TCSSData &read = scratch->Data;
        const std::string_view tail = read.Source ? read.Source->Slice(read.Span.Tail, read.Span.End) : std::string_view();
        bool open = false;
        if (const TCSSNode *lastItem = scratch->LastChild()) {
            const TCSSData &d = lastItem->Data;
            const std::string_view own = d.Source ? d.Source->Slice(d.Span.Own, d.Span.End) : std::string_view();
            // Cut short by the end of the part read: an open text, or declarations that a
            // "{" further on may still make a rule's selector.
            open = d.HasFlag(sfOpenEnd) || d.HasFlag(sfNoBraces) || (d.Kind == nkComment && (own.size() < 4 || !own.ends_with("*/")));
        }
        if (!toEnd && (open || !tail.empty())) {
            // The new text runs into what follows: read that too, or the whole.
            tree.DeleteScratch(scratch);
            if (last + 1 == places.size())
                toEnd = true;
            else
                ++last;
            continue;
        }
        const std::uint32_t firstRow = places[first].FirstRow;
        const std::uint32_t lastRow = last + 1 < places.size() ? places[last + 1].FirstRow - 1 : file->ChildCount() - 1;
        std::string newTail;
        if (toEnd)
            newTail = tail;
        tree.DeleteRange(file, firstRow, lastRow);
        tree.AttachChildren(scratch, file, firstRow);
        tree.DeleteScratch(scratch);
        if (toEnd) {
            // The file's own bytes: its head as it was, the new text after its last item.
            TCSSData &data = file->Data;
            std::string own(data.Source->Slice(data.Span.Own, data.Span.Head));
            own += newTail;
            data.Source = TSourceRef::Make(std::move(own));
            data.Span = {0, 0, static_cast<std::uint32_t>(headLength), static_cast<std::uint32_t>(headLength),
                         static_cast<std::uint32_t>(headLength + newTail.size())};
        }
        tree.MarkModified(file);
        return true;
    }
    return false;
}

bool ItemsInStepWith(const TCSSNode *file, std::string_view text)
{
    if (!file || file->IsRoot() || file->Data.Kind != nkCSSFile || IsImportStatement(file->Data.Name.View())
        || !file->Data.Source)
        return false;
    const TCSSData &sheet = file->Data;
    if (sheet.Span.Own != 0 || sheet.Span.End != text.size() || sheet.Source->View() != text)
        return false;
    // Every item still holds a piece of that reading: none was made or read since.
    for (const TCSSNode *child : file->Children())
        if (child->Visible() && IsStyleItem(child) && (!child->Data.Source || !(child->Data.Source == sheet.Source)))
            return false;
    return true;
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
    // Built by appending: GCC 12 warns falsely about chains of + on strings at -O3.
    std::string out;
    const auto put = [&out](std::initializer_list<std::string_view> parts) {
        for (std::string_view part : parts)
            out.append(part);
    };
    const auto n = [](std::size_t value) { return std::to_string(value); };
    if (start.Offset == end.Offset) {
        put({"Ln ", n(start.Line), ", Col ", n(start.Column), ", Offset ", n(start.Offset)});
        return out;
    }
    std::string tail = ", Offset ";
    tail += n(start.Offset);
    tail += '-';
    tail += n(end.Offset);
    tail += ", ";
    tail += n(end.Offset - start.Offset);
    tail += " selected";
    if (start.Line == end.Line)
        put({"Ln ", n(start.Line), ", Col ", n(start.Column), "-", n(end.Column), tail});
    else if (start.Column == end.Column)
        put({"Ln ", n(start.Line), "-", n(end.Line), ", Col ", n(start.Column), tail});
    else
        put({"Ln ", n(start.Line), ", Col ", n(start.Column), " to Ln ", n(end.Line), ", Col ", n(end.Column), tail});
    return out;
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
