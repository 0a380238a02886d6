#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vemora {

// What a picker hands to the edit bar: the new text of the value field, and the property
// name to put into the property field when that field is empty (empty: leave it). The
// pickers never touch the project tree; the edit bar stores what it is given.
struct TPickedValue
{
    bool Write = false; // false: the fields stay as they are
    std::string Value;
    std::string Property;
    // Where the caret goes in the new value (bytes); none: where the field puts it.
    std::optional<std::size_t> Caret;
};

} // namespace vemora
