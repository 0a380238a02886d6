#include "core/values/shorthandsplitter.h"

#include "core/values/longhands.h"

namespace vemora {

namespace {

// The shorthands all start with one of these letters and are 4 to 13 long; most
// declarations are turned away here without a lookup.
bool MaybeShorthand(std::string_view name)
{
    if (name.size() < 4 || name.size() > 13)
        return false;
    switch (name[0] | 0x20) {
    case 'm':
    case 'p':
    case 'b':
    case 'o':
        return true;
    default:
        return false;
    }
}

} // namespace

const IShorthandSplitter::TLonghands *TShorthandSplitter::Split(std::string_view name, std::string_view value)
{
    if (MaybeShorthand(name) && m_arrange.IsShorthand(name) && m_arrange.Arrange(value)
        && ArrangementKeepsMeaning(name, value, m_arrange.Result()))
        return &m_arrange.Result();
    return nullptr;
}

} // namespace vemora
