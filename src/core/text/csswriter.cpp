#include "core/text/csswriter.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "core/base/textutils.h"
#include "core/text/cssparser.h"
#include "core/text/cssreader.h"
#include "core/text/declarationtext.h"

namespace vemora {

namespace {

bool IsIdentChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
        || c == '_' || u >= 0x80;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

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

// The elements of HTML, whose names a browser matches without regard to case in an HTML
// document. "a", "font", "image", "script", "style" and "title" are not here: SVG names
// them too, and there the case matters.
constexpr std::string_view kHTMLElements =
    "|abbr|acronym|address|applet|area|article|aside|audio|b|base|basefont|bdi|bdo|bgsound|big|blink"
    "|blockquote|body|br|button|canvas|caption|center|cite|code|col|colgroup|data|datalist|dd|del|details"
    "|dfn|dialog|dir|div|dl|dt|em|embed|fieldset|figcaption|figure|footer|form|frame|frameset|h1|h2|h3|h4"
    "|h5|h6|head|header|hgroup|hr|html|i|iframe|img|input|ins|isindex|kbd|keygen|label|legend|li|link"
    "|listing|main|map|mark|marquee|menu|menuitem|meta|meter|multicol|nav|nextid|nobr|noembed|noframes"
    "|noscript|object|ol|optgroup|option|output|p|param|picture|plaintext|pre|progress|q|rb|rp|rt|rtc"
    "|ruby|s|samp|search|section|select|slot|small|source|spacer|span|strike|strong|sub|summary|sup"
    "|table|tbody|td|template|textarea|tfoot|th|thead|time|tr|track|tt|u|ul|var|video|wbr|xmp|";

bool IsHTMLOnlyElement(std::string_view name)
{
    if (name.empty() || name.size() > 12)
        return false;
    std::string key = "|";
    for (char c : name)
        key += ChangeCase(c, false);
    key += '|';
    return kHTMLElements.find(key) != std::string_view::npos;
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

// The end of an escape that starts at i ("\"): up to six hex digits and one blank after
// them, or one byte of any other kind.
std::size_t EscapeEnd(std::string_view text, std::size_t i, std::size_t end)
{
    std::size_t j = i + 1;
    if (j >= end)
        return end;
    if (!IsHexDigit(text[j]))
        return j + 1;
    std::size_t k = j;
    while (k < end && k - j < 6 && IsHexDigit(text[k]))
        ++k;
    if (k < end && IsBlank(text[k]))
        k += text[k] == '\r' && k + 1 < end && text[k + 1] == '\n' ? 2 : 1;
    return k;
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
    // Copies a string from i as it is.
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
    // The end of an identifier from i, escapes included; escaped tells whether it has one.
    std::size_t IdentifierEnd(std::size_t i, std::size_t end, bool &escaped) const
    {
        escaped = false;
        while (i < end && (IsIdentChar(m_text[i]) || m_text[i] == '\\')) {
            if (m_text[i] == '\\') {
                i = EscapeEnd(m_text, i, end);
                escaped = true;
            } else {
                ++i;
            }
        }
        return i;
    }
    // An identifier from i: copied as it is, or case-changed when it has no escape (an
    // escaped name is taken as written).
    std::size_t Identifier(std::size_t i, std::size_t end, bool change)
    {
        bool escaped = false;
        const std::size_t j = IdentifierEnd(i, end, escaped);
        const std::size_t from = m_out.size();
        m_out.append(m_text.substr(i, j - i));
        if (change && !escaped)
            ChangeCaseFrom(m_out, from, m_upper);
        return j;
    }

    void Selector(std::size_t &i, std::size_t end)
    {
        while (i < end) {
            const char c = m_text[i];
            if (c == '"' || c == '\'') {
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
            } else if (c == '\\' || (IsIdentChar(c) && !(c >= '0' && c <= '9'))) {
                // An element name. One with a namespace ("svg|rect", "*|rect") or that SVG
                // and MathML also name keeps its case.
                bool escaped = false;
                const std::size_t j = IdentifierEnd(i, end, escaped);
                const bool prefix = j < end && m_text[j] == '|' && (j + 1 >= end || m_text[j + 1] != '=');
                const bool namespaced = !m_out.empty() && m_out.back() == '|';
                const bool change = !m_keepElements && !escaped && !prefix && !namespaced
                                    && IsHTMLOnlyElement(m_text.substr(i, j - i));
                i = Identifier(i, end, change);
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

// Only a plain name changes case: a custom property's case matters, and a text read as a
// name that is none (strings, comments, brackets) keeps its own.
void AppendPropertyCase(std::string &out, std::string_view name, bool upper)
{
    const std::size_t from = out.size();
    out.append(name);
    if (name.starts_with("--"))
        return;
    for (char c : name)
        if (!IsIdentChar(c))
            return;
    ChangeCaseFrom(out, from, upper);
}

// What closes a text that ends open (a string, a comment, brackets), as the end of the
// text closed it; empty for most texts, which are spared the scan.
std::string Closers(std::string_view text, TOpenText state = {}, bool spaced = false)
{
    if (!MayLeaveOpen(text) && !state.Open())
        return {};
    return ScanOpenText(text, std::move(state)).CloseText(spaced);
}

// A style sheet item that is no "@import": a document's link, or nothing without a name.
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

// The text of an import: the plain form rebuilt; url(), media queries, layer() and
// supports() as they were written.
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

// Selectors in the style of an XML or SVG document match element names with case.
bool CaseSensitiveElements(const TCSSNode *node)
{
    for (const TCSSNode *n = node; n && !n->IsRoot(); n = n->Parent())
        if (n->Data.Kind == nkXMLFile || n->Data.Kind == nkSVGFile)
            return true;
        else if (n->Data.Kind == nkCSSFile && !IsImportStatement(n->Data.Name.View()))
            return false;
    return false;
}

// A declaration read without a name (": red") keeps its whole text as the name; another
// colon would grow it at every save.
bool WritesColon(const TCSSData &d)
{
    return !d.Value.empty() || d.Important || !TrimLeft(d.Name.View()).starts_with(':');
}

// Writes every item in the layout: the text Format gives. BodyText is trimmed at both
// ends: leading blanks are dropped as they come, trailing ones are cut when the body ends,
// so a deeply nested sheet is written in one pass.
class TLayoutWriter
{
public:
    TLayoutWriter(const TCSSNode *node, const TWriterOptions &options, std::string_view lineBreak)
        : m_options(options), m_keepElementCase(CaseSensitiveElements(node))
    {
        m_nl = lineBreak;
        m_space = options.Compact ? "" : " ";
        m_break = options.Compact ? std::string() : m_nl;
        m_declBreak = options.Compact ? std::string()
                                      : m_nl + std::string(static_cast<std::size_t>(std::max(options.IndentWidth, 0)), ' ');
    }

    std::string Take() { return std::move(m_out); }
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

    // Room for the whole text at once, so a 20 MB sheet is not copied while it grows.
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
            if (!LinkedSheet(node))
                AppendImport(m_out, node);
            break;
        case nkAtRule:
            Put(node->Data.Name.View());
            m_out += Closers(node->Data.Name.View());
            Put(";");
            break;
        default:
            break;
        }
    }

    // Iterative over the children, so that nesting depth costs no stack: a file of
    // 100 000 nested blocks is written like a flat one.
    void Body(const TCSSNode *node, const std::vector<bool> *only = nullptr)
    {
        std::vector<TFrame> stack;
        BodyBegin(node, m_out.size(), stack);
        while (!stack.empty()) {
            TFrame &frame = stack.back();
            if (frame.Next < frame.Node->ChildCount()) {
                const std::uint32_t row = frame.Next++;
                const TCSSNode *child = frame.Node->Child(row);
                if (!child->Visible() || (only && stack.size() == 1 && !(*only)[row]))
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
                if (stack.size() == 1)
                    MaybeFlush(stack.front());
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
            if (stack.size() == 1)
                MaybeFlush(stack.front());
        }
    }

    // Text goes to put in pieces as it is made, when it is given one.
    void SetSink(const std::function<std::string(std::string_view)> *put) { m_sink = put; }
    const std::string &SinkError() const { return m_sinkError; }
    void FlushAll()
    {
        if (m_sink && m_sinkError.empty() && !m_out.empty())
            m_sinkError = (*m_sink)(m_out);
        m_out.clear();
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

    // Between the items of the top: the text so far goes out but for its trailing blanks,
    // which the end of the body may still trim.
    void MaybeFlush(TFrame &top)
    {
        if (!m_sink || m_out.size() < kPiece)
            return;
        std::size_t keep = m_out.size();
        while (keep > top.BodyStart && IsBlank(m_out[keep - 1]))
            --keep;
        if (m_sinkError.empty())
            m_sinkError = (*m_sink)(std::string_view(m_out).substr(0, keep));
        m_out.erase(0, keep);
        top.BodyStart = 0;
        top.ItemStart = 0;
    }

    static constexpr std::size_t kPiece = 1u << 20;
    const std::function<std::string(std::string_view)> *m_sink = nullptr;
    std::string m_sinkError;

    void BodyBegin(const TCSSNode *node, std::size_t itemStart, std::vector<TFrame> &stack)
    {
        const std::size_t start = m_out.size();
        m_trimLeading = true;
        if (node->Data.Kind == nkProperty) {
            const std::string_view value = node->Data.Value.View();
            Put(value);
            // A value left open (a string the end of the file closed) is closed the same
            // way, or what follows would become part of it.
            m_out += Closers(value);
            if (node->Data.Important)
                Put(" ! important");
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
            m_out += Closers(d.Name.View());
            if (WritesColon(d)) {
                Put(":");
                // A custom property's value is its text, blank included.
                Put(d.Name.View().starts_with("--") ? std::string_view(" ") : std::string_view(m_space));
            }
            break;
        case nkSelector:
            PutName(d.Name.View(), true);
            m_out += Closers(d.Name.View());
            Put(m_space);
            Put(m_break);
            Put("{");
            Put(m_declBreak);
            break;
        case nkMedia:
            Put(d.Name.View());
            m_out += Closers(d.Name.View());
            Put(m_space);
            Put(m_nl);
            Put("{");
            Put(m_nl);
            break;
        case nkComment:
            Put(d.Name.View());
            m_out += Closers(d.Name.View());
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

    const TWriterOptions &m_options;
    const bool m_keepElementCase;
    std::string m_nl;
    std::string m_space;
    std::string m_break;
    std::string m_declBreak;
    std::string m_out;
    bool m_trimLeading = false;
};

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

// Writes items from their source where nobody changed them and in the layout where
// somebody did, so that saving a file gives back every byte that was not changed. The
// regions of a container's children follow each other in the source, so a container is
// its head, its children and its tail: an unchanged file is its own bytes again, a deleted
// item takes its blanks with it, and a moved item carries its own. Texts that ended open
// at the end of the file (a declaration without ";", a block without "}", a string) are
// closed only when something is written after them.
class TSourceWriter
{
public:
    struct TFrame
    {
        const TCSSNode *Node;
        std::uint32_t Next;
        std::string Indent;    // of the lines its generated children start
        bool Generated = false; // its head was written in the layout
        const TCSSNode *Top = nullptr; // a container written without a source of its own
        bool Written = false;          // a child was written
        std::uint8_t LastKind = 255;   // kind of the child written last
        const std::vector<bool> *Only = nullptr; // the children to write, by row; all when none
    };

    // The blanks in front of an item that was made by a command.
    std::string GeneratedBefore(const TCSSNode *node, const TFrame *frame) const;

    TSourceWriter(const TCSSNode *node, const TWriterOptions &options, std::string_view lineBreak)
        : m_options(options), m_keepElementCase(CaseSensitiveElements(node)), m_nl(lineBreak)
    {
    }

    std::string Take() { return std::move(m_out); }

    // A style sheet or another container: what stands before its first item, its items and
    // what stands after its last.
    void Container(const TCSSNode *node)
    {
        const TCSSData &d = node->Data;
        if (d.Source)
            PutRaw(d, d.Span.Own, d.Span.Head);
        std::vector<TFrame> stack;
        stack.push_back({node, 0, {}, false, node});
        Run(stack);
        // Whatever the last item left open stays open when nothing follows it, as it was.
        const std::string_view tail = d.Source ? Raw(d, d.Span.Tail, d.Span.End) : std::string_view();
        if (!tail.empty()) {
            FlushPending(false);
            PutRaw(d, d.Span.Tail, d.Span.End);
        }
    }

    // Some of a node's children (those only marks), then the tail of the text they were
    // read from: the items of one style element of a document.
    void Items(const TCSSNode *parent, const std::vector<bool> &only, const TSourceText *tail)
    {
        std::vector<TFrame> stack;
        stack.push_back({parent, 0, {}, false, parent});
        stack.back().Only = &only;
        Run(stack);
        // What followed the last item: for decoded text, the raw bytes up to the end, markup
        // that decodes to nothing included.
        if (tail && (tail->TailStart < tail->Size() || (m_xml && tail->Decoded()))) {
            const std::string_view text = tail->Slice(tail->TailStart, tail->Size());
            if (!text.empty())
                FlushPending(false); // markup alone is no CSS text after the last item
            if (m_xml && tail->Decoded())
                AppendRawBytes(*tail, tail->TailStart, tail->TailStart, true);
            else
                AppendSource(*tail, tail->TailStart, static_cast<std::uint32_t>(tail->Size()), text);
        }
    }

    // Text of a decoded source goes out as the bytes it was decoded from, and any other
    // text encoded for XML: the text of a style element of an XML document.
    void SetXMLOutput(bool on) { m_xml = on; }

    // Whether an item is written from its source text.
    bool WritesAsRead(const TCSSNode *node) const
    {
        return node->Parent() && RawUsable(node->Parent(), node->Row());
    }

    // One item, without what stands before it.
    void Item(const TCSSNode *node)
    {
        std::vector<TFrame> stack;
        const TCSSNode *parent = node->Parent();
        const bool raw = RawUsable(parent, node->Row());
        Open(node, raw, false, stack, nullptr);
        Run(stack);
    }


private:
    void Run(std::vector<TFrame> &stack)
    {
        while (!stack.empty()) {
            TFrame &frame = stack.back();
            const TCSSNode *parent = frame.Node;
            if (frame.Next < parent->ChildCount()) {
                const std::uint32_t row = frame.Next++;
                const TCSSNode *child = parent->Child(row);
                if (!child->Visible() || !WritesText(child) || (frame.Only && !(*frame.Only)[row]))
                    continue;
                const TCSSData &d = child->Data;
                if (d.HasFlag(sfGrouped) && !m_options.Format) {
                    // A longhand after the first of its shorthand: written with the text of
                    // the first when that was written as read.
                    if (GroupWrittenAsRead(parent, row))
                        continue;
                } else if (d.HasFlag(sfEmbedded) && !m_options.Format && HostOf(parent, row)) {
                    continue; // written by its host, as part of its text or just after its blanks
                }
                const bool raw = RawUsable(parent, row);
                Open(child, raw, true, stack, &frame);
                continue;
            }
            const TFrame done = std::move(stack.back());
            stack.pop_back();
            if (stack.empty() && done.Top == done.Node)
                break; // the container's own tail is written by Container
            Close(done);
            if (!stack.empty()) {
                stack.back().Written = true;
                stack.back().LastKind = done.Node->Data.Kind;
            }
        }
    }

    // The source text of an item.
    static std::string_view Raw(const TCSSData &d, std::uint32_t from, std::uint32_t to)
    {
        if (!d.Source || to < from || to > d.Source->Size())
            return {};
        return d.Source->Slice(from, to);
    }
    void PutRaw(const TCSSData &d, std::uint32_t from, std::uint32_t to)
    {
        if (!d.Source || to < from || to > d.Source->Size())
            return;
        AppendSource(*d.Source.Get(), from, to, d.Source->Slice(from, to));
    }
    void AppendSource(const TSourceText &source, std::uint32_t from, std::uint32_t to, std::string_view text)
    {
        if (!m_xml)
            m_out += text;
        else if (source.Decoded())
            AppendRawBytes(source, from, to);
        else
            AppendXMLText(text);
    }

    static bool SameSource(const TCSSData &a, const TCSSData &b) { return a.Source == b.Source; }

    // Whether an item can be written from its source: it says what it was read saying,
    // and the comments and longhands its text holds are still beside it, as they were.
    bool RawUsable(const TCSSNode *parent, std::uint32_t row) const
    {
        if (m_options.Format || !parent)
            return false;
        const TCSSNode *node = parent->Child(row);
        const TCSSData &d = node->Data;
        if (!d.AsRead() || d.HasFlag(sfGrouped))
            return false;
        if (d.HasFlag(sfEmbedded))
            return true; // a comment of its own, written with its own text
        if (d.HasFlag(sfHoldsChildren)) {
            if (node->ChildCount() < d.Embedded)
                return false;
            for (std::uint32_t k = 0; k < d.Embedded; ++k)
                if (!HeldIn(node->Child(k), d, d.Span.End))
                    return false;
        } else if (d.Embedded > 0) {
            if (row < d.Embedded)
                return false;
            for (std::uint32_t k = 1; k <= d.Embedded; ++k)
                if (!HeldIn(parent->Child(row - k), d, d.Span.Head))
                    return false;
        }
        for (std::uint32_t k = 1; k <= d.Grouped; ++k) {
            const TCSSNode *member = parent->Child(row + k);
            if (!member || !member->Visible() || !member->Data.HasFlag(sfGrouped) || !member->Data.AsRead()
                || !SameSource(member->Data, d) || member->Data.Span.Start != d.Span.Start)
                return false;
        }
        return true;
    }

    // A comment whose text the text of host holds, from its own start up to limit.
    static bool HeldIn(const TCSSNode *comment, const TCSSData &host, std::uint32_t limit)
    {
        const TCSSData &c = comment->Data;
        return comment->Visible() && c.HasFlag(sfEmbedded) && c.AsRead() && SameSource(c, host)
               && c.Span.Own >= host.Span.Own && c.Span.End <= limit;
    }

    // The first longhand of this one's shorthand was written as read.
    bool GroupWrittenAsRead(const TCSSNode *parent, std::uint32_t row) const
    {
        std::uint32_t first = row;
        while (first > 0 && parent->Child(first)->Data.HasFlag(sfGrouped))
            --first;
        const TCSSData &head = parent->Child(first)->Data;
        return first < row && row - first <= head.Grouped && parent->Child(first)->Visible()
               && RawUsable(parent, first);
    }

    // An embedded comment whose host (the next item that is no embedded comment) is written
    // as read, its text holding this comment's.
    // The item whose text an embedded comment was cut out of, when it is still there
    // (visible, the next item that is no embedded comment, read from the same text); it
    // writes the comment, within its own text or, when changed, just after its blanks.
    const TCSSNode *HostOf(const TCSSNode *parent, std::uint32_t row) const
    {
        std::uint32_t host = row + 1;
        while (host < parent->ChildCount() && parent->Child(host)->Data.HasFlag(sfEmbedded))
            ++host;
        if (host >= parent->ChildCount())
            return nullptr;
        const TCSSNode *h = parent->Child(host);
        if (!h->Visible() || !WritesText(h) || h->Data.HasFlag(sfHoldsChildren) || host - row > h->Data.Embedded
            || !(h->Data.Source == parent->Child(row)->Data.Source))
            return nullptr;
        return h;
    }

    // The embedded comments before a changed host: written after its blanks, where they stood.
    void EmbeddedComments(const TCSSNode *node)
    {
        const TCSSNode *parent = node->Parent();
        if (!parent || node->Data.Embedded == 0 || m_options.Format)
            return;
        std::uint32_t first = node->Row();
        while (first > 0 && parent->Child(first - 1)->Data.HasFlag(sfEmbedded) && node->Row() - first < node->Data.Embedded)
            --first;
        for (std::uint32_t row = first; row < node->Row(); ++row) {
            const TCSSNode *comment = parent->Child(row);
            if (!comment->Visible() || HostOf(parent, row) != node)
                continue;
            const TCSSData &c = comment->Data;
            std::string text = c.AsRead() ? std::string(Raw(c, c.Span.Own, c.Span.End)) : c.Name.Str();
            text += Closers(text);
            text += ' ';
            if (m_xml)
                AppendXMLText(text);
            else
                m_out += text;
        }
    }

    void Open(const TCSSNode *node, bool raw, bool withBefore, std::vector<TFrame> &stack, const TFrame *parentFrame)
    {
        const TCSSData &d = node->Data;
        // A comment does not end a declaration: its ";" waits for the next item.
        FlushPending(d.Kind != nkComment, d.Kind == nkComment);
        const bool kept = d.Source && !m_options.Format;
        std::string before;
        if (withBefore) {
            if (kept && !d.HasFlag(sfEmbedded)) {
                before = Raw(d, d.Span.Start, d.Span.Own);
                PutRaw(d, d.Span.Start, d.Span.Own);
            } else {
                before = GeneratedBefore(node, parentFrame);
                m_out += before;
            }
        }
        // Lines of a generated item start at the indentation of its own line.
        std::string_view indent = IndentOf(before);
        if (!withBefore && kept)
            indent = IndentOf(Raw(d, d.Span.Start, d.Span.Own));
        if (raw) {
            PutRaw(d, d.Span.Own, d.Span.Head);
        } else {
            EmbeddedComments(node);
            GeneratedHead(node, indent);
        }
        if (raw && d.Grouped > 0 && parentFrame)
            const_cast<TFrame *>(parentFrame)->Next += d.Grouped;
        if (!WritesChildren(d.Kind)) {
            Finish(node, raw);
            if (!stack.empty()) {
                stack.back().Written = true;
                stack.back().LastKind = d.Kind;
            }
            return;
        }
        TFrame frame{node, 0, std::string(indent), !raw, nullptr};
        if (raw && d.HasFlag(sfHoldsChildren))
            frame.Next = d.Embedded;
        stack.push_back(std::move(frame));
    }

    // After the text of an item without children: what its source text left open is
    // closed once something follows it. Generated texts are closed as they are written.
    void Finish(const TCSSNode *node, bool raw)
    {
        const TCSSData &d = node->Data;
        if (raw && d.HasFlag(sfOpenEnd)) {
            m_pendingClose += Closers(Raw(d, d.Span.Own, d.Span.End), {}, true);
            m_pendingSemicolon = d.Kind == nkAtRule || d.Kind == nkCSSFile;
        }
    }

    void Close(const TFrame &frame)
    {
        const TCSSNode *node = frame.Node;
        const TCSSData &d = node->Data;
        if (!d.Source || m_options.Format) {
            GeneratedTail(node, frame);
            return;
        }
        if (d.Span.End > d.Span.Tail) {
            FlushPending(false);
            PutRaw(d, d.Span.Tail, d.Span.End);
        }
        if (d.HasFlag(sfNoBraces)) {
            if (!d.Name.empty() && frame.Generated)
                GeneratedTail(node, frame); // a name was given to declarations read without a rule
            return;
        }
        if (IsBlockKind(d.Kind)) {
            if (d.HasFlag(sfOpenEnd)) {
                m_pendingSemicolon = false;
                m_pendingClose += '}';
            }
            return;
        }
        if (frame.Generated)
            return;
        if (d.Kind == nkComment) {
            const std::string_view text = Raw(d, d.Span.Own, d.Span.Head);
            if (!d.HasFlag(sfHoldsChildren) && (text.size() < 4 || !text.ends_with("*/")))
                m_pendingClose += "*/";
            return;
        }
        if (d.HasFlag(sfOpenEnd)) {
            m_pendingClose += Closers(Raw(d, d.Span.Own, d.Span.Head), {}, true);
            m_pendingSemicolon = d.Kind == nkProperty;
        }
    }

    void GeneratedTail(const TCSSNode *node, const TFrame &frame)
    {
        switch (node->Data.Kind) {
        case nkSelector:
            Put(m_options.Compact ? std::string("}") : m_nl + frame.Indent + "}");
            break;
        case nkMedia:
            Put(m_nl + frame.Indent + "}");
            break;
        default:
            break;
        }
    }

    // Text after the items of a block: what the last of them left open is closed first.
    void Put(std::string_view text)
    {
        if (text.empty())
            return;
        FlushPending(false);
        m_out += text;
    }

    std::string DeclBreak(std::string_view indent) const
    {
        if (m_options.Compact)
            return {};
        return m_nl + std::string(indent) + std::string(static_cast<std::size_t>(std::max(m_options.IndentWidth, 0)), ' ');
    }

    // The text of an item that was changed or made, up to its children.
    void GeneratedHead(const TCSSNode *node, std::string_view indent)
    {
        std::string out;
        const TCSSData &d = node->Data;
        const std::string_view name = d.Name.View();
        switch (d.Kind) {
        case nkProperty: {
            std::string between = ":" + std::string(m_options.Compact ? "" : " ");
            std::string important = " ! important";
            RawDeclarationParts(d, between, important);
            AppendPropertyCase(out, name, m_options.UppercaseProperties);
            out += Closers(name);
            if (WritesColon(d))
                out += between;
            out += d.Value.View();
            out += Closers(d.Value.View());
            if (d.Important)
                out += important;
            // A declaration read without its ";" gets one only when an item follows it.
            if (d.Source && d.HasFlag(sfOpenEnd) && !m_options.Format)
                m_pendingSemicolon = true;
            else
                out += ';';
            break;
        }
        case nkSelector:
        case nkMedia: {
            if (d.Kind == nkSelector)
                TSelectorCaser(out, name, m_options.UppercaseSelectors, m_keepElementCase).Run();
            else
                out += name;
            out += Closers(name);
            std::string between = RawBlockOpening(d);
            if (between.empty()) {
                if (m_options.Compact && d.Kind == nkSelector)
                    between = "{";
                else
                    between = (m_options.Compact ? "" : " ") + m_nl + std::string(indent) + "{";
            }
            out += between;
            break;
        }
        case nkComment:
            out += name;
            out += Closers(name);
            break;
        case nkAtRule:
            out += name;
            out += Closers(name);
            out += ';';
            break;
        case nkCSSFile:
            if (!LinkedSheet(node))
                AppendImport(out, node);
            break;
        default:
            break;
        }
        if (m_xml)
            AppendXMLText(out);
        else
            m_out += out;
    }

    // The colon with its blanks, and " !important" as the declaration was read, when its
    // text has them without a comment inside.
    static void RawDeclarationParts(const TCSSData &d, std::string &between, std::string &important)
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
    static std::string RawBlockOpening(const TCSSData &d)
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

    // The raw bytes a run of decoded text came from; toEnd: up to the end of the raw text.
    void AppendRawBytes(const TSourceText &source, std::uint32_t from, std::uint32_t to, bool toEnd = false)
    {
        const std::size_t a = RawOffset(source, from);
        const std::size_t b = toEnd ? source.RawText().size() : std::max(a, RawOffset(source, to));
        const std::string_view chunk = std::string_view(source.RawText()).substr(a, b - a);
        m_out += chunk;
        TrackCData(chunk);
    }

    // Where a place of decoded text stands in the raw text. Markup that decodes to nothing
    // (a CDATA section's markers, a comment) goes with the text that follows it.
    static std::size_t RawOffset(const TSourceText &source, std::uint32_t decoded)
    {
        const std::vector<TRawPiece> &pieces = source.RawPieces();
        auto it = std::lower_bound(pieces.begin(), pieces.end(), decoded,
                                   [](const TRawPiece &p, std::uint32_t at) { return p.Decoded < at; });
        if (it != pieces.end() && it->Decoded == decoded)
            return it->Raw;
        if (decoded >= source.Size())
            return source.RawText().size();
        if (it == pieces.begin())
            return 0;
        const TRawPiece &piece = *std::prev(it);
        if (piece.Literal)
            return piece.Raw + (decoded - piece.Decoded);
        return it != pieces.end() ? it->Raw : source.RawText().size();
    }

    void TrackCData(std::string_view chunk)
    {
        std::size_t i = 0;
        while (i < chunk.size()) {
            const std::size_t at = chunk.find(m_cdata ? "]]>" : "<![CDATA[", i);
            if (at == std::string_view::npos)
                break;
            i = at + (m_cdata ? 3 : 9);
            m_cdata = !m_cdata;
        }
    }

    // Text that was no XML goes into XML: escaped, or inside a CDATA section only "]]>".
    void AppendXMLText(std::string_view text)
    {
        if (m_cdata) {
            std::size_t i = 0;
            for (std::size_t at = text.find("]]>"); at != std::string_view::npos; at = text.find("]]>", i)) {
                m_out.append(text.substr(i, at - i));
                m_out += "]]]]><![CDATA[>";
                i = at + 3;
            }
            m_out.append(text.substr(i));
            return;
        }
        for (char c : text) {
            switch (c) {
            case '&': m_out += "&amp;"; break;
            case '<': m_out += "&lt;"; break;
            case '>': m_out += "&gt;"; break;
            default: m_out += c; break;
            }
        }
    }

    // Closes what the last text left open before more is written. Before an item in the
    // same block a declaration gets its ";"; before the block's "}" it needs none.
    void FlushPending(bool sibling, bool keepSemicolon = false)
    {
        if (m_pendingClose.empty() && !m_pendingSemicolon)
            return;
        m_out += m_pendingClose;
        m_pendingClose.clear();
        if (keepSemicolon)
            return;
        if (sibling && m_pendingSemicolon)
            m_out += ';';
        m_pendingSemicolon = false;
    }

    const TWriterOptions &m_options;
    const bool m_keepElementCase;
    std::string m_nl;
    std::string m_out;
    std::string m_pendingClose;
    bool m_pendingSemicolon = false;
    bool m_xml = false;
    bool m_cdata = false; // the XML written so far ends inside a CDATA section
};

// Whether a sibling's blanks show how an item of node's kind stands: declarations beside
// declarations, everything else beside everything else.
bool SameLine(const TCSSNode *a, const TCSSNode *b)
{
    return (a->Data.Kind == nkProperty) == (b->Data.Kind == nkProperty);
}

std::string TSourceWriter::GeneratedBefore(const TCSSNode *node, const TFrame *frame) const
{
    const TCSSNode *parent = node->Parent();
    if (!parent)
        return {};
    const TCSSData &p = parent->Data;
    // The blanks of a neighbour read from a source: the nearest before it, else after it.
    // The first item of a style sheet stands after the blanks the file starts with, which
    // say nothing of how items are separated.
    if (!m_options.Format) {
        const auto usable = [&](const TCSSNode *sibling) {
            const TCSSData &s = sibling->Data;
            if (!sibling->Visible() || !s.Source || s.HasFlag(sfEmbedded) || s.HasFlag(sfGrouped) || !SameLine(sibling, node))
                return false;
            // The first item of a text stands after the blanks the text starts with.
            const std::uint32_t textStart = p.Source == s.Source ? p.Span.Head : 0;
            return !(IsFileKind(p.Kind) && s.Span.Start == textStart);
        };
        for (std::uint32_t i = node->Row(); i-- > 0;)
            if (usable(parent->Child(i))) {
                const TCSSData &s = parent->Child(i)->Data;
                return std::string(BlankSuffix(Raw(s, s.Span.Start, s.Span.Own)));
            }
        for (std::uint32_t i = node->Row() + 1; i < parent->ChildCount(); ++i)
            if (usable(parent->Child(i))) {
                const TCSSData &s = parent->Child(i)->Data;
                return std::string(BlankSuffix(Raw(s, s.Span.Start, s.Span.Own)));
            }
    }
    // A declaration in a rule of its own making stands as the declarations of the rules
    // around it do.
    if (!m_options.Format && node->Data.Kind == nkProperty && p.Kind == nkSelector && parent->Parent()) {
        const TCSSNode *grand = parent->Parent();
        for (std::uint32_t i = parent->Row(); i-- > 0;) {
            const TCSSNode *rule = grand->Child(i);
            if (rule->Data.Kind != nkSelector || !rule->Visible())
                continue;
            for (const TCSSNode *child : rule->Children())
                if (child->Data.Kind == nkProperty && child->Data.Source && !child->Data.HasFlag(sfGrouped)) {
                    const TCSSData &s = child->Data;
                    return std::string(BlankSuffix(Raw(s, s.Span.Start, s.Span.Own)));
                }
        }
    }
    const std::string indent = frame ? frame->Indent : std::string();
    const bool first = frame ? !frame->Written : node->Row() == 0;
    const std::uint8_t lastKind = frame ? frame->LastKind : (node->Row() > 0 ? parent->Child(node->Row() - 1)->Data.Kind : 255);
    const bool inRule = p.Kind == nkSelector || (p.Kind == nkProperty);
    if (node->Data.Kind == nkProperty || inRule)
        return DeclBreak(indent);
    if (IsFileKind(p.Kind) && first)
        return {};
    if (m_options.Compact)
        return m_nl + indent;
    if (!first && IsBlockKind(lastKind))
        return m_nl + m_nl + indent;
    return m_nl + indent;
}

std::string_view LineBreakOf(const TCSSNode *node, const TWriterOptions &options)
{
    for (const TCSSNode *n = node; n && !n->IsRoot(); n = n->Parent()) {
        if (IsFileKind(n->Data.Kind) && n->Data.LineBreak != TLineBreak::lbDefault)
            return n->Data.LineBreak == TLineBreak::lbCRLF ? "\r\n" : "\n";
    }
    return options.LineBreak;
}

// A byte order mark the file was read with stays in front of it, whatever the layout.
std::string_view ByteOrderMark(const TCSSNode *file)
{
    const TCSSData &d = file->Data;
    if (!d.Source || d.Span.Head <= d.Span.Own || d.Span.Head > d.Source->Size())
        return {};
    const std::string_view head = d.Source->Slice(d.Span.Own, d.Span.Head);
    return head == "\xEF\xBB\xBF" ? head : std::string_view();
}

// What a sheet without a byte order mark writes first when its first item's text starts
// with one: a line end, or reading it again would take the mark for the file's.
std::string_view StrayMarkGuard(const TCSSNode *file, std::string_view lineBreak)
{
    if (file->IsRoot() || file->Data.Kind != nkCSSFile || !ByteOrderMark(file).empty())
        return {};
    for (const TCSSNode *child : file->Children())
        if (child->Visible())
            return child->Data.Name.View().starts_with("\xEF\xBB\xBF") ? lineBreak : std::string_view();
    return {};
}

bool IsWholeText(const TCSSNode *node)
{
    return node && !node->IsRoot() && node->Data.Kind == nkCSSFile && !IsImportStatement(node->Data.Name.View());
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
    if (options.Format) {
        TLayoutWriter writer(node, options, LineBreakOf(node, options));
        writer.Item(node);
        return writer.Take();
    }
    TSourceWriter writer(node, options, LineBreakOf(node, options));
    if (IsWholeText(node))
        writer.Container(node);
    else
        writer.Item(node);
    return writer.Take();
}

std::string BodyText(const TCSSNode *node, const TWriterOptions &options)
{
    if (!node)
        return {};
    if (options.Format || (!node->IsRoot() && node->Data.Kind == nkProperty)) {
        TLayoutWriter writer(node, options, LineBreakOf(node, options));
        writer.Put(ByteOrderMark(node));
        writer.Put(StrayMarkGuard(node, LineBreakOf(node, options)));
        writer.ReserveFor(node);
        writer.Body(node);
        return writer.Take();
    }
    TSourceWriter writer(node, options, LineBreakOf(node, options));
    if (node->IsRoot() || IsFileKind(node->Data.Kind)) {
        writer.Container(node);
    } else {
        // The content of a rule or block: its items as saving writes them.
        const std::vector<bool> all(node->ChildCount(), true);
        writer.Items(node, all, nullptr);
    }
    return writer.Take();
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
    if (!options.Format)
        return put(StyleSheetText(file, options));
    TLayoutWriter writer(file, options, LineBreakOf(file, options));
    writer.SetSink(&put);
    writer.Put(ByteOrderMark(file));
    writer.Put(StrayMarkGuard(file, LineBreakOf(file, options)));
    writer.Body(file);
    writer.FlushAll();
    return writer.SinkError();
}

std::string StyleItemsText(const TCSSNode *parent, const std::vector<bool> &only, const TSourceText *source,
                           const TWriterOptions &options, bool xml)
{
    if (!parent)
        return {};
    if (options.Format) {
        TLayoutWriter writer(parent, options, LineBreakOf(parent, options));
        writer.Body(parent, &only);
        return writer.Take();
    }
    TSourceWriter writer(parent, options, LineBreakOf(parent, options));
    writer.SetXMLOutput(xml);
    writer.Items(parent, only, source);
    return writer.Take();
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
    return TSourceWriter(node, options, LineBreakOf(node, options)).WritesAsRead(node);
}

std::string ItemBefore(const TCSSNode *node, const TWriterOptions &options)
{
    if (!node || node->IsRoot() || !node->Parent())
        return {};
    const TCSSData &d = node->Data;
    if (d.Source && !options.Format && !d.HasFlag(sfEmbedded) && d.Span.Own <= d.Source->Size())
        return std::string(d.Source->Slice(d.Span.Start, d.Span.Own));
    TSourceWriter writer(node, options, LineBreakOf(node, options));
    return writer.GeneratedBefore(node, nullptr);
}

} // namespace vemora
