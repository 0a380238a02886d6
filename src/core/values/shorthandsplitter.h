#pragma once

#include "core/text/cssreader.h"
#include "core/values/arrange.h"

namespace vemora {

// The reader's shorthand splitter: a declaration becomes its longhands only where the
// arrangement finds a place for every value and the split keeps the declaration's meaning
// (ArrangementKeepsMeaning). One splitter serves one reading at a time.
class TShorthandSplitter final : public IShorthandSplitter
{
public:
    const TLonghands *Split(std::string_view name, std::string_view value) override;

private:
    TArrange m_arrange;
};

} // namespace vemora
