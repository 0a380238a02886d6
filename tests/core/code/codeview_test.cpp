#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "../text/csstesting.h"
#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/code/codeview.h"
#include "core/files/projectfiles.h"
#include "core/text/csswriter.h"
#include "core/values/shorthandsplitter.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;

class TFolderHost : public IProjectHost
{
public:
    TFolderHost()
    {
        std::string pattern = (fs::temp_directory_path() / "vemora-code-XXXXXX").string();
        Folder = ::mkdtemp(pattern.data());
        Folder += "/";
    }
    ~TFolderHost() override
    {
        std::error_code ignored;
        fs::remove_all(Folder, ignored);
    }
    std::string DocumentsFolder() override { return Folder; }
    void Write(const std::string &name, std::string_view text) const
    {
        FILE *file = std::fopen((Folder + name).c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }

    std::string Folder;
};

struct TProject
{
    TFolderHost Host;
    TProjectTree Tree;
    TProjectFiles Files{Tree, Host};

    TCSSNode *Open(const std::string &name, std::string_view text)
    {
        Host.Write(name, text);
        TCSSNode *item = Files.AddFileItem(Host.Folder + name, nullptr).Item;
        EXPECT_EQ(Files.LoadFileContent(item), "");
        return item;
    }
};

TEST(PositionText, Forms)
{
    struct Row
    {
        TCaretPlace Start;
        TCaretPlace End;
        const char *Text;
        bool FillsWithSelection;
    };
    const Row rows[] = {
        {{12, 5, 150}, {12, 5, 150}, "Ln 12, Col 5, Offset 150", false},
        {{12, 3, 150}, {12, 7, 154}, "Ln 12, Col 3-7, Offset 150-154, 4 selected", true},
        {{3, 5, 40}, {8, 5, 120}, "Ln 3-8, Col 5, Offset 40-120, 80 selected", true},
        {{2, 3, 20}, {5, 7, 75}, "Ln 2, Col 3 to Ln 5, Col 7, Offset 20-75, 55 selected", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(PositionText(row.Start, row.End), row.Text);
        EXPECT_EQ(FillsWithSelection(row.Start, row.End), row.FillsWithSelection);
    }
}

TEST(WordAround, HyphensDigitsAndLetters)
{
    EXPECT_EQ(WordAround("  margin-left: 0", 5), "margin-left");
    EXPECT_EQ(WordAround("  margin-left: 0", 13), "margin-left"); // just after it
    EXPECT_EQ(WordAround("a: b", 2), "");
    EXPECT_EQ(WordAround("x2", 99), "x2");
}

TEST(CodeViewContent, ByKind)
{
    TProject p;
    TCSSNode *sheet = p.Open("a.css", "a { color: red }\n");
    TCSSNode *rule = sheet->Child(0);
    TCSSNode *property = rule->Child(0);

    const TCodeViewContent ofProperty = CodeViewContent(property, p.Files);
    EXPECT_TRUE(ofProperty.DeclarationBlock);
    EXPECT_EQ(ofProperty.Language, TCodeLanguage::clCSS);
    EXPECT_NE(ofProperty.Text.find("color: red"), std::string::npos);
    EXPECT_EQ(ofProperty.Text.find('{'), std::string::npos);

    const TCodeViewContent ofSheet = CodeViewContent(sheet, p.Files);
    EXPECT_FALSE(ofSheet.DeclarationBlock);
    EXPECT_EQ(ofSheet.Text, "a { color: red }\n") << "the text Save would write";

    TCSSNode *page = p.Open("p.html", "<html><head><title>x</title></head><body></body></html>");
    EXPECT_EQ(CodeViewContent(page, p.Files).Language, TCodeLanguage::clHTML);
    TCSSNode *svg = p.Open("i.svg", "<svg/>");
    EXPECT_EQ(CodeViewContent(svg, p.Files).Language, TCodeLanguage::clXML);
    EXPECT_EQ(CodeViewContent(svg, p.Files, std::string_view("<svg><g/></svg>")).Text, "<svg><g/></svg>");

    TCSSNode *other = p.Files.AddFileItem(p.Host.Folder + "b.png", nullptr).Item;
    const TCodeViewContent ofOther = CodeViewContent(other, p.Files);
    EXPECT_TRUE(ofOther.KeepLanguage);
    EXPECT_EQ(ofOther.Text, "");
    EXPECT_EQ(CodeViewContent(other->Parent(), p.Files).Text, "");
    EXPECT_EQ(CodeViewContent(nullptr, p.Files).Text, "");
}

TEST(ReReadItem, PropertyTakesNameValueAndFlag)
{
    TProject p;
    TCSSNode *sheet = p.Open("a.css", "a { color: red }\n");
    TCSSNode *property = sheet->Child(0)->Child(0);
    ReReadItem(p.Tree, p.Files, property, "margin: 0 ! important;");
    EXPECT_EQ(property->Data.Name.View(), "margin");
    EXPECT_EQ(property->Data.Value.View(), "0");
    EXPECT_TRUE(property->Data.Important);
    EXPECT_EQ(sheet->Data.Status, fsModified);
}

TEST(ReReadItem, FileItemIsReadAnew)
{
    TProject p;
    TCSSNode *sheet = p.Open("a.css", "a { color: red }\n");
    ReReadItem(p.Tree, p.Files, sheet, "b { margin: 0 } /* c */");
    EXPECT_EQ(testing::Dump(sheet), "1 b\n  0 margin: 0\n10 /* c */\n");
}

TEST(ReReadItem, DocumentKeepsItsLoadedSheets)
{
    TProject p;
    p.Host.Write("a.css", "a { color: red }\n");
    const std::string page = "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"a.css\" />"
                             "<link rel=\"stylesheet\" type=\"text/css\" href=\"b.css\" /></head><body></body></html>";
    TCSSNode *document = p.Open("p.html", page);
    ASSERT_EQ(document->ChildCount(), 2u);
    TCSSNode *linked = document->Child(0);
    ASSERT_EQ(p.Files.LoadFileContent(linked), "");
    TCSSData added;
    added.Name = "margin";
    added.Value = "0";
    p.Tree.AddChild(linked->Child(0), std::move(added));
    p.Tree.MarkModified(linked->Child(0));
    ASSERT_EQ(linked->Data.Status, fsModified);

    // Typing in the body reads the links anew; the loaded sheet stays with its edits.
    ReReadItem(p.Tree, p.Files, document, page.substr(0, page.size() - 14) + "x</body></html>");
    EXPECT_EQ(document->Child(0), linked);
    EXPECT_EQ(linked->Data.Status, fsModified);
    EXPECT_EQ(testing::Dump(linked), "1 a\n  0 color: red\n  0 margin: 0\n");
    EXPECT_EQ(document->Data.Value.View(), page.substr(0, page.size() - 14) + "x</body></html>");
    EXPECT_EQ(document->ChildCount(), 2u);
    EXPECT_EQ(p.Tree.Root()->ChildCount(), 1u); // nothing left beside the project
}

TEST(ReadTypedText, SelectorIntoNewSheet)
{
    TProject p;
    const TTypedText typed = ReadTypedText(p.Files, p.Tree, nullptr, " p");
    ASSERT_EQ(typed.Error, "");
    ASSERT_NE(typed.Focus, nullptr);
    EXPECT_EQ(typed.Focus->Data.Kind, nkSelector);
    EXPECT_EQ(typed.Focus->Data.Name.View(), "p");
    EXPECT_EQ(typed.Focus->Parent()->Data.Name.View(), "style1.css");
    EXPECT_EQ(typed.CaretColumn, 1u);

    // A whole sheet pasted goes in as it is; blanks make nothing.
    const TTypedText pasted = ReadTypedText(p.Files, p.Tree, nullptr, "a { b: c } d { e: f }");
    ASSERT_NE(pasted.Focus, nullptr);
    EXPECT_EQ(pasted.Focus->Data.Kind, nkCSSFile);
    EXPECT_EQ(testing::Dump(pasted.Focus), "1 a\n  0 b: c\n1 d\n  0 e: f\n");
    EXPECT_EQ(ReadTypedText(p.Files, p.Tree, nullptr, " \n").Focus, nullptr);
}

} // namespace
} // namespace vemora

