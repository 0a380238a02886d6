#include "core/text/csswriter.h"

#include <vector>

#include "core/text/cssparser.h"
#include "core/text/cssreader.h"
#include "core/text/textutils.h"

namespace vemora {

namespace {

bool IsIdentChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
        || c == '_' || u >= 0x80;
}

char ChangeCase(char c, bool upper)
{
    if (upper && c >= 'a' && c <= 'z')
        return static_cast<char>(c - 32);
    if (!upper && c >= 'A' && c <= 'Z')
        return static_cast<char>(c + 32);
    return c;
}

void ChangeCaseFrom(std::string &out, std::size_t from, bool upper)
{
    for (std::size_t i = from; i < out.size(); ++i)
        out[i] = ChangeCase(out[i], upper);
}

// Pseudo-classes whose argument is itself a selector, so its element names change case too.
bool TakesSelectorArgument(std::string_view pseudo)
{
    for (std::string_view name : {"not", "is", "where", "has", "matches", "any", "-moz-any", "-webkit-any",
                                  "host", "host-context", "slotted", "current", "past", "future",
                                  "nth-child", "nth-last-child"})
        if (EqualsNoCase(pseudo, name))
            return true;
    return false;
}

class TSelectorCaser
{
public:
    TSelectorCaser(std::string &out, std::string_view text, bool upper, bool keepElements)
        : m_text(text), m_upper(upper), m_keepElements(keepElements), m_out(out)
    {
    }

    void Run()
    {
        if (!m_text.empty() && m_text.front() == '@') {
            // A rule named by an at-rule (@font-face, @property --Name): only the at-keyword
            // is case-insensitive.
            m_out += '@';
            std::size_t i = 1;
            while (i < m_text.size() && IsIdentChar(m_text[i]))
                m_out += ChangeCase(m_text[i++], m_upper);
            m_out.append(m_text.substr(i));
            return;
        }
        std::size_t i = 0;
        Selector(i, m_text.size());
    }

private:
    // Copies a string, an escape or a bracketed run from i as it is.
    std::size_t CopyQuoted(std::size_t i, std::size_t end)
    {
        const char quote = m_text[i];
        std::size_t j = i + 1;
        while (j < end && m_text[j] != quote)
            j += m_text[j] == '\\' ? 2 : 1;
        j = std::min(j + 1, end);
        m_out.append(m_text.substr(i, j - i));
        return j;
    }
    std::size_t MatchingClose(std::size_t i, std::size_t end, char open, char close) const
    {
        int depth = 0;
        for (std::size_t j = i; j < end; ++j) {
            const char c = m_text[j];
            if (c == '\\') {
                ++j;
            } else if (c == '"' || c == '\'') {
                ++j;
                while (j < end && m_text[j] != c)
                    j += m_text[j] == '\\' ? 2 : 1;
            } else if (c == open) {
                ++depth;
            } else if (c == close && --depth == 0) {
                return j;
            }
        }
        return end;
    }
    // An identifier from i: copied as it is, or case-changed.
    std::size_t Identifier(std::size_t i, std::size_t end, bool change)
    {
        const std::size_t start = i;
        while (i < end && (IsIdentChar(m_text[i]) || m_text[i] == '\\')) {
            if (m_text[i] == '\\') {
                i = std::min(i + 2, end);
                change = false; // an escaped name is taken as written
                continue;
            }
            ++i;
        }
        const std::size_t from = m_out.size();
        m_out.append(m_text.substr(start, i - start));
        if (change)
            ChangeCaseFrom(m_out, from, m_upper);
        return i;
    }

