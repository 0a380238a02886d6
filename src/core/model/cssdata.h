#pragma once

#include <cstdint>
#include <string_view>

#include "core/model/tree.h"
#include "core/text/compactstring.h"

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

// How a file's text is stored on disk: its bytes as they are (single-byte and UTF-8 files),
// or UTF-16 or UTF-32 with a byte order mark, decoded for the readers and encoded back.
enum class TTextEncoding : std::uint8_t { teBytes = 0, teUTF16LE = 1, teUTF16BE = 2, teUTF32LE = 3, teUTF32BE = 4 };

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

// The record of every project item.
struct TCSSData
{
    std::uint8_t Kind = nkProperty;
    bool Important = false;
    std::uint8_t Status = fsAdded;
    TLineBreak LineBreak = TLineBreak::lbDefault; // file items only
    TTextEncoding Encoding = TTextEncoding::teBytes; // file items only
    std::int32_t ImageIndex = kImageNotComputed;
    TCompactString Name;
    TCompactString Value;
};

std::string_view StatusText(std::uint8_t status);

using TCSSNode = TTreeNode<TCSSData>;

} // namespace vemora
