#include "core/text/sourcelayout.h"

#include "core/base/textutils.h"
#include "core/text/declarationtext.h"
#include "core/text/writershared.h"

namespace vemora {

// False for the items that are no CSS text: a document's links, the files and folders it refers to.
bool WritesText(const TCSSNode *node)
{
    switch (node->Data.Kind) {
    case nkProperty:
    case nkSelector:
    case nkMedia:
    case nkComment:
    case nkAtRule:
        return true;
    case nkCSSFile:
        return !LinkedSheet(node);
    default:
        return false;
    }
}

bool IsBlockKind(std::uint8_t kind) { return kind == nkSelector || kind == nkMedia; }
// Items whose children are written after their own text.
bool WritesChildren(std::uint8_t kind)
{
    return kind == nkProperty || kind == nkSelector || kind == nkMedia || kind == nkComment;
}

// The blanks at the end of a text: the part after its last byte that is not blank.
std::string_view BlankSuffix(std::string_view text)
{
    std::size_t i = text.size();
    while (i > 0 && IsBlank(text[i - 1]))
        --i;
    return text.substr(i);
}

// The indentation a before gives: the blanks after its last line end.
std::string_view IndentOf(std::string_view before)
{
    const std::size_t at = before.find_last_of("\n\r\f");
    if (at == std::string_view::npos)
        return {};
    const std::string_view rest = before.substr(at + 1);
    for (char c : rest)
        if (!IsBlank(c))
            return {};
    return rest;
}

// The blanks of from with the indentation after their last line break replaced by indent;
// blanks without a line break stay as they are.
std::string Reindented(std::string_view blanks, std::string_view indent)
{
    const std::size_t at = blanks.find_last_of("\n\r\f");
    if (at == std::string_view::npos)
        return std::string(blanks);
    std::string out(blanks.substr(0, at + 1));
    out += indent;
    return out;
}

// What one indentation level adds: inner's indentation past outer's; all of inner when
// the two do not share outer as a start.
std::string_view IndentUnit(std::string_view inner, std::string_view outer)
{
    return inner.starts_with(outer) && inner.size() > outer.size() ? inner.substr(outer.size()) : inner;
}

// The source text of an item.
std::string_view Raw(const TCSSData &d, std::uint32_t from, std::uint32_t to)
{
    if (!d.Source || to < from || to > d.Source->Size())
        return {};
    return d.Source->Slice(from, to);
}
// The colon with its blanks, and " !important" as the declaration was read, when its
// text has them without a comment inside.
void RawDeclarationParts(const TCSSData &d, std::string &between, std::string &important)
{
    if (!d.Source)
        return;
    std::string_view text = Raw(d, d.Span.Own, d.Span.Head);
    if (text.ends_with(';'))
        text.remove_suffix(1);
    std::string_view rawName;
    std::string_view rawValue;
    SplitDeclarationView(text, rawName, rawValue);
    if (rawName.empty() || rawValue.empty())
        return;
    const std::size_t nameEnd = static_cast<std::size_t>(rawName.data() - text.data()) + rawName.size();
    const std::size_t valueStart = static_cast<std::size_t>(rawValue.data() - text.data());
    const std::string_view rawBetween = text.substr(nameEnd, valueStart - nameEnd);
    if (rawBetween.find("/*") == std::string_view::npos && rawBetween.find(':') != std::string_view::npos)
        between = rawBetween;
    bool flag = false;
    const std::string_view plain = SplitImportantView(rawValue, flag);
    if (flag) {
        const std::size_t plainEnd = valueStart + (plain.data() - rawValue.data()) + plain.size();
        const std::string_view rawImportant = text.substr(plainEnd, valueStart + rawValue.size() - plainEnd);
        if (rawImportant.find("/*") == std::string_view::npos)
            important = rawImportant;
    }
}

// The blanks and "{" after a block's prelude as read, when its own text has a "{".
std::string RawBlockOpening(const TCSSData &d)
{
    if (!d.Source || d.HasFlag(sfNoBraces) || d.Span.Head <= d.Span.Own)
        return {};
    const std::string_view head = Raw(d, d.Span.Own, d.Span.Head);
    if (!head.ends_with('{'))
        return {};
    std::size_t i = head.size() - 1;
    while (i > 0 && IsBlank(head[i - 1]))
        --i;
    return std::string(head.substr(i));
}

// Whether a sibling's blanks show how an item of node's kind stands: declarations beside
// declarations, everything else beside everything else.
bool SameLine(const TCSSNode *a, const TCSSNode *b)
{
    return (a->Data.Kind == nkProperty) == (b->Data.Kind == nkProperty);
}


// Whether an item shows the file's style of the kind asked for.
bool Teaches(const TCSSNode *n, TLearn what)
{
    const TCSSData &d = n->Data;
    if (!d.Source || d.HasFlag(sfEmbedded) || d.HasFlag(sfGrouped))
        return false;
    switch (what) {
    case lrBlock:
    case lrClosing:
        // An empty block tells nothing of where "}" stands after items.
        return IsBlockKind(d.Kind) && !d.HasFlag(sfOpenEnd) && !RawBlockOpening(d).empty()
               && Raw(d, d.Span.Tail, d.Span.End).ends_with('}') && (what == lrBlock || n->ChildCount() > 0);
    case lrBlockBefore: {
        // Not the first item of a text, which stands after the blanks the text starts with.
        const TCSSNode *parent = n->Parent();
        if (!IsBlockKind(d.Kind) || !parent)
            return false;
        const TCSSData &p = parent->Data;
        const std::uint32_t textStart = p.Source == d.Source ? p.Span.Head : 0;
        return !(IsFileKind(p.Kind) && d.Span.Start == textStart);
    }
    case lrDeclaration:
        return d.Kind == nkProperty && n->Parent() && n->Parent()->Data.Kind == nkSelector
               && n->Parent()->Data.Source && !n->Parent()->Data.HasFlag(sfNoBraces);
    case lrColon:
    case lrImportant: {
        if (d.Kind != nkProperty || (what == lrImportant && !d.Important))
            return false;
        std::string between;
        std::string important;
        RawDeclarationParts(d, between, important);
        return what == lrColon ? !between.empty() : !important.empty();
    }
    default:
        return false;
    }
}

} // namespace vemora
