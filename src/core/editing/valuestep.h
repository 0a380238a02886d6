#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vemora {

// The value field's spin buttons (step +1 up, -1 down): an empty value becomes "0"; a
// value that reads as a colour is brightened or darkened by 2.55 a channel per step; any
// other value has its last number stepped. Returns the value unchanged when there is
// nothing to step.
std::string SpinValue(std::string_view value, int step);

// The last number of a value stepped by one unit of its last digit, the rest of the text
// kept: '10px' +1 is '11px', '1.5em' +1 is '1.6em', '.5em' +1 is '0.6em', '-1px' +1 is
// '0px'. A text without a digit, or a number too long to count with, comes back as it is.
std::string StepLastNumber(std::string_view value, int step);

// The colour of a value (its first "#…" or "rgb(…)", else the whole value as a colour
// name) with each channel changed by step x 2.55 and kept within 0..255, written back in
// place in the notation it had (a name that no longer fits becomes hexadecimal). False
// when the value reads as no colour.
bool StepColor(std::string_view value, int step, std::string &out);

// Up and Down in the value field: the number under the caret (with its unit; a number at
// the start of a word, so neither "h1" nor "#ff0033" counts) changes by tenths / 10:
// 10 for 1, 100 for 10, 1 for 0.1. Whole steps keep the number's decimals; a tenth step
// writes as many as it needs. The caret keeps its place from the end of the number.
struct TNumberStep
{
    bool Changed = false;
    std::string Text;
    std::size_t Caret = 0;
};

TNumberStep StepNumberAt(std::string_view text, std::size_t caret, int tenths);

} // namespace vemora
