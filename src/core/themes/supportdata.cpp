/*
 * Turns the tab-separated support table into a vector sorted by key and answers lookups from it.
 * Parse fills and sorts the entries, Find searches them, and SharedSupportData holds one instance
 * loaded on first use. ThemeItemSupport and DeclarationSupport translate a tree item or a
 * declaration into a call of Find, and the two text functions format the entry they get back.
 * Entries are handed out as pointers into the vector, so a further Parse on the same object
 * invalidates them.
 */
#include "core/themes/supportdata.h"

#include <algorithm>

#include "core/base/paths.h"

namespace vemora {

namespace {

// Changes only ASCII letters and ignores the locale, so the bytes of UTF-8 characters pass through
// untouched.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Empty fields are kept, so "a", two tabs and "b" give three fields and the positions stay fixed.
// The views point into line and are valid only as long as its text.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

bool KeyLess(const TSupportEntry &entry, const std::string &key) { return entry.Key < key; }

} // namespace

void TSupportData::Parse(std::string_view text)
{
    m_entries.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // For a last line without a line feed this is one past the size, which ends the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::vector<std::string_view> fields = Fields(line);
        // The eight fields are the key, the status, the year, four versions at 3 to 6, and the
        // missing browsers. A line with any other count is dropped whole, so the fixed indexes
        // below stay in range.
        if (fields.size() != 8 || fields[0].empty())
            continue;
        TSupportEntry entry;
        // Value keys keep their case ("currentColor"); property names have none.
        const std::size_t dot = fields[0].find('.');
        // Without a dot the position is npos and substr takes the whole field. "Display.Grid" is
        // stored as "display.Grid".
        entry.Key = Lower(fields[0].substr(0, dot));
        if (dot != std::string_view::npos)
            entry.Key += fields[0].substr(dot);
        // Any other word in this field leaves the key unrated rather than dropping the line.
        entry.Baseline = fields[1] == "high"      ? TSupportEntry::bWidely
            : fields[1] == "low"                  ? TSupportEntry::bNewly
            : fields[1] == "limited"              ? TSupportEntry::bLimited
                                                  : TSupportEntry::bUnrated;
        entry.Year = fields[2] == "-" ? std::string() : std::string(fields[2]);
        for (std::size_t i = 0; i < 4; ++i)
            entry.Versions[i] = fields[3 + i];
        entry.Missing = fields[7] == "-" ? std::string() : std::string(fields[7]);
        m_entries.push_back(std::move(entry));
    }
    // Find relies on this order for its binary search. The stable sort keeps repeated keys in file
    // order, and lower_bound lands on the first of them, so the earliest line wins.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const TSupportEntry &a, const TSupportEntry &b) { return a.Key < b.Key; });
}

const TSupportEntry *TSupportData::Find(std::string_view property, std::string_view value) const
{
    std::string key = Lower(property);
    if (!value.empty()) {
        key += '.';
        key += value;
    }
    // The exact spelling is tried first, so it wins over another value that differs only in case.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key, KeyLess);
    if (it != m_entries.end() && it->Key == key)
        return &*it;
    if (value.empty())
        return nullptr;
    // Keyword values compare without case, as CSS reads them.
    const std::string lowered = Lower(key);
    // Keys sharing the prefix "display." lie next to each other in the sorted vector, so the scan
    // starts at the first and stops at the first key without it. It has to be linear because the
    // stored values keep their case and are not sorted by their lowered form.
    for (it = std::lower_bound(m_entries.begin(), m_entries.end(), Lower(property) + '.', KeyLess);
         it != m_entries.end() && it->Key.starts_with(Lower(property) + '.'); ++it)
        if (Lower(it->Key) == lowered)
            return &*it;
    return nullptr;
}

const TSupportData &SharedSupportData()
{
    // Initialised once, even when several threads ask at the same time. A file that fails to load
    // leaves the data empty for the rest of the run, and lookups then give null.
    static const TSupportData data = [] {
        TSupportData loaded;
        const TFileText file = LoadTextFile(DataPath("Support/properties.txt"));
        if (file.Ok())
            loaded.Parse(file.Text);
        return loaded;
    }();
    return data;
}

const TSupportEntry *ThemeItemSupport(const TSupportData &data, const TThemeNode *node)
{
    if (!node)
        return nullptr;
    const TThemeItemKind kind = ItemKind(node);
    if (kind == tkEntry)
        return data.Find(node->Data.Name.View());
    if (kind != tkValue)
        return nullptr;
    // A value nested in other values is looked up under the nearest entry above it, by its own
    // name alone.
    for (const TThemeNode *up = node->Parent(); up; up = up->Parent())
        if (ItemKind(up) == tkEntry)
            return data.Find(up->Data.Name.View(), node->Data.Name.View());
    return nullptr;
}

const TSupportEntry *DeclarationSupport(const TSupportData &data, std::string_view property, std::string_view value,
                                        const TSupportEntry **valueEntry)
{
    const TSupportEntry *entry = data.Find(property);
    // Cleared first so that the caller never keeps a result from an earlier call.
    if (valueEntry) {
        *valueEntry = nullptr;
        std::size_t start = 0, end = value.size();
        while (start < end && (value[start] == ' ' || value[start] == '\t'))
            ++start;
        while (end > start && (value[end - 1] == ' ' || value[end - 1] == '\t'))
            --end;
        const std::string_view word = value.substr(start, end - start);
        // Only a single bare word can have an entry of its own: " grid " is trimmed and looked up,
        // while "1px solid", "rgb(0,0,0)" and quoted text are not.
        const bool keyword = !word.empty() && word.find_first_of(" \t(,/\"'") == std::string_view::npos;
        if (entry && keyword)
            *valueEntry = data.Find(property, word);
    }
    return entry;
}

std::string BaselineText(const TSupportEntry &entry)
{
    switch (entry.Baseline) {
    case TSupportEntry::bWidely:
        return "Baseline: widely available" + (entry.Year.empty() ? std::string() : " since " + entry.Year);
    case TSupportEntry::bNewly:
        return "Baseline: newly available" + (entry.Year.empty() ? std::string() : " since " + entry.Year);
    case TSupportEntry::bLimited:
        return "Limited availability" + (entry.Missing.empty() ? std::string() : " (not in " + entry.Missing + ")");
    case TSupportEntry::bUnrated:
        break;
    }
    return {};
}

std::string VersionsText(const TSupportEntry &entry)
{
    static constexpr std::array<std::string_view, 4> kBrowsers = {"Chrome", "Edge", "Firefox", "Safari"};
    std::string out;
    for (std::size_t i = 0; i < kBrowsers.size(); ++i) {
        if (!out.empty())
            out += ", ";
        out += kBrowsers[i];
        out += ' ';
        out += entry.Versions[i] == "-" ? std::string("no") : entry.Versions[i];
    }
    return out;
}

} // namespace vemora
