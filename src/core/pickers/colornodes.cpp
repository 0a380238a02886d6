/*
 * Builds the colour page's tree, sorts and marks its nodes, and turns a chosen colour into new
 * text for the edit bar. Building comes first: sorting relies on the build order, hue, saturation
 * and lightness stored in the colours at that point. A pick ends either in a CSS keyword or in the
 * current colour written in the chosen notation, and except for "inherit" both go through one
 * helper that decides whether the value may change. Marking runs the other way, from the value's
 * text back to the nodes.
 */
#include "core/pickers/colornodes.h"

#include "core/base/textutils.h"
#include "core/values/colorcomponents.h"
#include "core/values/hslcolors.h"

namespace vemora {

namespace {

TColorNode *AddGroup(TColorTree &tree, std::string name)
{
    TColorNodeData data;
    data.Kind = cnSpecial;
    data.Name = std::move(name);
    TColorNode *node = tree.AddChild(nullptr, std::move(data));
    // A group's Color stays 0, which is black. With a radio it would be checked by SyncColorMarks
    // whenever the value is black.
    node->SetCheckType(kNoCheck);
    return node;
}

TColorNode *AddColor(TColorTree &tree, TColorNode *parent, std::uint8_t kind, std::string name, TColor color)
{
    TColorNodeData data;
    data.Kind = kind;
    data.Name = std::move(name);
    data.Color = color;
    TColorNode *node = tree.AddChild(parent, std::move(data));
    node->SetCheckType(kRadioCheck);
    return node;
}

} // namespace

TColor GrayStep(int percent)
{
    // Percent has to stay within 0..100 for the result to fit the byte. 50 gives 127.5 and so 128,
    // 30 gives 76.5 and so 76, since a half goes to the even neighbour.
    const auto level = static_cast<std::uint8_t>(RoundHalfEven(percent * 255 / 100.0));
    return ColorFromRGB(level, level, level);
}

void BuildColorTree(TColorTree &tree, const TColorIcons *icons)
{
    tree.BeginUpdate();
    TColorNode *keywords = AddGroup(tree, "Keyword");
    for (const TColorName &entry : CSSKeywordColors)
        AddColor(tree, keywords, cnColor, std::string(entry.Name), entry.Color);
    // These two stand beside the groups, so the loop over the groups' children below passes them
    // by. Their icon is therefore set here, by name, and their Color is a marker value with no hue
    // or lightness to work out.
    for (const auto &[name, color] : {std::pair{"transparent", kTransparentColor}, std::pair{"inherit", kInheritColor}}) {
        TColorNode *node = AddColor(tree, nullptr, cnSpecial, name, color);
        if (icons)
            node->Data.ImageIndex = icons->Named(name);
    }
    TColorNode *system = AddGroup(tree, "System");
    // Resolved once, so that the nodes hold plain RGB to compare and split into channels. Nodes
    // already built do not follow a later change of the system colour source.
    for (const TColorName &entry : CSSSystemColors)
        AddColor(tree, system, cnSystem, std::string(entry.Name), ResolveSystemColor(entry.Color));
    TColorNode *verbal = AddGroup(tree, "Named colours");
    for (const TColorName &entry : NamedColors) {
        std::string name(entry.Name);
        if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
            name[0] = static_cast<char>(name[0] - 32);
        // This table keeps red in the high byte, TColor in the low one: 0xFF8000 becomes 0x0080FF.
        // Without the swap red and blue would trade places.
        AddColor(tree, verbal, cnColor, std::move(name), SwapRedBlue(entry.Color));
    }
    TColorNode *grays = AddGroup(tree, "Grayscale");
    for (int n = 100; n >= 0; --n)
        AddColor(tree, grays, cnGray, std::to_string(n) + "%", GrayStep(n));

    // One count runs through all four groups without restarting: the 17 keywords get 1 to 17 and
    // the system colours go on from 18.
    std::int32_t order = 0;
    for (TColorNode *group : {keywords, system, verbal, grays})
        for (TColorNode *node : group->Children()) {
            TColorNodeData &data = node->Data;
            const THSL240 hsl = RGBToHSL240(data.Color);
            data.Hue = hsl.H;
            data.Saturation = hsl.S;
            data.Lightness = hsl.L;
            data.Order = ++order;
            if (icons)
                data.ImageIndex = icons->Swatch(ColorToHex(data.Color));
        }
    tree.EndUpdate();
}

int ColorColumnValue(const TColorNodeData &data, TColorColumn column)
{
    switch (column) {
    case TColorColumn::ccRed:
        return RedOf(data.Color);
    case TColorColumn::ccGreen:
        return GreenOf(data.Color);
    case TColorColumn::ccBlue:
        return BlueOf(data.Color);
    // The channels are split from Color on the spot, while these three come from the fields
    // BuildColorTree filled in.
    case TColorColumn::ccHue:
        return data.Hue;
    case TColorColumn::ccLightness:
        return data.Lightness;
    case TColorColumn::ccSaturation:
        return data.Saturation;
    case TColorColumn::ccName:
    case TColorColumn::ccNone:
        break;
    }
    return 0;
}

void SortColorTree(TColorTree &tree, TColorColumn column, bool ascending)
{
    // Negative: a before b.
    const auto compare = [column](const TColorNodeData &a, const TColorNodeData &b) {
        if (column == TColorColumn::ccNone)
            return a.Order - b.Order;
        if (column == TColorColumn::ccName) {
            if (a.Kind == cnGray && b.Kind == cnGray)
                return a.Lightness - b.Lightness; // "9%" before "10%"
            return CompareTextSign(a.Name, b.Name);
        }
        // Both values are bytes widened to int, so the difference cannot overflow and its sign
        // gives the order: 10 against 200 is -190.
        return ColorColumnValue(a, column) - ColorColumnValue(b, column);
    };
    // Group by group, each announced on its own, so a view keeps what it has expanded.
    for (TColorNode *top : tree.Root()->Children())
        tree.SortChildren(top, [&](const TColorNode &a, const TColorNode &b) {
            const int order = compare(a.Data, b.Data);
            // Descending tests for a positive order instead of negating the ascending test, so
            // equal colours are never "before" each other, which a sort needs. Build order has one
            // direction only and ignores ascending.
            return ascending || column == TColorColumn::ccNone ? order < 0 : order > 0;
        });
}

TColor SyncColorMarks(TColorTree &tree, std::string_view value, std::optional<std::size_t> caret)
{
    // With a target only its own stretch of the value is read, so another colour in the same value
    // cannot be taken for it. Without one the whole value is read.
    const std::optional<TColorSpan> target = TargetColor(value, caret);
    const TCSSColorValue read
        = ReadCSSColor(target ? value.substr(target->Start, target->End - target->Start) : value, true);
    // A value without a colour reads as 0, the same number as black. Without this test every black
    // node would be checked for it.
    const bool isColor = read.Kind != TColorKind::ckNone;
    TColorTree::Walk(tree.Root(), [&](TColorNode *node) {
        if (node->CheckType() == kRadioCheck)
            node->SetCheckState(isColor && node->Data.Color == read.Color ? TCheckState::csChecked
                                                                          : TCheckState::csUnchecked);
        return true;
    });
    return read.Color;
}

std::string ColorInNotation(TColor color, TColorNotation notation)
{
    switch (notation) {
    case TColorNotation::cnHexadecimal:
        return ColorToHex(color);
    case TColorNotation::cnDecimal:
        return ColorToDecimalRGB(color);
    case TColorNotation::cnPercentage:
        return ColorToPercentRGB(color);
    case TColorNotation::cnKeyword:
        break;
    }
    // The two marker values are written before the table search and the hexadecimal fallback,
    // which are meant for real colours.
    if (color == kTransparentColor || color == kInheritColor)
        return ColorToCSS(color, TColorKind::ckHex);
    // The names are compared with plain RGB, so a system reference must first become its current
    // colour.
    color = ResolveSystemColor(color);
    // The table is in alphabetical order, so of two names the older one comes first.
    for (const TColorName &entry : CSSNamedColors)
        if (entry.Color == color)
            return std::string(entry.Name);
    return ColorToHex(color);
}

namespace {

// Puts a colour's text into the value: in place of the colour meant, or as the whole value
// when the property field is empty or, for a keyword, when the value is one component.
TPickedValue PutColorText(std::string text, std::string_view property, std::string_view value,
                          std::optional<std::size_t> caret, bool keyword)
{
    TPickedValue out;
    const bool noProperty = Trim(property).empty();
    // A colour already in the value is tried first, whatever the property, so the rest of the
    // value survives. Only when there is none to replace does the choice below decide about the
    // whole value.
    if (std::optional<TPlacedColor> placed = PlaceColor(value, caret, text)) {
        out.Value = std::move(placed->Value);
        out.Caret = placed->Caret;
    } else if (noProperty || (keyword && IsSingleComponent(value))) {
        // The length is taken before the text is moved out, and puts the caret behind the new
        // text.
        out.Caret = text.size();
        out.Value = std::move(text);
    } else {
        return out; // "width: 12px" keeps its length, "border: 1px solid" its parts
    }
    out.Write = true;
    if (noProperty)
        out.Property = "color";
    return out;
}

} // namespace

TPickedValue ApplyColor(TColor current, TColorNotation notation, std::string_view property, std::string_view value,
                        std::optional<std::size_t> caret)
{
    // The false means that even a colour written by its name is not treated as a picked keyword:
    // with the property "width" and the value "12px" nothing is written.
    return PutColorText(ColorInNotation(current, notation), property, value, caret, false);
}

TPickedValue PickColorNode(const TColorNodeData &node, TColor &current, TColorNotation notation,
                           std::string_view property, std::string_view value, std::optional<std::size_t> caret)
{
    TColor keyword = 0;
    // The value is replaced without looking for a colour in it, and current keeps its old colour.
    if (EqualsNoCase(node.Name, "inherit")) {
        // A keyword of every property: it stands alone or the browser drops the value.
        TPickedValue out;
        out.Write = true;
        out.Value = "inherit";
        out.Caret = out.Value.size();
        if (Trim(property).empty())
            out.Property = "color";
        return out;
    }
    // The node's name decides here, not its Kind, so a named colour that is also a keyword takes
    // this path too. The notation has no effect on it and current stays as it was.
    if (FindColorKeyword(node.Name, true, keyword)) {
        // CSS authors write the colour names in lower case; system colours keep their
        // capitals ("ButtonFace").
        TColor named = 0;
        const std::string text = FindNamedColor(node.Name, named) ? ToLowerAscii(node.Name) : node.Name;
        return PutColorText(text, property, value, caret, true);
    }
    // Names that are no keyword end here, such as the grey "50%". The colour is stored in current
    // first, then written in the notation.
    current = node.Color;
    return ApplyColor(current, notation, property, value, caret);
}

} // namespace vemora
