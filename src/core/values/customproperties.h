#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/model/projecttree.h"
#include "core/values/csscolors.h"

namespace vemora {

// Where the project's custom properties are declared and used. Names compare exactly, as
// a browser compares them ("--Main" and "--main" are two properties). Only what the
// items say is looked at: which declaration wins for an element is the browser's answer.

// The custom property names a value reads through var(), in order of appearance, each
// once; a fallback's own var() counts too ("var(--a, var(--b))" gives both).
std::vector<std::string> VarReferences(std::string_view value);
// The name of the var() reference that spans byte offset at in value, or empty.
std::string VarReferenceAt(std::string_view value, std::size_t at);
// The custom property name ("--x") that spans byte offset at in a text, or empty: what a
// click on a name in the code view asks about.
std::string CustomPropertyNameAt(std::string_view text, std::size_t at);
// The unfinished custom property name ending at offset at, when it stands right in
// "var(" ("var(--ma" gives "--ma", "var(" gives ""); false when at is not in one.
bool VarPrefixAt(std::string_view text, std::size_t at, std::string &prefix);

// Every visible declaration of name under root, in the order of the tree.
std::vector<TCSSNode *> CustomPropertyDefinitions(TCSSNode *root, std::string_view name);
// Every visible declaration whose value reads name through var().
std::vector<TCSSNode *> CustomPropertyUses(TCSSNode *root, std::string_view name);
// Every custom property name declared under root, sorted, each once.
std::vector<std::string> CustomPropertyNames(TCSSNode *root);

// The declaration of name that "Go to Definition" from the item from focuses: in its own
// file the one in the same rule or a rule it is nested in, else the last one of the file
// (the later wins among equals); else the first in the project. Null when there is none.
TCSSNode *DefinitionFor(TCSSNode *root, const TCSSNode *from, std::string_view name);

// One line of a hint about a definition.
struct TDefinitionLine
{
    TCSSNode *Item = nullptr;
    std::string File;     // the file's path
    std::string Selector; // the rule it stands in, empty when none
    std::string Value;
    bool HasColor = false;
    TCSSColorValue Color;
};

// What a declaration's hint tells about the custom properties its value reads: for each
// name, every declaration of it under root.
struct TVarHint
{
    std::string Name;
    std::vector<TDefinitionLine> Definitions;
};
std::vector<TVarHint> VarHints(TCSSNode *root, const TCSSNode *declaration);

} // namespace vemora
