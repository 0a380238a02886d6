#include "core/text/htmloutline.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <unordered_set>

#include "core/base/textutils.h"

namespace vemora {

namespace {

constexpr std::size_t kNone = THTMLElement::kNone;

// Where gumbo's memory comes from: blocks cut into power-of-two pieces, each freed piece
// kept for the next request of its size, everything given back at once. The tree is never
// taken down node by node (gumbo does that by recursion, which a deep enough document
// would overflow), and a parse costs few calls to malloc.
class TGumboArena
{
public:
    TGumboArena() = default;
    TGumboArena(const TGumboArena &) = delete;
    TGumboArena &operator=(const TGumboArena &) = delete;
    ~TGumboArena()
    {
        for (void *big : m_big)
            std::free(big);
    }

    static void *Allocate(void *self, std::size_t size) { return static_cast<TGumboArena *>(self)->Get(size); }
    static void Free(void *self, void *piece) { static_cast<TGumboArena *>(self)->Put(piece); }

private:
    // Sizes in steps of 16 bytes up to 512, then doubling up to 64 KiB: little is lost to
    // rounding, as gumbo's pieces are mostly small.
    static constexpr std::size_t kHeader = 16; // keeps pieces aligned as malloc's are
    static constexpr std::size_t kSmall = 32;
    static constexpr std::size_t kClasses = kSmall + 7;
    static constexpr std::size_t kBig = kClasses;
    static constexpr std::size_t kBlock = 256 * 1024;

    static std::size_t ClassSize(std::size_t sizeClass)
    {
        return sizeClass < kSmall ? 16 * (sizeClass + 1) : std::size_t(512) << (sizeClass - kSmall + 1);
    }

    void *Get(std::size_t size)
    {
        std::size_t sizeClass = size <= 512 ? (size == 0 ? 0 : (size - 1) / 16) : kSmall;
        while (sizeClass < kClasses && ClassSize(sizeClass) < size)
            ++sizeClass;
        if (sizeClass == kClasses) {
            auto *raw = static_cast<unsigned char *>(std::malloc(size + kHeader));
            if (!raw)
                std::abort(); // as gumbo itself does without memory
            *reinterpret_cast<std::size_t *>(raw) = kBig;
            m_big.insert(raw);
            return raw + kHeader;
        }
        if (void *piece = m_free[sizeClass]) {
            m_free[sizeClass] = *static_cast<void **>(piece);
            return piece;
        }
        const std::size_t need = kHeader + ClassSize(sizeClass);
        if (m_left < need) {
            m_blocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(kBlock));
            m_next = m_blocks.back().get();
            m_left = kBlock;
        }
        unsigned char *raw = m_next;
        m_next += need;
        m_left -= need;
        *reinterpret_cast<std::size_t *>(raw) = sizeClass;
        return raw + kHeader;
    }

    void Put(void *piece)
    {
        if (!piece)
            return;
        unsigned char *raw = static_cast<unsigned char *>(piece) - kHeader;
        const std::size_t sizeClass = *reinterpret_cast<std::size_t *>(raw);
        if (sizeClass == kBig) {
            m_big.erase(raw);
            std::free(raw);
            return;
        }
        *static_cast<void **>(piece) = m_free[sizeClass];
        m_free[sizeClass] = piece;
    }

