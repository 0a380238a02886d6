#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/tree.h"

namespace vemora {

enum TFontNodeKind : std::uint8_t { fkGeneric = 0, fkFont = 2 };

enum TFontType : std::uint8_t {
    ftRaster = 0,
    ftVector = 1,
    ftDevice = 2,
    ftTrueType = 3,
    ftOpenType = 4,
    ftOther = 5,
};

// How a face classes itself: serifs (roman), sans serifs (swiss), fixed designs (modern),
// handwriting (script), ornaments (decorative), or no word on it.
enum TFamilyClass : std::uint8_t {
    fcDontCare = 0,
    fcRoman = 1,
    fcSwiss = 2,
    fcModern = 3,
    fcScript = 4,
    fcDecorative = 5,
};

// Character set codes in which a face is available, as the font page lists them.
using TCharsets = std::bitset<256>;

// The record of a font page node and of a FontList entry (which uses Name only).
struct TFontData
{
    std::uint8_t Kind = fkFont;
    std::uint8_t FontType = ftOther;
    std::int32_t ImageIndex = -1;
    std::string Name;
    TCharsets Charsets;
    // Pitch in the low bits (1 fixed, 2 variable), the family class times 16 above them.
    std::uint8_t PitchAndFamily = 0;
};

using TFontNode = TTreeNode<TFontData>;

class TFontTree : public TTree<TFontData>
{
};

// One face as the platform describes it.
struct TFontFace
{
    std::string Name;
    TCharsets Charsets;
    bool FixedPitch = false;
    bool Symbol = false;
    TFamilyClass Family = fcDontCare;
    TFontType Type = ftOther;
};

// A named character set, with a character that a face of the set has (0: none tells, the
// set is known otherwise), so a platform that knows which characters a face covers can
// tell its sets.
struct TCharsetIdName
{
    std::uint8_t Code;
    std::string_view Name;
    char32_t Probe;
};

extern const std::array<TCharsetIdName, 19> CharsetIdNames;
// The name of a code, empty for codes without one.
std::string_view CharsetName(int code);
TCharsets CharsetsOfFace(const std::function<bool(char32_t)> &hasCharacter, bool symbol);

// The five generic families, in the order of the page.
extern const std::array<std::string_view, 5> GenericFamilies;

// The class of a face from its font tables: the OS/2 family class (its high byte) and the
// ten PANOSE bytes; the name decides when neither says anything.
TFamilyClass ClassifyFamily(std::string_view name, int os2FamilyClass, const std::uint8_t *panose);

// The desktop's font configuration says which generic family a face stands for: after the
// face's own name it lists the families that stand in for it, with a generic name among
// them ("C059", "Nimbus Roman", "serif", ...). The first generic name there gives the class,
// unless it is the one put after any unknown name too (fallback): that one says nothing.
std::optional<TFamilyClass> ConfiguredFamilyClass(const std::vector<std::string> &substitutes,
                                                  std::string_view fallback);

std::uint8_t PitchAndFamilyOf(bool fixedPitch, TFamilyClass family);

// Index into GenericFamilies of the group a face goes to: symbol faces to "fantasy", fixed
// pitch to "monospace", then by the family bits.
int GenericGroupOf(bool symbol, std::uint8_t pitchAndFamily);

// The name part that a face shares with the one after it, which then nests under it; none
// when they are not related ("Arial" and "Arial Black" share "Arial").
std::optional<std::string> SharedPart(std::string_view name, std::string_view next);

// Builds the tree: the generic families, every face under its group sorted by name, and
// related faces nested under the first of them. Faces of one name count once, their sets
// joined.
void BuildFontTree(TFontTree &tree, const std::vector<TFontFace> &faces);

// The filter buttons of the page.
struct TFontFilter
{
    bool DefaultOnly = false;
    bool Raster = true;
    bool Vector = true;
    bool TrueType = true;
    bool OpenType = true;
    // The faces the desktop itself uses for the generic families: "default" here, beside
    // the classic list.
    std::vector<std::string> DefaultNames;
};

bool IsDefaultFont(std::string_view name);

// Shows the faces the filter lets through. A nested group whose head is filtered out hands
// the head's place to its first visible face, so the group stays reachable; a later pass
// gives it back.
void FilterFontTree(TFontTree &tree, const TFontFilter &filter);

// An entry of the family list of a value. Quoted is kept from the text, so a family that
// was written as a string stays one.
struct TFontListEntry
{
    std::string Name;
    bool Quoted = false;
};

// Splits a font-family value at its commas (not those inside quotes); each part trimmed and
// without one pair of quotes; empty parts dropped.
std::vector<TFontListEntry> ParseFontList(std::string_view value);

// The value of a list: names joined with ", ". A name is written between double quotes when
// it was quoted, holds a blank, or is not a plain identifier (a digit first, a quote, a
// comma ...), so that the browser reads the same family.
std::string WriteFontList(const std::vector<TFontListEntry> &list);

// An entry for a face checked in the tree: a face named like a generic family or a CSS-wide
// keyword is quoted, so it is not taken for one.
TFontListEntry FontEntryOfNode(const TFontData &data);

} // namespace vemora