    void Selector(std::size_t &i, std::size_t end)
    {
        while (i < end) {
            const char c = m_text[i];
            if (c == '\\') {
                const std::size_t j = std::min(i + 2, end);
                m_out.append(m_text.substr(i, j - i));
                i = j;
            } else if (c == '"' || c == '\'') {
                i = CopyQuoted(i, end);
            } else if (c == '[') {
                const std::size_t close = std::min(MatchingClose(i, end, '[', ']') + 1, end);
                m_out.append(m_text.substr(i, close - i));
                i = close;
            } else if (c == '#' || c == '.') {
                m_out += c;
                i = Identifier(i + 1, end, false);
            } else if (c == ':') {
                m_out += c;
                ++i;
                if (i < end && m_text[i] == ':')
                    m_out += m_text[i++];
                const std::size_t nameStart = i;
                i = Identifier(i, end, true);
                const std::string_view pseudo = m_text.substr(nameStart, i - nameStart);
                if (i < end && m_text[i] == '(') {
                    const std::size_t close = MatchingClose(i, end, '(', ')');
                    m_out += '(';
                    ++i;
                    if (TakesSelectorArgument(pseudo)) {
                        Selector(i, close);
                    } else {
                        m_out.append(m_text.substr(i, close - i));
                        i = close;
                    }
                    if (close < end) {
                        m_out += ')';
                        i = close + 1;
                    }
                }
            } else if (IsIdentChar(c) && !(c >= '0' && c <= '9')) {
                // An element name; a name in mixed case is an SVG or XML name and keeps it.
                const std::size_t start = i;
                std::size_t j = i;
                bool lower = false;
                bool upper = false;
                while (j < end && IsIdentChar(m_text[j])) {
                    lower = lower || (m_text[j] >= 'a' && m_text[j] <= 'z');
                    upper = upper || (m_text[j] >= 'A' && m_text[j] <= 'Z');
                    ++j;
                }
                const bool keep = m_keepElements || (lower && upper);
                i = Identifier(start, end, !keep);
            } else {
                m_out += c;
                ++i;
            }
        }
    }

    std::string_view m_text;
    bool m_upper;
    bool m_keepElements;
    std::string &m_out;
};

void AppendPropertyCase(std::string &out, std::string_view name, bool upper)
{
    const std::size_t from = out.size();
    out.append(name);
    if (!name.starts_with("--"))
        ChangeCaseFrom(out, from, upper);
}

// Writes into one buffer. BodyText is trimmed at both ends: leading blanks are dropped as
// they come (nothing has to move later), trailing ones are cut when the body ends, so a
// deeply nested sheet is written in one pass.
class TWriter
{
public:
    TWriter(const TCSSNode *node, const TWriterOptions &options, std::string_view lineBreak)
        : m_options(options), m_keepElementCase(CaseSensitiveElements(node)), m_lastLeaf(LastLeaf(node))
    {
        m_nl = lineBreak;
        m_space = options.Compact ? "" : " ";
        m_break = options.Compact ? std::string() : m_nl;
        m_declBreak = options.Compact ? std::string()
                                      : m_nl + std::string(static_cast<std::size_t>(std::max(options.IndentWidth, 0)), ' ');
    }

    std::string Take()
    {
        if (m_cut < m_out.size())
            m_out.resize(m_cut);
        return std::move(m_out);
    }

    // Room for the whole text at once: the names and values below node plus a few bytes of
    // layout per item, so a 20 MB sheet is not copied again and again while it grows.
    void ReserveFor(const TCSSNode *node)
    {
        std::size_t size = 0;
        std::size_t items = 0;
        TTree<TCSSData>::Walk(const_cast<TCSSNode *>(node), [&](TCSSNode *n) {
            size += n->Data.Name.size() + n->Data.Value.size();
            ++items;
            return true;
        });
        m_out.reserve(size + items * (8 + m_declBreak.size() + 2 * m_nl.size()));
    }

    void Item(const TCSSNode *node)
    {
        switch (node->Data.Kind) {
        case nkProperty:
        case nkSelector:
        case nkMedia:
        case nkComment:
            ItemHead(node);
            Body(node);
            ItemEnd(node);
            break;
        case nkCSSFile:
            Import(node);
            break;
        case nkAtRule:
            Statement(node, node->Data.Name.View());
            break;
        default:
            break;
        }
    }

