/*
 * Reads small style sheets into a project tree, checks them against the committed grammar data,
 * and compares the rule names of the reported problems with tables of expected ones. A helper
 * class does the reading and checking in its constructor, so a test builds one object per case and
 * looks at the result. Two tests stand below that level: one compiles the grammars themselves, the
 * other matches single values against a one-line grammar. The loaded grammar is shared by the
 * tests through a function-local static, while trees and problems belong to the single case.
 */
#include "core/values/csschecker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/model/projecttree.h"
#include "core/text/cssreader.h"
#include "core/values/grammardata.h"
#include "core/values/valuematcher.h"

using namespace vemora;

namespace {

// The data folder of the source tree: the grammar as committed.
const std::shared_ptr<const TGrammarData> &Grammar()
{
    // Loaded at the first call and kept for the whole run, since reading and compiling the data
    // folder for every row would be slow. A failed load is reported once, in the test that
    // happened to call first; later callers just get the null pointer.
    static const std::shared_ptr<const TGrammarData> grammar = [] {
        std::string error;
        // The macro has to expand to a string literal, because the path is formed by joining two
        // adjacent literals.
        auto loaded = LoadGrammarData(VEMORA_TEST_DATA "/../../data", error);
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not
        // compile in a lambda that returns the grammar.
        EXPECT_TRUE(loaded) << error;
        return loaded;
    }();
    return grammar;
}

// Sheets read as the command line reads them (every declaration as written) and checked
// whole; the problems as "rule: message" texts.
class TLinted
{
public:
    // Hangs one file node per text under a common folder and checks only after the last text is
    // read. That order matters for project-wide rules: a variable used in the first sheet may be
    // declared in the second.
    explicit TLinted(const std::vector<std::string> &sheets, const TProblemSettings &settings = {})
    {
        TCSSData folder;
        folder.Kind = nkDirectory;
        TCSSNode *root = m_tree.AddChild(nullptr, std::move(folder));
        for (const std::string &css : sheets) {
            TCSSData data;
            data.Kind = nkCSSFile;
            data.Name = "sheet.css";
            TCSSNode *sheet = m_tree.AddChild(root, std::move(data));
            // Each sheet gets its own reader, but all write into the same tree, which is what
            // makes them one project.
            TCSSReader reader(m_tree);
            reader.ReadSource(sheet, TSourceRef::Make(css));
        }
        TCSSChecker checker(Grammar());
        // The settings have to be in place before the check, as the problems are collected by that
        // single call.
        checker.SetSettings(settings);
        checker.CheckTree(*root, Problems);
    }
    // Keeps the order and the repeats of the problems, so comparing with an expected list also
    // fails on an extra, missing or reordered problem.
    std::vector<std::string> Rules() const
    {
        std::vector<std::string> rules;
        for (const TProblem &p : Problems)
            rules.push_back(p.Rule);
        return rules;
    }
    // One problem per line, meant as the failure text of an assertion, where the bare rule names
    // would not tell what was complained about.
    std::string All() const
    {
        std::string all;
        for (const TProblem &p : Problems)
            all += p.Rule + ": " + p.Message + "\n";
        return all;
    }
    // The Item pointers in here refer to nodes of m_tree, so they may be followed only while this
    // object lives.
    std::vector<TProblem> Problems;

private:
    // A member and not a local of the constructor, because the nodes must outlive the check for
    // Problems to stay usable.
    TProjectTree m_tree;
};

using TRules = std::vector<std::string>;

} // namespace

TEST(GrammarData, EveryGrammarOfTheDataFolderCompiles)
{
    // Fatal on purpose: everything after this line dereferences the pointer.
    ASSERT_TRUE(Grammar());
    // Each named grammar is read again: the loader takes one that fails as matching anything,
    // so a construct the compiler misreads would silently check nothing.
    TGrammarData scratch;
    // Each of the three tables maps a name to an index into RuleSyntax, where the grammar's source
    // text is kept. Going through that index gives back the text to compile again.
    for (const auto *table : {&Grammar()->Properties, &Grammar()->Types, &Grammar()->Descriptors})
        for (const auto &[name, rule] : *table) {
            std::string error;
            // Compiles into the scratch object because the shared grammar is const and must stay
            // as loaded. The verdict is taken from the error text, which is a fresh string for
            // each rule, so a message cannot carry over to the next name.
            scratch.Compile(Grammar()->RuleSyntax[rule], error);
            EXPECT_EQ(error, "") << name << ": " << Grammar()->RuleSyntax[rule];
        }
    // The loop above would pass on empty tables; this lower bound notices a data file that was cut
    // short. It is a bound and not an exact count, so the data can grow.
    EXPECT_GT(Grammar()->Properties.size(), 600u);
    EXPECT_NE(Grammar()->Versions.find("@webref/css"), std::string::npos);
}

