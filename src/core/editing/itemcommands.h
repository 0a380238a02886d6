#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/projecttree.h"

namespace vemora {

constexpr TKindSet SelectorPlaceKinds = KindSet({2, 3, 4, 5, 6, 7, 8});
constexpr TKindSet PropertyPlaceKinds = KindSet({1, 2, 3, 4, 5, 6, 7, 8});

enum class TChoiceForm : std::uint8_t { cfDelete, cfCopy, cfCut, cfPaste };

// Pages and fields a command may switch to.
enum class TPage : std::uint8_t { pgNone, pgSelectors, pgProperties, pgValues, pgCode, pgPreview };
enum class TValuePage : std::uint8_t { vpNone, vpSets, vpColors, vpFiles, vpFonts };
enum class TEditField : std::uint8_t { efNone, efSelector, efProperty, efValue };
// Commands of other parts that a command hands over to.
enum class THandOver : std::uint8_t { hoNone, hoReplaceDirectory, hoReplaceFile };

// What the commands need from the window: the user's answers and the file commands.
class ICommandHost
{
public:
    virtual ~ICommandHost() = default;
    // The comment and media dialogs; nothing on Cancel.
    virtual std::optional<std::string> AskComment(std::string_view text, std::string_view okCaption) = 0;
    virtual std::optional<std::string> AskMedia(std::string_view text, std::string_view okCaption) = 0;
    // The one-line input box.
    virtual std::optional<std::string> AskText(std::string_view title, std::string_view prompt, std::string_view text) = 0;
    // A choice dialog: 0 or 1, nothing on Cancel or when nothing could be chosen.
    virtual std::optional<int> AskChoice(TChoiceForm form, bool firstEnabled, bool secondEnabled) = 0;
    // The current style of an item, or a new style sheet made for it.
    virtual TCSSNode *EnsureCurrentStyle(TCSSNode *focused) = 0;
    // A new top-level folder item (the user's documents folder when the path is empty).
    virtual TCSSNode *AddFolderItem(std::string_view path) = 0;
    // A new style sheet with a default name as the last child of target.
    virtual TCSSNode *AddStyleSheet(TCSSNode *target) = 0;
    // Before file or folder items leave the project: false keeps them (the question about
    // a modified file among them was cancelled, or its save failed).
    virtual bool MayRemove(const std::vector<TCSSNode *> & /*going*/) { return true; }
};

// What the window does after a command: which item takes the focus, which page and field
// come forward, and whether the focus context is rebuilt.
struct TCommandOutcome
{
    bool Changed = false;
    bool SetFocus = false; // Focus below is the new focused item (null: none)
    TCSSNode *Focus = nullptr;
    bool RebuildFocus = false;
    TCSSNode *Expand = nullptr;
    TCSSNode *Repaint = nullptr; // its line and icon
    TPage Page = TPage::pgNone;
    TValuePage ValuePage = TValuePage::vpNone;
    TEditField Field = TEditField::efNone;
    THandOver HandOver = THandOver::hoNone;
    std::string Refusal; // why nothing was done, for the user
};

// The states of the tree's context menu for a focused item.
struct TContextMenuState
{
    bool FileEntries = false; // "Save", "Reload" and their separators
    bool ImportEnabled = false;
    bool ImportChecked = false;
    bool ImportantEnabled = false;
    bool ImportantChecked = false;
};

// The commands that add, change, hide and delete project items. They change the tree
// only; files are written by the save commands. Every change leaves the file that holds
// it "Modified".
class TItemCommands
{
public:
    TItemCommands(TProjectTree &tree, ICommandHost &host) : m_tree(tree), m_host(host) {}

    TCommandOutcome AddSelector(TCSSNode *focused);
    TCommandOutcome AddProperty(TCSSNode *focused);
    TCommandOutcome AddValue(TCSSNode *focused, bool valueFieldEmpty);
    TCommandOutcome AddComment(TCSSNode *focused);
    TCommandOutcome AddMedia(TCSSNode *focused);
    TCommandOutcome MediaEdit(TCSSNode *focused);
    TCommandOutcome Change(TCSSNode *focused);
    TCommandOutcome DeleteItem(TCSSNode *focused);
    TCommandOutcome DeleteContent(TCSSNode *focused);
    TCommandOutcome Delete(TCSSNode *focused);
    TCommandOutcome QuickDelete(TCSSNode *focused);
    TCommandOutcome QuicklyAddItem(TCSSNode *focused);
    TCommandOutcome ToggleImport(TCSSNode *focused);
    TCommandOutcome ToggleImportant(TCSSNode *focused);
    TCommandOutcome MoveUp(TCSSNode *focused);
    TCommandOutcome MoveDown(TCSSNode *focused);
    TCommandOutcome Sort(TCSSNode *focused);

    // An item a command made and the user left empty (UnnamedNewItem) goes when the focus
    // leaves it for an item outside it; true when it went.
    bool DropUnnamed(TCSSNode *left, const TCSSNode *focused);

    // The current selector, or a new empty one in the current style.
    TCSSNode *CurrentSelectorOrNew(TCSSNode *focused);

    static TContextMenuState ContextMenu(const TCSSNode *focused);
    // The file the icon of an item stands for, on which the icon's menu acts: a file's or
    // a folder's own path, the file a declaration's url() names (relative to its style
    // sheet's folder); empty for other items and for remote links.
    static std::string IconFilePath(TCSSNode *node);
    // The item shown just above a node: the previous visible sibling's last visible
    // descendant, else the parent.
    static TCSSNode *ItemAbove(TCSSNode *node);
    // Which choices of the delete, copy and cut dialogs are open for a focused item.
    static bool FirstChoiceEnabled(const TCSSNode *focused) { return focused != nullptr; }
    bool SecondChoiceEnabled(const TCSSNode *focused) const;

private:
    void MarkModified(TCSSNode *node) { m_tree.MarkModified(node); }
    // Asks the host before the children of a folder or file (files among them) go.
    bool MayRemoveChildren(TCSSNode *item);
    TCommandOutcome AddForEditBar(TCSSNode *place, TCSSNode *container, std::uint8_t kind, TEditField field);

    TProjectTree &m_tree;
    ICommandHost &m_host;
};

// A comment text as the comment commands store it.
std::string NormalizeComment(std::string_view text);
// Why a stored comment cannot be taken: a "*/" inside it would end it early and make the
// text after it style rules. Empty when it can.
std::string CommentRefusal(std::string_view stored);
// Order of "Sort Item": comments equal to everything, then kinds, then names from their
// first letter on, without case. Returns <0, 0, >0.
int CompareForSort(const TCSSData &a, const TCSSData &b);
// A stable merge sort of a node's children with that order; a merge sort is what keeps
// comments in place as far as it can, since they compare equal to everything. The
// longhands read from one shorthand move as one item, by the shorthand's name, so that the
// shorthand stays one declaration as written.
void SortChildren(TProjectTree &tree, TCSSNode *parent);

} // namespace vemora
