#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/code/clearoptions.h"

namespace vemora {

// What a Tidy run takes from the code toolbar besides the clear options.
struct TTidySettings
{
    TClearOptions Clear;
    bool Indent = false;     // "Indent" checked
    bool AutoIndent = false; // "Auto Indent" down: Tidy indents where it sees fit
    int IndentSpaces = 1;
    bool IndentAttributes = false;
    bool Wrap = false;
    int WrapColumn = 80;
};

struct TTidyResult
{
    std::string Text;
    std::string Error;
    bool Ok() const { return Error.empty(); }
};

extern const char *const kTidyNotInitialized; // "HTMLTidy not initialized."

// One HTML Tidy document: made anew for every run, so its options come only from the
// settings of that run. Text goes in and out as bytes with its length, so a NUL byte does
// not end it. The library's report is taken into a buffer of its own and dropped.
class TTidyDocument
{
public:
    TTidyDocument() = default;
    TTidyDocument(const TTidyDocument &) = delete;
    TTidyDocument &operator=(const TTidyDocument &) = delete;
    ~TTidyDocument();

    // Releases the previous document and makes a new one; an error text when none can be made.
    std::string Create();
    bool Created() const { return m_doc != nullptr; }
    // Sets an option by its Tidy name from a text value ("1"/"0" for yes/no). "doctype-mode"
    // is never passed on; unknown names and values are refused.
    bool SetOption(std::string_view name, std::string_view value);
    // An option's value as text ("yes", "no", "auto", "80", "omit"); empty when unknown.
    std::string OptionValue(std::string_view name) const;
    // Sets every option of a run in its order, for a document of the given item kind.
    // utf8 says the text is valid UTF-8 (see the .cpp for what changes then).
    void SetOptions(const TTidySettings &settings, std::uint8_t kind, bool utf8);
    // Parses, cleans and repairs, and saves the document to text. A result shorter than
    // three bytes that starts with a line end counts as empty.
    TTidyResult Clean(std::string_view text);

private:
    void Release();

    void *m_doc = nullptr;
    void *m_errors = nullptr; // the library's report, never shown
};

// The options of a run in the order they are set, as (name, value) texts; "add-xml-decl"
// and "add-xml-space" are set from what the document says "input-xml" is and so are not
// listed here.
std::vector<std::pair<std::string, std::string>> TidyOptionList(const TTidySettings &settings, std::uint8_t kind,
                                                                 bool utf8);

// Creates the document, sets the options of a run and cleans the text.
TTidyResult TidyText(TTidyDocument &document, std::string_view text, const TTidySettings &settings,
                     std::uint8_t kind);

// True when the text is valid UTF-8 (plain ASCII included).
bool IsValidUtf8(std::string_view text);

// The document type declaration a markup text opens with ("<!DOCTYPE html>"), as written;
// empty when it has none.
std::string_view DocumentType(std::string_view text);

} // namespace vemora
