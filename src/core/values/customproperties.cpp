/*
 * Finds var() references in CSS values and matches them with the custom property declarations of a
 * project tree. References scans a value once and returns byte offsets; VarReferences,
 * VarReferenceAt and VarPrefixAt only filter those offsets in different ways. The tree functions
 * see nodes through WalkVisible, and DefinitionFor and VarHints both build on
 * CustomPropertyDefinitions. Nothing is cached, so a call walks the tree again, and the results
 * are plain pointers into that tree.
 */
#include "core/values/customproperties.h"

#include <algorithm>

namespace vemora {

namespace {

bool IsNameByte(char c)
{
    // char may be signed; without the cast a UTF-8 byte would be negative, fail the 0x80 test and
    // cut a name in two.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_'
        || u >= 0x80;
}
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::size_t SkipName(std::string_view s, std::size_t i)
{
    while (i < s.size()) {
        // An escape takes the next byte whatever it is, so "--a\:b" is one name. A backslash that
        // ends the text stops the scan, which keeps the result within s.size().
        if (s[i] == '\\' && i + 1 < s.size())
            i += 2;
        else if (IsNameByte(s[i]))
            ++i;
        else
            break;
    }
    return i;
}

// A reference "var(" opening at i: not the end of a longer name, in any case.
bool OpensVar(std::string_view s, std::size_t i)
{
    // The byte before i is checked so that "myvar(" does not count. The length test comes first to
    // keep the four reads below in range.
    if (i + 4 > s.size() || (i > 0 && (IsNameByte(s[i - 1]) || s[i - 1] == '\\')))
        return false;
    const char v = s[i], a = s[i + 1], r = s[i + 2];
    return (v == 'v' || v == 'V') && (a == 'a' || a == 'A') && (r == 'r' || r == 'R') && s[i + 3] == '(';
}

// Blanks and comments after i.
std::size_t SkipBlanks(std::string_view s, std::size_t i)
{
    while (i < s.size()) {
        if (IsBlank(s[i])) {
            ++i;
        } else if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const std::size_t end = s.find("*/", i + 2);
            i = end == std::string_view::npos ? s.size() : end + 2;
        } else {
            break;
        }
    }
    return i;
}

struct TReference
{
    std::size_t Start; // of "var("
    std::size_t NameStart;
    std::size_t NameEnd; // equal to NameStart when the name is not (yet) written
    bool Closed;         // a ")" ends it
};

// Every var() of a value, strings and comments left out.
std::vector<TReference> References(std::string_view s)
{
    std::vector<TReference> found;
    std::vector<std::size_t> open; // indexes into found of the var() still open
    int depth = 0;
    // Pushed and popped together with open: the bracket depth at which a var() began. In "var(--a,
    // calc(1px))" the var() has depth 1 and calc( raises it to 2, so the first ")" does not match
    // and the second one closes the var().
    std::vector<int> openDepth;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            ++i;
            // An escaped quote is skipped with its backslash. i may pass the end here, so the
            // loops compare with < and not with !=.
            while (i < s.size() && s[i] != c)
                i += s[i] == '\\' ? 2 : 1;
            ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            i = SkipBlanks(s, i);
        } else if (c == '\\') {
            i += 2;
        } else if (OpensVar(s, i)) {
            const std::size_t nameStart = SkipBlanks(s, i + 4);
            std::size_t nameEnd = nameStart;
            // Without a leading "--" the name stays empty, but the reference still goes on the
            // stack so that its ")" is matched.
            if (s.substr(nameStart, 2) == "--")
                nameEnd = SkipName(s, nameStart);
            found.push_back({i, nameStart, nameEnd, false});
            open.push_back(found.size() - 1);
            openDepth.push_back(++depth);
            // Resuming right after the name leaves the fallback to this same loop, which gives a
            // nested var() its own entry after the outer one.
            i = std::max(nameEnd, i + 4);
        } else if (c == '(') {
            ++depth;
            ++i;
        } else if (c == ')') {
            if (!openDepth.empty() && openDepth.back() == depth) {
                found[open.back()].Closed = true;
                open.pop_back();
                openDepth.pop_back();
            }
            // A stray ")" may take depth below zero. Matching still works, as only equality with
            // the stored depth counts.
            --depth;
            ++i;
        } else {
            ++i;
        }
    }
    return found;
}

bool IsDeclaration(const TCSSNode *node) { return node->Data.Kind == nkProperty; }

template <typename TVisit>
void WalkVisible(TCSSNode *root, TVisit visit)
{
    TProjectTree::Walk(root, [&](TCSSNode *node) {
        if (!node->Visible())
            return false;
        visit(node);
        return true;
    });
}

std::string RuleText(const TCSSNode *declaration)
{
    const TCSSNode *rule = declaration->Parent();
    return rule && rule->Data.Kind == nkSelector ? std::string(rule->Data.Name.View()) : std::string();
}

} // namespace

