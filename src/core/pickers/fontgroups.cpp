/*
 * Sorts font faces into a tree under the five CSS generic families and converts between
 * font-family text and lists of names. BuildFontTree derives a pitch-and-family byte for a face,
 * picks its group from that, sorts by name and nests related faces one level deep. FilterFontTree
 * hides faces by exchanging records between nodes that stay in place, so it undoes earlier
 * exchanges first. A record picked in the tree becomes a list entry through FontEntryOfNode, and
 * WriteFontList puts it into CSS form.
 */
#include "core/pickers/fontgroups.h"

#include <algorithm>

#include "core/base/textutils.h"
#include "core/text/cssstrings.h"

namespace vemora {

// Code doubles as the bit number in TCharsets. CharsetsOfFace skips entries whose probe is 0, so
// there "Symbol" comes from the symbol flag and "Mac" is not set.
const std::array<TCharsetIdName, 19> CharsetIdNames = {{
    {0, "ANSI", U'\u00E9'},
    {1, "Western", U'\u00FF'},
    {2, "Symbol", 0},
    {77, "Mac", 0},
    {128, "Japanese", U'\u3042'},
    {129, "Korean Hangeul", U'\uAC00'},
    {130, "Korean Johab", U'\uAC01'},
    {134, "Chinese Simplified", U'\u8FD9'},
    {136, "Chinese Big5", U'\u9019'},
    {161, "Greek", U'\u03B1'},
    {162, "Turkish", U'\u011F'},
    {163, "Vietnamese", U'\u1EA1'},
    {177, "Hebrew", U'\u05D0'},
    {178, "Arabic", U'\u0627'},
    {186, "Baltic", U'\u0173'},
    {204, "Cyrillic", U'\u0436'},
    {222, "Thai", U'\u0E01'},
    {238, "Central European", U'\u0151'},
    {255, "OEM/DOS", U'\u2500'},
}};

// The positions matter: GenericGroupOf returns them as plain numbers, and kFantasy and kMonospace
// repeat two of them, so a new order has to be carried over there.
const std::array<std::string_view, 5> GenericFamilies = {"serif", "sans-serif", "cursive", "fantasy", "monospace"};

namespace {

constexpr int kFantasy = 3;
constexpr int kMonospace = 4;

bool IsSeparator(char c)
{
    return c == ' ' || c == '!' || c == '#' || c == '(' || c == '-' || (c >= '0' && c <= '9') || c == '@'
        || c == '_' || c == '~';
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Record, check state and visible mark change places while both nodes keep their parent and
// children; a mark left behind would tick or hide the wrong face.
void ExchangeNodes(TFontNode *a, TFontNode *b)
{
    std::swap(a->Data, b->Data);
    const TCheckState check = a->CheckState();
    a->SetCheckState(b->CheckState());
    b->SetCheckState(check);
    const bool visible = a->Visible();
    a->SetMark(nmVisible, b->Visible());
    b->SetMark(nmVisible, visible);
}

// Generic headings pass. The default test can only reject, so a default face still needs its type
// switched on; device and other types have no switch and pass.
bool Passes(const TFontData &data, const TFontFilter &filter)
{
    if (data.Kind != fkFont)
        return true;
    if (filter.DefaultOnly && !IsDefaultFont(data.Name)
        && std::none_of(filter.DefaultNames.begin(), filter.DefaultNames.end(),
                        [&](const std::string &name) { return EqualsNoCase(name, data.Name); }))
        return false;
    switch (data.FontType) {
    case ftRaster:
        return filter.Raster;
    case ftVector:
        return filter.Vector;
    case ftTrueType:
        return filter.TrueType;
    case ftOpenType:
        return filter.OpenType;
    default:
        return true;
    }
}

// Puts the alphabetical head back at the top of every nested group before a new filter,
// so what one filter handed over never outlives it.
void RestoreHeads(TFontTree &tree)
{
    TFontTree::Walk(tree.Root(), [](TFontNode *node) {
        if (node->Data.Kind != fkFont || node->ChildCount() == 0)
            return true;
        // Groups are one level deep, so these are all the members. BuildFontTree sorted by the
        // same comparison before nesting, so the smallest name is the original head.
        std::vector<TFontNode *> members{node};
        for (TFontNode *child : node->Children())
            members.push_back(child);
        struct TSlot
        {
            TFontData Data;
            TCheckState Check;
        };
        std::vector<TSlot> slots;
        for (TFontNode *member : members)
            slots.push_back({member->Data, member->CheckState()});
        std::stable_sort(slots.begin(), slots.end(),
                         [](const TSlot &a, const TSlot &b) { return CompareStrSign(a.Data.Name, b.Data.Name) < 0; });
        for (std::size_t i = 0; i < members.size(); ++i) {
            members[i]->Data = std::move(slots[i].Data);
            members[i]->SetCheckState(slots[i].Check);
        }
        return false;
    });
}

// Children come first, because a hidden head looks for a child already known to be visible. With
// "Arial" hidden and "Arial Black" below it shown, the head node ends up holding "Arial Black",
// visible, and the child node "Arial", hidden.
void FilterNode(TFontNode *node, const TFontFilter &filter)
{
    for (TFontNode *child : node->Children())
        FilterNode(child, filter);
    if (node->IsRoot())
        return;
    node->SetMark(nmVisible, Passes(node->Data, filter));
    TFontNode *parent = node->Parent();
    if (node->Visible() && parent->Data.Kind == fkFont && CompareStrSign(parent->Data.Name, node->Data.Name) > 0) {
        ExchangeNodes(node, parent);
        node->SetMark(nmVisible, Passes(node->Data, filter));
    } else if (!node->Visible()) {
        for (TFontNode *child : node->Children())
            if (child->Visible()) {
                ExchangeNodes(node, child);
                break;
            }
    }
}

bool IsNameStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; }

bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-'; }

// One CSS identifier: "Arial", "-apple-system"; not "8bit", "--x" is fine, "-1" is not.
bool IsIdentifier(std::string_view word)
{
    if (word.empty())
        return false;
    std::size_t at = 0;
    if (word[0] == '-') {
        if (word.size() == 1)
            return false;
        at = 1;
        // The loop below would let a digit pass after the dash, so "-1" has to be turned down
        // here.
        if (word[1] != '-' && !IsNameStart(static_cast<unsigned char>(word[1])))
            return false;
    } else if (!IsNameStart(static_cast<unsigned char>(word[0]))) {
        return false;
    }
    for (; at < word.size(); ++at)
        if (!IsNameChar(static_cast<unsigned char>(word[at])))
            return false;
    return true;
}

bool IsKeywordName(std::string_view name)
{
    for (std::string_view generic : GenericFamilies)
        if (EqualsNoCase(name, generic))
            return true;
    for (std::string_view keyword : {"inherit", "initial", "unset", "revert", "revert-layer", "default", "system-ui",
                                     "ui-serif", "ui-sans-serif", "ui-monospace", "ui-rounded", "emoji", "math",
                                     "fangsong"})
        if (EqualsNoCase(name, keyword))
            return true;
    return false;
}

} // namespace

std::string_view CharsetName(int code)
{
    for (const TCharsetIdName &entry : CharsetIdNames)
        if (entry.Code == code)
            return entry.Name;
    return {};
}

TCharsets CharsetsOfFace(const std::function<bool(char32_t)> &hasCharacter, bool symbol)
{
    TCharsets sets;
    for (const TCharsetIdName &entry : CharsetIdNames)
        if (entry.Probe != 0 && hasCharacter(entry.Probe))
            sets.set(entry.Code);
    if (symbol)
        sets.set(2);
    return sets;
}

// The order of substitutes decides, and the search ends at the first generic name even if that is
// the fallback: "serif", "monospace" with the fallback "serif" gives none, not fcModern.
std::optional<TFamilyClass> ConfiguredFamilyClass(const std::vector<std::string> &substitutes,
                                                  std::string_view fallback)
{
    const std::pair<std::string_view, TFamilyClass> generics[] = {{"serif", fcRoman},
                                                                  {"sans-serif", fcSwiss},
                                                                  {"monospace", fcModern},
                                                                  {"cursive", fcScript},
                                                                  {"fantasy", fcDecorative}};
    for (const std::string &name : substitutes)
        for (const auto &[generic, familyClass] : generics)
            if (EqualsNoCase(name, generic)) {
                if (EqualsNoCase(name, fallback))
                    return std::nullopt;
                return familyClass;
            }
    return std::nullopt;
}

// Three sources are asked in turn, and the first to give a class ends the search. A family class
// without a case, such as 0, falls through to PANOSE, which may be null, and an unlisted PANOSE
// style falls through to the name.
TFamilyClass ClassifyFamily(std::string_view name, int os2FamilyClass, const std::uint8_t *panose)
{
    switch (os2FamilyClass) {
    case 1: case 2: case 3: case 4: case 5: case 7:
        return fcRoman;
    case 8:
        return fcSwiss;
    case 9: case 12:
        return fcDecorative;
    case 10:
        return fcScript;
    default:
        break;
    }
    if (panose) {
        switch (panose[0]) {
        case 2: // Latin text
            // Tested before the serif style, since a monospaced face has one too: a record
            // starting 2, 11 with 9 in panose[3] is fcModern, not fcSwiss.
            if (panose[3] == 9)
                return fcModern; // monospaced
            if (panose[1] >= 11 && panose[1] <= 15)
                return fcSwiss; // the sans serif styles
            if (panose[1] >= 2 && panose[1] <= 10)
                return fcRoman;
            break;
        case 3:
            return fcScript;
        case 4: case 5:
            return fcDecorative;
        default:
            break;
        }
    }
    const std::string lower = ToLowerAscii(name);
    // The order of the word tests settles names that hold several: "DejaVu Sans Mono" is fcModern
    // through "mono", and "MS Sans Serif" is fcSwiss because "sans" is tried before "serif".
    for (std::string_view word : {"mono", "code", "courier", "console", "terminal", "fixed"})
        if (Contains(lower, word))
            return fcModern;
    if (Contains(lower, "sans"))
        return fcSwiss;
    if (Contains(lower, "serif"))
        return fcRoman;
    for (std::string_view word : {"script", "hand", "brush", "comic", "chancery"})
        if (Contains(lower, word))
            return fcScript;
    return fcDontCare;
}

// Variable pitch with fcSwiss gives 2 | 2 << 4 = 0x22; fixed pitch with fcModern gives 1 | 3 << 4
// = 0x31.
std::uint8_t PitchAndFamilyOf(bool fixedPitch, TFamilyClass family)
{
    return static_cast<std::uint8_t>((fixedPitch ? 1 : 2) | family << 4);
}

// Single bits are tested, not the whole class, so the order counts: a variable-pitch fcModern face
// is 0x32, has both 0x20 and 0x10 set, and goes to "sans-serif" because 0x20 is tried first.
// fcDontCare leaves 0x02 and ends in "fantasy".
int GenericGroupOf(bool symbol, std::uint8_t pitchAndFamily)
{
    if (symbol)
        return kFantasy;
    if (!(pitchAndFamily & 2))
        return kMonospace;
    if (pitchAndFamily & 0x20)
        return 1;
    if (pitchAndFamily & 0x10)
        return 0;
    if (pitchAndFamily & 0x40)
        return 2;
    return kFantasy;
}

// Walks next up to its first separator after the first character, or to where name runs out.
// "DejaVu Sans" and "DejaVu Sans Mono" share only "DejaVu", found at k = 6. An earlier difference,
// in case too, gives none, and so does a next that ends before either point.
std::optional<std::string> SharedPart(std::string_view name, std::string_view next)
{
    for (std::size_t k = 0; k < next.size(); ++k) {
        if (k >= 1 && IsSeparator(next[k]))
            return std::string(next.substr(0, k));
        if (k == name.size())
            return std::string(name);
        if (name[k] != next[k])
            return std::nullopt;
    }
    return std::nullopt;
}

void BuildFontTree(TFontTree &tree, const std::vector<TFontFace> &faces)
{
    tree.BeginUpdate();
    TFontNode *groups[5];
    for (std::size_t i = 0; i < GenericFamilies.size(); ++i) {
        TFontData data;
        data.Kind = fkGeneric;
        data.Name = std::string(GenericFamilies[i]);
        groups[i] = tree.AddChild(nullptr, std::move(data));
        groups[i]->SetCheckType(1);
    }
    TFontNode *previous = nullptr;
    for (const TFontFace &face : faces) {
        if (face.Name.empty())
            continue;
        // Only the face added last is compared, so faces of one name are merged when they stand
        // next to each other in the input. The first settles pitch, type and group; later ones add
        // only their character sets.
        if (previous && EqualsNoCase(previous->Data.Name, face.Name)) {
            previous->Data.Charsets |= face.Charsets;
            continue;
        }
        TFontData data;
        data.Kind = fkFont;
        data.Name = face.Name;
        data.Charsets = face.Charsets;
        if (face.Symbol)
            data.Charsets.set(2);
        data.PitchAndFamily = PitchAndFamilyOf(face.FixedPitch, face.Family);
        data.FontType = face.Type;
        const int group = GenericGroupOf(face.Symbol, data.PitchAndFamily);
        previous = tree.AddChild(groups[group], std::move(data));
        previous->SetCheckType(1);
    }
    for (TFontNode *group : groups) {
        tree.SortChildren(group, [](const TFontNode &a, const TFontNode &b) {
            return CompareStrSign(a.Data.Name, b.Data.Name) < 0;
        });
        // Sorting has put related names side by side, so a look at the next row is enough. Moved
        // rows leave the group, so ChildCount shrinks on the way and a nested face does not become
        // a head.
        for (std::uint32_t row = 0; row < group->ChildCount(); ++row) {
            TFontNode *head = group->Child(row);
            TFontNode *next = group->Child(row + 1);
            if (!next)
                break;
            const std::optional<std::string> shared = SharedPart(head->Data.Name, next->Data.Name);
            if (!shared)
                continue;
            // Each move brings the next sibling to row + 1, so the index stays the same. "Arial",
            // "Arial Black", "Arial Narrow", "Calibri" become "Arial" with two children, still
            // sorted, and "Calibri".
            while ((next = group->Child(row + 1)) && next->Data.Name.starts_with(*shared))
                tree.Move(next, head, head->ChildCount());
        }
    }
    tree.EndUpdate();
}

// The bars make it a whole-name match: "Arial" is looked up as "|arial|" and found, "Arial Black"
// is not. New entries must be in lower case.
bool IsDefaultFont(std::string_view name)
{
    constexpr std::string_view kDefaults = "|arial|courier|courier new|lucida console|modern|ms sans serif|ms serif|"
                                           "comic sans ms|roman|script|small|symbol|system|terminal|times new roman|"
                                           "webdings|wingdings|";
    return !name.empty() && Contains(kDefaults, "|" + ToLowerAscii(name) + "|");
}

void FilterFontTree(TFontTree &tree, const TFontFilter &filter)
{
    // Records and marks change in place; the nodes stay, so a view keeps its expansion.
    RestoreHeads(tree);
    FilterNode(tree.Root(), filter);
}

// One pass, with start at the beginning of the current part and quote holding the open quote
// character, or 0 outside strings. The step at i == value.size() closes the last part as a comma
// would. After a quote that is not closed, commas no longer split.
std::vector<TFontListEntry> ParseFontList(std::string_view value)
{
    std::vector<TFontListEntry> list;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i <= value.size(); ++i) {
        if (i < value.size()) {
            const char c = value[i];
            // An escaped character is skipped inside and outside strings, so an escaped comma does
            // not split and an escaped quote does not end a string.
            if (c == '\\') {
                ++i;
                continue;
            }
            if (quote) {
                if (c == quote)
                    quote = 0;
                continue;
            }
            if (c == '"' || c == '\'') {
                quote = c;
                continue;
            }
            if (c != ',')
                continue;
        }
        const std::string_view part = Trim(value.substr(start, std::min(i, value.size()) - start));
        start = i + 1;
        if (part.empty())
            continue;
        TFontListEntry entry;
        if (part.size() >= 2 && (part.front() == '"' || part.front() == '\'') && part.back() == part.front()) {
            entry.Name = UnescapeCSS(part.substr(1, part.size() - 2));
            entry.Quoted = true;
        } else {
            // Unquoted words name the family joined by single blanks.
            entry.Name = CollapseBlanks(part);
        }
        // A pair of quotes with nothing between them passes the test for empty parts above and is
        // dropped here.
        if (!entry.Name.empty())
            list.push_back(std::move(entry));
    }
    return list;
}

