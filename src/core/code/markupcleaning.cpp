/*
 * Takes chosen things out of markup text, and comments out of the project tree. The text commands
 * share one pattern: KeepLead copies what stands before the first tag, a TXMLParser steps through
 * the tags, and each tag is copied, written anew by WriteStartTag or left out. A branch that drops
 * a tag but keeps the text behind it must write that text itself, since nothing adds it later.
 * DeleteTreeComments works on tree items instead, and DeleteMenuState tells which commands suit
 * the focused item.
 */
#include "core/code/markupcleaning.h"

#include <functional>
#include <vector>

#include "core/base/textutils.h"
#include "core/text/xmlparser.h"

namespace vemora {

namespace {

// Copies the text before the first "<" and returns the rest, where the scanner starts.
std::string_view KeepLead(std::string_view text, std::string &out)
{
    // The parser gets only the rest, so its positions count from the first "<", not from the start
    // of the text.
    const std::size_t first = text.find('<');
    if (first == std::string_view::npos) {
        out.append(text);
        return {};
    }
    out.append(text.substr(0, first));
    return text.substr(first);
}

// False for a tag the text breaks off in. Such a tag is copied as it stands, because WriteStartTag
// would add a ">" to it.
bool IsClosed(const TXMLParser &tag) { return tag.TagEnd() < tag.Text().size(); }

// Only names of five letters or more pass, so "once" stays while "oncut" goes.
bool IsEventAttribute(std::string_view name) { return name.size() > 4 && StartsWithNoCase(name, "on"); }

// The piece as it stands in the tag: a quoted piece with its quotes.
std::string_view SourceOf(const TXMLParser &tag, std::string_view piece)
{
    // The piece must point into the tag's own text, as its offset is the difference of the two
    // pointers. A quote after it is taken in only when it matches the one before it.
    const std::string_view text = tag.Text();
    const std::size_t from = static_cast<std::size_t>(piece.data() - text.data());
    if (from == 0 || (text[from - 1] != '"' && text[from - 1] != '\''))
        return piece;
    const std::size_t to = from + piece.size();
    return text.substr(from - 1, (to < text.size() && text[to] == text[from - 1] ? to + 1 : to) - (from - 1));
}

// Compares places, not contents: in b="b" the name and the value read alike but are different
// pieces.
bool SameView(std::string_view a, std::string_view b) { return a.data() == b.data() && a.size() == b.size(); }

// Writes a start tag anew: its name, then its attributes in order with double-quoted values
// (single quotes when the value holds a double quote), leaving out those that drop names.
// Returns how many were left out.
int WriteStartTag(const TXMLParser &tag, std::string &out, const std::function<bool(std::string_view)> &drop)
{
    int dropped = 0;
    out += '<';
    out += tag.FullName();
    const auto pieces = tag.AttributePieces();
    const auto attributes = tag.Attributes();
    // The pieces are names and values in source order, the attributes are pairs; next moves
    // through the pairs as their names turn up among the pieces.
    std::size_t next = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string_view piece = pieces[i];
        if (next < attributes.size() && SameView(piece, attributes[next].Name)) {
            std::string_view value;
            for (; next < attributes.size() && SameView(piece, attributes[next].Name); ++next) {
                // Set before the drop test, so that the value's piece is skipped below even when
                // its attribute is left out.
                value = attributes[next].Value;
                if (drop(piece)) {
                    ++dropped;
                    continue;
                }
                // A value such as say "hi" gets single quotes, as double ones would end it early.
                const char quote = value.find('"') == std::string_view::npos ? '"' : '\'';
                out += ' ';
                out += piece;
                out += '=';
                out += quote;
                out += value;
                out += quote;
            }
            // Steps over the value's own piece. Otherwise it would come round next as an attribute
            // without a value, and id="x" would become id="x" "x".
            if (i + 1 < pieces.size() && !value.empty() && SameView(pieces[i + 1], value))
                ++i;
            continue;
        }
        // A piece without "=": an attribute that needs no value.
        if (drop(piece)) {
            ++dropped;
            continue;
        }
        out += ' ';
        out += SourceOf(tag, piece);
    }
    out += '>';
    // The text behind the tag goes out here too, so callers must not add it again.
    out += tag.RawTextAfter();
    return dropped;
}

// Leaves out the elements of one name with everything inside them.
TCleanResult DeleteElements(std::string_view text, std::string_view element, bool dropEvents)
{
    TCleanResult result;
    TXMLParser parser(KeepLead(text, result.Text));
    const auto events = [](std::string_view name) { return IsEventAttribute(name); };
    while (parser.NextTag()) {
        if (EqualsNoCase(parser.TagName(), element)) {
            // Counts outermost elements; nested ones of the same name go with them uncounted.
            ++result.Count;
            if (parser.TagKind() == tgEmpty) {
                result.Text += parser.RawTextAfter();
                continue;
            }
            // A start tag opens a range that its own end tag closes; a stray end tag opens
            // one that the next end tag closes. Without one it runs to the end.
            int depth = 1;
            // Moves the same parser on, so the outer loop resumes behind the range. For two nested
            // forms the depth goes 1, 2, 1, 0.
            while (parser.NextTag()) {
                if (!EqualsNoCase(parser.TagName(), element))
                    continue;
                if (parser.TagKind() == tgStart)
                    ++depth;
                else if (parser.TagKind() == tgEnd && --depth == 0)
                    break;
            }
            // At depth 0 the parser stands on the closing end tag, and the text behind that tag
            // lies outside the element.
            if (depth == 0)
                result.Text += parser.RawTextAfter();
            continue;
        }
        // Only closed start tags are written anew, since WriteStartTag ends a tag with a plain
        // ">". The attributes it leaves out are not added to Count, which stands for elements
        // here.
        if (dropEvents && parser.TagKind() == tgStart && IsClosed(parser))
            WriteStartTag(parser, result.Text, events);
        else
            result.Text += parser.TagAndText();
    }
    return result;
}

} // namespace

