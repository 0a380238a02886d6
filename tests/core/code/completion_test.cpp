/*
 * Pins down the two steps of code completion: CompletionContextAt reads the text before a caret
 * into a kind, a prefix and a property name, and CompletionChoices turns such a context and its
 * sources into the words to offer. The steps are tested apart: strings go to the first, while the
 * second gets contexts built by hand and a small sheet read into a tree.
 */
#include <gtest/gtest.h>

#include "core/code/completion.h"
#include "core/text/cssreader.h"

namespace vemora {
namespace {

// Gives each kind a word, so that the rows below stay readable and a mismatch prints as text.
// Having no default lets a compiler warn when a kind is added without a case.
const char *KindName(TCompletionKind kind)
{
    switch (kind) {
    case TCompletionKind::ckNone: return "none";
    case TCompletionKind::ckProperty: return "property";
    case TCompletionKind::ckValue: return "value";
    case TCompletionKind::ckCustomProperty: return "custom";
    case TCompletionKind::ckClass: return "class";
    }
    return "?";
}

// The caret stands at "|".
TEST(CompletionContextAt, ReadsWhatIsBeingTyped)
{
    struct Row
    {
        const char *Text;
        bool InBlock;
        const char *Kind;
        const char *Prefix;
        const char *Property;
    };
    // The prefix keeps its case while the property is lowered: "a { Color: r" gives r and color.
    // The property is filled for the value kind alone; a hex colour or a number gives none and an
    // empty prefix.
    const Row rows[] = {
        {"a { col|", false, "property", "col", ""},
        {"a {\n  color: red;\n  |}", false, "property", "", ""},
        {"a { color: red; BACK|", false, "property", "BACK", ""},
        {"a { Color: r|", false, "value", "r", "color"},
        {"a { margin: 1px au|", false, "value", "au", "margin"},
        {"a { background: url(x) no-|", false, "value", "no-", "background"},
        {"a { width: calc(1px + |", false, "value", "", "width"},
        {"a { color: #ff|", false, "none", "", ""},
        {"a { margin: 1px|", false, "none", "", ""},
        {"a { color: var(--ma|", false, "custom", "--ma", ""},
        {"a { color: var(|", false, "custom", "", ""},
        {"a { color: var(--a, var(--b|", false, "custom", "--b", ""},
        {"a { --x: |", false, "none", "", ""},
        {".ca|", false, "class", "ca", ""},
        {"a {} ul li.ac|", false, "class", "ac", ""},
        {"@media print { .x|", false, "class", "x", ""},
        {"@media print { a { fo|", false, "property", "fo", ""},
        {"@font-face { font-d|", false, "property", "font-d", ""},
        {"a { .nested|", false, "class", "nested", ""},
        {"a { b|", false, "property", "b", ""},
        {"@keyframes k { fr|", false, "none", "", ""},
        {"a|", false, "none", "", ""},
        {"a { /* col|", false, "none", "", ""},
        {"a { content: \"x|", false, "none", "", ""},
        {"a { /* } */ col|", false, "property", "col", ""},
        {"a { b: url(\"x;y\"); col|", false, "property", "col", ""},
        // The code view of a rule's declarations starts inside the block.
        {"color: red; dis|", true, "property", "dis", ""},
        {"display: fl|", true, "value", "fl", "display"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Text);
        std::string text = row.Text;
        // Once the marker is erased, its index is the caret's offset: "a|" becomes "a" with the
        // caret at 1.
        const std::size_t caret = text.find('|');
        text.erase(caret, 1);
        text += " more; } b { c: d }"; // what follows the caret never decides
        const TCompletionContext context = CompletionContextAt(text, caret, row.InBlock);
        // Both sides are C strings, so EXPECT_EQ would compare addresses instead of letters.
        EXPECT_STREQ(KindName(context.Kind), row.Kind);
        EXPECT_EQ(context.Prefix, row.Prefix);
        EXPECT_EQ(context.Property, row.Property);
    }
}

TEST(CompletionContextAt, ReadsOnlyAStretchBeforeTheCaret)
{
    // A comment opened far before the caret and never closed is out of reach.
    std::string text = "/* " + std::string(10000, 'x') + "\n a { col";
    EXPECT_EQ(CompletionContextAt(text, text.size()).Kind, TCompletionKind::ckProperty);
}

TEST(CompletionChoices, FollowThePrefixFromEachSource)
{
    TProjectTree tree;
    TCSSData data;
    data.Kind = nkCSSFile;
    data.Name = "a.css";
    TCSSNode *file = tree.AddChild(nullptr, std::move(data));
    TCSSReader(tree).ReadFile(file, ":root { --main: red; --Main2: blue; --gap: 1px }\n"
                                    ".card.active, ul .card-title, a[href$=\".x\"] { x: 1 }\n.\\31 a, .b\\:c { y: 2 }");
    TCompletionSources sources;
    // The second color must not be offered again.
    sources.PropertyNames = [] { return std::vector<std::string>{"color", "column-gap", "margin", "color"}; };
    sources.Values = [](std::string_view property) {
        return property == "display" ? std::vector<std::string>{"flex", "FLOW-root", "grid", "inline-flex"}
                                     : std::vector<std::string>{};
    };
    sources.Project = tree.Root();
    auto joined = [&](TCompletionKind kind, const char *prefix, const char *property = "") {
        std::string out;
        for (const std::string &choice : CompletionChoices({kind, prefix, property}, sources))
            out += choice + ' ';
        return out;
    };
    EXPECT_EQ(joined(TCompletionKind::ckProperty, "CO"), "color column-gap ");
    // Case is ignored for values, but the match is at the start only: fl takes FLOW-root and
    // leaves inline-flex out.
    EXPECT_EQ(joined(TCompletionKind::ckValue, "fl", "display"), "FLOW-root flex ");
    EXPECT_EQ(joined(TCompletionKind::ckValue, "fl", "color"), "");
    // Here case counts, so --m leaves --Main2 out.
    EXPECT_EQ(joined(TCompletionKind::ckCustomProperty, "--m"), "--main ");
    // Sorted by byte, which puts the capital M before the small letters.
    EXPECT_EQ(joined(TCompletionKind::ckCustomProperty, ""), "--Main2 --gap --main ");
    EXPECT_EQ(joined(TCompletionKind::ckClass, "ca"), "card card-title ");
    // The ".x" inside the attribute's string is no class; the escaped .b\:c gives b, and .\31 a
    // gives nothing.
    EXPECT_EQ(joined(TCompletionKind::ckClass, ""), "active b card card-title ");
    EXPECT_EQ(joined(TCompletionKind::ckNone, ""), "");
}

} // namespace
} // namespace vemora
