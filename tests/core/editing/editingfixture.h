#pragma once

// A project of one folder and one style sheet read from text, with a command host that
// makes a new sheet in the folder when there is no current style.

#include <string>
#include <string_view>

#include "core/editing/itemcommands.h"
#include "core/text/cssreader.h"
#include "core/text/csswriter.h"
#include "core/values/shorthandsplitter.h"

namespace vemora::testing {

class TSheetHost : public ICommandHost
{
public:
    explicit TSheetHost(TProjectTree &tree) : m_tree(tree) {}

    TCSSNode *Folder = nullptr;
    int NewSheets = 0;

    std::optional<std::string> AskComment(std::string_view, std::string_view) override { return std::nullopt; }
    std::optional<std::string> AskMedia(std::string_view, std::string_view) override { return std::nullopt; }
    std::optional<std::string> AskText(std::string_view, std::string_view, std::string_view) override { return std::nullopt; }
    std::optional<int> AskChoice(TChoiceForm, bool, bool) override { return std::nullopt; }
    TCSSNode *EnsureCurrentStyle(TCSSNode *focused) override
    {
        if (TCSSNode *style = FindOwner(focused, StyleContainerKinds))
            return style;
        return AddStyleSheet(Folder);
    }
    TCSSNode *AddFolderItem(std::string_view) override { return nullptr; }
    TCSSNode *AddStyleSheet(TCSSNode *target) override
    {
        TCSSData d;
        d.Kind = nkCSSFile;
        d.Name = "style" + std::to_string(++NewSheets) + ".css";
        TCSSNode *sheet = m_tree.AddChild(target, d);
        sheet->SetMark(nmContentLoaded, true);
        return sheet;
    }

private:
    TProjectTree &m_tree;
};

struct TSheetFixture
{
    TProjectTree Tree;
    TSheetHost Host{Tree};
    TCSSNode *Folder = nullptr;
    TCSSNode *Sheet = nullptr;

    explicit TSheetFixture(std::string_view css)
    {
        TCSSData folder;
        folder.Kind = nkDirectory;
        folder.Name = "/site/";
        Folder = Tree.AddChild(nullptr, folder);
        Host.Folder = Folder;
        TCSSData sheet;
        sheet.Kind = nkCSSFile;
        sheet.Name = "a.css";
        Sheet = Tree.AddChild(Folder, sheet);
        TShorthandSplitter shorthands;
        TCSSReader(Tree, &shorthands).ReadFile(Sheet, css);
        Sheet->Data.Status = fsLoaded;
    }

    // The sheet in the compact layout: one line, easy to compare.
    static std::string Compact(const TCSSNode *file)
    {
        TWriterOptions options;
        options.Compact = true;
        options.Format = true; // every item in the layout, whatever it was read as
        return StyleSheetText(file, options);
    }
    std::string Text() const { return Compact(Sheet); }
    TCSSNode *At(std::initializer_list<std::uint32_t> rows) const
    {
        TCSSNode *node = Sheet;
        for (std::uint32_t row : rows)
            node = node ? node->Child(row) : nullptr;
        return node;
    }
};

} // namespace vemora::testing
