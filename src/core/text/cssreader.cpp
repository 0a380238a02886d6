#include "core/text/cssreader.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/base/textutils.h"
#include "core/text/cssparser.h"
#include "core/text/declarationtext.h"

namespace vemora {

namespace {

bool KeywordIn(std::string_view keyword, std::initializer_list<std::string_view> names)
{
    return std::ranges::any_of(names, [keyword](std::string_view name) { return EqualsNoCase(keyword, name); });
}

TCSSData MakeItem(std::uint8_t kind, std::string_view name)
{
    TCSSData data;
    data.Kind = kind;
    data.Name = name;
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

TCSSReader::TCSSReader(TProjectTree &tree, IShorthandSplitter *shorthands) : m_tree(tree), m_shorthands(shorthands)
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

namespace {

bool HoldsRules(const TCSSNode *n) { return n && !n->IsRoot() && InSet(RuleContainerKinds, n->Data.Kind); }
bool IsRule(const TCSSNode *n) { return n && !n->IsRoot() && n->Data.Kind == nkSelector; }

bool InsideRule(const TCSSNode *container)
{
    for (const TCSSNode *n = container; n && !n->IsRoot(); n = n->Parent())
        if (n->Data.Kind == nkSelector)
            return true;
    return false;
}

} // namespace

// The state of one reading: the source, the blocks open at the moment (innermost last) and
// where the region of the next item begins.
struct TCSSReader::TImpl
{
    struct TBlock
    {
        TCSSNode *Node;
        bool InsideRule;   // a rule encloses it, so it holds declarations itself (nesting)
        bool UndecidedAt;  // an unknown at-rule: a rule or a block of rules, seen at its end
        bool Declarations; // its content is read as a list of declarations
    };
    struct TCut
    {
        std::size_t Own;
        std::size_t TextEnd;
        std::size_t End;
    };

    TCSSReader &Owner;
    TProjectTree &Tree;
    TSourceRef Source;
    std::string_view Text;
    std::vector<TBlock> Blocks;
    std::vector<TCut> Cuts; // comments cut out of the token whose item comes next
    std::size_t Gap = 0;   // where the region of the next item begins
    bool TopLevel = false; // the first block is the top of a style sheet

    TImpl(TCSSReader &owner, TCSSNode *container, TSourceRef source, std::size_t from)
        : Owner(owner), Tree(owner.m_tree), Source(std::move(source)), Text(Source->View()), Gap(from)
    {
        const bool inRule = InsideRule(container);
        const std::uint8_t kind = container && !container->IsRoot() ? container->Data.Kind : std::uint8_t(nkDirectory);
        bool declarations = inRule;
        if (kind == nkSelector)
            declarations = true;
        TopLevel = !inRule && (kind == nkDirectory || IsFileKind(kind));
        Blocks.push_back({container, inRule, false, declarations});
    }

    TCSSNode *Current() const { return Blocks.back().Node; }

    TScanContext Context() const
    {
        if (Blocks.back().Declarations)
            return TScanContext::scDeclarations;
        return Blocks.size() == 1 && TopLevel ? TScanContext::scTopLevel : TScanContext::scRuleList;
    }

    // A text of the reading as a record's string: borrowed from the source when it is part
    // of it, so a large sheet costs no allocation per item.
    TCompactString Str(std::string_view text) const
    {
        const char *base = Text.data();
        if (text.data() >= base && text.data() + text.size() <= base + Text.size())
            return TCompactString::Borrow(text);
        return TCompactString(text);
    }

    TCSSData Item(std::uint8_t kind, std::string_view name) const
    {
        TCSSData data;
        data.Kind = kind;
        data.Name = Str(name);
        return data;
    }

    TCSSData RuleItem(std::string_view text) const
    {
        if (NeedsBlankCollapse(text)) {
            TCSSData data;
            data.Kind = nkSelector;
            data.Name = CollapseSelectorBlanks(text);
            return data;
        }
        return Item(nkSelector, text);
    }

    static std::uint32_t At(std::size_t offset) { return static_cast<std::uint32_t>(offset); }

    void Remember(TCSSData &data) const
    {
        if (Owner.m_remember)
            data.RememberAsRead();
    }

    // The comments cut out of the coming item's text go in front of it, in the same parent.
    std::uint8_t PlaceCuts(TCSSNode *parent)
    {
        const std::size_t count = Cuts.size();
        for (const TCut &cut : Cuts) {
            TCSSData data = Item(nkComment, Text.substr(cut.Own, cut.TextEnd - cut.Own));
            data.Source = Source;
            data.Span = {At(cut.Own), At(cut.Own), At(cut.End), At(cut.End), At(cut.End)};
            data.SourceFlags = sfEmbedded;
            Remember(data);
            Tree.AddChild(parent, std::move(data));
        }
        Cuts.clear();
        return static_cast<std::uint8_t>(std::min<std::size_t>(count, 255));
    }

    TCSSNode *AddLeaf(TCSSNode *parent, TCSSData data, std::size_t own, std::size_t end, std::uint8_t flags)
    {
        data.Embedded = PlaceCuts(parent);
        data.Source = Source;
        data.Span = {At(Gap), At(own), At(end), At(end), At(end)};
        data.SourceFlags |= flags;
        Remember(data);
        Gap = end;
        return Tree.AddChild(parent, std::move(data));
    }

    TCSSNode *AddBlock(TCSSNode *parent, TCSSData data, std::size_t own, std::size_t head, std::uint8_t flags = 0)
    {
        data.Embedded = PlaceCuts(parent);
        data.Source = Source;
        data.Span = {At(Gap), At(own), At(head), At(head), At(head)};
        data.SourceFlags |= flags;
        Remember(data);
        Gap = head;
        return Tree.AddChild(parent, std::move(data));
    }

    // A node that can hold rules: the block itself when it is a rule or a container,
    // else its nearest container; a new style sheet when there is none.
    TCSSNode *RuleParent()
    {
        TCSSNode *b = Current();
        if (IsRule(b) || HoldsRules(b))
            return b;
        for (TCSSNode *n = b; n && !n->IsRoot(); n = n->Parent())
            if (HoldsRules(n))
                return n;
        TCSSNode *sheet = Owner.m_newStyleSheet(b);
        // Everything else of this reading goes into the same new sheet.
        Blocks.front().Node = sheet;
        Blocks.front().Declarations = false;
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
            for (TCSSNode *n = b->Parent(); n && !n->IsRoot(); n = n->Parent())
                if (n->Data.Kind == nkSelector)
                    return n;
        }
        // No rule around: the declaration gets an anonymous rule of its own.
        TCSSData data = Item(nkSelector, "");
        TCSSNode *rule = AddBlock(RuleParent(), std::move(data), Gap, Gap, sfNoBraces);
        Owner.m_lastRule = rule;
        return rule;
    }

    void AddProperty(TCSSNode *parent, std::string_view name, std::string_view value, bool important,
                     std::size_t own, std::size_t end, std::uint8_t flags)
    {
        TCSSData data = Item(nkProperty, name);
        data.Value = Str(value);
        data.Important = important;
        AddLeaf(parent, std::move(data), own, end, flags);
    }

    void Declaration(std::string_view text, std::size_t own, std::size_t end, std::uint8_t flags)
    {
        std::string_view name;
        std::string_view rawValue;
        const bool colon = SplitDeclarationView(text, name, rawValue);
        bool important = false;
        const std::string_view value = SplitImportantView(rawValue, important);
        TCSSNode *target = DeclarationTarget();
        const IShorthandSplitter::TLonghands *split
            = Owner.m_shorthands ? Owner.m_shorthands->Split(name, value) : nullptr;
        if (split) {
            // One text, several items: the first holds the text, the others follow it.
            const auto &longhands = *split;
            TCSSData first = Item(nkProperty, longhands.front().first);
            first.Value = longhands.front().second;
            first.Important = important;
            first.Grouped = static_cast<std::uint8_t>(longhands.size() - 1);
            TCSSNode *head = AddLeaf(target, std::move(first), own, end, flags);
            for (std::size_t i = 1; i < longhands.size(); ++i) {
                TCSSData data = Item(nkProperty, longhands[i].first);
                data.Value = longhands[i].second;
                data.Important = important;
                data.Source = Source;
                data.Span = head->Data.Span;
                data.SourceFlags = static_cast<std::uint8_t>(sfGrouped | flags);
                Remember(data);
                Tree.AddChild(target, std::move(data));
            }
            return;
        }
        AddProperty(target, name, value, important, own, end,
                    colon ? flags : static_cast<std::uint8_t>(flags | sfNoColon));
    }

    void OpenBlock(std::string_view text, std::size_t own, std::size_t head)
    {
        const bool insideRule = Blocks.back().InsideRule || IsRule(Current());
        if (!text.empty() && text.front() == '@') {
            if (IsGroupingAtRule(text)) {
                TCSSNode *block = AddBlock(ItemParent(), Item(nkMedia, text), own, head);
                Blocks.push_back({block, insideRule, false, insideRule});
                return;
            }
            TCSSNode *rule = AddBlock(RuleParent(), RuleItem(text), own, head);
            Owner.m_lastRule = rule;
            Blocks.push_back({rule, insideRule, !IsDeclarationAtRule(text), true});
            return;
        }
        TCSSNode *rule = AddBlock(RuleParent(), RuleItem(text), own, head);
        Owner.m_lastRule = rule;
        Blocks.push_back({rule, insideRule, false, true});
    }

    // Closes the innermost block, its "}" region running from tail to end; false when no
    // block of this reading was open.
    bool CloseBlock(std::size_t tail, std::size_t end, bool openEnd = false)
    {
        if (Blocks.size() <= 1)
            return false;
        const TBlock block = Blocks.back();
        Blocks.pop_back();
        TCSSData &data = block.Node->Data;
        data.Span.Tail = At(tail);
        data.Span.End = At(end);
        if (openEnd)
            data.SourceFlags |= sfOpenEnd;
        Gap = end;
        if (block.UndecidedAt) {
            // An unknown at-rule that holds only rules is a block of rules, like @media.
            bool rules = false;
            bool declarations = false;
            for (TCSSNode *child : block.Node->Children()) {
                rules = rules || child->Data.Kind == nkSelector || child->Data.Kind == nkMedia;
                declarations = declarations || child->Data.Kind == nkProperty;
            }
            if (rules && !declarations) {
                data.Kind = nkMedia;
                Remember(data);
            }
        }
        return true;
    }

    // Text met where rules are expected that reaches a "}" or the end without a "{":
    // declarations outside any rule, which a browser drops. They go into an anonymous rule
    // of their own, read as declarations.
    void LooseRun(std::size_t own, std::size_t end)
    {
        Cuts.clear(); // read again with the run
        TCSSNode *rule = AddBlock(RuleParent(), Item(nkSelector, ""), own, own, sfNoBraces);
        Owner.m_lastRule = rule;
        Blocks.push_back({rule, Blocks.back().InsideRule, false, true});
        TCSSParser parser(Text, own, end);
        parser.SetContext(TScanContext::scDeclarations);
        while (parser.Next()) {
            try {
                const std::string_view text = parser.TokenText();
                switch (parser.TokenKind()) {
                case tkStatement:
                    if (!text.empty())
                        Statement(text, parser.OwnStart(), parser.TokenEnd(), 0);
                    break;
                case tkCloseText:
                    // A "}" of the run ends it: it stays in the text before the next item.
                    Statement(text, parser.OwnStart(), StatementEnd(parser), parser.AtEnd() ? sfOpenEnd : 0);
                    break;
                case tkComment:
                    Comment(parser);
                    break;
                default:
                    break; // a "}" of the run stays in the text before what follows it
                }
            } catch (const std::exception &) {
            }
        }
        Blocks.pop_back();
        rule->Data.Span.Tail = At(Gap);
        rule->Data.Span.End = At(end);
        Gap = end;
    }

    void Statement(std::string_view text, std::size_t own, std::size_t end, std::uint8_t flags)
    {
        if (!text.empty() && text.front() == '@') {
            TCSSNode *parent = ItemParent();
            if (IsImportStatement(text)) {
                TCSSData data = Item(nkCSSFile, text);
                data.Status = fsAdded;
                TCSSNode *import = AddLeaf(parent, std::move(data), own, end, flags);
                import->SetMark(nmHasChildren, true);
            } else {
                AddLeaf(parent, Item(nkAtRule, text), own, end, flags);
            }
        } else if (Context() != TScanContext::scDeclarations) {
            LooseRun(own, end);
        } else {
            Declaration(text, own, end, flags);
        }
    }

    void Comment(const TCSSParser &parser)
    {
        if (parser.Embedded()) {
            Cuts.push_back({parser.OwnStart(), parser.TextEnd(), parser.TokenEnd()});
            return;
        }
        // A comment that never ends takes the blanks after it: they are inside it.
        AddLeaf(ItemParent(), Item(nkComment, parser.TokenText()), parser.OwnStart(), parser.TokenEnd(), 0);
    }

    // Where the item of a declaration or statement that ends without its delimiter ends:
    // after its text, or, when the end of the text closes something open in it (brackets,
    // a string), at the end, the blanks before it being part of what is open.
    std::size_t StatementEnd(const TCSSParser &parser) const
    {
        if (!parser.AtEnd() || parser.TextEnd() >= parser.TokenEnd())
            return parser.TextEnd();
        const std::string_view text = Text.substr(parser.OwnStart(), parser.TextEnd() - parser.OwnStart());
        return MayLeaveOpen(text) && ScanOpenText(text).Open() ? parser.TokenEnd() : parser.TextEnd();
    }

    // One token in file mode.
    void FileToken(const TCSSParser &parser)
    {
        const std::string_view text = parser.TokenText();
        switch (parser.TokenKind()) {
        case tkOpenBlock:
            OpenBlock(text, parser.OwnStart(), parser.TokenEnd());
            break;
        case tkStatement:
            if (!text.empty())
                Statement(text, parser.OwnStart(), parser.TokenEnd(), 0);
            break;
        case tkCloseText:
            Statement(text, parser.OwnStart(), StatementEnd(parser), sfOpenEnd);
            if (!parser.AtEnd())
                CloseBlock(parser.TextEnd(), parser.TokenEnd());
            break;
        case tkCloseEmpty:
            if (!parser.AtEnd())
                CloseBlock(Gap, parser.TokenEnd());
            break;
        case tkComment:
            Comment(parser);
            break;
        case tkMarker:
            break; // its bytes stay in the text before the next item
        }
    }

    // Reads tokens in file mode up to the end of the text.
    void ReadTokens(TCSSParser &parser)
    {
        for (;;) {
            parser.SetContext(Context());
            if (!parser.Next())
                break;
            try {
                FileToken(parser);
            } catch (const std::exception &) {
                // One item that cannot be made does not stop the rest of the sheet.
            }
        }
    }

    // Blocks still open at the end are closed by it: the innermost keeps the blanks at
    // the end, as a block closed by "}" keeps those before it.
    void CloseAtEnd()
    {
        bool innermost = true;
        while (Blocks.size() > 1) {
            const std::size_t tail = innermost ? Gap : Text.size();
            CloseBlock(tail, Text.size(), true);
            innermost = false;
        }
    }
};

namespace {

// A UTF-8 byte order mark is no text of the sheet: it stays in front of it.
std::size_t AfterByteOrderMark(std::string_view text)
{
    return text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

} // namespace

TCSSNode *TCSSReader::ReadFile(TCSSNode *container, std::string_view text)
{
    return ReadSource(container, TSourceRef::Make(std::string(text)));
}

TCSSNode *TCSSReader::ReadSource(TCSSNode *container, const TSourceRef &source)
{
    m_lastRule = nullptr;
    // A scratch container is built apart: nobody is told, nothing is marked.
    const bool quiet = container && container->HasMark(nmScratch);
    if (!quiet)
        m_tree.BeginUpdate();
    if (!container)
        container = m_newStyleSheet(nullptr);
    if (!quiet)
        m_tree.MarkModified(container);
    // A style sheet read from its start takes the text as its own; an import keeps the
    // statement it was read from, and a document its markup.
    const bool whole = container->ChildCount() == 0 && container->Data.Kind == nkCSSFile
                       && !IsImportStatement(container->Data.Name.View());
    const std::size_t from = whole ? AfterByteOrderMark(source->View()) : 0;
    TImpl impl(*this, container, source, from);
    TCSSParser parser(impl.Text, from);
    impl.ReadTokens(parser);
    TCSSNode *out = impl.Current();
    const std::size_t tail = impl.Gap;
    impl.CloseAtEnd();
    source->TailStart = TImpl::At(out == container ? tail : impl.Text.size());
    if (whole && impl.Blocks.front().Node == container) {
        // The container's own text: what stands before its first item and after its last.
        TCSSData &data = container->Data;
        data.Source = source;
        data.Span = {0, 0, TImpl::At(from), TImpl::At(out == container ? tail : impl.Text.size()),
                     TImpl::At(impl.Text.size())};
        data.SourceFlags = 0;
        data.Fingerprint = 0;
    }
    container->SetMark(nmContentLoaded, true);
    if (!quiet)
        m_tree.EndUpdate();
    return out;
}

std::size_t TCSSReader::ReadPiece(TCSSNode *container, const TSourceRef &source, bool last, std::size_t from,
                                  std::size_t end)
{
    m_lastRule = nullptr;
    if (!container->HasMark(nmScratch)) // one built apart is nobody's news
        m_tree.BeginUpdate();
    TImpl impl(*this, container, source, from);
    impl.Text = impl.Text.substr(0, end);
    TCSSParser parser(impl.Text, from);
    std::size_t resume = impl.Text.size();
    for (;;) {
        parser.SetContext(impl.Context());
        if (!parser.Next())
            break;
        // A token that runs to the end of the piece may go on in the next one (a string, a
        // comment, a selector): it and the item it belongs to are read again with it.
        if (!last && (parser.AtEnd() || parser.TokenEnd() >= impl.Text.size())) {
            resume = impl.Blocks.size() > 1 ? impl.Blocks[1].Node->Data.Span.Start : impl.Gap;
            break;
        }
        try {
            impl.FileToken(parser);
        } catch (const std::exception &) {
        }
    }
    if (resume < impl.Text.size()) {
        // Whatever begins at resume (the open block with the comments cut out of its
        // prelude) is taken back.
        std::uint32_t keep = container->ChildCount();
        while (keep > 0 && container->Child(keep - 1)->Data.Span.Start >= resume)
            --keep;
        if (keep < container->ChildCount())
            m_tree.DeleteRange(container, keep, container->ChildCount() - 1);
        source->TailStart = TImpl::At(resume);
    } else {
        const TCSSNode *out = impl.Current();
        const std::size_t tail = impl.Gap;
        impl.CloseAtEnd();
        source->TailStart = TImpl::At(out == container ? tail : impl.Text.size());
    }
    container->SetMark(nmContentLoaded, true);
    if (!container->HasMark(nmScratch))
        m_tree.EndUpdate();
    return resume;
}

void TCSSReader::ReadItem(TCSSNode *item, std::string_view text, std::string_view before)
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
    std::string joined(before);
    joined.append(text);
    const TSourceRef source = TSourceRef::Make(std::move(joined));
    const std::size_t from = before.size();
    TImpl impl(*this, item, source, 0);
    const std::string_view all = impl.Text;
    const std::size_t textEnd = from + TrimRight(all.substr(from)).size();
    TCSSParser parser(all, from);
    TCSSData &data = item->Data;
    const TSourceRef oldSource = data.Source; // keeps borrowed names readable until replaced

