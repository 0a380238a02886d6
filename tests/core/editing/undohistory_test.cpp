/*
 * Drives the undo history through editing sessions and compares the text a save would write, the
 * focus and the file status after undo and redo. TUndoFixture puts the item commands, the edit
 * fields and the history over one tree. A command goes through Run, which brackets it with Begin
 * and End and stores the focus it returns in Focused, where the history reads it through a
 * callback. That focus also tells undo whose steps to take, which is why tests often set it first.
 * Some changes are made outside a bracket, and the history has to find those itself.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/code/codeview.h"
#include "core/editing/editfields.h"
#include "core/editing/undohistory.h"
#include "editingfixture.h"

namespace vemora {
namespace {

using testing::TSheetFixture;

// Works only while IProjectHost has no pure virtual function; one added there needs a body here.
struct TNoHost : IProjectHost
{
};

// A sheet with the commands, the edit bar rules and the history over it; Focused is what
// the tree would have focused.
struct TUndoFixture : TSheetFixture
{
    // Members are built in this order, so ProjectHost must stand before Files, and Files before
    // History. Tree and Host belong to the base class and exist by then.
    TNoHost ProjectHost;
    TProjectFiles Files{Tree, ProjectHost};
    TItemCommands Commands{Tree, Host};
    TEditFields Fields{Tree, Host};
    TCSSNode *Focused = nullptr;
    // The callback reads Focused when it is called, so the history sees the focus of that moment.
    // It captures this, so a copy of the fixture would still read the focus of the first one.
    TUndoHistory History{Tree, Files, [this] { return Focused; }};

    explicit TUndoFixture(std::string_view css) : TSheetFixture(css) { Tree.Watch(&Focused); }
    // Tree belongs to the base class and outlives Focused, so the address given to it has to be
    // withdrawn here.
    ~TUndoFixture() { Tree.Unwatch(&Focused); }

    // What saving writes.
    std::string Saved(TCSSNode *file = nullptr)
    {
        // The error text is dropped; a document that can't be written gives a marker string, which
        // then fails the comparison in the test.
        std::string error;
        return Files.DocumentText(file ? file : Sheet, error).value_or("<none>");
    }
    // A command as the window runs it: bracketed, with the focus it leaves.
    void Run(TCSSNode *focus, const std::function<TCSSNode *(TCSSNode *)> &command)
    {
        // The focus is set before Begin, so the history can note where the command started, and
        // updated before End, so it can note where the command left it. A command that returns
        // null leaves Focused alone.
        Focused = focus;
        History.Begin();
        if (TCSSNode *next = command(focus))
            Focused = next;
        History.End();
    }
    // Undo and redo as the window runs them: the tree focuses what they give.
    bool Undo()
    {
        // An undo that did nothing leaves the focus where it was; one that was done sets it to
        // what it gives, even null.
        const TUndoHistory::TResult result = History.Undo();
        if (result.Done)
            Focused = result.Focus;
        return result.Done;
    }
    bool Redo()
    {
        const TUndoHistory::TResult result = History.Redo();
        if (result.Done)
            Focused = result.Focus;
        return result.Done;
    }
    // Null stands for a command that doesn't ask for a new focus, and Run then keeps the current
    // one.
    TCSSNode *Outcome(const TCommandOutcome &outcome) { return outcome.SetFocus ? outcome.Focus : nullptr; }
    // The k-th rule of the sheet, and its first declaration.
    TCSSNode *Rule(std::uint32_t k) const
    {
        // The countdown comes last in the condition, so only visible rules use up k. With k = 1,
        // hidden rules and items of other kinds are passed over and the second visible rule is
        // returned. Edits that add, move or delete rules shift these numbers.
        for (TCSSNode *child : Sheet->Children())
            if (child->Data.Kind == nkSelector && child->Visible() && k-- == 0)
                return child;
        return nullptr;
    }
    TCSSNode *Declaration(std::uint32_t k) const { return Rule(k) ? Rule(k)->FirstChild() : nullptr; }
};

std::string Corpus(const char *name)
{
    const TFileText file = LoadTextFile(std::string(VEMORA_CORPUS) + "/" + name);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // a string. The caller therefore goes on after a failure.
    EXPECT_TRUE(file.Ok()) << file.Error;
    return file.Text;
}

TEST(UndoHistory, EveryKindOfEditUndoesAndRedoesToTheSameText)
{
    TUndoFixture f(Corpus("normalize-8.0.1.css"));
    // Stops here if the corpus file is too short, before the edits below reach for rules up to the
    // tenth.
    ASSERT_GT(f.Sheet->ChildCount(), 10u);
    // texts[i] is the state before edits[i] and texts[i + 1] the one after it; the undo and redo
    // loops rely on this offset.
    std::vector<std::string> texts{f.Saved()};
    // The edits run later and in this order. The second to fourth read f.Focused when they run and
    // so go on from the rule that the first one made. Reordering the list breaks them and the
    // checks at i == 3.
    const std::vector<std::function<void()>> edits = {
        // A rule is text once it has a name.
        [&] {
            // Adding the rule and naming it share one bracket, so they make a single step.
            f.Run(f.Sheet, [&](TCSSNode *n) {
                return f.Fields.SetSelector(f.Outcome(f.Commands.AddSelector(n)), ".box").Focus;
            });
        },
        [&] { f.Run(f.Focused, [&](TCSSNode *n) { return f.Fields.SetSelector(n, ".card").Focus; }); },
        [&] { f.Run(f.Focused, [&](TCSSNode *n) { return f.Fields.SetProperty(n, "color", "").Focus; }); },
        [&] { f.Run(f.Focused, [&](TCSSNode *n) { return f.Fields.SetValue(n, "red", "").Focus; }); },
        [&] { f.Run(f.Rule(3), [&](TCSSNode *n) { return f.Fields.SetSelector(n, "main, .main").Focus; }); },
        [&] { f.Run(f.Declaration(3), [&](TCSSNode *n) { return f.Fields.SetValue(n, "flex", "").Focus; }); },
        [&] { f.Run(f.Rule(5), [&](TCSSNode *n) { return f.Outcome(f.Commands.MoveDown(n)); }); },
        [&] { f.Run(f.Rule(7), [&](TCSSNode *n) { return f.Outcome(f.Commands.DeleteItem(n)); }); },
        [&] { f.Run(f.Rule(0), [&](TCSSNode *n) { return f.Outcome(f.Commands.QuickDelete(n)); }); },
        [&] { f.Run(f.Declaration(9), [&](TCSSNode *n) { return f.Outcome(f.Commands.ToggleImportant(n)); }); },
        [&] { f.Run(f.Sheet, [&](TCSSNode *n) { return f.Outcome(f.Commands.Sort(n)); }); },
    };
    for (const auto &edit : edits) {
        edit();
        texts.push_back(f.Saved());
        // An edit without effect makes no step, which would put the step count and the texts out
        // of line, so the test stops at once.
        ASSERT_NE(texts.back(), texts[texts.size() - 2]) << "step " << texts.size() - 1 << " changed nothing";
    }
    ASSERT_EQ(f.History.Steps(f.Sheet), edits.size());
    // The focus goes back to where it was.
    f.Focused = f.Sheet;
    // The decrement sits in the condition: with eleven edits i runs from 10 down to 0, and the
    // unsigned counter is not tested after it wraps.
    for (std::size_t i = edits.size(); i-- > 0;) {
        SCOPED_TRACE("undo of step " + std::to_string(i + 1));
        ASSERT_TRUE(f.History.CanUndo());
        const TUndoHistory::TResult result = f.History.Undo();
        ASSERT_TRUE(result.Done);
        f.Focused = result.Focus;
        EXPECT_EQ(f.Saved(), texts[i]);
        // Index 3 is the edit that set red. Once it is undone, the focus must be back on the color
        // declaration, with the value empty again.
        if (i == 3) {
            EXPECT_EQ(EditFieldTexts(DeriveFocusContext(result.Focus)), (TEditFieldTexts{".card", "color", ""}));
        }
    }
    EXPECT_FALSE(f.History.CanUndo());
    // With the last step undone the text is the one that was read, so the status returns to
    // loaded.
    EXPECT_EQ(f.Sheet->Data.Status, fsLoaded);
    for (std::size_t i = 0; i < edits.size(); ++i) {
        SCOPED_TRACE("redo of step " + std::to_string(i + 1));
        const TUndoHistory::TResult result = f.History.Redo();
        ASSERT_TRUE(result.Done);
        f.Focused = result.Focus;
        EXPECT_EQ(f.Saved(), texts[i + 1]);
        if (i == 3) {
            EXPECT_EQ(EditFieldTexts(DeriveFocusContext(result.Focus)), (TEditFieldTexts{".card", "color", "red"}));
        }
    }
    EXPECT_EQ(f.Sheet->Data.Status, fsModified);
    EXPECT_FALSE(f.History.CanRedo());
}

TEST(UndoHistory, TypingBurstIsOneStepAndANewCommandEndsIt)
{
    TUndoFixture f("a{color:red}");
    const std::string before = f.Saved();
    f.Focused = f.At({0, 0});
    // OpenBurst comes before each keystroke; the first call opens the burst and the others join
    // it, so four edits make one step.
    for (const char *typed : {"b", "bl", "blu", "blue"}) {
        f.History.OpenBurst();
        f.Fields.SetValue(f.Focused, typed, "");
    }
    EXPECT_TRUE(f.History.BurstOpen());
    // Begin closes the open burst before the new command, which keeps the typing and the rename
    // apart as two steps.
    f.Run(f.At({0}), [&](TCSSNode *n) { return f.Fields.SetSelector(n, "p").Focus; });
    EXPECT_FALSE(f.History.BurstOpen());
    EXPECT_EQ(f.History.Steps(f.Sheet), 2u);
    f.Undo();
    EXPECT_EQ(f.Text(), "a{color:blue;}");
    // Goes from blue straight to red; b, bl and blu were never steps.
    f.Undo();
    EXPECT_EQ(f.Saved(), before);
}

TEST(UndoHistory, ChangeMadeOutsideIsAStepOfItsOwn)
{
    TUndoFixture f("a{color:red}");
    f.Run(f.At({0, 0}), [&](TCSSNode *n) { return f.Fields.SetValue(n, "blue", "").Focus; });
    // The code view reads its text into the sheet.
    ReReadItem(f.Tree, f.Files, f.Sheet, "a{color:blue}\nb{margin:0}\n");
    // The sheet stays through a re-read, while items read before need not, so the focus goes to
    // the sheet.
    f.Focused = f.Sheet;
    ASSERT_TRUE(f.Undo());
    EXPECT_EQ(f.Text(), "a{color:blue;}");
    ASSERT_TRUE(f.Undo());
    EXPECT_EQ(f.Text(), "a{color:red;}");
    ASSERT_TRUE(f.Redo());
    ASSERT_TRUE(f.Redo());
    EXPECT_EQ(f.Text(), "a{color:blue;}\nb{margin:0;}");
    // A change after an undo leaves nothing to redo, and is undone itself.
    f.Undo();
    ReReadItem(f.Tree, f.Files, f.Sheet, "x{y:z}");
    f.Focused = f.Sheet;
    // The outside change has to be noticed before redo looks for a step; otherwise the undone text
    // with b{margin:0} would overwrite x{y:z}.
    EXPECT_FALSE(f.Redo());
    EXPECT_FALSE(f.History.CanRedo());
    f.Undo();
    EXPECT_EQ(f.Text(), "a{color:blue;}");
}

TEST(UndoHistory, StatusFollowsWhatIsOnDisk)
{
    TUndoFixture f("a{color:red}");
    f.Run(f.At({0, 0}), [&](TCSSNode *n) { return f.Fields.SetValue(n, "blue", "").Focus; });
    EXPECT_EQ(f.Sheet->Data.Status, fsModified);
    // The history gets no call for a save; the status alone has to tell it that blue is now the
    // text on disk.
    f.Sheet->Data.Status = fsSaved; // what saving does
    f.Focused = f.Sheet;
    f.Undo();
    // Red is the text that was loaded, but the disk holds blue by now, so going back to red counts
    // as a change.
    EXPECT_EQ(f.Sheet->Data.Status, fsModified);
    f.Redo();
    EXPECT_EQ(f.Sheet->Data.Status, fsSaved);
    // Undone past the save and edited anew: the saved text is out of reach, so no step
    // matches the disk any more.
    f.Undo();
    // The green edit takes the place of the undone blue one, and with it goes the only step that
    // led to the saved text.
    f.Run(f.At({0, 0}), [&](TCSSNode *n) { return f.Fields.SetValue(n, "green", "").Focus; });
    f.Focused = f.Sheet;
    f.Undo();
    EXPECT_EQ(f.Sheet->Data.Status, fsModified);
    f.Redo();
    EXPECT_EQ(f.Text(), "a{color:green;}");
    EXPECT_EQ(f.Sheet->Data.Status, fsModified) << "the disk holds blue, not green";
}

TEST(UndoHistory, NewStyleSheetIsUndoneToAnEmptyOne)
{
    TUndoFixture f("a{b:c}");
    // With the folder in focus there is no sheet to write to, so the command makes one and puts
    // the rule and an empty color into it.
    f.Run(f.Folder, [&](TCSSNode *n) { return f.Fields.SetProperty(n, "color", ".card").Focus; });
    TCSSNode *made = f.Folder->LastChild();
    ASSERT_NE(made, f.Sheet);
    EXPECT_EQ(TSheetFixture::Compact(made), ".card{color:;}");
    // The step belongs to the new sheet, so the first one has nothing to undo.
    EXPECT_EQ(f.History.Steps(f.Sheet), 0u);
    ASSERT_TRUE(f.Undo());
    EXPECT_EQ(f.Focused, made);
    // Undo takes back the content only: the sheet stays in the tree, empty and still marked as
    // added.
    EXPECT_EQ(made->ChildCount(), 0u);
    EXPECT_EQ(made->Data.Status, fsAdded);
    f.Redo();
    EXPECT_EQ(TSheetFixture::Compact(made), ".card{color:;}");
}

TEST(UndoHistory, ImportStatementIsAStepOfTheSheetThatHoldsIt)
{
    TUndoFixture f("@import \"b.css\";\na{b:c}");
    TCSSNode *import = f.At({0});
    import->SetMark(nmContentLoaded, true);
    const std::string before = f.Saved();
    // With its content loaded the import could pass for a file of its own, yet its statement is
    // text of the sheet, so the step must be kept there.
    f.Run(import, [&](TCSSNode *n) { return f.Outcome(f.Commands.DeleteItem(n)); });
    EXPECT_EQ(f.Text(), "a{b:c;}");
    ASSERT_TRUE(f.Undo());
    EXPECT_EQ(f.Saved(), before);
    // Looked up anew, because the pointer in import may not be valid after the delete.
    EXPECT_EQ(f.Focused, f.At({0}));
}

TEST(UndoHistory, OldestStepsGoFirst)
{
    TUndoFixture f("a{color:red}");
    // Three steps are kept; the second limit, 1048576, is far too high to matter with texts this
    // short.
    f.History.SetLimits(3, 1u << 20);
    for (const char *value : {"1", "2", "3", "4", "5"})
        f.Run(f.At({0, 0}), [&](TCSSNode *n) { return f.Fields.SetValue(n, value, "").Focus; });
    EXPECT_EQ(f.History.Steps(f.Sheet), 3u);
    while (f.Undo()) {
    }
    // Five edits made the steps red to 1, 1 to 2, 2 to 3, 3 to 4 and 4 to 5. The first two were
    // dropped, so undo can go back no further than 2.
    EXPECT_EQ(f.Text(), "a{color:2;}");
    EXPECT_EQ(f.Sheet->Data.Status, fsModified); // the text on disk is out of reach
}

TEST(UndoHistory, SortOfAShorthandIsUndoneToTheShorthandAsRead)
{
    TUndoFixture f("a {\n  padding: 3rem 1rem;\n  color: red;\n}\n");
    const std::string before = f.Saved();
    // The shorthand is held as four longhands, top, right, bottom and left, which with color makes
    // five children.
    ASSERT_EQ(f.At({0})->ChildCount(), 5u);
    f.Run(f.At({0}), [&](TCSSNode *n) { return f.Outcome(f.Commands.Sort(n)); });
    // Sorting moves the four longhands as one block, so they are still written as a single
    // padding.
    EXPECT_EQ(f.Saved(), "a {\n  color: red;\n  padding: 3rem 1rem;\n}\n");
    ASSERT_TRUE(f.Undo());
    EXPECT_EQ(f.Saved(), before);
    // The longhands are one shorthand again, written as it was read.
    TCSSNode *head = f.At({0, 0});
    // The group is the head and the three longhands after it, hence 3 and not 4. Undo must restore
    // this count, or the writer would no longer see one shorthand.
    EXPECT_EQ(head->Data.Grouped, 3u);
    EXPECT_TRUE(WrittenAsRead(head, TWriterOptions{}));
    EXPECT_EQ(f.Sheet->Data.Status, fsLoaded);
}

TEST(UndoHistory, ACommandOverTwoFilesIsUndoneAndRedoneInBoth)
{
    TUndoFixture f("a{color:red}\nb{margin:0}");
    TCSSNode *other = f.Host.AddStyleSheet(f.Folder);
    TCSSReader(f.Tree).ReadFile(other, "c{top:0}");
    // Set by hand so that the sheet counts as unchanged; undo is expected to bring this status
    // back.
    other->Data.Status = fsLoaded;
    const std::string sheetBefore = f.Saved();
    const std::string otherBefore = f.Saved(other);
    // A rule dragged from one sheet into the other, as one command.
    f.Run(f.At({1}), [&](TCSSNode *n) {
        // The move takes text out of one file and puts it into the other, so one step has two
        // halves and a single undo must put both back.
        f.Tree.Move(n, other, 0);
        f.Tree.MarkModified(n);
        return n;
    });
    const std::string sheetAfter = f.Saved();
    const std::string otherAfter = f.Saved(other);
    // Both files must really have changed, or the checks after undo would pass without proving
    // anything.
    ASSERT_NE(sheetAfter, sheetBefore);
    ASSERT_NE(otherAfter, otherBefore);
    ASSERT_TRUE(f.Undo());
    EXPECT_EQ(f.Saved(), sheetBefore);
    EXPECT_EQ(f.Saved(other), otherBefore);
    EXPECT_EQ(f.Sheet->Data.Status, fsLoaded);
    EXPECT_EQ(other->Data.Status, fsLoaded);
    ASSERT_TRUE(f.Redo());
    EXPECT_EQ(f.Saved(), sheetAfter);
    EXPECT_EQ(f.Saved(other), otherAfter);
    // A file changed since by itself keeps that change: only the file that is as the command
    // left it goes back.
    f.Focused = other->FirstChild();
    // Renames the moved rule, so that other is no longer as the two-file command left it.
    f.Run(f.Focused, [&](TCSSNode *n) { return f.Fields.SetSelector(n, "b, d").Focus; });
    // The focus picks whose steps are undone; left on other, it would take back the rename first.
    f.Focused = f.Sheet;
    ASSERT_TRUE(f.Undo());
    EXPECT_EQ(f.Saved(), sheetBefore);
    // The sheet gets its b back while other keeps the renamed one, so the rule now stands in both
    // files.
    EXPECT_EQ(TSheetFixture::Compact(other), "b, d{margin:0;}\nc{top:0;}");
}

// The project's files and folders in tree order: place, name, status and what saving writes.
std::string ProjectShape(TUndoFixture &f)
{
    // One string holds order, nesting, status and text, so a single comparison shows whether undo
    // restored the whole project.
    std::string shape;
    TProjectTree::Walk(f.Tree.Root(), [&](TCSSNode *n) {
        // Returning true keeps the walk going, so rules and declarations are passed over without
        // ending it.
        if (n->IsRoot() || !InSet(FileAndFolderKinds, n->Data.Kind))
            return true;
        // Counts the parents below the root, at two blanks each: an item two levels below a top
        // one is indented by four.
        int depth = 0;
        for (TCSSNode *p = n->Parent(); p && !p->IsRoot(); p = p->Parent())
            ++depth;
        shape += std::string(static_cast<std::size_t>(depth) * 2, ' ') + std::string(n->Data.Name.View()) + " "
               + std::to_string(n->Data.Status);
        // Text is asked for only where the content has been read; other sheets show just their
        // name and status.
        if (n->Data.Kind == nkCSSFile && n->ContentLoaded())
            shape += " " + f.Saved(n);
        shape += "\n";
        return true;
    });
    return shape;
}

TEST(UndoHistory, FileItemsAddedOrRemovedComeBackInTheirPlace)
{
    // Focus is a function and not a pointer because each case builds its own fixture, whose nodes
    // don't exist yet when the table is made.
    struct TCase
    {
        const char *Name;
        std::function<TCSSNode *(TUndoFixture &)> Focus;
        std::function<TCSSNode *(TUndoFixture &, TCSSNode *)> Command;
    };
    // The indexes follow the tree set up in the loop: child 0 of the folder is the sheet, child 1
    // the modified second sheet and child 2 the folder sub/.
    const std::vector<TCase> cases = {
        {"delete a modified sheet", [](TUndoFixture &f) { return f.Folder->Child(1); },
         [](TUndoFixture &f, TCSSNode *n) { return f.Outcome(f.Commands.DeleteItem(n)); }},
        {"delete the first of three", [](TUndoFixture &f) { return f.Sheet; },
         [](TUndoFixture &f, TCSSNode *n) { return f.Outcome(f.Commands.DeleteItem(n)); }},
        {"delete a folder with its files", [](TUndoFixture &f) { return f.Folder->Child(2); },
         [](TUndoFixture &f, TCSSNode *n) { return f.Outcome(f.Commands.DeleteItem(n)); }},
        {"empty a folder", [](TUndoFixture &f) { return f.Folder; },
         [](TUndoFixture &f, TCSSNode *n) { return f.Outcome(f.Commands.QuickDelete(n)); }},
        {"add a file", [](TUndoFixture &f) { return f.Folder; },
         [](TUndoFixture &f, TCSSNode *n) { return f.Files.AddFileItem("new.css", n).Item; }},
        {"add a file with its folder", [](TUndoFixture &f) { return f.Sheet; },
         [](TUndoFixture &f, TCSSNode *) { return f.Files.AddFileItem("/elsewhere/x.css", nullptr).Item; }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TUndoFixture f("a{color:red}");
        // A second sheet with unsaved changes, and a folder holding a third.
        TCSSNode *second = f.Host.AddStyleSheet(f.Folder);
        TCSSReader(f.Tree).ReadFile(second, "b{top:0}");
        second->Data.Status = fsLoaded;
        // This text step lies beneath the step of the case and is undone at the end, to show that
        // a sheet taken out and put back keeps its own steps.
        f.Run(second->FirstChild(), [&](TCSSNode *n) { return f.Fields.SetSelector(n, "b, i").Focus; });
        ASSERT_EQ(second->Data.Status, fsModified);
        TCSSData folder;
        folder.Kind = nkDirectory;
        folder.Name = "sub/";
        TCSSNode *sub = f.Tree.AddChild(f.Folder, folder);
        TCSSNode *third = f.Host.AddStyleSheet(sub);
        TCSSReader(f.Tree).ReadFile(third, "c{left:0}");
        third->Data.Status = fsLoaded;

        const std::string before = ProjectShape(f);
        f.Run(c.Focus(f), [&](TCSSNode *n) { return c.Command(f, n); });
        const std::string after = ProjectShape(f);
        ASSERT_NE(after, before);
        // Two rounds, since redo may leave other nodes in the tree than the command did, and the
        // next undo must cope with those.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(f.History.CanUndo());
            ASSERT_TRUE(f.Undo());
            EXPECT_EQ(ProjectShape(f), before);
            ASSERT_TRUE(f.History.CanRedo());
            ASSERT_TRUE(f.Redo());
            EXPECT_EQ(ProjectShape(f), after);
        }
        // The text steps from before still follow, once the items are back.
        ASSERT_TRUE(f.Undo());
        // The sheet is found by its place, as second may be gone after a delete. The focus inside
        // it makes the next undo take the rename of b.
        f.Focused = f.Folder->Child(1)->FirstChild();
        ASSERT_TRUE(f.Undo());
        EXPECT_EQ(f.Saved(f.Folder->Child(1)), "b{top:0}");
        EXPECT_EQ(f.Folder->Child(1)->Data.Status, fsLoaded);
    }
}

TEST(UndoHistory, UndoOfAnAddedFileAsksBeforeAModifiedOneGoes)
{
    TUndoFixture f("a{color:red}");
    TCSSNode *added = nullptr;
    f.Run(f.Folder, [&](TCSSNode *n) { return added = f.Files.AddFileItem("new.css", n).Item; });
    ASSERT_NE(added, nullptr);
    added->Data.Status = fsModified; // edited since
    std::vector<TCSSNode *> asked;
    bool answer = false;
    // The check gets the files that undo would remove, and false stops the undo. Since answer is
    // captured by reference, setting it to true below is enough to change the reply.
    f.History.SetRemovalCheck([&](const std::vector<TCSSNode *> &going) {
        asked.insert(asked.end(), going.begin(), going.end());
        return answer;
    });
    f.Focused = f.Sheet;
    // A refused undo must leave the step in place, because the same step is undone once the answer
    // is yes.
    EXPECT_FALSE(f.Undo());
    ASSERT_EQ(asked, std::vector<TCSSNode *>{added});
    EXPECT_EQ(f.Folder->ChildCount(), 2u); // the user kept it
    answer = true;
    ASSERT_TRUE(f.Undo());
    EXPECT_EQ(f.Folder->ChildCount(), 1u);
    ASSERT_TRUE(f.Redo());
    EXPECT_EQ(f.Folder->ChildCount(), 2u);
    EXPECT_EQ(f.Folder->Child(1)->Data.Name.View(), std::string_view("new.css"));
}

TEST(UndoHistory, NothingChangedIsNoStep)
{
    TUndoFixture f("a{color:red}");
    // Both runs are bracketed like real commands but leave the text as it was. The history must go
    // by the text and not by the bracket, or the user would press undo and see nothing happen.
    f.Run(f.At({0}), [&](TCSSNode *n) { return f.Outcome(f.Commands.Change(n)); });
    f.Run(f.At({0, 0}), [&](TCSSNode *n) { return f.Fields.SetValue(n, "red", "").Focus; });
    EXPECT_EQ(f.History.Steps(f.Sheet), 0u);
    EXPECT_FALSE(f.History.CanUndo());
}

} // namespace
} // namespace vemora