    std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
    unsigned char *m_next = nullptr;
    std::size_t m_left = 0;
    std::array<void *, kClasses> m_free{};
    std::unordered_set<void *> m_big;
};

std::string_view Unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string_view RawAttribute(const GumboElement &element, const char *name)
{
    const GumboAttribute *attribute = gumbo_get_attribute(&element.attributes, name);
    if (!attribute)
        return {};
    return Unquoted(std::string_view(attribute->original_value.data, attribute->original_value.length));
}

// An end tag "</style" in any case, ended by a blank, "/" or ">": gumbo also names the
// tag that closed an element by closing its ancestor.
bool IsEndTagOf(std::string_view tag, std::string_view name)
{
    if (tag.size() < name.size() + 3 || !tag.starts_with("</") || !EqualsNoCase(tag.substr(2, name.size()), name))
        return false;
    const char after = tag[2 + name.size()];
    return IsBlank(after) || after == '/' || after == '>';
}

// A comment of the text that is closed: what follows it is no part of it.
bool IsClosedComment(std::string_view comment)
{
    if (!comment.starts_with("<!--"))
        return comment.size() >= 2 && comment.back() == '>';
    return comment == "<!-->" || comment == "<!--->" || (comment.size() >= 7 && comment.ends_with("-->"))
           || (comment.size() >= 8 && comment.ends_with("--!>"));
}

} // namespace

