#include "core/text/cssreader.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/text/arrange.h"
#include "core/text/cssparser.h"
#include "core/text/textutils.h"

namespace vemora {

namespace {

bool IsIdentChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
        || c == '_' || u >= 0x80;
}

bool KeywordIn(std::string_view keyword, std::initializer_list<std::string_view> names)
{
    for (std::string_view name : names)
        if (EqualsNoCase(keyword, name))
            return true;
    return false;
}

TCSSData MakeItem(std::uint8_t kind, std::string_view name, TStringArena *arena = nullptr)
{
    TCSSData data;
    data.Kind = kind;
    data.Name = arena ? TCompactString(name, *arena) : TCompactString(name);
    return data;
}

} // namespace

std::string_view AtKeyword(std::string_view text)
{
    if (text.empty() || text.front() != '@')
        return {};
    std::size_t end = 1;
    while (end < text.size() && IsIdentChar(text[end]))
        ++end;
    return text.substr(1, end - 1);
}

bool IsGroupingAtRule(std::string_view prelude)
{
    std::string_view keyword = AtKeyword(prelude);
    for (std::string_view prefix : {"-webkit-", "-moz-", "-o-", "-ms-"})
        if (StartsWithNoCase(keyword, prefix))
            keyword.remove_prefix(prefix.size());
    return KeywordIn(keyword, {"media", "supports", "layer", "container", "keyframes", "document",
                               "scope", "starting-style", "when", "else"});
}

bool IsDeclarationAtRule(std::string_view prelude)
{
    std::string_view keyword = AtKeyword(prelude);
    if (StartsWithNoCase(keyword, "-ms-"))
        keyword.remove_prefix(4);
    return KeywordIn(keyword,
                     {"font-face", "page", "property", "counter-style", "font-palette-values",
                      "viewport", "position-try", "view-transition", "font-feature-values",
                      "color-profile", "top-left-corner", "top-left", "top-center", "top-right",
                      "top-right-corner", "bottom-left-corner", "bottom-left", "bottom-center",
                      "bottom-right", "bottom-right-corner", "left-top", "left-middle",
                      "left-bottom", "right-top", "right-middle", "right-bottom", "swash",
                      "stylistic", "styleset", "character-variant", "ornaments", "annotation"});
}

std::string CollapseSelectorBlanks(std::string_view text)
{
    // Strings, escapes and unquoted url( keep their blanks, found as the scanner finds
    // them; a line end that closes a string stays a line end, or the string would go on.
    std::string out;
    out.reserve(text.size());
    TOpenText state;
    bool blank = false;
    bool lineEnd = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const bool plain = !state.Quote && !state.RawUrl && !state.Escape && !state.Comment;
        if (plain && IsBlank(c)) {
            blank = true;
            ++i;
            continue;
        }
        if (state.Quote && !state.Escape && (c == '\n' || c == '\r' || c == '\f')) {
            state.Quote = 0;
            blank = lineEnd = true;
            ++i;
            continue;
        }
        if (blank && !out.empty())
            out += lineEnd ? '\n' : ' ';
        blank = lineEnd = false;
        const std::size_t next = StepOpenText(text, i, state);
        out.append(text.substr(i, next - i));
        i = next;
    }
    return out;
}

bool NeedsBlankCollapse(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (IsBlank(text[i]) && (text[i] != ' ' || (i + 1 < text.size() && IsBlank(text[i + 1]))))
            return true;
    return false;
}

std::string_view DetectLineBreak(std::string_view text)
{
    const std::size_t at = text.find('\n');
    if (at == std::string_view::npos)
        return {};
    return at > 0 && text[at - 1] == '\r' ? std::string_view("\r\n") : std::string_view("\n");
}

TCSSReader::TCSSReader(TProjectTree &tree) : m_tree(tree)
{
    m_newStyleSheet = [this](TCSSNode *near) {
        TCSSData data = MakeItem(nkCSSFile, "style1.css");
        data.Status = fsAdded;
        TCSSNode *sheet = m_tree.AddChild(near, std::move(data));
        sheet->SetMark(nmHasChildren, true);
        sheet->SetMark(nmContentLoaded, true);
        return sheet;
    };
}