// 3 and "image(s)" give "Deleted 3 image(s)"; a count of 0 gives a message as well.
std::string DeletedMessage(int count, std::string_view what)
{
    return "Deleted " + std::to_string(count) + " " + std::string(what);
}

TCleanResult DeleteAllScripts(std::string_view text)
{
    TCleanResult result = DeleteElements(text, "script", true);
    result.Message = DeletedMessage(result.Count, "script(s)");
    return result;
}

TCleanResult DeleteAllControls(std::string_view text)
{
    TCleanResult result = DeleteElements(text, "form", false);
    result.Message = DeletedMessage(result.Count, "control forms(s)");
    return result;
}

TCleanResult DeleteAllObjects(std::string_view text)
{
    TCleanResult result = DeleteElements(text, "object", false);
    result.Message = DeletedMessage(result.Count, "object(s)");
    return result;
}

TCleanResult DeleteAllImages(std::string_view text)
{
    TCleanResult result;
    TXMLParser parser(KeepLead(text, result.Text));
    while (parser.NextTag()) {
        // No range is tracked as in DeleteElements: the tag goes alone.
        if (EqualsNoCase(parser.TagName(), "img")) {
            ++result.Count;
            result.Text += parser.RawTextAfter();
        } else {
            result.Text += parser.TagAndText();
        }
    }
    result.Message = DeletedMessage(result.Count, "image(s)");
    return result;
}

TCleanResult DeleteAllML(std::string_view text)
{
    TCleanResult result;
    TXMLParser parser(KeepLead(text, result.Text));
    while (parser.NextTag()) {
        // Start and end tags count singly, so a paragraph element around "x" leaves "x" and a
        // count of 2.
        ++result.Count;
        result.Text += parser.RawTextAfter();
    }
    result.Message = DeletedMessage(result.Count, "ML tags");
    return result;
}