    // Iterative over the children, so that nesting depth costs no stack: a file of
    // 100 000 nested blocks is written like a flat one.
    void Body(const TCSSNode *node)
    {
        std::vector<TFrame> stack;
        BodyBegin(node, m_out.size(), stack);
        while (!stack.empty()) {
            TFrame &frame = stack.back();
            if (frame.Next < frame.Node->ChildCount()) {
                const TCSSNode *child = frame.Node->Child(frame.Next++);
                if (!child->Visible())
                    continue;
                const std::uint8_t kind = child->Data.Kind;
                // Rules nested in a rule are indented like its declarations.
                const bool nested = frame.Node->Data.Kind == nkSelector && (kind == nkSelector || kind == nkMedia);
                if (kind == nkProperty || nested)
                    Put(m_declBreak);
                if (kind == nkSelector || kind == nkMedia || kind == nkProperty || kind == nkComment) {
                    const std::size_t itemStart = m_out.size();
                    ItemHead(child);
                    BodyBegin(child, itemStart, stack);
                    stack.back().Nested = nested;
                    continue;
                }
                Item(child);
                Put(m_nl);
                continue;
            }
            const TFrame done = frame;
            stack.pop_back();
            BodyEnd(done.BodyStart);
            if (stack.empty())
                break;
            ItemEnd(done.Node);
            if (done.Node->Data.Kind == nkComment) {
                // A comment's text is trimmed before the line end its parent puts after it.
                while (m_out.size() > done.ItemStart && IsBlank(m_out.back()))
                    m_out.pop_back();
            }
            if (done.Node->Data.Kind != nkProperty && !done.Nested)
                Put(m_nl);
        }
    }

private:
    struct TFrame
    {
        const TCSSNode *Node;
        std::uint32_t Next;
        std::size_t ItemStart;
        std::size_t BodyStart;
        bool Nested = false; // a rule in a rule: the next line break comes before its sibling
    };

    // A declaration read without a name (": red") keeps its whole text as the name;
    // another colon would grow it at every save.
    static bool WritesColon(const TCSSData &d)
    {
        if (!d.Value.empty() || d.Important)
            return true;
        // So is a name without a value that ends in anything open: a colon after it
        // would become part of that.
        if (TrimLeft(d.Name.View()).starts_with(':'))
            return false;
        if (!MayLeaveOpen(d.Name.View()))
            return true;
        const TOpenText state = ScanOpenText(d.Name.View());
        return state.Quote == 0 && !state.Escape && state.Depth == 0 && !state.Comment;
    }

    // The item written last in document order, if its text runs to the end of the file.
    // Items that write nothing do not count: a document's linked sheets and the documents
    // and folders it refers to may stand after its last rule, and a value open to the end
    // must still be the end of the text.
    static const TCSSNode *LastLeaf(const TCSSNode *node)
    {
        const TCSSNode *leaf = node;
        for (;;) {
            const TCSSNode *last = nullptr;
            for (std::uint32_t i = leaf->ChildCount(); i-- > 0;)
                if (leaf->Child(i)->Visible() && WritesText(leaf->Child(i))) {
                    last = leaf->Child(i);
                    break;
                }
            if (!last)
                return leaf;
            leaf = last;
            if (leaf->Data.Kind == nkAtRule || leaf->Data.Kind == nkCSSFile)
                return leaf; // written without their children
        }
    }

    // False for the items Item and Body pass over without a byte.
    static bool WritesText(const TCSSNode *node)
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

    // A style sheet item that is no "@import": a document's link, or nothing without a name.
    static bool LinkedSheet(const TCSSNode *node)
    {
        const std::string_view name = Trim(node->Data.Name.View());
        if (IsImportStatement(name))
            return false;
        const TCSSNode *parent = node->Parent();
        const bool inDocument
            = parent && !parent->IsRoot() && (parent->Data.Kind == nkHTMLFile || parent->Data.Kind == nkXHTMLFile);
        return inDocument || name.empty();
    }

