#pragma once

// A command host for the benchmarks that drive item commands.

#include <optional>
#include <string>
#include <string_view>

#include "core/editing/itemcommands.h"

namespace vemora {

// Answers nothing: the benchmarks focus declarations that exist.
class TNoQuestions : public ICommandHost
{
public:
    std::optional<std::string> AskComment(std::string_view, std::string_view) override { return std::nullopt; }
    std::optional<std::string> AskMedia(std::string_view, std::string_view) override { return std::nullopt; }
    std::optional<std::string> AskText(std::string_view, std::string_view, std::string_view) override { return std::nullopt; }
    std::optional<int> AskChoice(TChoiceForm, bool, bool) override { return std::nullopt; }
    TCSSNode *EnsureCurrentStyle(TCSSNode *focused) override { return FindOwner(focused, StyleContainerKinds); }
    TCSSNode *AddFolderItem(std::string_view) override { return nullptr; }
    TCSSNode *AddStyleSheet(TCSSNode *) override { return nullptr; }
};

} // namespace vemora