namespace vemora {
namespace {

// Replays one edit both ways: read again in part (when ReReadEdit takes it) and read whole.
// Returns whether the part was read; the items and the text must then be the whole reading's.
bool CheckEdit(const std::string &sheet, std::size_t at, std::size_t removed, std::string_view inserted)
{
    std::string text = sheet;
    text.replace(at, removed, inserted);
    TProjectTree partial;
    TShorthandSplitter shorthands;
    TCSSNode *file = testing::ReadSheet(partial, sheet);
    EXPECT_TRUE(ItemsInStepWith(file, sheet));
    EXPECT_FALSE(ItemsInStepWith(file, text));
    if (!ReReadEdit(partial, file, text, at, at + removed, at + inserted.size(), &shorthands)) {
        EXPECT_TRUE(StyleSheetText(file, TWriterOptions()) == sheet) << "a refused edit changed the items";
        return false;
    }
    TProjectTree whole;
    EXPECT_EQ(testing::Dump(file), testing::Dump(testing::ReadSheet(whole, text))) << "items differ";
    EXPECT_TRUE(StyleSheetText(file, TWriterOptions()) == text) << "text differs";
    // A second keystroke works from the items the first made.
    std::string again = text;
    again.insert(at, " ");
    TProjectTree secondWhole;
    if (ReReadEdit(partial, file, again, at, at, at + 1, &shorthands)) {
        EXPECT_EQ(testing::Dump(file), testing::Dump(testing::ReadSheet(secondWhole, again)))
            << "items differ after a second edit";
        EXPECT_TRUE(StyleSheetText(file, TWriterOptions()) == again) << "text differs after a second edit";
    } else {
        EXPECT_TRUE(StyleSheetText(file, TWriterOptions()) == text) << "a refused edit changed the text";
    }
    return true;
}

// A keystroke in a large sheet reads again only the items it touched; the result must be
// what reading the whole new text gives, whatever the edit. Edits that reach further (an
// open block or string) may be turned down and read whole.
TEST(ReReadEdit, GivesWhatReadingTheWholeTextGives)
{
    const std::string sheet = LoadTextFile(std::string(VEMORA_CORPUS) + "/normalize-8.0.1.css").Text + "\n"
                              + LoadTextFile(std::string(VEMORA_CORPUS) + "/pure-3.1.0.css").Text;
    ASSERT_GT(sheet.size(), 10000u);
    struct TEdit { std::size_t At; std::size_t Removed; const char *Inserted; bool Partial; };
    const std::size_t middle = sheet.find("color", sheet.size() / 2);
    const std::size_t brace = sheet.find('}', sheet.size() / 3);
    const TEdit edits[] = {
        {middle, 0, "x", true},                      // a letter in a name
        {middle, 5, "background-color", true},       // a word replaced
        {brace + 1, 0, "\n\np { margin: 0 }", true}, // a rule typed between two
        {brace, 1, "", false},                       // a "}" taken away: the rest changes
        {middle, 0, "{", false},                     // a block opened
        {middle, 0, "\"", false},                    // a string opened
        {brace + 1, 0, "/* note", false},            // a comment that never ends
        {sheet.size(), 0, "\na { b: c }", true},      // typed at the end
        {sheet.size() - 1, 1, "", true},             // the last byte taken away
        {0, 0, "  ", true},                          // before the first item
        {brace + 1, 0, "}", true},                   // a stray "}" joins the next selector
    };
    for (const TEdit &edit : edits) {
        SCOPED_TRACE(std::string("at ") + std::to_string(edit.At) + " insert \"" + edit.Inserted + "\"");
        const bool done = CheckEdit(sheet, edit.At, edit.Removed, edit.Inserted);
        if (edit.Partial) {
            EXPECT_TRUE(done) << "read whole";
        }
    }
}

// Small sheets where a part read alone reads otherwise than in the whole text.
TEST(ReReadEdit, EditsThatChangeHowTheirNeighboursRead)
{
    struct TEdit { const char *Sheet; std::size_t At; std::size_t Removed; const char *Inserted; };
    const TEdit edits[] = {
        {"a /**,px }", 2, 0, "*/"},         // a comment closed before an open one
        {"a{}\xEF\xBB\xBF{}b{}", 6, 0, "x"}, // a byte order mark that is not the file's
        {"/*!\n|x|ns/*/\n\n@f {\n  a:b", 5, 0, "*/"}, // "/*/" opens a comment, and runs on
    };
    for (const TEdit &edit : edits) {
        SCOPED_TRACE(std::string(edit.Sheet) + " at " + std::to_string(edit.At) + " insert " + edit.Inserted);
        CheckEdit(edit.Sheet, edit.At, edit.Removed, edit.Inserted);
    }
}

} // namespace
} // namespace vemora
