#include "core/values/arrange.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "core/base/textutils.h"
#include "core/values/valuekinds.h"

namespace vemora {

namespace {

// Words between bars, then the longhand they belong to ("[]" is the shorthand's own
// name) and how many values that longhand takes.
struct TLonghandWords
{
    std::string_view Words;
    std::string_view Marker;
    int Count;
};

struct TShorthandGroup
{
    std::string_view Names;
    std::span<const TLonghandWords> Pattern; // empty for the four-sides group
};

constexpr TLonghandWords kFontPattern[] = {
    {"|normal|italic|oblique|inherit|", "[]-style", 1},
    {"|normal|small-caps|inherit|", "[]-variant", 1},
    {"|normal|bold|bolder|lighter|100|200|300|400|500|600|700|800|900|inherit|", "[]-weight", 1},
    {"|xx-small|x-small|small|medium|large|x-large|xx-large|larger|smaller|inherit|0px|0%|0|",
        "[]-size", 1},
    {"|normal|inherit|0px|0%|0|", "line-height", 1},
    {"|serif|sans-serif|cursive|fantasy|monospace|", "[]-family", 1},
    {"|caption|icon|menu|message-box|small-caption|status-bar|inherit|", "[]", 1},
};

constexpr TLonghandWords kBackgroundPattern[] = {
    {"|black|", "[]-color", 1},
    {"|none|inherit|url(\"\")|", "[]-image", 1},
    {"|repeat|repeat-x|repeat-y|no-repeat|inherit|", "[]-repeat", 1},
    {"|scroll|fixed|", "[]-attachment", 1},
    {"|top|center|bottom|left|center|right|inherit|0px|0%|0|", "[]-position", 2},
};

constexpr TLonghandWords kBorderPattern[] = {
    {"|thin|medium|thick|inherit|0px|0|", "[]-width", 1},
    {"|none|hidden|dotted|dashed|solid|double|groove|ridge|inset|outset|", "[]-style", 1},
    {"|black|inherit|", "[]-color", 1},
    {"|*|", "[]", 100},
};

constexpr int kSidesGroup = 0;
constexpr int kFontGroup = 1;
constexpr int kBorderGroup = 3;

constexpr std::array<TShorthandGroup, 4> kGroups = {{
    {"[margin][padding][border-width][border-color][border-style]", {}},
    {"[font]", kFontPattern},
    {"[background]", kBackgroundPattern},
    {"[outline][border][border-top][border-bottom][border-left][border-right]", kBorderPattern},
}};

constexpr std::string_view kCatchAll = "*";

bool IsQuote(char c) { return c == '"' || c == '\''; }

// The quote that closes the one at open, stepping over backslash escapes.
std::size_t ClosingQuote(std::string_view text, std::size_t open)
{
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == text[open])
            return i;
    }
    return std::string_view::npos;
}

// The ")" that closes the "(" at open. Nested parentheses are refused: the longhands
// would have to understand what they compute.
std::size_t ClosingParenthesis(std::string_view text, std::size_t open)
{
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            ++i;
        } else if (IsQuote(c)) {
            i = ClosingQuote(text, i);
            if (i == std::string_view::npos)
                return i;
        } else if (c == '(') {
            return std::string_view::npos;
        } else if (c == ')') {
            return i;
        }
    }
    return std::string_view::npos;
}

// Values whose meaning depends on something outside the declaration; splitting them
// into longhands could change what they mean.
bool HasComputedValue(std::string_view text)
{
    const std::string lower = ToLowerAscii(text);
    for (std::string_view function : {"var(", "env(", "attr(", "calc("})
        if (lower.find(function) != std::string::npos)
            return true;
    return false;
}

bool IsCSSWideKeyword(std::string_view text)
{
    for (std::string_view keyword : {"inherit", "initial", "unset", "revert", "revert-layer"})
        if (EqualsNoCase(text, keyword))
            return true;
    return false;
}

} // namespace