namespace {

// Where the raw text of a noscript element ends for a browser that runs scripts: at the
// first "</noscript" ended by a blank, "/" or ">".
std::size_t NoscriptTextEnd(std::string_view text, std::size_t from)
{
    for (std::size_t at = text.find("</", from); at != std::string_view::npos; at = text.find("</", at + 2))
        if (IsEndTagOf(text.substr(at, 12), "noscript"))
            return at;
    return text.size();
}

// An element still open when its parse reached the end of the text: gumbo closes it there,
// after whatever it holds (the subtree of a closed element was closed before it).
bool OpenAtEnd(const GumboNode *node, std::string_view parsed)
{
    return (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
           && node->v.element.end_pos.offset >= parsed.size();
}

// A piece of the text parsed alone: parsed is a made-up opening (Prefix bytes) that puts
// the parser where the whole text's parse stands at From, then the text from there on,
// which may differ from it in bytes but not in length.
struct TPiece
{
    std::string_view Parsed;
    std::size_t Prefix = 0;
    std::size_t From = 0;
};

// How a piece's parse ended.
struct TPieceEnd
{
    // Only the html and body elements were open at its end, just after an element's end
    // tag: the parse of the rest can start afresh there.
    bool Clean = false;
    bool Quirks = false; // the document is in quirks mode
    // The end tags of the made-up html and body elements, which are the real ones'.
    std::size_t HtmlEndTag = kNone, HtmlEnd = kNone;
    std::size_t BodyEndTag = kNone, BodyEnd = kNone;
};

// One parse of a piece of text: the elements into outline, and the noscript elements whose
// content gumbo, which parses as if scripts were off, read as markup though a browser
// reads it as text up to its end tag: their content and its end.
void Walk(std::string_view text, const TPiece &piece, THTMLOutline &outline,
          std::vector<std::pair<std::size_t, std::size_t>> &textNoscripts, TPieceEnd &pieceEnd)
{
    outline = {};
    pieceEnd = {};
    const std::string_view parsed = piece.Parsed;
    TGumboArena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &TGumboArena::Allocate;
    options.deallocator = &TGumboArena::Free;
    options.userdata = &arena;
    options.max_errors = 0; // the parse errors are of no use here
    // The arena takes the tree down with it.
    const GumboOutput *output = gumbo_parse_with_options(&options, parsed.data(), parsed.size());
    const char *base = parsed.data() + piece.Prefix;
    auto offset = [&](const char *at) { return static_cast<std::size_t>(at - base) + piece.From; };
    // Made up by the opening: no place in the text.
    auto madeUp = [&](const char *at) { return at < base; };
    pieceEnd.Quirks = output->document->v.document.doc_type_quirks_mode == GUMBO_DOCTYPE_QUIRKS;
    bool endsAfterTag = false;
    bool othersOpen = false;
    bool htmlOpen = false;
    bool bodyOpen = false;
    auto original = [&](std::string_view piece) {
        return piece.empty() ? piece : text.substr(offset(piece.data()), piece.size());
    };

    std::vector<std::pair<std::size_t, std::size_t>> comments; // closed ones before the head
    std::vector<const GumboNode *> stack;
    stack.push_back(output->document);
    while (!stack.empty()) {
        const GumboNode *node = stack.back();
        stack.pop_back();
        const GumboVector *children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (node->type == GUMBO_NODE_COMMENT) {
            const GumboStringPiece &raw = node->v.text.original_text;
            const GumboNode *parent = node->parent;
            if (raw.length > 0
                && (parent->type == GUMBO_NODE_DOCUMENT
                    || (parent->type == GUMBO_NODE_ELEMENT && parent->v.element.tag == GUMBO_TAG_HTML))
                && IsClosedComment(std::string_view(raw.data, raw.length)))
                comments.emplace_back(offset(raw.data), offset(raw.data) + raw.length);
        } else if (node->type == GUMBO_NODE_ELEMENT) {
            const GumboElement &element = node->v.element;
            const bool html = element.tag_namespace == GUMBO_NAMESPACE_HTML;
            if (element.original_end_tag.length > 0
                && element.original_end_tag.data + element.original_end_tag.length == parsed.data() + parsed.size())
                endsAfterTag = true;
            const bool htmlOrBody = html && (element.tag == GUMBO_TAG_HTML || element.tag == GUMBO_TAG_BODY);
            // A body made up at the end of the text is none the rest would be read into.
            if (htmlOrBody)
                (element.tag == GUMBO_TAG_HTML ? htmlOpen : bodyOpen)
                    = OpenAtEnd(node, parsed) && element.start_pos.offset < parsed.size();
            else if (OpenAtEnd(node, parsed))
                othersOpen = true;
            const bool synthetic = element.original_tag.length > 0 && madeUp(element.original_tag.data);
            if (synthetic && htmlOrBody) {
                const std::string_view endTag(element.original_end_tag.data, element.original_end_tag.length);
                const bool isHtml = element.tag == GUMBO_TAG_HTML;
                if (!endTag.empty() && IsEndTagOf(endTag, isHtml ? "html" : "body")) {
                    (isHtml ? pieceEnd.HtmlEndTag : pieceEnd.BodyEndTag) = offset(endTag.data());
                    (isHtml ? pieceEnd.HtmlEnd : pieceEnd.BodyEnd) = offset(endTag.data()) + endTag.size();
                }
            }
            if (html && element.tag == GUMBO_TAG_NOSCRIPT && element.original_tag.length > 0) {
                if (OpenAtEnd(node, parsed))
                    othersOpen = true;
                const std::size_t start = offset(element.original_tag.data);
                if (outline.FirstOther == kNone || start < outline.FirstOther)
                    outline.FirstOther = start;
                const std::size_t content = start + element.original_tag.length;
                const std::size_t end = NoscriptTextEnd(text, content);
                const std::size_t gumboEnd = element.original_end_tag.length > 0
                                                 ? offset(element.original_end_tag.data)
                                                 : piece.From + parsed.size() - piece.Prefix;
                if (end != gumboEnd)
                    textNoscripts.emplace_back(content, end);
                continue;
            }
            children = &element.children;
            // An element the parser made up has no place in the text.
            if (element.original_tag.length > 0 && !synthetic) {
                THTMLElement found;
                bool keep = true;
                switch (element.tag) {
                case GUMBO_TAG_HTML: found.Name = THTMLElement::enHtml; keep = html; break;
                case GUMBO_TAG_HEAD: found.Name = THTMLElement::enHead; keep = html; break;
                case GUMBO_TAG_BODY: found.Name = THTMLElement::enBody; keep = html; break;
                case GUMBO_TAG_LINK: found.Name = THTMLElement::enLink; keep = html; break;
                case GUMBO_TAG_STYLE:
                    found.Name = THTMLElement::enStyle;
                    keep = html || element.tag_namespace == GUMBO_NAMESPACE_SVG;
                    break;
                default: keep = false; break;
                }
                found.Start = offset(element.original_tag.data);
                if (!keep || found.Name == THTMLElement::enLink || found.Name == THTMLElement::enStyle)
                    if (outline.FirstOther == kNone || found.Start < outline.FirstOther)
                        outline.FirstOther = found.Start;
                if (keep) {
                    found.Svg = element.tag_namespace == GUMBO_NAMESPACE_SVG;
                    found.StartEnd = found.Start + element.original_tag.length;
                    const std::string_view endTag(element.original_end_tag.data, element.original_end_tag.length);
                    const std::string_view name = found.Name == THTMLElement::enStyle  ? "style"
                                                  : found.Name == THTMLElement::enHead ? "head"
                                                  : found.Name == THTMLElement::enBody ? "body"
                                                                                       : "html";
                    if (!endTag.empty() && found.Name != THTMLElement::enLink && IsEndTagOf(endTag, name)) {
                        found.EndTag = offset(endTag.data());
                        found.End = found.EndTag + endTag.size();
                    }
                    if (found.Name == THTMLElement::enLink || found.Name == THTMLElement::enStyle) {
                        found.Type = original(RawAttribute(element, "type"));
                        found.Rel = original(RawAttribute(element, "rel"));
                        found.Href = original(RawAttribute(element, "href"));
                    }
                    outline.Elements.push_back(found);
                }
            }
        }
        // Template contents are a document of their own, never rendered.
        if (children)
            for (unsigned int i = children->length; i-- > 0;) {
                const auto *child = static_cast<const GumboNode *>(children->data[i]);
                if (child->type != GUMBO_NODE_TEMPLATE) {
                    stack.push_back(child);
                    continue;
                }
                if (OpenAtEnd(child, parsed))
                    othersOpen = true;
                if (child->v.element.original_tag.length > 0
                    && (outline.FirstOther == kNone || offset(child->v.element.original_tag.data) < outline.FirstOther))
                    outline.FirstOther = offset(child->v.element.original_tag.data);
            }
    }
    pieceEnd.Clean = endsAfterTag && htmlOpen && bodyOpen && !othersOpen;
    std::sort(outline.Elements.begin(), outline.Elements.end(),
              [](const THTMLElement &a, const THTMLElement &b) { return a.Start < b.Start; });

    if (piece.From > 0)
        return;
    // The opening of the text: its document type, the comments around it and the html tag.
    std::sort(comments.begin(), comments.end());
    std::size_t htmlStart = kNone;
    std::size_t htmlEnd = kNone;
    for (const THTMLElement &element : outline.Elements)
        if (element.Name == THTMLElement::enHtml) {
            htmlStart = element.Start;
            htmlEnd = element.StartEnd;
            break;
        }
    std::size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    std::size_t at = pos;
    auto comment = comments.begin();
    for (;;) {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
        while (comment != comments.end() && comment->first < at)
            ++comment;
        if (comment != comments.end() && comment->first == at) {
            at = pos = comment->second;
        } else if (at == htmlStart) {
            at = pos = htmlEnd;
        } else if (StartsWithNoCase(text.substr(at), "<!doctype")) {
            const std::size_t close = text.find('>', at);
            if (close == std::string_view::npos)
                break;
            at = pos = close + 1;
        } else {
            break;
        }
    }
    outline.PrologEnd = pos;
}

} // namespace

namespace {

// The outline of one piece of text; the noscript contents that a browser reads as text are
// masked and the piece parsed again, a few rounds, for noscripts that only the first showed
// rightly.
THTMLOutline PieceOutline(std::string_view text, TPiece piece, TPieceEnd &pieceEnd)
{
    THTMLOutline outline;
    std::vector<std::pair<std::size_t, std::size_t>> textNoscripts;
    Walk(text, piece, outline, textNoscripts, pieceEnd);
    std::string masked;
    for (int round = 0; round < 4 && !textNoscripts.empty(); ++round) {
        if (masked.empty())
            masked = piece.Parsed;
        const std::size_t end = piece.From + masked.size() - piece.Prefix;
        for (const auto &[from, to] : textNoscripts)
            for (std::size_t i = from; i < std::min(to, end); ++i)
                if (masked[i - piece.From + piece.Prefix] == '<')
                    masked[i - piece.From + piece.Prefix] = ' ';
        textNoscripts.clear();
        piece.Parsed = masked;
        Walk(text, piece, outline, textNoscripts, pieceEnd);
    }
    return outline;
}

// Where a piece of about size bytes from from may end: after the first end tag ("</" up to
// its ">") from there on; the end of the text when none is left.
bool HasFrameset(std::string_view text)
{
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1))
        if (StartsWithNoCase(text.substr(at + 1), "frameset"))
            return true;
    return false;
}

