#include "core/text/writershared.h"

#include <algorithm>
#include <utility>

#include "core/base/textutils.h"
#include "core/text/sourcelayout.h"

namespace vemora {

std::string Closers(std::string_view text, TOpenText state, bool spaced)
{
    if (!MayLeaveOpen(text) && !state.Open())
        return {};
    return ScanOpenText(text, std::move(state)).CloseText(spaced);
}

bool LinkedSheet(const TCSSNode *node)
{
    const std::string_view name = Trim(node->Data.Name.View());
    if (IsImportStatement(name))
        return false;
    const TCSSNode *parent = node->Parent();
    const bool inDocument
        = parent && !parent->IsRoot() && (parent->Data.Kind == nkHTMLFile || parent->Data.Kind == nkXHTMLFile);
    return inDocument || name.empty();
}

void AppendImport(std::string &out, const TCSSNode *node)
{
    // A line end that closes a string in it stays, or the string would take in the ";".
    const std::string_view name = TrimRightKeepingLineEnd(TrimLeft(node->Data.Name.View()));
    if (!IsImportStatement(name)) {
        out += "@import \"";
        out += name;
        out += "\";";
        return;
    }
    // Judged closed, as it is written: once closed, a string open to the end is plain.
    std::string closed(name);
    closed += Closers(name);
    const std::string target = ImportTarget(closed);
    const std::string_view after = Trim(std::string_view(closed).substr(7));
    // A line end in the string would end it where it stands, whatever comes before.
    const bool plain = !target.empty() && after.size() == target.size() + 2 && after.front() == '"'
                       && after.back() == '"' && target.find_first_of("\r\n\f") == std::string::npos;
    if (plain) {
        out += "@import \"";
        out += target;
        out += "\";";
    } else {
        out += closed;
        out += ';';
    }
}

bool CaseSensitiveElements(const TCSSNode *node)
{
    for (const TCSSNode *n = node; n && !n->IsRoot(); n = n->Parent())
        if (n->Data.Kind == nkXMLFile || n->Data.Kind == nkSVGFile)
            return true;
        else if (n->Data.Kind == nkCSSFile && !IsImportStatement(n->Data.Name.View()))
            return false;
    return false;
}

bool WritesColon(const TCSSData &d)
{
    return !d.Value.empty() || d.Important || !(TrimLeft(d.Name.View()).starts_with(':') || d.HasFlag(sfNoColon));
}

bool EmptyCustomProperty(const TCSSData &d)
{
    return d.Kind == nkProperty && d.Value.empty() && !d.Important && TrimLeft(d.Name.View()).starts_with("--")
           && !BlankCustomProperty(d);
}

bool BlankCustomProperty(const TCSSData &d)
{
    if (d.Kind != nkProperty || !d.Value.empty() || d.Important || !TrimLeft(d.Name.View()).starts_with("--"))
        return false;
    std::string_view text = Raw(d, d.Span.Own, d.Span.Head);
    const bool ended = text.ends_with(';');
    if (ended)
        text.remove_suffix(1);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string_view value = text.substr(colon + 1);
    if (!value.empty())
        return std::all_of(value.begin(), value.end(), [](char c) { return IsBlank(c); });
    // The last declaration of a block, read without its ";": the blanks before the "}" are
    // no part of its own text.
    const std::string_view next = ended ? std::string_view() : Raw(d, d.Span.Head, d.Span.Head + 1);
    return !next.empty() && IsBlank(next.front());
}

bool KeepsPropertyCase(const TCSSNode *node)
{
    // The names in a block of @font-feature-values (@styleset, @swash, ...) are the font's
    // feature names, whose case matters.
    const TCSSNode *block = node->Parent();
    if (!block || block->IsRoot() || block->Data.Kind != nkSelector || !block->Data.Name.View().starts_with('@'))
        return false;
    const TCSSNode *outer = block->Parent();
    if (!outer || outer->IsRoot() || (outer->Data.Kind != nkSelector && outer->Data.Kind != nkMedia))
        return false;
    const std::string_view name = outer->Data.Name.View();
    constexpr std::string_view kFeatureValues = "@font-feature-values";
    return name.size() >= kFeatureValues.size() && EqualsNoCase(name.substr(0, kFeatureValues.size()), kFeatureValues);
}

} // namespace vemora