bool TArrange::IsShorthand(std::string_view name)
{
    m_group = -1;
    m_name = ToLowerAscii(Trim(name));
    if (m_name.empty() || m_name.find_first_of("[]") != std::string::npos)
        return false;
    // Every declaration read asks: the names of the groups ("[a][b]") are listed once.
    static const std::vector<std::pair<std::string_view, int>> kNames = [] {
        std::vector<std::pair<std::string_view, int>> names;
        for (std::size_t group = 0; group < kGroups.size(); ++group) {
            const std::string_view list = kGroups[group].Names;
            for (std::size_t open = 0; open < list.size();) {
                const std::size_t close = list.find(']', open);
                names.emplace_back(list.substr(open + 1, close - open - 1), static_cast<int>(group));
                open = close + 1;
            }
        }
        return names;
    }();
    for (const auto &[known, group] : kNames) {
        if (known == m_name) {
            m_group = group;
            return true;
        }
    }
    return false;
}

bool TArrange::Arrange(std::string_view value)
{
    m_result.clear();
    m_values.clear();
    m_entries.clear();
    if (m_group < 0)
        return false;
    const bool ok = Split(Trim(value))
        && (m_group == kSidesGroup ? ArrangeSides() : ArrangeByPattern());
    if (!ok) {
        m_result.clear();
        return false;
    }
    if (m_group != kSidesGroup)
        for (TEntry &entry : m_entries)
            m_result.emplace_back(std::move(entry.Name), std::move(entry.Value));
    return true;
}

// Cuts the value at blanks and commas; a quoted text and a function call are one value
// each. Refuses whatever the longhands could not give back as written: an "!", a
// computed value, an unbalanced quote or parenthesis, a word glued to a quote or to a
// closing parenthesis, blanks trimmed inside quotes or parentheses, or a stray comma.
bool TArrange::Split(std::string_view text)
{
    if (text.find('!') != std::string_view::npos || HasComputedValue(text))
        return false;
    std::size_t plainBegin = std::string_view::npos;
    const auto addValue = [&](std::string valueText, std::size_t begin, std::size_t end,
                                  bool plain) {
        TValue value;
        value.Text = std::move(valueText);
        value.Begin = begin;
        value.End = end;
        value.Plain = plain;
        m_values.push_back(std::move(value));
    };
    const auto endPlain = [&](std::size_t end) {
        if (plainBegin != std::string_view::npos)
            addValue(std::string(text.substr(plainBegin, end - plainBegin)), plainBegin, end, true);
        plainBegin = std::string_view::npos;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (IsBlank(c) || c == ',') {
            endPlain(i);
            ++i;
        } else if (IsQuote(c)) {
            if (plainBegin != std::string_view::npos)
                return false; // a word glued to a following quote has no place
            const std::size_t close = ClosingQuote(text, i);
            if (close == std::string_view::npos)
                return false;
            const std::string_view inner = Trim(text.substr(i + 1, close - i - 1));
            addValue(c + std::string(inner) + c, i, close + 1, false);
            i = close + 1;
        } else if (c == '(') {
            const std::size_t begin = plainBegin == std::string_view::npos ? i : plainBegin;
            plainBegin = std::string_view::npos;
            const std::size_t close = ClosingParenthesis(text, i);
            if (close == std::string_view::npos)
                return false;
            addValue(std::string(text.substr(begin, i - begin)) + "("
                    + std::string(Trim(text.substr(i + 1, close - i - 1))) + ")",
                begin, close + 1, false);
            i = close + 1;
        } else if (c == ')' || c == '\\') {
            return false; // a stray parenthesis, or an escape the cutting above ignores
        } else {
            if (plainBegin == std::string_view::npos)
                plainBegin = i;
            ++i;
        }
    }
    endPlain(text.size());

    std::size_t previousEnd = 0;
    for (std::size_t index = 0; index <= m_values.size(); ++index) {
        const std::size_t begin = index < m_values.size() ? m_values[index].Begin : text.size();
        const std::string_view gap = text.substr(previousEnd, begin - previousEnd);
        const auto commas = std::count(gap.begin(), gap.end(), ',');
        const bool between = index > 0 && index < m_values.size();
        if (commas > 1 || (commas == 1 && !between) || (between && gap.empty()))
            return false;
        if (index > 0)
            m_values[index - 1].CommaAfter = commas == 1;
        if (index < m_values.size()) {
            const TValue &value = m_values[index];
            if (value.Text != text.substr(value.Begin, value.End - value.Begin))
                return false;
            previousEnd = value.End;
        }
    }
    return true;
}

