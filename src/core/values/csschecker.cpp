#include "core/values/csschecker.h"

#include <filesystem>

namespace vemora {

class TGrammarData
{
};

std::shared_ptr<const TGrammarData> LoadGrammarData(const std::string &dataFolder, std::string &error)
{
    if (!std::filesystem::is_directory(std::filesystem::path(dataFolder) / "Grammar")) {
        error = "The grammar data is missing: no folder \"Grammar\" in " + dataFolder;
        return nullptr;
    }
    return std::make_shared<const TGrammarData>();
}

namespace {

struct TRuleInfo
{
    const char *Name;
    TSeverity Severity;
};

constexpr TRuleInfo kRules[] = {
    {"unknown-property", TSeverity::svError},  {"invalid-value", TSeverity::svError},
    {"invalid-selector", TSeverity::svError},  {"unknown-at-rule", TSeverity::svError},
    {"invalid-prelude", TSeverity::svError},   {"unknown-variable", TSeverity::svWarning},
    {"overridden", TSeverity::svWarning},      {"hack", TSeverity::svInfo},
};

} // namespace

struct TCSSChecker::TImpl
{
    std::shared_ptr<const TGrammarData> Grammar;
    TProblemSettings Settings;
};

TCSSChecker::TCSSChecker(std::shared_ptr<const TGrammarData> grammar) : m_impl(std::make_unique<TImpl>())
{
    m_impl->Grammar = std::move(grammar);
}

TCSSChecker::~TCSSChecker() = default;

void TCSSChecker::SetSettings(const TProblemSettings &settings) { m_impl->Settings = settings; }

std::vector<std::string> TCSSChecker::RuleNames()
{
    std::vector<std::string> names;
    for (const TRuleInfo &rule : kRules)
        names.emplace_back(rule.Name);
    return names;
}

TSeverity TCSSChecker::DefaultSeverity(std::string_view rule)
{
    for (const TRuleInfo &info : kRules)
        if (rule == info.Name)
            return info.Severity;
    return TSeverity::svError;
}

void TCSSChecker::CheckItem(const TCSSNode &, std::vector<TProblem> &) const {}

void TCSSChecker::CheckTree(const TCSSNode &, std::vector<TProblem> &) const {}

} // namespace vemora
