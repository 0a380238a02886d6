/*
 * Checks a CSS tree against grammar tables and reports what a browser would drop, ignore or not
 * resolve. CheckTree walks the visible nodes, hands each to CheckItem, which picks the check by
 * node kind, and gathers the declared custom properties; a second walk then looks for var() names
 * outside that set. Findings go through TImpl::Add, which applies the settings and works out the
 * byte range in the file. LoadGrammarData supplies the tables; a checker without them reports
 * nothing. Tokens and lower-case keys live in buffers of the thread that the next use overwrites.
 */
#include "core/values/csschecker.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/model/projecttree.h"
#include "core/text/cssreader.h"
#include "core/values/atrulecheck.h"
#include "core/values/grammardata.h"
#include "core/values/selectorcheck.h"
#include "core/values/valuematcher.h"

namespace vemora {

std::shared_ptr<const TGrammarData> LoadGrammarData(const std::string &dataFolder, std::string &error)
{
    const std::string folder = WithFinalSeparator(dataFolder) + "Grammar/";
    std::string texts[5];
    // The order matters: the first four texts are passed to BuildGrammarData by position, and the
    // fifth is kept as Versions. The first file that cannot be read ends the loading.
    const char *names[5] = {"properties.txt", "types.txt", "at-rules.txt", "selectors.txt", "sources.txt"};
    for (int i = 0; i < 5; ++i) {
        TFileText file = LoadTextFile(folder + names[i]);
        if (!file.Ok()) {
            error = "The grammar data cannot be read: " + file.Error;
            return nullptr;
        }
        texts[i] = std::move(file.Text);
    }
    std::string problem;
    std::shared_ptr<TGrammarData> data = BuildGrammarData(texts[0], texts[1], texts[2], texts[3], problem);
    // Without properties each ordinary declaration would be reported as unknown, so an empty table
    // counts as a failure.
    if (data->Properties.empty()) {
        error = "The grammar data in " + folder + " holds no property";
        return nullptr;
    }
    data->Versions = std::move(texts[4]);
    return data;
}

namespace {

// The values index kRules, Enabled and Severity, so a new rule goes before rkCount and gets its
// row at the same place in kRules.
enum TRule : std::uint8_t {
    rkUnknownProperty, rkInvalidValue, rkInvalidSelector, rkUnknownAtRule, rkInvalidPrelude, rkUnknownVariable,
    rkOverridden, rkHack, rkCount
};

struct TRuleInfo
{
    const char *Name;
    TSeverity Severity;
};

// Rows stand in the order of TRule. The names are what settings are matched by and what a problem
// carries as its rule; the severities hold until SetSettings changes them.
constexpr TRuleInfo kRules[rkCount] = {
    {"unknown-property", TSeverity::svError},  {"invalid-value", TSeverity::svError},
    {"invalid-selector", TSeverity::svError},  {"unknown-at-rule", TSeverity::svError},
    {"invalid-prelude", TSeverity::svError},   {"unknown-variable", TSeverity::svWarning},
    {"overridden", TSeverity::svWarning},      {"hack", TSeverity::svInfo},
};

// Scratch space of a thread: checking a value reuses it and allocates nothing once warm.
struct TScratch
{
    // Filled by ValueValid and also lent to CheckAtRulePrelude, so tokens do not outlast the next
    // check on the thread.
    std::vector<TValueToken> Tokens;
    std::string Key;
};

// One per thread, so checks running on different threads do not write into each other's buffers.
TScratch &Scratch()
{
    thread_local TScratch scratch;
    return scratch;
}

// The result is the thread's own buffer and holds only until the next call, so it is meant for an
// immediate lookup. Only A to Z are changed; other bytes stay.
const std::string &LowerKey(std::string_view text)
{
    std::string &key = Scratch().Key;
    key.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        key[i] = (text[i] >= 'A' && text[i] <= 'Z') ? static_cast<char>(text[i] + 32) : text[i];
    return key;
}

bool IsVendorPrefixed(std::string_view name)
{
    return StartsWithNoCase(name, "-webkit-") || StartsWithNoCase(name, "-moz-") || StartsWithNoCase(name, "-ms-")
           || StartsWithNoCase(name, "-o-") || StartsWithNoCase(name, "-khtml-") || StartsWithNoCase(name, "-apple-");
}

std::size_t FindNoCaseAsciiAt(std::string_view text, std::string_view needle, std::size_t from)
{
    // Adding to i instead of subtracting the sizes keeps the unsigned arithmetic from wrapping
    // when needle is longer than text.
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i)
        if (EqualsNoCase(text.substr(i, needle.size()), needle))
            return i;
    return std::string_view::npos;
}

bool FindNoCaseAscii(std::string_view text, std::string_view needle)
{
    return FindNoCaseAsciiAt(text, needle, 0) != std::string_view::npos;
}

bool IsCSSWideKeyword(std::string_view value)
{
    for (std::string_view k : {"initial", "inherit", "unset", "revert", "revert-layer"})
        if (EqualsNoCase(value, k))
            return true;
    return false;
}

// Counts the insertions, deletions and replacements between two names, keeping a single row of the
// usual table. "colr" and "color" are 1 apart.
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // row[j] still holds the value of the previous row until it is overwritten; diagonal saves
        // the one to its left, which is already gone by then.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            // Setting bit 0x20 makes upper and lower case letters equal.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + ((a[i - 1] | 0x20) == (b[j - 1] | 0x20) ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// Makes text fit a one-line message: line breaks and tabs become blanks, and a cut is marked by an
// ellipsis that comes on top of the limit.
std::string Shorten(std::string_view text, std::size_t most = 80)
{
    std::string out;
    for (char c : text.substr(0, most))
        out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    if (text.size() > most)
        out += "…";
    return out;
}

// Where a style element's text starts in its document: the elements' raw texts stand in the
// document in their order, so each is looked for after the one before.
std::uint32_t OwnerStart(const TSourceText &source)
{
    // Without an owner the source is the file itself, and its offsets need no shift.
    const auto *owner = static_cast<const TSourceText *>(source.Owner);
    if (!owner || source.Index >= owner->Parts.size())
        return 0;
    const std::string_view document = owner->View();
    // Each search goes on behind the previous hit. Two style elements with the same text would
    // otherwise both get the place of the first.
    std::size_t from = 0;
    for (std::uint32_t i = 0; i <= source.Index; ++i) {
        const TSourceText &part = *owner->Parts[i].Get();
        // The document holds the text as written, so a part that was decoded must be looked for in
        // its raw form.
        const std::string_view raw = part.Decoded() ? std::string_view(part.RawText()) : part.View();
        const std::size_t at = document.find(raw, from);
        if (at == std::string_view::npos)
            return 0;
        if (i == source.Index)
            return static_cast<std::uint32_t>(at);
        from = at + raw.size();
    }
    return 0;
}

// The item's own text as a byte range of the file it was read from: a style element's
// items count from the start of the document.
void ItemRange(const TCSSNode &item, TProblem &problem)
{
    const TCSSData &d = item.Data;
    // Without a source there is no position to give, and the problem keeps its default range.
    if (!d.Source)
        return;
    std::uint32_t begin = d.Span.Own, end = d.Span.Head > d.Span.Own ? d.Span.Head : d.Span.End;
    const TSourceText &source = *d.Source.Get();
    if (source.Decoded()) {
        // Maps a decoded offset to the raw text by the last piece that starts at or before it; the
        // pieces must be sorted by Decoded. In a literal piece with Decoded 10 and Raw 14, offset
        // 12 becomes 16; in one that is not literal it becomes 14, the start of the raw form.
        const auto raw = [&source](std::uint32_t at) {
            const std::vector<TRawPiece> &pieces = source.RawPieces();
            auto piece = std::upper_bound(pieces.begin(), pieces.end(), at,
                                          [](std::uint32_t value, const TRawPiece &p) { return value < p.Decoded; });
            if (piece == pieces.begin())
                return at;
            --piece;
            return piece->Raw + (piece->Literal ? at - piece->Decoded : 0);
        };
        begin = raw(begin);
        // Keeps the range from ending before it begins after both ends were mapped on their own.
        end = std::max(begin, raw(end));
    }
    const std::uint32_t start = OwnerStart(source);
    problem.Begin = start + begin;
    problem.End = start + end;
}

// Blocks such as @font-face share the kind nkSelector with style rules, so only the name tells
// them apart.
bool IsStyleRule(const TCSSNode *node)
{
    return node && node->Data.Kind == nkSelector && !node->Data.Name.View().starts_with("@");
}

bool InKeyframes(const TCSSNode *rule)
{
    const TCSSNode *block = rule ? rule->Parent() : nullptr;
    // Compared by its ending, so that prefixed forms such as @-webkit-keyframes count too.
    return block && block->Data.Kind == nkMedia && EndsWithNoCase(AtKeyword(block->Data.Name.View()), "keyframes");
}

} // namespace

