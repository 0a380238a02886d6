#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/spacedata.h"

namespace vemora {

// Browser support of a property, or of one of its values that has an entry of its own
// ("display" with "grid"): the Baseline status and the first release of each main browser.
struct TSupportEntry
{
    enum TBaseline : std::uint8_t { bUnrated, bLimited, bNewly, bWidely };
    std::string Key; // "display" or "display.grid"
    TBaseline Baseline = bUnrated;
    std::string Year;                   // since when newly or widely available
    std::array<std::string, 4> Versions; // Chrome, Edge, Firefox, Safari; "-" for none
    std::string Missing;                // the browsers a limited key lacks
};

// The support file of the data folder ("Support/properties.txt", one key a line, fields
// split by tabs, "#" lines are comments), read whole and searched by key. Unknown names
// give nothing; a broken line is skipped.
class TSupportData
{
public:
    void Parse(std::string_view text);
    bool Empty() const { return m_entries.empty(); }
    // The entry of a property (any case), or of its value when value is given.
    const TSupportEntry *Find(std::string_view property, std::string_view value = {}) const;

private:
    std::vector<TSupportEntry> m_entries; // sorted by key
};

// The data folder's support file, read the first time it is asked for.
const TSupportData &SharedSupportData();

// The entry of an item of the property space: a property, or a value under its property.
const TSupportEntry *ThemeItemSupport(const TSupportData &data, const TThemeNode *node);
// The entry of a declaration's property, and of its value when that is one keyword with an
// entry of its own.
const TSupportEntry *DeclarationSupport(const TSupportData &data, std::string_view property, std::string_view value,
                                        const TSupportEntry **valueEntry);

// "Baseline: widely available since 2017" / "newly available since 2024" / "limited
// availability (not in Firefox)" / "" when not rated.
std::string BaselineText(const TSupportEntry &entry);
// "Chrome 57, Edge 16, Firefox 52, Safari 10.1"; a browser without it says "no".
std::string VersionsText(const TSupportEntry &entry);

} // namespace vemora