bool TArrange::ArrangeSides()
{
    const std::size_t count = m_values.size();
    // A fifth value has no side; commas and slashes belong to no box shorthand.
    if (count > 4)
        return false;
    for (const TValue &value : m_values)
        if (value.CommaAfter || (value.Plain && value.Text.find('/') != std::string::npos))
            return false;
    if (count <= 1) {
        m_result.emplace_back(m_name, count == 0 ? std::string() : m_values[0].Text);
        return true;
    }
    static constexpr std::size_t kTake[5][4] = {{}, {}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
    static constexpr std::string_view kSides[4] = {"-top", "-right", "-bottom", "-left"};
    const std::size_t dash = m_name.find('-');
    for (std::size_t side = 0; side < 4; ++side) {
        std::string name = m_name;
        name.insert(dash == std::string::npos ? name.size() : dash, kSides[side]);
        m_result.emplace_back(std::move(name), m_values[kTake[count][side]].Text);
    }
    return true;
}

bool TArrange::ArrangeByPattern()
{
    // An empty value would leave no item at all; a CSS-wide keyword alone sets every
    // longhand, not just the one its word happens to be listed under.
    if (m_values.empty() || (m_values.size() == 1 && IsCSSWideKeyword(m_values[0].Text)))
        return false;
    if (m_group == kFontGroup) {
        if (!SplitFontSize())
            return false;
    }
    for (const TValue &value : m_values)
        if (!value.Used && value.Plain && value.Text.find('/') != std::string::npos)
            return false; // "center/cover" and the like: no pattern knows the slash
    for (const bool firstPass : {true, false}) {
        if (!firstPass)
            for (const TValue &value : m_values)
                if (!value.Used && KnownWord(ToLowerAscii(value.Text)))
                    return false; // a second "solid": its slot was taken, it has no other
        for (std::size_t index = 0; index < m_values.size(); ++index) {
            if (m_values[index].Used)
                continue;
            const std::string key = firstPass
                ? ToLowerAscii(m_values[index].Text)
                : std::string(ValueKindPlaceholder(ValueKind(m_values[index].Text)));
            TPlacing placing = Place(index, key, firstPass);
            if (placing == TPlacing::NotFound && !firstPass && m_group == kBorderGroup) {
                // Only a word the pattern does not know goes to the shorthand itself; a
                // second width or style would be split again when the text is read back.
                if (KnownWord(key))
                    return false;
                placing = Place(index, kCatchAll, firstPass);
            }
            if (placing == TPlacing::Failed)
                return false;
            m_values[index].Used = placing == TPlacing::Placed;
        }
    }
    std::vector<std::size_t> leftovers;
    for (std::size_t index = 0; index < m_values.size(); ++index)
        if (!m_values[index].Used)
            leftovers.push_back(index);
    if (m_group == kFontGroup) {
        if (!GatherFontFamily(leftovers))
            return false;
    } else {
        // Background has no catch-all, and commas there start another layer.
        if (!leftovers.empty())
            return false;
        for (const TValue &value : m_values)
            if (value.CommaAfter)
                return false;
    }
    // An item of the shorthand itself resets every longhand above it: "outline: 1px auto
    // red" must not become outline-color, then "outline: auto", then outline-width.
    for (std::size_t k = 1; k < m_entries.size(); ++k)
        if (m_entries[k].Name == m_name)
            return false;
    return true;
}

// "12px/30px" gives the size and the line height. Only a plain word with one slash
// between two non-empty halves is split; any other first slash is refused.
bool TArrange::SplitFontSize()
{
    for (std::size_t index = 0; index < m_values.size(); ++index) {
        TValue &value = m_values[index];
        const std::size_t slash = value.Text.find('/');
        if (slash == std::string::npos)
            continue;
        if (!value.Plain || slash == 0 || slash + 1 == value.Text.size()
            || value.Text.find('/', slash + 1) != std::string::npos)
            return false;
        m_entries.push_back({"font-size", value.Text.substr(0, slash), 1, {index}});
        m_entries.push_back({"line-height", value.Text.substr(slash + 1), 1, {index}});
        value.Used = true;
        return true;
    }
    return true;
}

bool TArrange::KnownWord(std::string_view key) const
{
    const std::string barred = "|" + std::string(key) + "|";
    for (const TLonghandWords &longhand : kGroups[static_cast<std::size_t>(m_group)].Pattern)
        if (longhand.Marker != "[]" && longhand.Words.find(barred) != std::string_view::npos)
            return true;
    return false;
}

TArrange::TPlacing TArrange::Place(std::size_t index, std::string_view key, bool firstPass)
{
    if (key.find('|') != std::string_view::npos)
        return TPlacing::NotFound; // it would match across the bars of two words
    const std::string barred = "|" + std::string(key) + "|";
    for (const TLonghandWords &longhand : kGroups[static_cast<std::size_t>(m_group)].Pattern) {
        if (longhand.Words.find(barred) == std::string_view::npos)
            continue;
        const std::string name = LonghandName(longhand.Marker);
        const std::string &text = m_values[index].Text;
        TEntry *entry = FindEntry(name);
        if (!entry) {
            TEntry added{name, text, 1, {index}};
            // The second pass puts what it recognises only by kind before the rest.
            if (firstPass)
                m_entries.push_back(std::move(added));
            else
                m_entries.insert(m_entries.begin(), std::move(added));
            return TPlacing::Placed;
        }
        if (entry->Count >= longhand.Count)
            continue; // full: the same word may stand further on
        // "10px top" would become "top 10px", which means something else.
        if (index < entry->Indexes.back())
            return TPlacing::Failed;
        entry->Value += ' ';
        entry->Value += text;
        ++entry->Count;
        entry->Indexes.push_back(index);
        return TPlacing::Placed;
    }
    return TPlacing::NotFound;
}

// Unrecognised words are family names, put before a generic family found in the list.
// The family list must then read exactly as written: consecutive values, separated by
// commas and by nothing else, in their order, and no comma anywhere outside it. So
// "Times New Roman" unquoted, or "serif, Arial", keep the declaration whole.
bool TArrange::GatherFontFamily(const std::vector<std::size_t> &leftovers)
{
    TEntry *family = FindEntry("font-family");
    std::vector<std::size_t> order = leftovers;
    if (family)
        order.insert(order.end(), family->Indexes.begin(), family->Indexes.end());
    for (std::size_t k = 1; k < order.size(); ++k)
        if (order[k] != order[k - 1] + 1)
            return false;
    for (std::size_t index = 0; index + 1 < m_values.size(); ++index) {
        const bool inFamily = !order.empty() && index >= order.front() && index < order.back();
        if (m_values[index].CommaAfter != inFamily)
            return false;
    }
    std::string names;
    for (std::size_t index : leftovers)
        names = JoinNonEmpty(names, m_values[index].Text, ", ");
    if (family)
        family->Value = JoinNonEmpty(names, family->Value, ", ");
    else if (!names.empty())
        m_entries.push_back({"font-family", names, static_cast<int>(leftovers.size()), leftovers});
    return true;
}

TArrange::TEntry *TArrange::FindEntry(std::string_view name)
{
    for (TEntry &entry : m_entries)
        if (entry.Name == name)
            return &entry;
    return nullptr;
}

std::string TArrange::LonghandName(std::string_view marker) const
{
    std::string name(marker);
    const std::size_t at = name.find("[]");
    if (at != std::string::npos)
        name.replace(at, 2, m_name);
    return name;
}

} // namespace vemora