// The state of one reading: the blocks open at the moment, innermost last.
struct TCSSReader::TImpl
{
    struct TBlock
    {
        TCSSNode *Node;
        bool InsideRule;   // a rule encloses it, so it holds declarations itself (nesting)
        bool UndecidedAt;  // an unknown at-rule: a rule or a block of rules, seen at its end
    };

    TCSSReader &Owner;
    TProjectTree &Tree;
    std::vector<TBlock> Blocks;
    TCSSNode *Anonymous = nullptr; // the rule that takes declarations met outside any rule
    TArrange Arrange;

    TImpl(TCSSReader &owner, TCSSNode *container)
        : Owner(owner), Tree(owner.m_tree)
    {
        bool insideRule = false;
        for (TCSSNode *n = container; n && !n->IsRoot(); n = n->Parent())
            insideRule = insideRule || n->Data.Kind == nkSelector;
        Blocks.push_back({container, insideRule, false});
    }

    TCSSNode *Current() const { return Blocks.back().Node; }

    // A node that can hold rules: the block itself when it is a rule or a container,
    // else its nearest container; a new style sheet when there is none.
    TCSSNode *RuleParent()
    {
        TCSSNode *b = Current();
        if (b && !b->IsRoot() && (b->Data.Kind == nkSelector || InSet(RuleContainerKinds, b->Data.Kind)))
            return b;
        for (TCSSNode *n = b; n && !n->IsRoot(); n = n->Parent())
            if (InSet(RuleContainerKinds, n->Data.Kind))
                return n;
        TCSSNode *sheet = Owner.m_newStyleSheet(b);
        // Everything else of this reading goes into the same new sheet.
        Blocks.front().Node = sheet;
        return sheet;
    }

    // Where comments, at-rule statements and imports go.
    TCSSNode *ItemParent()
    {
        TCSSNode *b = Current();
        if (!b || b->IsRoot() || b->Data.Kind == nkDirectory || b->Data.Kind == nkOtherFile)
            return RuleParent();
        return b;
    }

    TCSSNode *DeclarationTarget()
    {
        const TBlock &block = Blocks.back();
        TCSSNode *b = block.Node;
        if (b && !b->IsRoot()) {
            if (b->Data.Kind == nkSelector || (b->Data.Kind == nkMedia && block.InsideRule))
                return b;
            if (b->Data.Kind == nkProperty || b->Data.Kind == nkComment || b->Data.Kind == nkAtRule)
                for (TCSSNode *n = b->Parent(); n && !n->IsRoot(); n = n->Parent())
                    if (n->Data.Kind == nkSelector)
                        return n;
        }
        if (!Anonymous) {
            Anonymous = Tree.AddChild(RuleParent(), Item(nkSelector, ""));
            Owner.m_lastRule = Anonymous;
        }
        return Anonymous;
    }

    void AddProperty(TCSSNode *parent, std::string_view name, std::string_view value, bool important)
    {
        TCSSData data = Item(nkProperty, name);
        data.Value = Arena() ? TCompactString(value, *Arena()) : TCompactString(value);
        data.Important = important;
        Tree.AddChild(parent, std::move(data));
    }

    // The shorthands all start with one of these letters and are 4 to 13 long; most
    // declarations are turned away here without a lookup.
    static bool MaybeShorthand(std::string_view name)
    {
        if (name.size() < 4 || name.size() > 13)
            return false;
        switch (name[0] | 0x20) {
        case 'm':
        case 'p':
        case 'b':
        case 'f':
        case 'o':
            return true;
        default:
            return false;
        }
    }

    void Declaration(std::string_view text)
    {
        std::string_view name;
        std::string_view rawValue;
        SplitDeclarationView(text, name, rawValue);
        bool important = false;
        const std::string_view value = SplitImportantView(rawValue, important);
        TCSSNode *target = DeclarationTarget();
        if (Owner.m_arrange && MaybeShorthand(name) && Arrange.IsShorthand(name) && Arrange.Arrange(value)) {
            for (const auto &[longhand, longValue] : Arrange.Result())
                AddProperty(target, longhand, longValue, important);
            return;
        }
        AddProperty(target, name, value, important);
    }

