#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/tree.h"
#include "core/pickers/pickedvalue.h"
#include "core/values/csscolors.h"

namespace vemora {


enum TColorNodeKind : std::uint8_t {
    cnColor = 0,   // a CSS keyword or a named colour
    cnSpecial = 1, // a group, "transparent" or "inherit"
    cnSystem = 2,
    cnGray = 3,
};

// The record of a colour page node.
struct TColorNodeData
{
    std::uint8_t Kind = cnColor;
    std::string Name;
    TColor Color = 0; // system colours resolved when the tree is built
    std::uint8_t Hue = 0;
    std::uint8_t Saturation = 0;
    std::uint8_t Lightness = 0;
    std::int32_t ImageIndex = -1;
    std::int32_t Order = 0; // build order of a colour, 0 for groups and the two keywords
};

using TColorNode = TTreeNode<TColorNodeData>;

// Check types of colour nodes: the groups have no control, every other node a radio.
constexpr std::uint8_t kNoCheck = 0;
constexpr std::uint8_t kRadioCheck = 1;

// The colour page's tree: "Keyword", "transparent", "inherit", "System", "Named colours" and
// "Grayscale" at the top, the colours below.
class TColorTree : public TTree<TColorNodeData>
{
};

// The notation chooser of the colour page, in its order.
enum class TColorNotation : std::uint8_t { cnKeyword, cnHexadecimal, cnDecimal, cnPercentage };

// Columns of the colour tree; ccNone stands for "no sort column".
enum class TColorColumn : std::int8_t { ccNone = -1, ccName, ccRed, ccGreen, ccBlue, ccHue, ccLightness, ccSaturation };

// The grey of step n% (0..100): every channel rnd(n / 100 x 255), halves to even.
TColor GrayStep(int percent);

// Where the colour tree's icons come from (the themes' icon cache answers both): the index
// of a named icon, and of the swatch of a colour by its hexadecimal text.
struct TColorIcons
{
    std::function<std::int32_t(std::string_view name)> Named;
    std::function<std::int32_t(std::string_view hex)> Swatch;
};

// Fills an empty tree. Icons come from icons when given: the named icons of "transparent"
// and "inherit", and one swatch per distinct colour, keyed by its hexadecimal text so that
// equal colours share it.
void BuildColorTree(TColorTree &tree, const TColorIcons *icons);

// Orders the colours of every group by a column, or by build order for ccNone; groups and
// the two keywords at the top keep their places.
void SortColorTree(TColorTree &tree, TColorColumn column, bool ascending);

// The number a node shows in a column (not for ccName).
int ColorColumnValue(const TColorNodeData &data, TColorColumn column);

// Checks every radio node whose colour equals the colour the value's caret is on (the
// value's colour, see TargetColor) and unchecks the rest; returns that colour (black when
// there is none). The opacity of a translucent colour plays no part in the marks.
TColor SyncColorMarks(TColorTree &tree, std::string_view value, std::optional<std::size_t> caret = std::nullopt);

// The text a notation writes for a colour. "Keyword" writes a colour that has a CSS name by
// that name in lower case ("navy", the first of two names such as "aqua" and "cyan"), any
// other in hexadecimal.
std::string ColorInNotation(TColor color, TColorNotation notation);

// Applying the current colour to the edit bar's fields. Only a colour of the value is
// replaced, the one under the caret (see PlaceColor), so "1px solid red" keeps its width
// and style; a value without a colour is never replaced by one, unless the property field
// is still empty.
TPickedValue ApplyColor(TColor current, TColorNotation notation, std::string_view property, std::string_view value,
                        std::optional<std::size_t> caret = std::nullopt);

// Checking a node: the keywords the editor knows are written as shown (a CSS colour name in
// lower case) in place of the value's colour, or of a value of one component that holds
// none; every other colour becomes the current colour and is applied. current is updated.
TPickedValue PickColorNode(const TColorNodeData &node, TColor &current, TColorNotation notation,
                           std::string_view property, std::string_view value,
                           std::optional<std::size_t> caret = std::nullopt);

} // namespace vemora
