#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/cssdata.h"
#include "core/values/problems.h"

namespace vemora {

// The property, type, at-rule and selector knowledge of today's CSS, compiled once from the
// data folder's Grammar files and shared read-only by every checker (and thread).
class TGrammarData;

// Loads the grammar data from the data folder (its Grammar sub-folder); nullptr and a message
// when it cannot.
std::shared_ptr<const TGrammarData> LoadGrammarData(const std::string &dataFolder, std::string &error);

// Tells where a style sheet says something a browser drops or reads otherwise than written:
// unknown properties and at-rules, values that do not match their property's grammar,
// selectors and preludes a browser rejects, variables never declared, declarations that a
// later one of the same rule overrides, and the old browser hacks (as information only).
// It never changes an item. Values that hold var(), env() or attr() are not matched: what
// they become is known only after substitution.
class TCSSChecker
{
public:
    explicit TCSSChecker(std::shared_ptr<const TGrammarData> grammar);
    ~TCSSChecker();
    TCSSChecker(const TCSSChecker &) = delete;
    TCSSChecker &operator=(const TCSSChecker &) = delete;

    // Rules turned off or given another severity; rules not named keep their default.
    void SetSettings(const TProblemSettings &settings);
    // Every rule, in the order the options list them.
    static std::vector<std::string> RuleNames();
    // The severity a rule has unless the settings say otherwise.
    static TSeverity DefaultSeverity(std::string_view rule);

    // The item alone: a declaration, a rule's selector, an at-rule's prelude. Cheap enough
    // to be called on every keystroke.
    void CheckItem(const TCSSNode &item, std::vector<TProblem> &out) const;
    // A file, a folder or the whole project: every item below, plus what needs more than one
    // item (a variable declared in no sheet under root, a declaration overridden within its
    // rule).
    void CheckTree(const TCSSNode &root, std::vector<TProblem> &out) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> m_impl;
};

} // namespace vemora