    // Texts of a first load go into the tree's arena: no allocation per item.
    TCSSData Item(std::uint8_t kind, std::string_view name) { return MakeItem(kind, name, Arena()); }
    TStringArena *Arena() const { return Owner.m_useArena ? &Tree.Arena() : nullptr; }

    TCSSData RuleItem(std::string_view text)
    {
        return NeedsBlankCollapse(text) ? Item(nkSelector, CollapseSelectorBlanks(text))
                                        : Item(nkSelector, text);
    }

    void OpenBlock(std::string_view text)
    {
        const bool insideRule = Blocks.back().InsideRule || (Current() && !Current()->IsRoot() && Current()->Data.Kind == nkSelector);
        if (!text.empty() && text.front() == '@') {
            if (IsGroupingAtRule(text)) {
                TCSSNode *block = Tree.AddChild(ItemParent(), Item(nkMedia, text));
                Blocks.push_back({block, insideRule, false});
                Anonymous = nullptr;
                return;
            }
            TCSSNode *rule = Tree.AddChild(RuleParent(), RuleItem(text));
            Owner.m_lastRule = rule;
            Blocks.push_back({rule, insideRule, !IsDeclarationAtRule(text)});
            Anonymous = nullptr;
            return;
        }
        TCSSNode *rule = Tree.AddChild(RuleParent(), RuleItem(text));
        Owner.m_lastRule = rule;
        Blocks.push_back({rule, insideRule, false});
        Anonymous = nullptr;
    }

    // Closes the innermost block; false when no block of this reading was open.
    bool CloseBlock()
    {
        Anonymous = nullptr;
        if (Blocks.size() <= 1)
            return false;
        const TBlock block = Blocks.back();
        Blocks.pop_back();
        if (block.UndecidedAt) {
            // An unknown at-rule that holds only rules is a block of rules, like @media.
            bool rules = false;
            bool declarations = false;
            for (TCSSNode *child : block.Node->Children()) {
                rules = rules || child->Data.Kind == nkSelector || child->Data.Kind == nkMedia;
                declarations = declarations || child->Data.Kind == nkProperty;
            }
            if (rules && !declarations) {
                block.Node->Data.Kind = nkMedia;
                block.Node->Data.Name = Trim(block.Node->Data.Name.View());
            }
        }
        return true;
    }

    void Statement(std::string_view text)
    {
        // An at-rule between loose declarations ends their anonymous rule, so that the
        // declarations after it come after it, as they were written.
        if (!text.empty() && text.front() == '@')
            Anonymous = nullptr;
        if (IsImportStatement(text)) {
            TCSSData data = Item(nkCSSFile, text);
            data.Status = fsAdded;
            TCSSNode *import = Tree.AddChild(ItemParent(), std::move(data));
            import->SetMark(nmHasChildren, true);
        } else if (!text.empty() && text.front() == '@') {
            Tree.AddChild(ItemParent(), Item(nkAtRule, text));
        } else {
            Declaration(text);
        }
    }

    // A comment among loose declarations stays with them in their anonymous rule, so it
    // keeps its place before the declarations that follow it.
    void Comment(std::string_view text)
    {
        Tree.AddChild(Anonymous ? Anonymous : ItemParent(), Item(nkComment, text));
    }

    // One token in file mode.
    void FileToken(TCSSParser &parser)
    {
        const std::string_view text = parser.TokenText();
        switch (parser.TokenKind()) {
        case tkOpenBlock:
            OpenBlock(text);
            break;
        case tkStatement:
            if (!text.empty())
                Statement(text);
            break;
        case tkCloseText:
            Statement(text);
            CloseBlock();
            break;
        case tkCloseEmpty:
            CloseBlock();
            break;
        case tkComment:
            Comment(text);
            break;
        case tkMarker:
            break;
        }
    }
};

