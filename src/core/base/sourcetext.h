#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vemora {

// Where the bytes of a text that was decoded came from: a style element of an XML document
// holds character references and CDATA sections, which its CSS no longer has. Each piece
// maps a run of the decoded text to a run of the raw text; a piece that is not Literal
// (a reference, or the text of a CDATA section's markers) keeps its raw bytes only as a whole.
struct TRawPiece
{
    std::uint32_t Decoded = 0; // where the piece starts in the decoded text
    std::uint32_t Raw = 0;     // where its bytes start in the raw text
    bool Literal = true;       // the decoded bytes are the raw bytes
    bool InCData = false;      // inside a CDATA section
};

class TSourceRef;

// The text of one reading (a style sheet, a style element, text typed into the code view),
// shared by every item read from it. Items write themselves from it as long as nobody
// changed them, so saving gives back the bytes that were read.
class TSourceText
{
public:
    explicit TSourceText(std::string text);
    ~TSourceText();
    TSourceText(const TSourceText &) = delete;
    TSourceText &operator=(const TSourceText &) = delete;

    std::string_view View() const noexcept { return m_text; }
    std::string_view Slice(std::size_t from, std::size_t to) const noexcept
    {
        return std::string_view(m_text).substr(from, to - from);
    }
    std::size_t Size() const noexcept { return m_text.size(); }
    // The text given back, for a reader that reuses its memory once no item holds it.
    std::string TakeText() noexcept { return std::move(m_text); }

    // For decoded text: the raw text and how the two line up. Empty for plain CSS.
    const std::string &RawText() const noexcept { return m_raw; }
    const std::vector<TRawPiece> &RawPieces() const noexcept { return m_pieces; }
    bool Decoded() const noexcept { return !m_pieces.empty(); }
    void SetRaw(std::string raw, std::vector<TRawPiece> pieces)
    {
        m_raw = std::move(raw);
        m_pieces = std::move(pieces);
    }

    // What the text belongs to: a markup document's style elements are told apart by the
    // document's text and their place in it.
    const void *Owner = nullptr;
    std::uint32_t Index = 0;
    // Where the blanks after the last item read from it begin.
    std::uint32_t TailStart = 0;
    // The texts read from parts of this one: a document's style elements, in order.
    std::vector<TSourceRef> Parts;

private:
    friend class TSourceRef;
    std::string m_text;
    std::string m_raw;
    std::vector<TRawPiece> m_pieces;
    std::uint32_t m_refs = 0; // items of one tree live on one thread: no atomics needed
};

// A counted reference to a source text: 8 bytes in every item record.
class TSourceRef
{
public:
    TSourceRef() noexcept = default;
    explicit TSourceRef(TSourceText *text) noexcept : m_text(text) { Acquire(); }
    TSourceRef(const TSourceRef &other) noexcept : m_text(other.m_text) { Acquire(); }
    TSourceRef(TSourceRef &&other) noexcept : m_text(other.m_text) { other.m_text = nullptr; }
    ~TSourceRef() { Release(); }
    TSourceRef &operator=(const TSourceRef &other) noexcept
    {
        if (m_text != other.m_text) {
            TSourceText *old = m_text;
            m_text = other.m_text;
            Acquire();
            Release(old);
        }
        return *this;
    }
    TSourceRef &operator=(TSourceRef &&other) noexcept
    {
        if (this != &other) {
            Release();
            m_text = other.m_text;
            other.m_text = nullptr;
        }
        return *this;
    }

    static TSourceRef Make(std::string text) { return TSourceRef(new TSourceText(std::move(text))); }

    TSourceText *Get() const noexcept { return m_text; }
    TSourceText *operator->() const noexcept { return m_text; }
    explicit operator bool() const noexcept { return m_text != nullptr; }
    friend bool operator==(const TSourceRef &a, const TSourceRef &b) noexcept { return a.m_text == b.m_text; }
    void Reset() noexcept
    {
        Release();
        m_text = nullptr;
    }

private:
    void Acquire() noexcept
    {
        if (m_text)
            ++m_text->m_refs;
    }
    void Release() noexcept { Release(m_text); }
    static void Release(TSourceText *text) noexcept
    {
        if (text && --text->m_refs == 0)
            delete text;
    }

    TSourceText *m_text = nullptr;
};

// Where an item stands in its source text. The regions of the items of one container follow
// each other without a gap: [Start, Own) holds the blanks (and skipped text such as "<!--" or
// a lone ";") in front of the item, [Own, Head) its own text up to and with a block's "{",
// the children's regions follow, and [Tail, End) holds the blanks and the "}" that close it.
// An item without children has Head = Tail = End.
struct TSourceSpan
{
    std::uint32_t Start = 0;
    std::uint32_t Own = 0;
    std::uint32_t Head = 0;
    std::uint32_t Tail = 0;
    std::uint32_t End = 0;
};

enum TSourceFlag : std::uint8_t {
    sfOpenEnd = 1,   // read without its terminator (";" or "}"): the text ended first
    sfEmbedded = 2,  // a comment cut out of the text of the next item, which holds its bytes
    sfGrouped = 4,   // a longhand that follows the first longhand of its shorthand, which holds the text
    sfNoBraces = 8,  // an anonymous rule of declarations met outside any rule: no "{" or "}" of its own
    sfHoldsChildren = 16, // its own text holds the text of its first Embedded children (comments)
    sfNoColon = 32,  // a declaration read without a ":" ("--x;"), which is not an empty one: no source
                     // of its own, it stays so while it has no value (ForgetSource keeps it)
};

// A fingerprint of what an item says: kind, name, value and the important flag. Reading keeps
// it; an item whose fingerprint is still the same is written from its source.
std::uint64_t ItemFingerprint(std::uint8_t kind, std::string_view name, std::string_view value, bool important) noexcept;

} // namespace vemora
