#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/values/grammardata.h"

namespace vemora {

// What is wrong with a selector list that a browser drops (together with its whole rule),
// and where in the text the fault starts; an empty Message when a browser reads it.
struct TSelectorFault
{
    std::string Message;
    std::uint32_t Offset = 0;
    bool Found() const { return !Message.empty(); }
};

// Reads a rule's selector list as a browser does: compound selectors and combinators, the
// attribute forms, pseudo-classes and pseudo-elements known to today's CSS (with their
// arguments: selector lists, An+B), the nesting selector "&". Relative selectors (starting
// with a combinator) are allowed where nested says the rule stands in another rule.
// Vendor-prefixed pseudo-classes and pseudo-elements pass: each is read by the browsers of
// its vendor, which is why they are written.
TSelectorFault CheckSelectorList(std::string_view selectors, const TGrammarData &grammar, bool nested);

// A keyframe selector list: from, to, percentages and timeline range names with a percentage.
TSelectorFault CheckKeyframeSelector(std::string_view selectors);

} // namespace vemora
