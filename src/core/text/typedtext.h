#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemora {

// Text a user types for one part of a declaration or rule: the edit bar's fields and the
// command line's "set". Such a text goes into the sheet as it is, so a ";", "{" or "}"
// outside strings and brackets, a closing bracket that closes nothing, or a string, comment
// or bracket that never closes would end its declaration or rule early, or take in what the
// sheet has after it. Those texts are refused with a message saying why; nothing here
// changes a text.

enum class TTypedPart : unsigned char { tpSelector, tpProperty, tpValue };

// Why text cannot stand as that part; empty when it can. property names the declaration a
// value is for: the value of a custom property ("--x") may hold a "{...}" block.
std::string TypedTextProblem(TTypedPart part, std::string_view text, std::string_view property = {});

// One declaration of a list typed or pasted at once.
struct TTypedDeclaration
{
    std::string Name; // empty for a piece without a colon: a value alone
    std::string Value;
    bool Important = false;
};

// A text such as "color: red; margin: 0" cut into its declarations at the ";" that stand
// outside strings and brackets (empty pieces left out). None when the text holds no such
// ";" or when one of its pieces could not stand as a declaration; then problem (if given)
// says why.
std::optional<std::vector<TTypedDeclaration>> TypedDeclarations(std::string_view text, std::string *problem = nullptr);

} // namespace vemora