// Each construct of the value definition syntax on a grammar of its own.
TEST(ValueMatcher, EachConstructOfTheDefinitionSyntax)
{
    struct Row
    {
        const char *syntax;
        const char *value;
        bool matches;
    };
    // Rows come in pairs or groups around a limit. For a{2,3}, one word is too few, three fit and
    // four are too many. With a || b either part may be missing and the order is free, yet "a a"
    // fails because a part may be used once. Zero needs no unit as a length, but 10 does, and 200
    // without a unit is no time. A type the grammar does not define takes any run of tokens, which
    // is why "x 1 2 y" passes.
    const Row rows[] = {
        {"a | b", "b", true},
        {"a | b", "c", false},
        {"a b", "a b", true},
        {"a b", "b a", false},
        {"a && b", "b a", true},
        {"a && b", "a", false},
        {"a || b", "b", true},
        {"a || b", "b a", true},
        {"a || b", "a a", false},
        {"a*", "", true},
        {"a+", "", false},
        {"a+", "a a a", true},
        {"a? b", "b", true},
        {"a{2,3}", "a", false},
        {"a{2,3}", "a a a", true},
        {"a{2,3}", "a a a a", false},
        {"a{2,}", "a a a a a", true},
        {"a#", "a, a,a", true},
        {"a#", "a a", false},
        {"a#", "a,", false},
        {"a#{2}", "a, a", true},
        {"[ a? b? ]!", "", false},
        {"[ a? b? ]!", "b", true},
        {"[ a | b ] c", "b c", true},
        {"'[' a* ']'", "[a a]", true},
        {"f( a , b )", "f(a, b)", true},
        {"f( a , b )", "f(a b)", false},
        {"f( a , b? )", "f(a)", true},  // the comma goes with the part left out
        {"a? , b", "b", true},
        {"a? , b", ", b", false},
        {"a#? , b", "a, b", true},
        {"<length>", "0", true},
        {"<length>", "10", false},
        {"<length>", "1.5em", true},
        {"<length>", "1deg", false},
        {"<length [0,∞]>", "-1px", false},
        {"<length-percentage [0,∞]>", "-1%", false},
        {"<integer>", "2", true},
        {"<integer>", "2.5", false},
        {"<number>", "1e3", true},
        {"<percentage>", "50%", true},
        {"<angle>", "1turn", true},
        {"<time>", "200ms", true},
        {"<time>", "200", false},
        {"<resolution>", "2x", true},
        {"<flex>", "1fr", true},
        {"<string>", "'x'", true},
        {"<url>", "url(a.png)", true},
        {"<url>", "url( 'a b.png' )", true},
        {"<hex-color>", "#abc", true},
        {"<hex-color>", "#abcde", false},
        {"<hex-color>", "#ggg", false},
        {"<custom-ident>", "inherit", false},
        {"<dashed-ident>", "--a", true},
        {"<length>", "calc(100% - 1px)", true},
        {"<number>", "max(1, 2)", true},
        {"<declaration-value>", "a (b) [c] {d}", true},
        {"<unknown-type>", "anything at all", true},
        {"x <unknown-type> y", "x 1 2 y", true},
        {"<urange>#", "U+0-7F, u+4??", true},
    };
    for (const Row &row : rows) {
        // The tilde only separates syntax from value in the failure message.
        SCOPED_TRACE(std::string(row.syntax) + "  ~  " + row.value);
        std::string error;
        // Builds a grammar holding the single property p: name, tab, syntax, line end. The other
        // three tables are empty, so a type such as <length> has to be known to the matcher
        // itself, without help from the data folder.
        const auto grammar = BuildGrammarData(std::string("p\t") + row.syntax + "\n", "", "", "", error);
        // A syntax that does not compile ends the whole test here; matching against it would say
        // nothing about the matcher.
        ASSERT_EQ(error, "");
        std::vector<TValueToken> tokens;
        TokenizeValue(row.value, tokens);
        TValueMatcher matcher(*grammar);
        // The matcher wants the value both as text and as the tokens made from it, so the two must
        // come from the same row.
        EXPECT_EQ(matcher.Matches(static_cast<std::uint32_t>(grammar->PropertyRule("p")), row.value, tokens), row.matches);
    }
}