// The unquoted entries Arial, Times New Roman and serif give: Arial, "Times New Roman", serif. An
// entry marked Quoted keeps its quotes even as a plain word, since "serif" in quotes names a face
// and bare serif the generic family.
std::string WriteFontList(const std::vector<TFontListEntry> &list)
{
    std::string out;
    for (const TFontListEntry &entry : list) {
        if (!out.empty())
            out += ", ";
        bool plain = !entry.Quoted && entry.Name.find(' ') == std::string::npos;
        plain = plain && IsIdentifier(entry.Name);
        if (plain) {
            out += entry.Name;
            continue;
        }
        out += QuoteCSS(entry.Name);
    }
    return out;
}

TFontListEntry FontEntryOfNode(const TFontData &data)
{
    TFontListEntry entry;
    entry.Name = data.Name;
    if (entry.Name.size() >= 2 && (entry.Name.front() == '"' || entry.Name.front() == '\'')
        && entry.Name.back() == entry.Name.front())
        entry.Name = entry.Name.substr(1, entry.Name.size() - 2);
    // Only faces get the mark, as a generic heading must be written bare to keep its meaning.
    // Names with blanks need none, because WriteFontList quotes them anyway.
    entry.Quoted = data.Kind == fkFont && IsKeywordName(entry.Name);
    return entry;
}

} // namespace vemora
