#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/values/grammardata.h"
#include "core/values/valuematcher.h"

namespace vemora {

// What is wrong with an at-rule: "unknown-at-rule" or "invalid-prelude", a message, and the
// offset in the at-rule's text where the fault starts. Empty Rule when a browser reads it.
struct TAtRuleFault
{
    std::string Rule;
    std::string Message;
    std::uint32_t Offset = 0;
    bool Found() const { return !Rule.empty(); }
};

// Checks the text of an at-rule up to its block or end ("@media screen and (min-width: 40em)"):
// the at-rule must be known (a vendor-prefixed one when its plain name is), and the prelude of
// @media, @import, @supports, @container, @layer, @property, @keyframes, @counter-style,
// @font-palette-values and @charset must read as a browser reads it. A media query a browser
// cannot read (an unknown feature, a value its feature does not take) never matches; the
// others drop the whole rule. block says whether the at-rule has a block.
TAtRuleFault CheckAtRulePrelude(std::string_view text, bool block, const TGrammarData &grammar, TValueMatcher &matcher,
                                std::vector<TValueToken> &tokens);

// The at-rules whose blocks hold descriptors only ("@font-face"), unlike @page whose block
// takes properties too.
bool HoldsDescriptorsOnly(std::string_view atKeyword);

} // namespace vemora
