// A project over a temporary folder, with a host that answers as a test tells it to.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filestesting.h"
#include "core/files/projectfiles.h"
#include "core/themes/documenttheme.h"

namespace vemora::testing {

// Each question is recorded before it is answered, so a test can check both that it was asked and
// what it was about. Questions with a list of answers use them up from the front and fall back to
// a fixed reply once the list is empty; Confirm and AskOpenBinary give the same reply until the
// test changes it.
class TFakeHost : public IProjectHost
{
public:
    std::string Documents;
    bool Answer = true;
    // Holds just the latest question, as Confirm overwrites it, while the other questions add to
    // lists.
    std::string Asked;
    // An item with an entry here has editor text, even if that text is empty; an item without one
    // gives nullopt.
    std::map<const TCSSNode *, std::string> Editor;
    std::vector<TCSSNode *> Selected;
    std::vector<TSaveAnswer> Answers; // to "Save changes to ...?", in turn; then No
    std::vector<std::string> AskedFiles;
    std::vector<TUnfinishedAnswer> Unfinished; // to "The last save ... did not finish", in turn; then leave
    std::vector<std::string> UnfinishedAsked;
    std::vector<TDiskAnswer> DiskAnswers; // to "... was changed by another program", in turn
    std::vector<std::string> AskedDisk;
    bool OpenBinary = false; // to "... does not look like text. Open it anyway?"
    std::vector<std::string> AskedBinary;

    std::string DocumentsFolder() override { return Documents; }
    bool Confirm(std::string_view question) override
    {
        Asked = question;
        return Answer;
    }
    std::optional<std::string> EditorText(const TCSSNode *item) override
    {
        auto it = Editor.find(item);
        return it == Editor.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void Select(TCSSNode *item) override { Selected.push_back(item); }
    TUnfinishedAnswer AskUnfinishedSave(const TUnfinishedSave &, std::string_view message) override
    {
        UnfinishedAsked.emplace_back(message);
        if (Unfinished.empty())
            return TUnfinishedAnswer::uaLeave;
        // Copied out before the erase, which would leave a reference to the front element
        // dangling.
        const TUnfinishedAnswer answer = Unfinished.front();
        Unfinished.erase(Unfinished.begin());
        return answer;
    }
    TDiskAnswer AskChangedOnDisk(TCSSNode *file) override
    {
        AskedDisk.push_back(file->Data.Name.Str());
        if (DiskAnswers.empty())
            return TDiskAnswer::daCancel;
        const TDiskAnswer answer = DiskAnswers.front();
        DiskAnswers.erase(DiskAnswers.begin());
        return answer;
    }
    bool AskOpenBinary(std::string_view path, std::string_view) override
    {
        AskedBinary.emplace_back(path);
        return OpenBinary;
    }
    TSaveAnswer AskSaveFile(TCSSNode *file) override
    {
        AskedFiles.push_back(file->Data.Name.Str());
        if (Answers.empty())
            return TSaveAnswer::saNo;
        const TSaveAnswer answer = Answers.front();
        Answers.erase(Answers.begin());
        return answer;
    }
};

// A project over a temporary folder.
struct TProject
{
    // Members are built in this order and destroyed in reverse: DocumentThemes and Files take
    // references to members above them, so they must stay below those.
    TTempFolder Folder;
    TProjectTree Tree;
    TThemeTree Themes;
    TFakeHost Host;
    // The lambdas hold this, so a copied or moved project would still ask the host of the old one.
    TDocumentThemes DocumentThemes{Themes, [this](const TCSSNode *item) { return Host.ItemIcon(item); },
                                   [this](std::string_view name) { return Host.SelectorIcon(name); }};
    TProjectFiles Files{Tree, Host, &DocumentThemes};

    TProject() { Host.Documents = Folder.Path("Documents"); }

    TCSSNode *Add(const std::string &relative, TCSSNode *target = nullptr)
    {
        TItemResult made = Files.AddFileItem(Folder.Path(relative), target);
        // EXPECT_EQ records a failure but does not stop, so the item is returned even when there
        // was an error.
        EXPECT_EQ(made.Error, "");
        return made.Item;
    }
    TCSSNode *Open(const std::string &relative)
    {
        TCSSNode *item = Add(relative);
        EXPECT_EQ(Files.LoadFileContent(item), "");
        return item;
    }
};

// Names and kinds of the items below the root, with their status.
inline std::string Items(TProjectTree &tree, const std::string &base)
{
    std::string out;
    TProjectTree::Walk(tree.Root(), [&](TCSSNode *node) {
        if (!InSet(FileAndFolderKinds, node->Data.Kind))
            return true;
        std::string name = node->Data.Name.Str();
        // The base should end with a slash: with "/tmp/x/", "/tmp/x/a.css" becomes "<tmp>/a.css",
        // but with "/tmp/x" it becomes "<tmp>//a.css".
        if (name.starts_with(base))
            name = "<tmp>/" + name.substr(base.size());
        // Level 1 gets no indent and level 3 gets 2 * (3 - 1) = 4 spaces. A listed node must be at
        // level 1 or deeper, since level 0 would wrap to a huge count.
        out.append(static_cast<std::size_t>(2 * (node->Level() - 1)), ' ');
        // The kind is printed as its number, so reordering the enumerators changes the text that
        // tests compare with.
        out += std::to_string(node->Data.Kind) + ' ' + name;
        if (node->Data.Kind != nkDirectory)
            out += std::string(" (") + std::string(StatusText(node->Data.Status)) + ")";
        out += '\n';
        return true;
    });
    return out;
}

} // namespace vemora::testing