std::vector<std::string> VarReferences(std::string_view value)
{
    std::vector<std::string> names;
    for (const TReference &ref : References(value)) {
        if (ref.NameEnd == ref.NameStart)
            continue;
        std::string name(value.substr(ref.NameStart, ref.NameEnd - ref.NameStart));
        // Searching the list instead of sorting it keeps the order of first appearance.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}

std::string VarReferenceAt(std::string_view value, std::size_t at)
{
    std::string name;
    for (const TReference &ref : References(value)) {
        // The innermost reference whose name or "var(" holds the offset.
        if (ref.NameEnd > ref.NameStart && at >= ref.Start && at <= ref.NameEnd)
            name = value.substr(ref.NameStart, ref.NameEnd - ref.NameStart);
    }
    return name;
}

std::string CustomPropertyNameAt(std::string_view text, std::size_t at)
{
    if (at > text.size())
        return {};
    std::size_t start = at;
    while (start > 0 && IsNameByte(text[start - 1]))
        --start;
    std::size_t end = at;
    while (end < text.size() && IsNameByte(text[end]))
        ++end;
    const std::string_view word = text.substr(start, end - start);
    return word.size() > 2 && word.starts_with("--") ? std::string(word) : std::string();
}

bool VarPrefixAt(std::string_view text, std::size_t at, std::string &prefix)
{
    if (at > text.size())
        return false;
    // Cutting the text at the offset removes the ")" of a var() around it, and that is what marks
    // it as still open.
    const std::vector<TReference> refs = References(text.substr(0, at));
    // The innermost var() still open decides; after its name a fallback may follow.
    for (auto ref = refs.rbegin(); ref != refs.rend(); ++ref) {
        if (ref->Closed)
            continue;
        const std::string_view typed = text.substr(ref->NameStart, at - ref->NameStart);
        // An empty text and a single "-" are tested here because References records a name only
        // from "--" on. In "var(--a, " the name ends before at, so the result is false and prefix
        // keeps its old value.
        if (typed.empty() || typed == "-" || (typed.starts_with("--") && ref->NameEnd == at)) {
            prefix = typed;
            return true;
        }
        return false;
    }
    return false;
}

std::vector<TCSSNode *> CustomPropertyDefinitions(TCSSNode *root, std::string_view name)
{
    std::vector<TCSSNode *> found;
    WalkVisible(root, [&](TCSSNode *node) {
        if (IsDeclaration(node) && node->Data.Name.View() == name)
            found.push_back(node);
    });
    return found;
}

std::vector<TCSSNode *> CustomPropertyUses(TCSSNode *root, std::string_view name)
{
    std::vector<TCSSNode *> found;
    WalkVisible(root, [&](TCSSNode *node) {
        // A cheap filter before the full scan. It also lets "--main" through for "--main-dark", so
        // the exact comparison below decides.
        if (!IsDeclaration(node) || node->Data.Value.View().find(name) == std::string_view::npos)
            return;
        const std::vector<std::string> names = VarReferences(node->Data.Value.View());
        if (std::find(names.begin(), names.end(), name) != names.end())
            found.push_back(node);
    });
    return found;
}

std::vector<std::string> CustomPropertyNames(TCSSNode *root)
{
    std::vector<std::string> names;
    WalkVisible(root, [&](TCSSNode *node) {
        if (IsDeclaration(node) && node->Data.Name.View().starts_with("--"))
            names.emplace_back(node->Data.Name.View());
    });
    std::sort(names.begin(), names.end());
    // unique drops only equal neighbours, so the sort has to come first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

TCSSNode *DefinitionFor(TCSSNode *root, const TCSSNode *from, std::string_view name)
{
    const std::vector<TCSSNode *> all = CustomPropertyDefinitions(root, name);
    if (all.empty())
        return nullptr;
    if (!from)
        return all.front();
    const TCSSNode *file = FindOwner(const_cast<TCSSNode *>(from), FileKinds);
    // A rule that holds the declaration, or one it is nested in, applies to every element
    // the declaration's rule does.
    for (const TCSSNode *rule = FindOwner(const_cast<TCSSNode *>(from), KindBit(nkSelector)); rule;
         rule = FindOwner(rule->Parent(), KindBit(nkSelector))) {
        // Only direct children of the rule count, and the last one wins. The search goes outward:
        // inside ".a { .b { } }" a definition in .b is preferred to one in .a.
        TCSSNode *inRule = nullptr;
        for (TCSSNode *definition : all)
            if (definition->Parent() == rule)
                inRule = definition;
        if (inRule)
            return inRule;
    }
    // Overwriting on each hit leaves the last one in tree order.
    TCSSNode *lastInFile = nullptr;
    for (TCSSNode *definition : all)
        if (file && FindOwner(definition, FileKinds) == file)
            lastInFile = definition;
    return lastInFile ? lastInFile : all.front();
}

std::vector<TVarHint> VarHints(TCSSNode *root, const TCSSNode *declaration)
{
    std::vector<TVarHint> hints;
    if (!declaration || !IsDeclaration(declaration))
        return hints;
    for (std::string &name : VarReferences(declaration->Data.Value.View())) {
        TVarHint hint;
        // A name without a definition still gets its hint, with an empty Definitions list.
        for (TCSSNode *definition : CustomPropertyDefinitions(root, name)) {
            TDefinitionLine line;
            line.Item = definition;
            line.File = ItemPath(definition);
            line.Selector = RuleText(definition);
            line.Value = definition->Data.Value.View();
            // The colour may stand anywhere in the value, so "1px solid #f00" gets a swatch too.
            line.Color = ReadCSSColor(line.Value, true);
            line.HasColor = line.Color.Kind != TColorKind::ckNone;
            hint.Definitions.push_back(std::move(line));
        }
        // Moved only now, because the loop above still searches by name.
        hint.Name = std::move(name);
        hints.push_back(std::move(hint));
    }
    return hints;
}

} // namespace vemora
