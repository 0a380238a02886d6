/*
 * Sets a property's value in the rules that carry a given selector, changing in each rule the
 * declaration that wins there. SetRuleValues walks a tree and, for each match, hands the result of
 * WinningDeclaration to SetDeclarationValue. SetRuleValuesStream repeats that edit on one piece of
 * a sheet after another and passes the resulting text to put. Finder and setter both recover the
 * name of a split shorthand from its source text through ShorthandName, so the source and the
 * group count must be intact until the setter has run.
 */
#include "core/editing/declarationset.h"

#include "core/base/textutils.h"
#include "core/text/cssreader.h"
#include "core/text/csswriter.h"
#include "core/text/declarationtext.h"

namespace vemora {

namespace {

// The name of the shorthand a group of longhands was read from, as written; empty for any
// other item.
std::string_view ShorthandName(const TCSSNode *node)
{
    const TCSSData &d = node->Data;
    // Only the first longhand of a group passes: it holds the count in Grouped, while those after
    // it carry sfGrouped. The span tests keep the slice below within the source.
    if (d.Kind != nkProperty || d.Grouped == 0 || d.HasFlag(sfGrouped) || !d.Source || d.Span.End < d.Span.Own
        || d.Span.End > d.Source->Size())
        return {};
    std::string_view name;
    std::string_view value;
    SplitDeclarationView(d.Source->Slice(d.Span.Own, d.Span.End), name, value);
    return name;
}

} // namespace

bool SamePropertyName(std::string_view a, std::string_view b)
{
    a = Trim(a);
    b = Trim(b);
    // "Color" and "color" are the same property, "--Gap" and "--gap" are two. One custom name is
    // enough to demand equal bytes.
    return a.starts_with("--") || b.starts_with("--") ? a == b : EqualsNoCase(a, b);
}

TCSSNode *WinningDeclaration(TCSSNode *rule, std::string_view property)
{
    TCSSNode *last = nullptr;
    TCSSNode *important = nullptr;
    for (TCSSNode *child : rule->Children()) {
        if (!child->Visible() || child->Data.Kind != nkProperty)
            continue;
        const std::string_view shorthand = ShorthandName(child);
        if (!SamePropertyName(child->Data.Name.View(), property)
            && (shorthand.empty() || !SamePropertyName(shorthand, property)))
            continue;
        last = child;
        if (child->Data.Important)
            important = child;
    }
    // With "color: red !important; color: blue" the loop ends with last at blue and important at
    // red, and red is returned.
    return important ? important : last;
}

TCSSNode *SetDeclarationValue(TProjectTree &tree, TCSSNode *declaration, std::string_view property,
                              std::string_view value, bool important)
{
    TCSSData &d = declaration->Data;
    if (const std::string_view shorthand = ShorthandName(declaration);
        !shorthand.empty() && SamePropertyName(shorthand, property) && !SamePropertyName(d.Name.View(), property)) {
        // Copied first, because shorthand is only a view and the steps below delete nodes and
        // overwrite this declaration.
        const std::string name(shorthand);
        // The next sibling is fetched anew on each turn, as the previous one was just deleted. The
        // sfGrouped test ends the loop early if fewer longhands are left than Grouped says, so an
        // unrelated declaration behind them stays.
        for (std::uint8_t k = 0; k < d.Grouped; ++k) {
            TCSSNode *next = declaration->NextSibling();
            if (!next || !next->Data.HasFlag(sfGrouped))
                break;
            tree.Delete(next);
        }
        // With a count of zero ShorthandName no longer matches this item, which from here on is a
        // plain declaration under the shorthand's name.
        d.Grouped = 0;
        d.Name = name;
    }
    d.Value = value;
    if (important)
        d.Important = true;
    tree.NotifyDataChanged(declaration);
    return declaration;
}

TSetResult SetRuleValues(TProjectTree &tree, TCSSNode *top, std::string_view selector, std::string_view property,
                         std::string_view value, bool addWhenNone)
{
    // Rule names are compared byte for byte with this text, so outer blanks are trimmed and inner
    // ones collapsed where needed.
    const std::string name = NeedsBlankCollapse(Trim(selector)) ? CollapseSelectorBlanks(Trim(selector))
                                                               : std::string(Trim(selector));
    bool important = false;
    const std::string newValue(SplitImportantView(value, important));
    TSetResult result;
    TCSSNode *firstRule = nullptr;
    TProjectTree::Walk(top, [&](TCSSNode *node) {
        if (!node->Visible() || InSet(FileAndFolderKinds, node->Data.Kind))
            return false;
        if (node->Data.Kind != nkSelector || node->Data.Name.View() != name)
            return true;
        ++result.Rules;
        if (!firstRule)
            firstRule = node;
        if (TCSSNode *winner = WinningDeclaration(node, property)) {
            SetDeclarationValue(tree, winner, property, newValue, important);
            ++result.Changed;
        }
        return true;
    });
    // Only the first match gets the new declaration, and only if no rule had the property: with
    // three matching rules of which one has it, the other two stay without.
    if (addWhenNone && result.Changed == 0 && firstRule) {
        TCSSData data;
        data.Kind = nkProperty;
        data.Name = Trim(property);
        data.Value = newValue;
        data.Important = important;
        tree.AddChild(firstRule, std::move(data));
        ++result.Changed;
    }
    return result;
}

std::string SetRuleValuesStream(const TReadMore &read, IShorthandSplitter *shorthands, std::string_view selector,
                                std::string_view property, std::string_view value, const TPut &put,
                                TSetResult &result, std::size_t pieceSize)
{
    result = {};
    TSheetPieces pieces(read, shorthands, {}, pieceSize);
    if (std::string error = pieces.Start(); !error.empty())
        return error;
    if (std::string error = put(pieces.ByteOrderMark()); !error.empty())
        return error;
    const TWriterOptions options;
    // Stops the pieces once the sheet is known to need the whole of it.
    constexpr std::string_view kWhole = "\x01whole";
    std::string error = ForEachPiece(pieces, [&](const TSheetPiece &piece) -> std::string {
        // Nothing is added here, since a later piece may still hold a rule that has the property.
        const TSetResult set = SetRuleValues(*piece.Tree, piece.File, selector, property, value, false);
        result.Rules += set.Rules;
        result.Changed += set.Changed;
        // Nothing changed: every item is written from its source, the text as it was read.
        if (set.Changed == 0)
            return put(piece.Text);
        const std::vector<bool> all(piece.File->ChildCount(), true);
        bool lookedAround = false;
        const std::string text
            = StyleItemsText(piece.File, all, piece.LastSource, options, false, 0, UINT32_MAX, &lookedAround);
        if (lookedAround) {
            result.WholeSheet = true;
            return std::string(kWhole);
        }
        return put(text);
    });
    // Stopping early is no failure, so the marker becomes an empty error. The caller has to look
    // at WholeSheet even when no error comes back.
    if (error == kWhole)
        return {};
    // Two rules and no change means that the property is missing from both. With no matching rule
    // at all, the text already passed to put is the complete sheet.
    if (error.empty() && result.Rules > 0 && result.Changed == 0)
        result.WholeSheet = true;
    return error;
}

} // namespace vemora