struct TCSSChecker::TImpl
{
    // May be null. CheckItem and CheckTree test for that; the methods here use it without asking.
    std::shared_ptr<const TGrammarData> Grammar;
    bool Enabled[rkCount];
    TSeverity Severity[rkCount];

    TImpl()
    {
        for (int i = 0; i < rkCount; ++i) {
            Enabled[i] = true;
            Severity[i] = kRules[i].Severity;
        }
    }

    // The one place where findings are recorded, so a disabled rule is dropped here whichever
    // check found it. The problem keeps the address of item and must not be used after the tree is
    // gone.
    void Add(std::vector<TProblem> &out, const TCSSNode &item, TRule rule, std::string message) const
    {
        if (!Enabled[rule])
            return;
        TProblem problem;
        problem.Item = &item;
        problem.Severity = Severity[rule];
        problem.Rule = kRules[rule].Name;
        problem.Message = std::move(message);
        ItemRange(item, problem);
        out.push_back(std::move(problem));
    }

    // Whether a declaration's value is one a browser takes; message says why not.
    bool ValueValid(const TCSSNode &item, std::string &message, TRule &rule) const;
    void CheckDeclaration(const TCSSNode &item, std::vector<TProblem> &out) const;
    void CheckRule(const TCSSNode &item, std::vector<TProblem> &out) const;
    void CheckAtRule(const TCSSNode &item, bool block, std::vector<TProblem> &out) const;
    void CheckOverridden(const TCSSNode &rule, std::vector<TProblem> &out) const;
    void CheckVariables(const TCSSNode &item, const std::unordered_set<std::string> &declared, std::vector<TProblem> &out) const;
    std::string Nearest(std::string_view name) const;
    bool SetsLonghand(const std::string &shorthand, std::string_view longhand, int depth = 0) const;
};