// Every closed start tag is written anew, with or without a class, so quotes and spacing can
// change while Count stays 0. Count adds up attributes, not tags.
TCleanResult DeleteAllClasses(std::string_view text)
{
    TCleanResult result;
    TXMLParser parser(KeepLead(text, result.Text));
    const auto classes = [](std::string_view name) { return EqualsNoCase(name, "class"); };
    while (parser.NextTag()) {
        if (parser.TagKind() == tgStart && IsClosed(parser))
            result.Count += WriteStartTag(parser, result.Text, classes);
        else
            result.Text += parser.TagAndText();
    }
    result.Message = DeletedMessage(result.Count, "class(es)");
    return result;
}

TCleanResult DeleteAllMarkupComments(std::string_view text)
{
    TCleanResult result;
    // Kept for the searches below, because the parser's positions are offsets in this rest and not
    // in text.
    const std::string_view rest = KeepLead(text, result.Text);
    TXMLParser parser(rest);
    while (parser.NextTag()) {
        const std::string_view tagText = parser.TagText();
        const bool rawText = EqualsNoCase(parser.FullName(), "script") || EqualsNoCase(parser.FullName(), "style");
        if (parser.TagKind() == tgStart && rawText) {
            // The element's text is not markup: copied as it stands up to its end tag.
            const std::string name(parser.FullName());
            result.Text += parser.TagAndText();
            // Without a matching end tag the copying runs to the end of the text, comments
            // included.
            while (parser.NextTag()) {
                result.Text += parser.TagAndText();
                if (parser.TagKind() == tgEnd && EqualsNoCase(parser.FullName(), name))
                    break;
            }
            continue;
        }
        if (!tagText.starts_with("<!--")) {
            result.Text += parser.TagAndText();
            continue;
        }
        ++result.Count;
        // The search begins at the opening's own dashes, so "<!-->" is a complete comment.
        const std::size_t close = rest.find("-->", parser.TagStart() + 2);
        if (close == std::string_view::npos) {
            // No end: only what the scanner calls the tag goes.
            result.Text += parser.RawTextAfter();
            continue;
        }
        const std::size_t after = close + 3;
        // Tags the scanner finds inside the comment are read and dropped until it has passed the
        // end. In "a<!-- <b> -->c" the comment ends at offset 12 of the rest, and the "c" from
        // there on is kept.
        while (parser.Position() < after && parser.NextTag()) {
        }
        if (after < parser.Position())
            result.Text += rest.substr(after, parser.Position() - after);
    }
    result.Message = DeletedMessage(result.Count, "comment(s)");
    return result;
}

int DeleteTreeComments(TProjectTree &tree, TCSSNode *focused)
{
    if (!focused || focused->IsRoot())
        return 0;
    // Collected first and deleted afterwards, so the walk does not run over a tree that is
    // changing.
    std::vector<TCSSNode *> comments;
    if (focused->Data.Kind == nkComment) {
        comments.push_back(focused);
    } else {
        TProjectTree::Walk(focused, [&](TCSSNode *node) {
            if (node->Data.Kind == nkComment) {
                comments.push_back(node);
                return false;
            }
            return !IsFileKind(node->Data.Kind);
        });
    }
    if (comments.empty())
        return 0;
    // Taken before the deletions, since a focused comment is itself deleted and can't be asked for
    // its parent afterwards.
    TCSSNode *marked = focused->Data.Kind == nkComment ? focused->Parent() : focused;
    tree.BeginUpdate();
    for (TCSSNode *comment : comments)
        tree.Delete(comment);
    tree.EndUpdate();
    tree.MarkModified(marked);
    return static_cast<int>(comments.size());
}

TDeleteMenuState DeleteMenuState(const TCSSNode *focused)
{
    TDeleteMenuState state;
    if (!focused || focused->IsRoot())
        return state;
    // A markup document opens both entries, the listed style items and comments only the second.
    // No focus, the root and other kinds open neither.
    const int kind = focused->Data.Kind;
    state.All = InSet(DocumentKinds, kind);
    state.Comments = state.All || InSet(KindSet({nkProperty, nkSelector, nkMedia, nkCSSFile, nkComment}), kind);
    return state;
}

} // namespace vemora