    // After the text of an item and before its terminator. A text that ends in an open
    // string or after a backslash is closed by a line end, as the reader read it. A text
    // that runs to the end of the file (an unclosed parenthesis or comment) can only be the
    // last one: nothing is written after it, since the reader would take it in.
    void AfterText(const TCSSNode *node, TOpenText state)
    {
        if (const int lineEnds = state.LineEndsToClose(); lineEnds > 0) {
            PutLineEnds(lineEnds);
        } else if (state.OpenToEnd() && node == m_lastLeaf) {
            m_cut = m_out.size();
        }
    }

    // Not subject to trimming: these line ends are part of what the text means.
    void PutLineEnds(int count)
    {
        for (int i = 0; i < count; ++i)
            m_out += m_nl;
        if (count > 0)
            m_trimLeading = false;
    }

    void BodyBegin(const TCSSNode *node, std::size_t itemStart, std::vector<TFrame> &stack)
    {
        const std::size_t start = m_out.size();
        m_trimLeading = true;
        if (node->Data.Kind == nkProperty) {
            const std::string_view value = node->Data.Value.View();
            Put(value);
            if (node->Data.Important)
                Put(" ! important");
            // Only the last item can be open to the end (a parenthesis); any other needs a
            // scan only when it holds what can open a string, an escape or a comment.
            const std::string_view name = node->Data.Name.View();
            if (node == m_lastLeaf || MayLeaveOpen(name) || MayLeaveOpen(value)) {
                TOpenText state = ScanOpenText(name);
                if (WritesColon(node->Data)) {
                    if (state.LineEndsToCloseString() > 0) {
                        // Closed by the line ends written after the name.
                        state.Quote = 0;
                        state.Escape = false;
                    }
                    state = ScanOpenText(":", state);
                }
                AfterText(node, ScanOpenText(value, state));
            }
            Put(";");
        }
        stack.push_back({node, 0, itemStart, start, false});
    }

    void BodyEnd(std::size_t start)
    {
        while (m_out.size() > start && IsBlank(m_out.back()))
            m_out.pop_back();
        m_trimLeading = false;
    }

    // The text of an item up to its body.
    void ItemHead(const TCSSNode *node)
    {
        const TCSSData &d = node->Data;
        switch (d.Kind) {
        case nkProperty:
            PutName(d.Name.View(), false);
            if (WritesColon(d)) {
                // A name that ends in an open string is closed by its line end first, so
                // the colon is read as the colon.
                if (MayLeaveOpen(d.Name.View()))
                    PutLineEnds(ScanOpenText(d.Name.View()).LineEndsToCloseString());
                Put(":");
                Put(m_space);
            }
            break;
        case nkSelector:
            PutName(d.Name.View(), true);
            if (MayLeaveOpen(d.Name.View()))
                AfterText(nullptr, ScanOpenText(d.Name.View()));
            Put(m_space);
            Put(m_break);
            Put("{");
            Put(m_declBreak);
            break;
        case nkMedia:
            Put(d.Name.View());
            if (MayLeaveOpen(d.Name.View()))
                AfterText(nullptr, ScanOpenText(d.Name.View()));
            Put(m_space);
            Put(m_nl);
            Put("{");
            Put(m_nl);
            break;
        case nkComment:
            Put(d.Name.View());
            AfterText(node, ScanOpenText(d.Name.View()));
            Put(m_space);
            break;
        default:
            break;
        }
    }

    // The text of an item after its body.
    void ItemEnd(const TCSSNode *node)
    {
        switch (node->Data.Kind) {
        case nkSelector:
            Put(m_break);
            Put("}");
            Put(m_break);
            break;
        case nkMedia:
            Put(m_nl);
            Put("}");
            Put(m_break);
            break;
        default:
            break;
        }
    }