std::size_t PieceEnd(std::string_view text, std::size_t from, std::size_t size)
{
    if (size >= text.size() - from)
        return text.size();
    const std::size_t tag = text.find("</", from + size);
    const std::size_t close = tag == std::string_view::npos ? tag : text.find('>', tag);
    return close == std::string_view::npos ? text.size() : close + 1;
}

} // namespace

THTMLOutline HTMLOutline(std::string_view text, std::size_t pieceSize)
{
    // A frameset may take the place of a body that holds only blanks and style elements,
    // which a piece parsed alone cannot know.
    if (HasFrameset(text))
        pieceSize = text.size();
    pieceSize = std::max<std::size_t>(pieceSize, 1);
    // The text is parsed a piece at a time where the parse allows it, so that gumbo's tree
    // (some fifteen bytes a byte) is never built for the whole of a large page: a piece ends
    // after an end tag where only the html and body elements are open, and the next is
    // parsed after an opening that puts the parser in the same place.
    THTMLOutline outline;
    std::string parsed;
    std::size_t from = 0;
    std::size_t size = pieceSize;
    TPieceEnd first;
    std::size_t html = kNone;
    std::size_t body = kNone;
    while (from < text.size() || from == 0) {
        const std::size_t end = PieceEnd(text, from, size);
        TPiece piece;
        piece.From = from;
        if (from > 0) {
            parsed = first.Quirks ? "<html><head></head><body>" : "<!DOCTYPE html><html><head></head><body>";
            piece.Prefix = parsed.size();
            parsed.append(text.substr(from, end - from));
            piece.Parsed = parsed;
        } else {
            piece.Parsed = text.substr(0, end);
        }
        TPieceEnd pieceEnd;
        THTMLOutline found = PieceOutline(text, piece, pieceEnd);
        if (end < text.size() && !pieceEnd.Clean) {
            size *= 2; // no clean end there: a larger piece, so the work stays linear
            continue;
        }
        if (from == 0) {
            first = pieceEnd;
            outline = std::move(found);
            // The html and body elements still open: the later pieces find their end tags.
            for (std::size_t i = 0; i < outline.Elements.size(); ++i) {
                const THTMLElement &element = outline.Elements[i];
                if (element.Name == THTMLElement::enHtml && html == kNone)
                    html = i;
                else if (element.Name == THTMLElement::enBody && body == kNone)
                    body = i;
            }
        } else {
            outline.Elements.insert(outline.Elements.end(), found.Elements.begin(), found.Elements.end());
            outline.FirstOther = std::min(outline.FirstOther, found.FirstOther);
            if (html != kNone && pieceEnd.HtmlEndTag != kNone) {
                outline.Elements[html].EndTag = pieceEnd.HtmlEndTag;
                outline.Elements[html].End = pieceEnd.HtmlEnd;
            }
            if (body != kNone && pieceEnd.BodyEndTag != kNone) {
                outline.Elements[body].EndTag = pieceEnd.BodyEndTag;
                outline.Elements[body].End = pieceEnd.BodyEnd;
            }
        }
        from = end;
        size = pieceSize;
        if (end == text.size())
            break;
    }
    return outline;
}

} // namespace vemora
