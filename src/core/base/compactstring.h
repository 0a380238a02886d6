#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <string_view>

namespace vemora {

// Memory for the texts of one tree, given out in large blocks and freed all at once with
// the tree: reading a big sheet then costs no allocation per text, and dropping it no free.
class TStringArena
{
public:
    char *Allocate(std::size_t size);
    std::size_t BytesInUse() const { return m_used; }
    // Gives everything back; only when no text points into it any more.
    void Reset()
    {
        m_blocks.clear();
        m_next = nullptr;
        m_left = 0;
        m_used = 0;
    }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_next = nullptr;
    std::size_t m_left = 0;
    std::size_t m_used = 0;
};

// The string held by tree records. A style sheet becomes hundreds of thousands of items, so
// a record's texts must be small: texts of up to 15 bytes live inside the 16-byte object,
// longer ones on the heap. Any byte may occur, NUL included; the size is what counts.
class TCompactString
{
public:
    TCompactString() noexcept { SetInlineSize(0); }
    TCompactString(std::string_view text) { Init(text); }
    TCompactString(const std::string &text) { Init(text); }
    TCompactString(const char *text) { Init(text ? std::string_view(text) : std::string_view()); }
    // A text kept in the arena of the tree that will hold it; it lives as long as that
    // tree. Copies of it are ordinary strings again.
    TCompactString(std::string_view text, TStringArena &arena);
    // A text that lives elsewhere and outlives this string (the source text an item was
    // read from, held by the same record). Copies of it are ordinary strings again.
    static TCompactString Borrow(std::string_view text);
    TCompactString(const TCompactString &other) { Init(other.View()); }
    TCompactString(TCompactString &&other) noexcept
    {
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.SetInlineSize(0);
    }
    ~TCompactString() { Release(); }

    TCompactString &operator=(const TCompactString &other)
    {
        if (this != &other)
            Assign(other.View());
        return *this;
    }
    TCompactString &operator=(TCompactString &&other) noexcept
    {
        if (this != &other) {
            Release();
            std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
            other.SetInlineSize(0);
        }
        return *this;
    }
    TCompactString &operator=(std::string_view text)
    {
        Assign(text);
        return *this;
    }
    TCompactString &operator=(const std::string &text)
    {
        Assign(text);
        return *this;
    }
    TCompactString &operator=(const char *text)
    {
        Assign(text ? std::string_view(text) : std::string_view());
        return *this;
    }

    const char *data() const noexcept { return IsHeap() ? HeapPtr() : m_bytes; }
    std::size_t size() const noexcept { return IsHeap() ? HeapSize() : InlineSize(); }
    bool empty() const noexcept { return size() == 0; }
    std::string_view View() const noexcept { return {data(), size()}; }
    std::string Str() const { return std::string(View()); }
    operator std::string_view() const noexcept { return View(); }
    char operator[](std::size_t i) const noexcept { return data()[i]; }
    void clear() { Assign({}); }

    void Assign(std::string_view text);

    friend bool operator==(const TCompactString &a, const TCompactString &b) noexcept
    {
        return a.View() == b.View();
    }
    friend bool operator==(const TCompactString &a, std::string_view b) noexcept
    {
        return a.View() == b;
    }
    friend bool operator==(const TCompactString &a, const char *b) noexcept
    {
        return a.View() == std::string_view(b);
    }
    friend bool operator==(const TCompactString &a, const std::string &b) noexcept
    {
        return a.View() == std::string_view(b);
    }

private:
    static constexpr std::size_t kInline = 15;
    static constexpr unsigned char kHeapTag = 0x80;
    static constexpr unsigned char kArenaTag = 0x81;

    // Byte 15 holds the inline size, or a tag when the text is outside: kHeapTag when this
    // string owns it, kArenaTag when an arena does; then the first 8 bytes hold the pointer
    // and the next 4 the size.
    bool IsHeap() const noexcept { return static_cast<unsigned char>(m_bytes[15]) >= kHeapTag; }
    bool Owns() const noexcept { return static_cast<unsigned char>(m_bytes[15]) == kHeapTag; }
    std::size_t InlineSize() const noexcept { return static_cast<unsigned char>(m_bytes[15]); }
    void SetInlineSize(std::size_t n) noexcept { m_bytes[15] = static_cast<char>(n); }
    char *HeapPtr() const noexcept
    {
        char *p;
        std::memcpy(&p, m_bytes, sizeof p);
        return p;
    }
    std::size_t HeapSize() const noexcept
    {
        std::uint32_t n;
        std::memcpy(&n, m_bytes + 8, sizeof n);
        return n;
    }
    void Init(std::string_view text);
    void Release() noexcept
    {
        if (Owns())
            delete[] HeapPtr();
    }

    char m_bytes[16];
};

static_assert(sizeof(TCompactString) == 16);

} // namespace vemora