    // Comments before the item's own text and after it are items under it whose text the
    // item's own text holds.
    std::size_t held = 0;
    auto holdComment = [&](const TCSSParser &p) {
        TCSSData comment = MakeItem(nkComment, p.TokenText());
        comment.Source = source;
        comment.Span = {TImpl::At(p.OwnStart()), TImpl::At(p.OwnStart()), TImpl::At(p.TextEnd()),
                        TImpl::At(p.TextEnd()), TImpl::At(p.TextEnd())};
        comment.SourceFlags = sfEmbedded;
        comment.RememberAsRead();
        m_tree.AddChild(item, std::move(comment));
        ++held;
    };
    std::size_t own = std::string_view::npos;
    std::size_t head = textEnd;
    std::size_t tail = textEnd;
    std::uint8_t flags = 0;
    bool keepSource = true;

    try {
        if (kind == nkProperty) {
            data.Name.clear();
            data.Value.clear();
            data.Important = false;
            bool read = false;
            parser.SetContext(TScanContext::scDeclarations);
            while (parser.Next()) {
                if (own == std::string_view::npos && parser.TokenKind() != tkMarker && !parser.TokenText().empty())
                    own = parser.OwnStart();
                if (parser.TokenKind() == tkComment) {
                    holdComment(parser);
                } else if (!read && parser.TokenKind() != tkMarker && !parser.TokenText().empty()) {
                    std::string_view name;
                    std::string_view rawValue;
                    SplitDeclarationView(parser.TokenText(), name, rawValue);
                    bool important = false;
                    data.Value = SplitImportantView(rawValue, important);
                    data.Name = name;
                    data.Important = important;
                    if (parser.TokenKind() != tkStatement)
                        flags |= sfOpenEnd;
                    if (!DeclarationHasColon(parser.TokenText()))
                        flags |= sfNoColon;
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
                    own = parser.OwnStart();
                    data.Name = isComment ? std::string(parser.TokenText()) : MakeComment(parser.TokenText());
                    keepSource = isComment; // plain text became a comment: the text is not the item
                    named = true;
                } else if (isComment) {
                    holdComment(parser);
                }
            }
        } else {
            // A rule or a block of rules: its prelude names it, its "{" opens it, and the
            // reading ends with the "}" that closes it; text after that stays with it.
            bool named = false;
            bool closed = false;
            while (!closed) {
                parser.SetContext(impl.Context());
                if (!parser.Next())
                    break;
                const TCSSTokenKind token = parser.TokenKind();
                if (!named) {
                    if (token == tkComment) {
                        if (own == std::string_view::npos)
                            own = parser.OwnStart();
                        holdComment(parser);
                        continue;
                    }
                    if (token == tkMarker || (token == tkStatement && parser.TokenText().empty()))
                        continue;
                    if (token == tkCloseEmpty)
                        break;
                    if (kind == nkMedia && !(token == tkOpenBlock && IsGroupingAtRule(parser.TokenText()))) {
                        keepSource = false;
                        impl.FileToken(parser);
                        continue;
                    }
                    if (own == std::string_view::npos)
                        own = parser.OwnStart();
                    data.Name = parser.TokenText();
                    named = true;
                    if (token != tkOpenBlock) {
                        // "a;" or "a": a name without a block, so the text is not the item.
                        keepSource = false;
                        if (token == tkCloseText)
                            break;
                        if (kind == nkSelector)
                            continue;
                    }
                    head = parser.TokenEnd();
                    impl.Gap = head;
                    continue;
                }
                if ((token == tkCloseText || token == tkCloseEmpty) && impl.Blocks.size() == 1 && !parser.AtEnd()) {
                    if (token == tkCloseText)
                        impl.Statement(parser.TokenText(), parser.OwnStart(), parser.TextEnd(), sfOpenEnd);
                    tail = token == tkCloseText ? parser.TextEnd() : impl.Gap;
                    closed = true;
                    break; // the item's own block is closed
                }
                impl.FileToken(parser);
            }
            if (!closed) {
                impl.CloseAtEnd();
                tail = std::min(impl.Gap, textEnd);
                flags |= sfOpenEnd;
            }
            if (!named)
                keepSource = false;
        }
    } catch (const std::exception &) {
        // Whatever was read stays; the text is still in the editor.
        keepSource = false;
    }
    impl.CloseAtEnd();
    if (own == std::string_view::npos)
        own = textEnd;
    if (kind == nkProperty || kind == nkComment)
        head = tail = textEnd;
    if (keepSource) {
        data.Source = source;
        data.Span = {0, TImpl::At(own), TImpl::At(std::max(own, head)), TImpl::At(std::max(head, tail)),
                     TImpl::At(std::max(tail, textEnd))};
        data.SourceFlags = static_cast<std::uint8_t>(flags | (held ? sfHoldsChildren : 0));
        data.Embedded = static_cast<std::uint8_t>(std::min<std::size_t>(held, 255));
        data.Grouped = 0;
        data.RememberAsRead();
    } else {
        data.ForgetSource();
        data.SourceFlags = flags & sfNoColon;
    }
    item->SetMark(nmContentLoaded, true);
    m_tree.EndUpdate();
}

} // namespace vemora