TCSSNode *TCSSReader::ReadFile(TCSSNode *container, std::string_view text)
{
    m_lastRule = nullptr;
    m_tree.BeginUpdate();
    if (!container)
        container = m_newStyleSheet(nullptr);
    m_tree.MarkModified(container);
    TImpl impl(*this, container);
    TCSSParser parser(text);
    while (parser.Next()) {
        try {
            impl.FileToken(parser);
        } catch (const std::exception &) {
            // One item that cannot be made does not stop the rest of the sheet.
        }
    }
    container->SetMark(nmContentLoaded, true);
    TCSSNode *out = impl.Anonymous ? impl.Anonymous : impl.Current();
    // Blocks still open at the end are closed by it, as the writer will close them.
    while (impl.CloseBlock()) {
    }
    m_tree.EndUpdate();
    return out;
}

void TCSSReader::ReadItem(TCSSNode *item, std::string_view text)
{
    if (!item || item->IsRoot())
        return;
    const std::uint8_t kind = item->Data.Kind;
    if (kind != nkProperty && kind != nkSelector && kind != nkMedia && kind != nkComment) {
        ReadFile(item, text);
        return;
    }
    m_lastRule = nullptr;
    m_tree.BeginUpdate();
    m_tree.MarkModified(item);
    TImpl impl(*this, item);
    TCSSParser parser(text);
    TCSSData &data = item->Data;

    auto addComment = [&](std::string_view comment) { m_tree.AddChild(item, MakeItem(nkComment, comment)); };
    try {
        if (kind == nkProperty) {
            data.Name.clear();
            data.Value.clear();
            data.Important = false;
            bool read = false;
            while (parser.Next()) {
                if (parser.TokenKind() == tkComment) {
                    addComment(parser.TokenText());
                } else if (!read && parser.TokenKind() != tkMarker
                           && !(parser.TokenKind() == tkCloseEmpty && parser.TokenText().empty())) {
                    std::string_view name;
                    std::string_view rawValue;
                    SplitDeclarationView(parser.TokenText(), name, rawValue);
                    bool important = false;
                    data.Value = SplitImportantView(rawValue, important);
                    data.Name = name;
                    data.Important = important;
                    read = true;
                }
            }
        } else if (kind == nkComment) {
            bool named = false;
            while (parser.Next()) {
                const bool isComment = parser.TokenKind() == tkComment;
                if (!named) {
                    if (parser.TokenText().empty() && !isComment)
                        continue;
                    data.Name = isComment ? std::string(parser.TokenText()) : MakeComment(parser.TokenText());
                    named = true;
                } else if (isComment) {
                    addComment(parser.TokenText());
                }
            }
        } else if (kind == nkSelector) {
            bool named = false;
            while (parser.Next()) {
                const TCSSTokenKind token = parser.TokenKind();
                if (!named) {
                    if (token == tkComment) {
                        addComment(parser.TokenText());
                        continue;
                    }
                    if (token == tkMarker)
                        continue;
                    if (token == tkCloseEmpty)
                        break;
                    data.Name = parser.TokenText();
                    named = true;
                    if (token == tkCloseText)
                        break;
                    continue;
                }
                if ((token == tkCloseText || token == tkCloseEmpty) && impl.Blocks.size() == 1) {
                    if (token == tkCloseText)
                        impl.Statement(parser.TokenText());
                    break; // the rule's own block is closed
                }
                impl.FileToken(parser);
            }
        } else { // a block of rules such as @media
            while (parser.Next()) {
                if (parser.TokenKind() == tkOpenBlock && impl.Blocks.size() == 1
                    && IsGroupingAtRule(parser.TokenText())) {
                    data.Name = parser.TokenText();
                    continue;
                }
                impl.FileToken(parser);
            }
        }
    } catch (const std::exception &) {
        // Whatever was read stays; the text is still in the editor.
    }
    while (impl.CloseBlock()) {
    }
    item->SetMark(nmContentLoaded, true);
    m_tree.EndUpdate();
}

} // namespace vemora
