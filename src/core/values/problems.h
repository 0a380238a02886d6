#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/cssdata.h"

namespace vemora {

// How much a problem matters: an error is something a browser drops, a warning something
// it reads but probably not as meant, an info a known hack kept on purpose.
enum class TSeverity : std::uint8_t { svInfo = 0, svWarning = 1, svError = 2 };

std::string_view SeverityText(TSeverity severity); // "info", "warning", "error"

// One thing a browser would reject or read otherwise than written. Begin and End are byte
// offsets into the text of the file the item was read from (the whole document for a style
// element); an item made by a command has an empty range at 0.
struct TProblem
{
    const TCSSNode* Item = nullptr;
    std::uint32_t Begin = 0;
    std::uint32_t End = 0;
    TSeverity Severity = TSeverity::svError;
    std::string Rule;    // "unknown-property", "invalid-value", ...
    std::string Message; // says what was expected
};

// Per-rule choices the user made: a rule turned off, or given another severity.
struct TProblemRuleSetting
{
    std::string Rule;
    bool Enabled = true;
    TSeverity Severity = TSeverity::svError;
};

using TProblemSettings = std::vector<TProblemRuleSetting>;

} // namespace vemora
