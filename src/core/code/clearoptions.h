#pragma once

#include <string>

namespace vemora {

// The choices of the "Clear Options" dialog: what Tidy makes of a document and how the
// writer spells selectors and properties. Field names are the names of their controls.
struct TClearOptions
{
    bool TypeHTML = false;
    bool TypeXHTML = false;
    bool TypeXML = false;
    bool CleanupHTMLviaCSS = true;
    bool CleanFromMSWordStuff = true;
    bool MergeDIVtags = true;
    // The "Declaration" choice as Tidy's "doctype" takes it: "omit", "auto", "strict" or
    // "transitional".
    std::string Declaration = "omit";
    bool DropEmptyParagraphs = true;
    bool DropFONTandCENTERtags = false; // kept for the dialog; it sets nothing
    bool DropComments = false;
    bool EscapeCDATA = false;
    bool UppercaseSelectors = false;
    bool UppercasePropirties = false;
    bool FixURI = false;
    bool FixBackslash = false;

    bool operator==(const TClearOptions &) const = default;
};

} // namespace vemora
