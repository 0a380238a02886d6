/*
 * Sends each writing request to one of two writers: the layout writer when Format is set, the
 * source-keeping writer otherwise. The entry points that write text turn a null node into empty
 * text before anything else, then find the line break from the nearest file above the node and
 * pass it on. The yes-or-no tests at the end of the chain of calls look only at the item's own
 * data and children, or ask the source writer.
 */
#include "core/text/csswriter.h"

#include <functional>
#include <vector>

#include "core/base/textutils.h"
#include "core/text/layoutwriter.h"
#include "core/text/sourcewriter.h"

namespace vemora {

namespace {

// Walks up from the node itself; a file whose break is lbDefault is passed over, so one further up
// can still decide before the options do.
std::string_view LineBreakOf(const TCSSNode *node, const TWriterOptions &options)
{
    for (const TCSSNode *n = node; n && !n->IsRoot(); n = n->Parent()) {
        if (IsFileKind(n->Data.Kind) && n->Data.LineBreak != TLineBreak::lbDefault)
            return n->Data.LineBreak == TLineBreak::lbCRLF ? "\r\n" : "\n";
    }
    return options.LineBreak;
}

// An "@import" statement shares the kind nkCSSFile with real style sheets, so only the name tells
// whether the node stands for a whole text or a single item.
bool IsWholeText(const TCSSNode *node)
{
    return node && !node->IsRoot() && node->Data.Kind == nkCSSFile && !IsImportStatement(node->Data.Name.View());
}

} // namespace

std::string ItemText(const TCSSNode *node, const TWriterOptions &options)
{
    if (!node || node->IsRoot())
        return {};
    if (options.Format)
        return LayoutItemText(node, options, LineBreakOf(node, options));
    if (IsWholeText(node))
        return SourceContainerText(node, options, LineBreakOf(node, options));
    return SourceItemText(node, options, LineBreakOf(node, options));
}

std::string BodyText(const TCSSNode *node, const TWriterOptions &options)
{
    if (!node)
        return {};
    // A property goes to the layout writer even without Format.
    if (options.Format || (!node->IsRoot() && node->Data.Kind == nkProperty))
        return LayoutBodyText(node, options, LineBreakOf(node, options));
    if (node->IsRoot() || IsFileKind(node->Data.Kind))
        return SourceContainerText(node, options, LineBreakOf(node, options));
    // The content of a rule or block: its items as saving writes them.
    const std::vector<bool> all(node->ChildCount(), true);
    return SourceItemsText(node, all, nullptr, options, LineBreakOf(node, options), false);
}

std::string StyleSheetText(const TCSSNode *file, const TWriterOptions &options)
{
    return BodyText(file, options);
}

std::string WriteStyleSheet(const TCSSNode *file, const TWriterOptions &options,
                            const std::function<std::string(std::string_view)> &put)
{
    if (!file)
        return {};
    // Without Format, put is called exactly once with the complete text; a null file never reaches
    // put and gives an empty result.
    if (!options.Format)
        return put(StyleSheetText(file, options));
    return LayoutStyleSheet(file, options, LineBreakOf(file, options), put);
}

std::string StyleItemsText(const TCSSNode *parent, const std::vector<bool> &only, const TSourceText *source,
                           const TWriterOptions &options, bool xml, std::uint32_t firstRow, std::uint32_t endRow,
                           bool *lookedAround)
{
    if (!parent)
        return {};
    // In this branch source, xml and lookedAround are not used, so a caller's flag keeps the value
    // it had.
    if (options.Format)
        return LayoutItemsText(parent, only, options, LineBreakOf(parent, options), firstRow, endRow);
    return SourceItemsText(parent, only, source, options, LineBreakOf(parent, options), xml, firstRow, endRow,
                           lookedAround);
}

std::string TrailingItemsText(const TCSSNode *parent, std::uint32_t first, const TWriterOptions &options)
{
    if (!parent || parent->IsRoot())
        return {};
    return SourceTrailingItemsText(parent, first, options, LineBreakOf(parent, options));
}

bool IsStyleItem(const TCSSNode *node)
{
    switch (node->Data.Kind) {
    case nkProperty:
    case nkSelector:
    case nkMedia:
    case nkComment:
    case nkAtRule:
        return true;
    case nkCSSFile:
        return IsImportStatement(Trim(node->Data.Name.View()));
    default:
        return false;
    }
}

bool WrittenAsRead(const TCSSNode *node, const TWriterOptions &options)
{
    if (!node || node->IsRoot())
        return false;
    return SourceWritesAsRead(node, options, LineBreakOf(node, options));
}

std::string ItemBefore(const TCSSNode *node, const TWriterOptions &options)
{
    if (!node || node->IsRoot() || !node->Parent())
        return {};
    const TCSSData &d = node->Data;
    // The source slice is used only if its end mark lies within the source; embedded items, items
    // without a source and Format get generated blanks instead.
    if (d.Source && !options.Format && !d.HasFlag(sfEmbedded) && d.Span.Own <= d.Source->Size())
        return std::string(d.Source->Slice(d.Span.Start, d.Span.Own));
    return SourceGeneratedBefore(node, options, LineBreakOf(node, options));
}

// Any source, name or value makes the item count as real. Nested rules are tested recursively over
// visible children: an unnamed rule holding one declaration with the value "red" gives false, one
// holding only empty declarations gives true.
bool UnnamedNewItem(const TCSSNode *node)
{
    const TCSSData &d = node->Data;
    if (d.Source || !Trim(d.Name.View()).empty())
        return false;
    if (d.Kind == nkProperty)
        return Trim(d.Value.View()).empty();
    if (d.Kind != nkSelector)
        return false;
    for (const TCSSNode *child : node->Children())
        if (child->Visible() && !UnnamedNewItem(child))
            return false;
    return true;
}

} // namespace vemora