std::string TCSSChecker::TImpl::Nearest(std::string_view name) const
{
    std::string best;
    // Names of up to four letters allow one edit, longer ones two; with more, short names would
    // resemble almost anything.
    std::size_t bestDistance = name.size() <= 4 ? 1 : 2;
    for (const auto &[candidate, rule] : Grammar->Properties) {
        (void)rule;
        // Two names are at least as far apart as their lengths differ, so these candidates cannot
        // win and the costly comparison is spared.
        if (candidate.size() + bestDistance < name.size() || candidate.size() > name.size() + bestDistance
            || IsVendorPrefixed(candidate))
            continue;
        const std::size_t distance = EditDistance(name, candidate);
        // A tie goes to the name first in the alphabet, so the suggestion does not depend on the
        // order of the table.
        if (distance < bestDistance || (distance == bestDistance && !best.empty() && candidate < best)
            || (distance <= bestDistance && best.empty())) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

// Finds the grammar rule for the name, first among descriptors, then among properties, and matches
// the value against it. On false, message and rule say what to report; on true they mean nothing.
bool TCSSChecker::TImpl::ValueValid(const TCSSNode &item, std::string &message, TRule &rule) const
{
    const TGrammarData &grammar = *Grammar;
    const std::string_view name = item.Data.Name.View();
    const std::string_view value = item.Data.Value.View();
    rule = rkInvalidValue;
    // A custom property may hold nearly anything, so there is no grammar to match.
    if (name.starts_with("--"))
        return true;
    const TCSSNode *parent = item.Parent();
    // Descriptors of @font-face and the like; @page takes its own and every property.
    int index = -1;
    std::string descriptor;
    if (parent && parent->Data.Kind == nkSelector && parent->Data.Name.View().starts_with("@")) {
        const std::string_view at = AtKeyword(parent->Data.Name.View());
        // Descriptors are filed under at-rule and name together, such as "@font-face src", since
        // the same name can have another grammar elsewhere.
        descriptor = "@" + ToLowerAscii(at) + " " + ToLowerAscii(name);
        if (const auto found = grammar.Descriptors.find(descriptor); found != grammar.Descriptors.end())
            index = static_cast<int>(found->second);
        else if (HoldsDescriptorsOnly(at)) {
            rule = rkInvalidPrelude;
            message = "`" + std::string(name) + "` is not a descriptor of `@" + std::string(at) + "`: a browser drops it";
            return false;
        }
        // A bad value of a descriptor is reported under the at-rule's rule, not as an invalid
        // property value.
        if (index >= 0)
            rule = rkInvalidPrelude;
    }
    if (index < 0) {
        const auto found = grammar.Properties.find(LowerKey(name));
        if (found == grammar.Properties.end()) {
            // Cuts off the prefix at the second hyphen: for "-webkit-transform" the search from
            // position 1 finds index 7, leaving "transform".
            if (IsVendorPrefixed(name) && grammar.Properties.contains(LowerKey(name.substr(name.find('-', 1) + 1))))
                return true; // an old prefixed form of a known property: its grammar is its own
            rule = rkUnknownProperty;
            const std::string nearest = Nearest(name);
            message = "`" + std::string(name) + "` is not a property"
                      + (nearest.empty() ? std::string() : ": did you mean `" + nearest + "`?");
            return false;
        }
        index = static_cast<int>(found->second);
    }
    const std::string_view trimmed = Trim(value);
    if (trimmed.empty()) {
        message = "`" + std::string(name) + "` has no value: a browser drops it";
        return false;
    }
    std::vector<TValueToken> &tokens = Scratch().Tokens;
    const TValueFacts facts = TokenizeValue(trimmed, tokens);
    // Values the grammar cannot judge are accepted rather than reported wrongly. The limit on
    // tokens bounds the work of the matcher on huge values.
    if (facts.Substituted || facts.Vendor || facts.Hack || tokens.size() > 1000)
        return true;
    // These keywords suit any property but only as the whole value, hence the single token.
    if (tokens.size() == 1 && tokens[0].Kind == TValueTokenKind::vtIdent && IsCSSWideKeyword(trimmed))
        return true;
    TValueMatcher matcher(grammar);
    if (matcher.Matches(static_cast<std::uint32_t>(index), trimmed, tokens))
        return true;
    const std::string &syntax = grammar.RuleSyntax[static_cast<std::size_t>(index)];
    std::string got;
    // Furthest() tells how far the matcher came: below the token count, that token is named as the
    // unexpected one; otherwise all were used and the syntax wanted more.
    if (matcher.Furthest() < tokens.size())
        got = "unexpected `" + Shorten(TokenText(trimmed, tokens[matcher.Furthest()]), 40) + "`";
    else
        got = "the value ends too early";
    message = "`" + std::string(name) + ": " + Shorten(trimmed) + "`: " + got + "; expected " + Shorten(syntax, 120);
    return false;
}

// The old Internet Explorer forms are looked for first and end the check, so that a known hack is
// not reported again as an unknown property or a bad value.
void TCSSChecker::TImpl::CheckDeclaration(const TCSSNode &item, std::vector<TProblem> &out) const
{
    const std::string_view name = item.Data.Name.View();
    const std::string_view value = item.Data.Value.View();
    if (name.starts_with("*") || name.starts_with("_")) {
        Add(out, item, rkHack, "`" + std::string(name) + "` is a hack for old Internet Explorer: other browsers drop it");
        return;
    }
    const std::string_view trimmed = TrimRight(value);
    if (trimmed.ends_with("\\9") || trimmed.ends_with("\\0") || trimmed.ends_with("\\0/")) {
        Add(out, item, rkHack, "`" + Shorten(trimmed, 40) + "` is a hack for old Internet Explorer: other browsers drop it");
        return;
    }
    if (StartsWithNoCase(Trim(value), "progid:") || FindNoCaseAscii(value, "expression(")) {
        Add(out, item, rkHack, "`" + std::string(name) + ": " + Shorten(value, 40)
                                   + "` is for old Internet Explorer only: other browsers drop it");
        return;
    }
    // No return here: the value of such a declaration is still checked and may give a second
    // problem.
    if (item.Data.Important && InKeyframes(item.Parent()))
        Add(out, item, rkOverridden, "`!important` in a keyframe is ignored: a browser drops the declaration");
    std::string message;
    TRule rule = rkInvalidValue;
    if (!ValueValid(item, message, rule))
        Add(out, item, rule, std::move(message));
}

void TCSSChecker::TImpl::CheckRule(const TCSSNode &item, std::vector<TProblem> &out) const
{
    const std::string_view selector = item.Data.Name.View();
    // Blocks such as @font-face arrive as nkSelector too and have a prelude in place of a
    // selector.
    if (selector.starts_with("@")) {
        CheckAtRule(item, true, out);
        return;
    }
    TSelectorFault fault;
    // Steps of an animation have a syntax of their own, so they do not go through the selector
    // grammar.
    if (InKeyframes(&item)) {
        fault = CheckKeyframeSelector(selector);
    } else {
        // One style rule or @scope anywhere above is enough; @media and other blocks in between do
        // not end the search.
        bool nested = false;
        for (const TCSSNode *up = item.Parent(); up && !nested; up = up->Parent())
            nested = IsStyleRule(up) || (up->Data.Kind == nkMedia && StartsWithNoCase(up->Data.Name.View(), "@scope"));
        fault = CheckSelectorList(selector, *Grammar, nested);
    }
    if (fault.Found())
        Add(out, item, rkInvalidSelector, "`" + Shorten(selector) + "`: " + fault.Message + ": a browser drops the whole rule");
}

// block says whether the at-rule stands with a block or as a statement; CheckItem decides that by
// node kind.
void TCSSChecker::TImpl::CheckAtRule(const TCSSNode &item, bool block, std::vector<TProblem> &out) const
{
    TValueMatcher matcher(*Grammar);
    const TAtRuleFault fault = CheckAtRulePrelude(item.Data.Name.View(), block, *Grammar, matcher, Scratch().Tokens);
    // Whatever is not an unknown at-rule counts as a fault of the prelude.
    if (fault.Found())
        Add(out, item, fault.Rule == "unknown-at-rule" ? rkUnknownAtRule : rkInvalidPrelude, fault.Message);
}

// Says whether a shorthand sets the longhand directly or through another shorthand in its list.
// The depth limit ends the recursion even if the table leads back to itself. The shorthand must
// come in lower case, the longhand need not.
bool TCSSChecker::TImpl::SetsLonghand(const std::string &shorthand, std::string_view longhand, int depth) const
{
    const auto found = Grammar->Longhands.find(shorthand);
    if (found == Grammar->Longhands.end() || depth > 4)
        return false;
    for (const std::string &each : found->second)
        if (EqualsNoCase(each, longhand) || SetsLonghand(each, longhand, depth + 1))
            return true;
    return false;
}

// Reports declarations that a shorthand further down in the same rule sets again, as with
// "margin-top: 1px; margin: 0". Only direct children are compared.
void TCSSChecker::TImpl::CheckOverridden(const TCSSNode &rule, std::vector<TProblem> &out) const
{
    const auto children = rule.Children();
    for (std::size_t j = 1; j < children.size(); ++j) {
        const TCSSNode &later = *children[j];
        if (later.Data.Kind != nkProperty || !later.Visible())
            continue;
        const auto shorthand = Grammar->Longhands.find(LowerKey(later.Data.Name.View()));
        if (shorthand == Grammar->Longhands.end())
            continue;
        // Taken from the table and not from LowerKey, whose buffer is overwritten by ValueValid
        // below.
        const std::string &key = shorthand->first;
        std::string message;
        TRule ignored;
        // The shorthand is validated once, and only when there is something it would override.
        bool checkedValid = false, valid = true;
        for (std::size_t i = 0; i < j; ++i) {
            const TCSSNode &earlier = *children[i];
            // An earlier declaration with !important wins over a later one without it, so it is
            // not overridden.
            if (earlier.Data.Kind != nkProperty || !earlier.Visible() || (earlier.Data.Important && !later.Data.Important)
                || !SetsLonghand(key, earlier.Data.Name.View()))
                continue;
            if (!checkedValid) {
                valid = ValueValid(later, message, ignored);
                checkedValid = true;
            }
            // A browser drops an invalid shorthand, so the earlier declarations stay in force.
            if (!valid)
                break;
            Add(out, earlier, rkOverridden,
                "`" + std::string(earlier.Data.Name.View()) + "` is overridden by the shorthand `" + key
                    + "` later in the same rule");
        }
    }
}

namespace {

// Calls take(name, at) for each var(--name) without a fallback in a value.
template <typename TTake>
void ForEachBareVariable(std::string_view value, TTake take)
{
    // The search goes on right behind "var(", so one inside a fallback is found too: in var(--a,
    // var(--b)) the name --b is passed on, --a is not.
    for (std::size_t at = FindNoCaseAsciiAt(value, "var(", 0); at != std::string_view::npos;
         at = FindNoCaseAsciiAt(value, "var(", at + 4)) {
        // Skips functions whose name merely ends in "var", such as my-var().
        if (at > 0 && (std::isalnum(static_cast<unsigned char>(value[at - 1])) || value[at - 1] == '-'))
            continue;
        std::size_t i = at + 4;
        while (i < value.size() && IsBlank(value[i]))
            ++i;
        const std::size_t start = i;
        while (i < value.size() && !IsBlank(value[i]) && value[i] != ',' && value[i] != ')')
            ++i;
        const std::string_view name = value.substr(start, i - start);
        while (i < value.size() && IsBlank(value[i]))
            ++i;
        // A comma after the name means a fallback, even an empty one. A value that ends before the
        // closing parenthesis counts as having none.
        if (name.starts_with("--") && (i >= value.size() || value[i] != ','))
            take(name);
    }
}

} // namespace

void TCSSChecker::TImpl::CheckVariables(const TCSSNode &item, const std::unordered_set<std::string> &declared,
                                        std::vector<TProblem> &out) const
{
    // Names are compared exactly, as the case of custom properties matters. A name used twice in
    // one value is reported twice.
    ForEachBareVariable(item.Data.Value.View(), [&](std::string_view name) {
        if (!declared.contains(std::string(name)))
            Add(out, item, rkUnknownVariable,
                "`" + std::string(name) + "` is declared nowhere and `var()` has no fallback: `"
                    + std::string(item.Data.Name.View()) + "` falls back to its initial or inherited value");
    });
}

TCSSChecker::TCSSChecker(std::shared_ptr<const TGrammarData> grammar) : m_impl(std::make_unique<TImpl>())
{
    m_impl->Grammar = std::move(grammar);
}

// Defined here because destroying the unique_ptr needs the complete TImpl.
TCSSChecker::~TCSSChecker() = default;

// Starts from the defaults, so a rule absent from settings does not keep its former state. Names
// that match no rule are ignored, and of two settings for one rule the last wins.
void TCSSChecker::SetSettings(const TProblemSettings &settings)
{
    for (int i = 0; i < rkCount; ++i) {
        m_impl->Enabled[i] = true;
        m_impl->Severity[i] = kRules[i].Severity;
    }
    for (const TProblemRuleSetting &setting : settings)
        for (int i = 0; i < rkCount; ++i)
            if (setting.Rule == kRules[i].Name) {
                m_impl->Enabled[i] = setting.Enabled;
                m_impl->Severity[i] = setting.Severity;
            }
}

// Listed in the order of TRule.
std::vector<std::string> TCSSChecker::RuleNames()
{
    std::vector<std::string> names;
    for (const TRuleInfo &rule : kRules)
        names.emplace_back(rule.Name);
    return names;
}

// A name that is no rule gets the severity of an error.
TSeverity TCSSChecker::DefaultSeverity(std::string_view rule)
{
    for (const TRuleInfo &info : kRules)
        if (rule == info.Name)
            return info.Severity;
    return TSeverity::svError;
}

// Looks at this one node, not at its children or at whether its parents are visible. Unknown
// variables and overridden longhands need more than one node and are found only by CheckTree.
void TCSSChecker::CheckItem(const TCSSNode &item, std::vector<TProblem> &out) const
{
    if (!m_impl->Grammar || !item.Visible())
        return;
    switch (item.Data.Kind) {
    case nkProperty:
        m_impl->CheckDeclaration(item, out);
        break;
    case nkSelector:
        m_impl->CheckRule(item, out);
        break;
    case nkMedia:
        m_impl->CheckAtRule(item, true, out);
        break;
    case nkAtRule:
        m_impl->CheckAtRule(item, false, out);
        break;
    case nkCSSFile:
        // A file node is checked only when it stands for an import statement; other files have no
        // text of their own to judge.
        if (IsImportStatement(item.Data.Name.View()))
            m_impl->CheckAtRule(item, false, out);
        break;
    default:
        break;
    }
}

void TCSSChecker::CheckTree(const TCSSNode &root, std::vector<TProblem> &out) const
{
    if (!m_impl->Grammar)
        return;
    std::unordered_set<std::string> declared;
    bool anyVariable = false;
    // Uses its own stack instead of recursion, so deep nesting does not use up the call stack. A
    // node that is not visible is skipped with all below it.
    const auto walk = [](const TCSSNode &from, const auto &visit) {
        std::vector<const TCSSNode *> stack = {&from};
        while (!stack.empty()) {
            const TCSSNode *node = stack.back();
            stack.pop_back();
            if (!node->Visible())
                continue;
            visit(*node);
            const auto children = node->Children();
            // Pushed from last to first, so the first child is popped next and problems come in
            // document order.
            for (std::size_t i = children.size(); i-- > 0;)
                stack.push_back(children[i]);
        }
    };
    walk(root, [&](const TCSSNode &node) {
        CheckItem(node, out);
        const TCSSData &d = node.Data;
        if (d.Kind == nkProperty) {
            if (d.Name.View().starts_with("--"))
                declared.emplace(d.Name.View());
            anyVariable = anyVariable || FindNoCaseAscii(d.Value.View(), "var(");
        } else if (d.Kind == nkSelector && StartsWithNoCase(d.Name.View(), "@property")) {
            // "@property" has 9 characters; the rest of the head is the name it registers, which
            // counts as declared.
            declared.emplace(Trim(d.Name.View().substr(9)));
        }
        if (IsStyleRule(&node) || (d.Kind == nkSelector && d.Name.View().starts_with("@")))
            m_impl->CheckOverridden(node, out);
    });
    // A variable may be used before its declaration, so names are checked only once all are
    // gathered. Trees without var() skip the second walk.
    if (anyVariable)
        walk(root, [&](const TCSSNode &node) {
            if (node.Data.Kind == nkProperty)
                m_impl->CheckVariables(node, declared, out);
        });
}

} // namespace vemora
