#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vemora {

// Splits a shorthand declaration ("margin", "font", "background", "border" and their
// kin) into its longhands, so that the reader can keep one item per longhand. It knows
// the CSS of its patterns only: whenever a value has no place in them, or splitting it
// would lose or alter a character, Arrange refuses and the declaration stays as written.
class TArrange
{
public:
    // Remembers the name and its group when the name is a shorthand.
    bool IsShorthand(std::string_view name);
    // True on success; Result() then holds the longhand pairs in their final order.
    bool Arrange(std::string_view value);
    const std::vector<std::pair<std::string, std::string>> &Result() const { return m_result; }

private:
    struct TValue
    {
        std::string Text;
        std::size_t Begin = 0; // where Text stands in the value
        std::size_t End = 0;
        bool Plain = true; // neither quoted nor a function
        bool CommaAfter = false;
        bool Used = false;
    };
    struct TEntry
    {
        std::string Name;
        std::string Value;
        int Count = 0;
        std::vector<std::size_t> Indexes; // of the values it holds, in order
    };
    enum class TPlacing { Placed, NotFound, Failed };

    bool Split(std::string_view text);
    bool ArrangeSides();
    bool ArrangeByPattern();
    bool SplitFontSize();
    TPlacing Place(std::size_t index, std::string_view key, bool firstPass);
    bool KnownWord(std::string_view key) const;
    bool GatherFontFamily(const std::vector<std::size_t> &leftovers);
    TEntry *FindEntry(std::string_view name);
    std::string LonghandName(std::string_view marker) const;

    int m_group = -1;
    std::string m_name;
    std::vector<TValue> m_values;
    std::vector<TEntry> m_entries;
    std::vector<std::pair<std::string, std::string>> m_result;
};

} // namespace vemora