    void Statement(const TCSSNode *node, std::string_view text)
    {
        Put(text);
        AfterText(node, ScanOpenText(text));
        Put(";");
    }

    void Import(const TCSSNode *node)
    {
        const std::string_view name = Trim(node->Data.Name.View());
        if (LinkedSheet(node))
            return; // a linked sheet is not CSS text of the document
        if (!IsImportStatement(name)) {
            Put("@import \"");
            Put(name);
            Put("\";");
            return;
        }
        // Only the plain form is rebuilt; url(), media queries, layer() and supports()
        // stay as they were written.
        const std::string target = ImportTarget(name);
        const std::string_view after = Trim(name.substr(7));
        const bool plain
            = !target.empty() && after.size() == target.size() + 2 && after.front() == '"' && after.back() == '"';
        if (plain) {
            Put("@import \"");
            Put(target);
            Put("\";");
        } else {
            Statement(node, name);
        }
    }

    // Selectors in the style of an XML or SVG document match element names with case.
    static bool CaseSensitiveElements(const TCSSNode *node)
    {
        for (const TCSSNode *n = node; n && !n->IsRoot(); n = n->Parent())
            if (n->Data.Kind == nkXMLFile || n->Data.Kind == nkSVGFile)
                return true;
            else if (n->Data.Kind == nkCSSFile && !IsImportStatement(n->Data.Name.View()))
                return false;
        return false;
    }

    // A property or selector name in the case the options ask for, straight into the text.
    void PutName(std::string_view name, bool selector)
    {
        if (m_trimLeading) {
            name = TrimLeft(name);
            if (name.empty())
                return;
            m_trimLeading = false;
        }
        if (selector)
            TSelectorCaser(m_out, name, m_options.UppercaseSelectors, m_keepElementCase).Run();
        else
            AppendPropertyCase(m_out, name, m_options.UppercaseProperties);
    }

    void Put(std::string_view text)
    {
        if (m_trimLeading) {
            while (!text.empty() && IsBlank(text.front()))
                text.remove_prefix(1);
            if (text.empty())
                return;
            m_trimLeading = false;
        }
        m_out.append(text);
    }

    const TWriterOptions &m_options;
    const bool m_keepElementCase;
    const TCSSNode *m_lastLeaf;
    std::size_t m_cut = std::string::npos;
    std::string m_nl;
    std::string m_space;
    std::string m_break;
    std::string m_declBreak;
    std::string m_out;
    bool m_trimLeading = false;
};

std::string_view LineBreakOf(const TCSSNode *node, const TWriterOptions &options)
{
    for (const TCSSNode *n = node; n && !n->IsRoot(); n = n->Parent()) {
        if (IsFileKind(n->Data.Kind) && n->Data.LineBreak != TLineBreak::lbDefault)
            return n->Data.LineBreak == TLineBreak::lbCRLF ? "\r\n" : "\n";
    }
    return options.LineBreak;
}

} // namespace

std::string PropertyCase(std::string_view name, bool upper)
{
    std::string out;
    AppendPropertyCase(out, name, upper);
    return out;
}

std::string SelectorCase(std::string_view selector, bool upper, bool caseSensitiveElements)
{
    std::string out;
    TSelectorCaser(out, selector, upper, caseSensitiveElements).Run();
    return out;
}

std::string ItemText(const TCSSNode *node, const TWriterOptions &options)
{
    if (!node || node->IsRoot())
        return {};
    TWriter writer(node, options, LineBreakOf(node, options));
    writer.Item(node);
    return writer.Take();
}

std::string BodyText(const TCSSNode *node, const TWriterOptions &options)
{
    if (!node)
        return {};
    TWriter writer(node, options, LineBreakOf(node, options));
    writer.ReserveFor(node);
    writer.Body(node);
    return writer.Take();
}

std::string StyleSheetText(const TCSSNode *file, const TWriterOptions &options)
{
    return BodyText(file, options);
}

} // namespace vemora
