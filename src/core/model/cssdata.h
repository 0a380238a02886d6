#pragma once

#include <cstdint>
#include <string_view>

#include "core/base/compactstring.h"
#include "core/base/sourcetext.h"
#include "core/model/tree.h"

namespace vemora {

enum TCSSNodeKind : std::uint8_t {
    nkProperty = 0,
    nkSelector = 1,
    nkMedia = 2,
    nkCSSFile = 3,
    nkXMLFile = 4,
    nkXHTMLFile = 5,
    nkHTMLFile = 6,
    nkSVGFile = 7,
    nkOtherFile = 8,
    nkDirectory = 9,
    nkComment = 10,
    nkAtRule = 11,
};

enum TFileStatus : std::uint8_t {
    fsModified = 0,
    fsSaved = 1,
    fsLoaded = 2,
    fsAdded = 3,
    fsUndefined = 4,
};

// How a file's lines end when it is written back: the writer's setting, or what the file
// was read with.
enum class TLineBreak : std::uint8_t { lbDefault = 0, lbLF = 1, lbCRLF = 2 };

// How a file's text is stored on disk: its bytes as they are (UTF-8 and unlabelled files),
// UTF-16 or UTF-32 with a byte order mark, or a single-byte encoding a style sheet names in
// its "@charset"; all but the first are decoded for the readers and encoded back.
enum class TTextEncoding : std::uint8_t
{
    teBytes = 0,
    teUTF16LE = 1,
    teUTF16BE = 2,
    teUTF32LE = 3,
    teUTF32BE = 4,
    teWindows1252 = 5,
    teISO885915 = 6
};

// A set of kinds: bit k stands for kind k.
using TKindSet = std::uint16_t;

constexpr TKindSet KindBit(int kind)
{
    return kind >= 0 && kind < 16 ? static_cast<TKindSet>(1u << kind) : 0;
}
constexpr TKindSet KindSet(std::initializer_list<int> kinds)
{
    TKindSet set = 0;
    for (int k : kinds)
        set |= KindBit(k);
    return set;
}
constexpr bool InSet(TKindSet set, int kind) { return (set & KindBit(kind)) != 0; }

constexpr TKindSet FileKinds = KindSet({3, 4, 5, 6, 7, 8});
constexpr TKindSet DocumentKinds = KindSet({4, 5, 6, 7});
constexpr TKindSet StyleContainerKinds = KindSet({2, 3, 5, 6});
constexpr TKindSet RuleContainerKinds = KindSet({2, 3, 4, 5, 6, 7});
constexpr TKindSet FileAndFolderKinds = KindSet({3, 4, 5, 6, 7, 8, 9});

constexpr std::int32_t kNoImage = -1;
constexpr std::int32_t kImageNotComputed = -2;

// The record of every project item. Items read from a text keep where they stood in it, so
// that an item nobody changed is written back as it was read.
struct TCSSData
{
    std::uint8_t Kind = nkProperty;
    bool Important = false;
    std::uint8_t Status = fsAdded;
    TLineBreak LineBreak = TLineBreak::lbDefault; // file items only
    TTextEncoding Encoding = TTextEncoding::teBytes; // file items only
    std::uint8_t SourceFlags = 0;                 // TSourceFlag bits
    std::uint8_t Embedded = 0; // comments cut out of its own text that stand just before it
    std::uint8_t Grouped = 0;  // longhands after it whose text its own text holds
    TSourceSpan Span;          // (beside the bytes above and the index below: no padding)
    std::int32_t ImageIndex = kImageNotComputed;
    TCompactString Name;
    TCompactString Value;
    TSourceRef Source; // the text it was read from; none for an item made by a command
    std::uint64_t Fingerprint = 0; // of Kind, Name, Value and Important as read

    // Takes the fields as they are now as the ones read.
    void RememberAsRead() noexcept { Fingerprint = ItemFingerprint(Kind, Name.View(), Value.View(), Important); }
    // Read from a text and not changed since.
    bool AsRead() const noexcept
    {
        return Source && Fingerprint == ItemFingerprint(Kind, Name.View(), Value.View(), Important);
    }
    bool HasFlag(TSourceFlag flag) const noexcept { return (SourceFlags & flag) != 0; }
    // Forgets the source: the item is written in the layout from now on.
    void ForgetSource() noexcept
    {
        Source.Reset();
        SourceFlags &= sfNoColon; // what the item says, not where it stood
        Embedded = 0;
        Grouped = 0;
        Fingerprint = 0;
    }
};

std::string_view StatusText(std::uint8_t status);

using TCSSNode = TTreeNode<TCSSData>;

// A sheet of a million items: every byte of the record counts.
static_assert(sizeof(TCSSData) <= 80);

} // namespace vemora