// Declarations against today's grammars: the sheets' real cases first.
TEST(CSSChecker, ValuesOfRealProperties)
{
    struct Row
    {
        const char *declaration;
        TRules rules;
    };
    // An empty list means that no problem at all may be reported. The two var() rows carry a
    // fallback, since a variable without one and without a declaration would add an
    // unknown-variable problem. Among the dropped values, "width: 10" lacks a unit, "width: -1px"
    // has the right type but lies outside the allowed range, and "color:" has no value.
    const Row rows[] = {
        // From the corpus sheets, all read by browsers.
        {"background: none", {}},                                                          // bootstrap
        {"background-image: linear-gradient(45deg, rgba(255, 255, 255, 0.15) 25%, transparent 25%)", {}}, // bootstrap
        {"content: counters(section, \".\") \". \"", {}},                                // bootstrap
        {"mask-image: linear-gradient(130deg, #000 55%, rgba(0, 0, 0, 0.8) 75%, #000 95%)", {}}, // bootstrap
        {"fill: currentcolor", {}},                                                        // bootstrap
        {"background-color: rgb(0, 120, 231)", {}},                                        // pure
        {"transition: color .15s ease-in-out, background-color .15s ease-in-out", {}},     // bootstrap
        {"font-family: system-ui, -apple-system, \"Segoe UI\", Roboto, sans-serif", {}},   // bootstrap
        {"grid-template-columns: repeat(auto-fill, minmax(10rem, 1fr))", {}},
        {"margin: 0 auto", {}},
        {"border: 1px solid rgba(0, 0, 0, .125)", {}},
        {"box-shadow: inset 0 1px 2px rgba(10, 10, 10, .1)", {}},
        {"color: rgb(0 0 0 / 50%)", {}},
        {"width: calc(100% - var(--x, 1px))", {}},
        {"width: red var(--x, 0)", {}}, // known only after substitution
        {"display: -webkit-box", {}}, // a vendor's keyword
        {"width: inherit", {}},
        {"margin: revert-layer", {}},
        {"COLOR: RED", {}},
        // What browsers drop.
        {"padding-top: auto", {"invalid-value"}}, // bulma
        {"margin: 1px 2px 3px 4px 5px", {"invalid-value"}},
        {"width: red", {"invalid-value"}},
        {"width: 10", {"invalid-value"}},
        {"width: -1px", {"invalid-value"}},
        {"color: #ff", {"invalid-value"}},
        {"color: rgb(0, 0)", {"invalid-value"}},
        {"z-index: 1.5", {"invalid-value"}},
        {"transition-duration: 1px", {"invalid-value"}},
        {"display: flexy", {"invalid-value"}},
        {"font-family: a, , b", {"invalid-value"}},
        {"color:", {"invalid-value"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.declaration);
        // Wraps the declaration in a rule of its own and a fresh tree, so no row can override or
        // declare something for another.
        const TLinted linted({std::string("a{") + row.declaration + "}"});
        EXPECT_EQ(linted.Rules(), row.rules) << linted.All();
    }
}

TEST(CSSChecker, UnknownPropertiesSuggestTheNearestName)
{
    struct Row
    {
        const char *name;
        const char *said; // in the message; empty when the property is known
    };
    // "colr" is one letter short of "color" and gets a suggestion. For "zzzzzz" and the unknown
    // prefixed name the rows ask just for the plain statement. Known names pass in any case, and
    // custom properties pass whatever they are called.
    const Row rows[] = {
        {"colr", "did you mean `color`?"},
        {"backgrond-color", "did you mean `background-color`?"},
        {"-webkit-foo", "is not a property"},
        {"zzzzzz", "is not a property"},
        {"color", ""},
        {"Color", ""},
        {"--custom", ""},
        {"-moz-transform", ""},          // an old prefixed form of a known property
        {"-webkit-font-smoothing", ""},  // bootstrap-icons
        {"-moz-osx-font-smoothing", ""}, // bootstrap-icons
        {"-webkit-margin-end", ""},      // bootstrap
        {"-webkit-user-drag", ""},       // pure
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The value "auto" need not suit the property, so other rules may report as well. That is
        // why the test searches for unknown-property instead of comparing the whole list.
        const TLinted linted({std::string("a{") + row.name + ": auto}"});
        const auto unknown = std::find_if(linted.Problems.begin(), linted.Problems.end(),
                                          [](const TProblem &p) { return p.Rule == "unknown-property"; });
        if (*row.said == 0) {
            EXPECT_EQ(unknown, linted.Problems.end()) << linted.All();
        } else {
            // Has to be fatal, since the next line reads through the iterator.
            ASSERT_NE(unknown, linted.Problems.end());
            EXPECT_NE(unknown->Message.find(row.said), std::string::npos) << unknown->Message;
        }
    }
}

TEST(CSSChecker, SelectorsBrowsersDrop)
{
    struct Row
    {
        const char *css;
        bool dropped;
    };
    // Several rows differ only in where a selector stands. An unknown pseudo-class is tolerated
    // inside :is(), which drops just the bad part, but inside :not() it spoils the selector. A
    // leading ">" is fine in a nested rule or in :has() and wrong at the top level. "#1a" fails
    // because an identifier cannot begin with a digit.
    const Row rows[] = {
        {"a:hover, a:focus-visible{}", false},
        {"a::before, a:after{}", false},
        {"li:nth-child(2n + 1 of .x){}", false},
        {"li:nth-last-of-type(-n+3){}", false},
        {":is(a, :unknown-thing){}", false}, // forgiving
        {"[data-x=\"1\" i], [lang|=en], [href$='.pdf']{}", false},
        {"svg|a, *|*, |b{}", false},
        {".a > .b ~ .c + .d{}", false},
        {"::-moz-selection{}", false}, // a vendor's own
        {"input::placeholder{}", false},
        {"a:has(> img){}", false},
        {".btn-check:checked + .btn{}", false},
        {"a{&.x{} > b{}}", false}, // nested, relative
        {"a:hovr{}", true},
        {"a::befor{}", true},
        {"a >> b{}", true},
        {"a >{}", true},
        {"#1a{}", true},
        {"a:not(:hovr){}", true},
        {"li:nth-child(2x){}", true},
        {"[a=]{}", true},
        {"a::before.x{}", true},
        {"> a{}", true}, // relative at the top
        {"a,,b{}", true},
        {"a:hover(){}", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.css);
        const TLinted linted({row.css});
        // Held in a variable because Rules() returns a new vector each time; taking begin and end
        // from two calls would give iterators of different vectors.
        const TRules rules = linted.Rules();
        // Counts this one rule and ignores the rest, as the rows are about the selector alone.
        const bool dropped = std::count(rules.begin(), rules.end(), "invalid-selector") > 0;
        EXPECT_EQ(dropped, row.dropped) << linted.All();
    }
}

TEST(CSSChecker, AtRulesAndTheirPreludes)
{
    struct Row
    {
        const char *css;
        TRules rules;
    };
    // The expected name depends on which part is wrong. An unknown at-rule name has its own rule,
    // while a bad query, a bad name and also a bad descriptor inside @font-face come out as
    // invalid-prelude. A bad keyframe position is reported as invalid-selector. "(a) and (b) or
    // (c)" fails because "and" and "or" may not be mixed on one level without parentheses.
    const Row rows[] = {
        {"@media screen and (min-width: 768px){a{}}", {}},
        {"@media (400px <= width <= 700px){a{}}", {}},
        {"@media not print, (prefers-reduced-motion: reduce){a{}}", {}},
        {"@media (-webkit-min-device-pixel-ratio: 2){a{}}", {}},
        {"@supports (display: grid) and (not (display: inline-grid)){a{}}", {}},
        {"@supports selector(:has(a)){a{}}", {}},
        {"@import url(x.css) layer(a) supports(display: grid) screen;", {}},
        {"@layer a, b.c;", {}},
        {"@property --x{syntax: '*'; inherits: false}", {}},
        {"@keyframes fade{from{opacity:0} 50%{opacity:.5} to{opacity:1}}", {}},
        {"@-webkit-keyframes fade{0%{opacity:0}}", {}},
        {"@container card (min-width: 1px){a{}}", {}},
        {"@font-face{font-family: x; src: url(a.woff2) format('woff2'); font-display: swap}", {}},
        {"@page :first{margin: 1in; size: A4}", {}},
        {"@medai x{a{}}", {"unknown-at-rule"}},
        {"@tailwind utilities;", {"unknown-at-rule"}}, // tailwind's source
        {"@media (min-widht: 1px){a{}}", {"invalid-prelude"}},
        {"@media (min-width: red){a{}}", {"invalid-prelude"}},
        {"@media screen and{a{}}", {"invalid-prelude"}},
        {"@media (a) and (b) or (c){a{}}", {"invalid-prelude"}},
        {"@supports display: grid{a{}}", {"invalid-prelude"}},
        {"@import screen;", {"invalid-prelude"}},
        {"@layer a b;", {"invalid-prelude"}},
        {"@property x{syntax: '*'}", {"invalid-prelude"}},
        {"@keyframes none{}", {"invalid-prelude"}},
        {"@font-face{colr: red}", {"invalid-prelude"}},
        {"@font-face{font-display: sometimes}", {"invalid-prelude"}},
        {"@keyframes k{fifty{opacity:0}}", {"invalid-selector"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.css);
        const TLinted linted({row.css});
        EXPECT_EQ(linted.Rules(), row.rules) << linted.All();
    }
}

TEST(CSSChecker, HacksAreInformationOnly)
{
    // The doubled backslashes are C++ escapes; the sheet contains "red\9" and "100px\0/".
    const char *hacks[] = {"*zoom: 1", "_height: 1px", "color: red\\9", "width: 100px\\0/",
                           "filter: progid:DXImageTransform.Microsoft.gradient(enabled=false)",
                           "width: expression(document.body.clientWidth > 800 ? '800px' : 'auto')"};
    for (const char *hack : hacks) {
        SCOPED_TRACE(hack);
        const TLinted linted({std::string("a{") + hack + "}"});
        // Exactly one problem is expected: a recognised hack must not be reported a second time as
        // an unknown property or an invalid value. Being fatal, the check also guards the index
        // below.
        ASSERT_EQ(linted.Rules(), TRules{"hack"}) << linted.All();
        EXPECT_EQ(linted.Problems[0].Severity, TSeverity::svInfo);
    }
}

TEST(CSSChecker, VariablesDeclaredNowhere)
{
    struct Row
    {
        std::vector<std::string> sheets;
        TRules rules;
    };
    // A declaration in any rule, an @property rule or a fallback inside var() each suffice to keep
    // the checker quiet. Blanks around the name do not matter.
    const Row rows[] = {
        {{"a{color: var(--x)}"}, {"unknown-variable"}},
        {{"a{text-align: var(--bs-body-text-align)}"}, {"unknown-variable"}}, // bootstrap
        {{":root{--x: red} a{color: var(--x)}"}, {}},
        {{"a{color: var(--x, red)}"}, {}},
        {{"a{color: var( --x , red)}"}, {}},
        {{"@property --x{syntax: '*'; inherits: false} a{color: var(--x)}"}, {}},
        {{"a{color: var(--x)}", ":root{--x: red}"}, {}}, // declared in another sheet of the project
    };
    for (const Row &row : rows) {
        // Shows the first sheet only. The first and the last row begin with the same text, so the
        // expected list in the message tells them apart.
        SCOPED_TRACE(row.sheets[0]);
        const TLinted linted(row.sheets);
        EXPECT_EQ(linted.Rules(), row.rules) << linted.All();
    }
}

TEST(CSSChecker, LonghandsOverriddenWithinTheirRule)
{
    struct Row
    {
        const char *css;
        TRules rules;
    };
    // Order decides: padding after padding-left resets it, the other way round both count. An
    // important longhand survives a later normal shorthand. A border without a colour still resets
    // border-top-color. The last row has no later declaration at all; there "!important" itself is
    // the cause, as it is ignored inside keyframes.
    const Row rows[] = {
        {"a{padding-left: 0; padding: 1px}", {"overridden"}},
        {"a{padding: 1px; padding-left: 0}", {}},
        {"a{padding-left: 0 !important; padding: 1px}", {}},
        {"a{border-top-color: red; border: 1px solid}", {"overridden"}}, // through border-top or border-color
        {"a{padding-left: 0; padding: bogus}", {"invalid-value"}},       // a dropped shorthand overrides nothing
        {"a{padding-left: 0} a{padding: 1px}", {}},                      // another rule: the cascade decides
        {"@keyframes k{to{top: 0 !important}}", {"overridden"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.css);
        const TLinted linted({row.css});
        EXPECT_EQ(linted.Rules(), row.rules) << linted.All();
    }
}

TEST(CSSChecker, SettingsTurnRulesOffOrChangeTheirSeverity)
{
    const std::string css = "a{colr: red; *zoom: 1}";
    // A setting is the rule's name, whether it is on, and its severity. With the rule off, the
    // severity given here has no effect, and the hack in the same sheet must still be found.
    const TLinted off({css}, {{"unknown-property", false, TSeverity::svError}});
    EXPECT_EQ(off.Rules(), TRules{"hack"});
    const TLinted louder({css}, {{"hack", true, TSeverity::svWarning}});
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma in the list would split the macro's arguments.
    ASSERT_EQ(louder.Rules(), (TRules{"unknown-property", "hack"}));
    EXPECT_EQ(louder.Problems[1].Severity, TSeverity::svWarning);
    // The settings name "hack" alone, so the other rule must keep its default severity.
    EXPECT_EQ(louder.Problems[0].Severity, TSeverity::svError);
    const std::vector<std::string> names = TCSSChecker::RuleNames();
    // Checks that these names are present and leaves room for more, so a new rule does not break
    // the test.
    for (const char *rule : {"unknown-property", "invalid-value", "invalid-selector", "unknown-at-rule",
                             "invalid-prelude", "unknown-variable", "overridden", "hack"})
        EXPECT_NE(std::find(names.begin(), names.end(), rule), names.end()) << rule;
}

TEST(CSSChecker, ProblemsPointAtTheItemsText)
{
    const std::string css = "a{color: red}\nb{\n  colr: red;\n}\n@medai x{}\n";
    const TLinted linted({css});
    ASSERT_EQ(linted.Rules(), (TRules{"unknown-property", "unknown-at-rule"}));
    // Begin is an offset into the sheet's text, not a line or column. Here "colr" starts at 19: 14
    // characters for the first line with its end, 3 for "b{" with its end, and 2 blanks. "@medai"
    // follows at 32.
    EXPECT_EQ(css.substr(linted.Problems[0].Begin, 4), "colr");
    EXPECT_EQ(css.substr(linted.Problems[1].Begin, 6), "@medai");
    EXPECT_GT(linted.Problems[0].End, linted.Problems[0].Begin);
    EXPECT_NE(linted.Problems[0].Item, nullptr);
}

TEST(CSSChecker, AnItemAloneIsCheckedWithoutItsNeighbours)
{
    TProjectTree tree;
    TCSSData data;
    data.Kind = nkCSSFile;
    TCSSNode *sheet = tree.AddChild(nullptr, std::move(data));
    TCSSReader reader(tree);
    reader.ReadSource(sheet, TSourceRef::Make("a{padding-left: 0; padding: 1px; width: red; color: var(--none)}"));
    // Const on purpose: checking a single item must be possible without changing the checker.
    const TCSSChecker checker(Grammar());
    const TCSSNode *rule = sheet->Child(0);
    std::vector<TProblem> problems;
    // CheckItem appends to the vector, so the problems of the four declarations add up across the
    // calls.
    for (const TCSSNode *declaration : rule->Children())
        checker.CheckItem(*declaration, problems);
    ASSERT_EQ(problems.size(), 1u); // the overridden longhand and the variable need the rule and the project
    EXPECT_EQ(problems[0].Rule, "invalid-value");
    // Children count from 0, so this is the third declaration, "width: red".
    EXPECT_EQ(problems[0].Item, rule->Child(2));
}
