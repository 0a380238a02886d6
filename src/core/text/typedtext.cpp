/*
 * Checks typed CSS text by walking it with StepOpenText, which returns the next index to look at
 * and keeps in a TOpenText what is open at that point. TypedTextProblem judges one part: it stops
 * at the first delimiter or closer that would act on the sheet, then looks at what is still open
 * at the end. TypedDeclarations makes the same walk to cut a list at its semicolons, then hands
 * the names and values to TypedTextProblem, so a list meets the same rules as a single field.
 */
#include "core/text/typedtext.h"

#include "core/base/textutils.h"
#include "core/text/cssparser.h"
#include "core/text/declarationtext.h"

namespace vemora {

namespace {

std::string_view PartName(TTypedPart part)
{
    switch (part) {
    case TTypedPart::tpSelector: return "The selector";
    case TTypedPart::tpProperty: return "The property name";
    case TTypedPart::tpValue: break;
    }
    return "The value";
}

// Open brackets do not count here; a caller that needs the outermost level must also test Closers
// for emptiness.
bool Plain(const TOpenText &state) { return !state.Quote && !state.Comment && !state.Escape && !state.RawUrl; }

// What a delimiter met outside strings and brackets would do to the sheet.
std::string_view DelimiterEffect(TTypedPart part, char c)
{
    if (part == TTypedPart::tpSelector)
        return c == ';' ? "it would end the rule early" : c == '{' ? "it would end the selector early"
                                                                  : "it would close the block early";
    if (part == TTypedPart::tpProperty && c == ':')
        return "the name would end there";
    return c == ';' ? "it would end the declaration early" : c == '{' ? "it would open a rule inside the rule"
                                                                      : "it would end the rule early";
}

std::string Quoted(char c) { return std::string("\"") + c + '"'; }

} // namespace

std::string TypedTextProblem(TTypedPart part, std::string_view text, std::string_view property)
{
    // With a block allowed, "{" is no delimiter and goes on to StepOpenText as a bracket. A "}" is
    // still refused while nothing is open, so a custom property may hold "{a}" but not a lone "}".
    const bool blockAllowed = part == TTypedPart::tpValue && Trim(property).starts_with("--");
    TOpenText state;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (Plain(state)) {
            const bool outside = state.Closers.empty();
            const bool delimiter = c == ';' || c == '}' || (c == '{' && !blockAllowed)
                                   || (c == ':' && part == TTypedPart::tpProperty);
            if (outside && delimiter)
                return std::string(PartName(part)) + " cannot hold " + Quoted(c)
                       + " outside a string or brackets: " + std::string(DelimiterEffect(part, c)) + ".";
            // A "}" with nothing open was refused above, so it gets here only inside brackets.
            // Closers.back() is the closer due next: in "(]" that is ")", so the "]" is refused.
            if ((c == ')' || c == ']' || c == '}') && (outside || state.Closers.back() != c))
                return std::string(PartName(part)) + " has a " + Quoted(c)
                       + " that closes no bracket: the rest of the sheet would be read differently.";
        }
        // Stepping comes last because the tests above need the state in front of c, not the one c
        // itself leads to.
        i = StepOpenText(text, i, state);
    }
    const std::string part0(PartName(part));
    if (state.Comment)
        return part0 + " opens a comment that it never closes: it would take in the rest of the sheet.";
    if (state.Quote)
        return part0 + " opens a string (" + Quoted(state.Quote)
               + ") that it never closes: it would take in the rest of the sheet.";
    if (state.Escape)
        return part0 + " ends with a backslash: it would take in what follows it.";
    if (state.RawUrl)
        return part0 + " opens a url( that it never closes: it would take in the rest of the sheet.";
    // Only the innermost open bracket is named: for "([" the message says that "]" is missing.
    if (!state.Closers.empty())
        return part0 + " leaves a bracket open (" + Quoted(state.Closers.back())
               + " missing): it would take in the rest of the sheet.";
    return {};
}

std::optional<std::vector<TTypedDeclaration>> TypedDeclarations(std::string_view text, std::string *problem)
{
    std::vector<std::string_view> pieces;
    TOpenText state;
    std::size_t start = 0;
    bool cut = false;
    for (std::size_t i = 0; i < text.size();) {
        // For "color: red; margin: 0" the cut falls at i = 10 and gives "color: red" and " margin:
        // 0". A ";" in a string or in brackets stays part of its piece.
        if (text[i] == ';' && Plain(state) && state.Closers.empty()) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
            cut = true;
        }
        i = StepOpenText(text, i, state);
    }
    pieces.push_back(text.substr(start));
    const auto fail = [&](std::string why) -> std::optional<std::vector<TTypedDeclaration>> {
        if (problem)
            *problem = std::move(why);
        return std::nullopt;
    };
    // A single ";" at the end is enough: "red;" gives "red" and an empty piece, which the loop
    // below skips.
    if (!cut)
        return fail("The text holds no \";\" between declarations.");
    std::vector<TTypedDeclaration> declarations;
    for (std::string_view piece : pieces) {
        if (Trim(piece).empty())
            continue;
        std::string_view name;
        std::string_view rawValue;
        SplitDeclarationView(piece, name, rawValue);
        TTypedDeclaration declaration;
        // A piece without a colon is a value alone; only the first may be one, for the
        // declaration the text was put into.
        const bool valueAlone = rawValue.empty() && name == Trim(piece);
        // An empty value is not enough to tell: "color:" has one too, but there the name differs
        // from the whole piece.
        if (valueAlone) {
            if (!declarations.empty())
                return fail("\"" + std::string(Trim(piece)) + "\" is no declaration: it has no \":\".");
            rawValue = piece;
            name = {};
        } else if (std::string why = TypedTextProblem(TTypedPart::tpProperty, name); !why.empty()) {
            return fail(std::move(why));
        }
        // The mark is taken off first, so Value never carries it. For a value alone the name is
        // empty, so no block is allowed in it.
        const std::string_view value = SplitImportantView(rawValue, declaration.Important);
        if (std::string why = TypedTextProblem(TTypedPart::tpValue, value, name); !why.empty())
            return fail(std::move(why));
        // Name and Value become copies here; until now they were views into the caller's text.
        declaration.Name = name;
        declaration.Value = value;
        declarations.push_back(std::move(declaration));
    }
    if (declarations.empty())
        return fail("The text holds no declaration.");
    return declarations;
}

} // namespace vemora
