/*
 * Runs the edit bar's text edits against a small sheet read from CSS and compares the compact text
 * afterwards. Most cases are rows of one table: a row gives the sheet, the focused node, the field
 * and the typed text, and one parameterized body makes the matching TEditFields call and checks
 * the returned TFieldEdit. Refused rows must leave text and status as they were, the others must
 * mark the sheet modified. Four separate tests cover a new sheet, a nameless declaration, a hidden
 * one and the texts shown for a focus.
 */
#include <gtest/gtest.h>

#include "core/editing/editfields.h"
#include "editingfixture.h"

namespace vemora {
namespace {

using testing::TSheetFixture;

// Put calls PutValue with the row's Default as the property name; Paste calls PutValueText, which
// may split the text into several declarations.
enum class TField { Selector, Property, Value, Put, Paste };

struct TFieldRow
{
    // Becomes the suffix of the test's name, so it must be unique in the table and hold just
    // letters, digits or underscores.
    const char *Name;
    const char *Css;
    // Copying a row copies a pointer to these numbers, not the numbers; they stay valid because
    // kFieldRows has static storage.
    std::initializer_list<std::uint32_t> Focus; // rows below the sheet; empty: the sheet
    TField Field;
    const char *Text;
    const char *Expected;    // the sheet afterwards, compact
    // Also true when a picked value moves the focus from the rule to a declaration that exists
    // already, as in PutValueTakesTheDeclarationOfThatName.
    bool MakesItem;          // the edit made an item that takes the focus
    const char *Default = ""; // the property a picker suggests
    bool Refused = false;     // the text would break out: nothing changes, a message says why
};

// In the row with an empty Focus and "margin" the sheet itself has the focus, so a rule is made
// from the selector text the test passes, "x", and the declaration goes into it: "x{margin:;}".
const TFieldRow kFieldRows[] = {
    {"ValueWithoutPropertyMakesANamelessOne", "a{color:red}", {0}, TField::Value, "blue",
     "a{color:red;:blue;}", true},
    {"ValueOnPropertySetsIt", "a{color:red}", {0, 0}, TField::Value, "blue", "a{color:blue;}", false},
    {"SelectorWithPropertyFocusedRenamesTheRule", "a{color:red}", {0, 0}, TField::Selector, ".card",
     ".card{color:red;}", false},
    {"SelectorKeepsTrailingBlankWhileTyping", "a{color:red}", {0}, TField::Selector, "a ",
     "a {color:red;}", false},
    {"PropertyWithRuleFocusedAddsADeclaration", "a{color:red}", {0}, TField::Property, "margin",
     "a{color:red;margin:;}", true},
    {"PropertyWithSheetFocusedMakesRuleAndDeclaration", "a{color:red}", {}, TField::Property, "margin",
     "a{color:red;}\nx{margin:;}", true},
    {"SelectorWithSheetFocusedMakesARule", "", {}, TField::Selector, ".card", ".card{}", true},
    {"SelectorInsideMediaGoesIntoTheBlock", "@media print{a{b:c}}", {0}, TField::Selector, "p",
     "@media print\n{\na{b:c;}\np{}\n}", true},
    {"PutValueTakesTheDeclarationOfThatName", "a{margin:0;color:red}", {0}, TField::Put, "blue",
     "a{margin:0;color:blue;}", true, "color"},
    {"PutValueMakesTheNamedDeclaration", "a{margin:0}", {0}, TField::Put, "blue", "a{margin:0;color:blue;}", true,
     "color"},
    {"PutValueKeepsTheFocusedDeclarationsName", "a{margin:0}", {0, 0}, TField::Put, "1px", "a{margin:1px;}", false,
     "color"},
    {"ValueThatWouldEndTheRuleIsRefused", "a{color:red}", {0, 0}, TField::Value, "red}", "a{color:red;}", false, "",
     true},
    {"ValueThatWouldAddADeclarationIsRefused", "a{color:red}", {0, 0}, TField::Value, "red; x: y", "a{color:red;}",
     false, "", true},
    {"ValueLeavingAStringOpenIsRefused", "a{color:red}", {0, 0}, TField::Value, "\"x", "a{color:red;}", false, "",
     true},
    {"PropertyNameThatWouldEndTheRuleIsRefused", "a{color:red}", {0, 0}, TField::Property, "color}", "a{color:red;}",
     false, "", true},
    {"SelectorThatWouldOpenTheBlockIsRefused", "a{color:red}", {0}, TField::Selector, "a{b", "a{color:red;}", false,
     "", true},
    {"PickedValueThatWouldBreakOutIsRefused", "a{color:red}", {0}, TField::Put, "x}", "a{color:red;}", false,
     "color", true},
    {"CustomPropertyValueMayHoldABlock", "a{--x:0}", {0, 0}, TField::Value, "{ a; b }", "a{--x: { a; b };}", false},
    {"PastedDeclarationsSetTheCurrentAndFollowIt", "a{color:red;top:0}", {0, 0}, TField::Paste,
     "a: b; c: d !important;", "a{a:b;c:d ! important;top:0;}", false},
    {"PastedValueThenDeclarations", "a{color:red}", {0, 0}, TField::Paste, "blue; margin: 0",
     "a{color:blue;margin:0;}", false},
    {"PastedDeclarationsIntoARule", "a{color:red}", {0}, TField::Paste, "x: y; z: w", "a{color:red;x:y;z:w;}", true},
    {"PastedValueAloneIsAValue", "a{color:red}", {0, 0}, TField::Paste, "rgb(0 0 0)", "a{color:rgb(0 0 0);}", false},
    {"PastedDeclarationsThatWouldBreakOutAreRefused", "a{color:red}", {0, 0}, TField::Paste, "a: b; c: d}",
     "a{color:red;}", false, "", true},
};

// GoogleTest finds this by argument-dependent lookup; without it a failing row would be printed as
// raw bytes.
void PrintTo(const TFieldRow &row, std::ostream *out) { *out << row.Name; }

class EditFieldsTable : public ::testing::TestWithParam<TFieldRow>
{
};

TEST_P(EditFieldsTable, ChangesTheTree)
{
    const TFieldRow &row = GetParam();
    TSheetFixture f(row.Css);
    TEditFields fields(f.Tree, f.Host);
    TCSSNode *focused = f.At(row.Focus);
    // SetProperty needs a selector when it has to make a rule. The rows with a rule or declaration
    // focused show that "x" is then left unused.
    const std::string selectorText = row.Field == TField::Property ? "x" : "";
    TFieldEdit edit;
    switch (row.Field) {
    case TField::Selector: edit = fields.SetSelector(focused, row.Text); break;
    case TField::Property: edit = fields.SetProperty(focused, row.Text, selectorText); break;
    case TField::Value: edit = fields.SetValue(focused, row.Text, selectorText); break;
    case TField::Put: edit = fields.PutValue(focused, row.Text, row.Default, selectorText); break;
    case TField::Paste: edit = fields.PutValueText(focused, row.Text, selectorText); break;
    }
    EXPECT_EQ(f.Text(), row.Expected);
    if (row.Refused) {
        EXPECT_NE(edit.Problem, "");
        EXPECT_FALSE(edit.Changed || edit.Focus);
        // The fixture sets fsLoaded after reading, so fsModified here would come from the refused
        // edit.
        EXPECT_NE(f.Sheet->Data.Status, fsModified);
        return;
    }
    EXPECT_EQ(edit.Problem, "");
    EXPECT_EQ(edit.Focus != nullptr, row.MakesItem);
    ASSERT_TRUE(edit.Changed);
    EXPECT_EQ(edit.Changed->Data.ImageIndex, kImageNotComputed);
    EXPECT_EQ(f.Sheet->Data.Status, fsModified);
    // Pasted text is left out: "x: y; z: w" becomes two declarations, so no single field can show
    // it whole.
    if (edit.Focus && row.Field != TField::Paste) {
        // What the tree focuses next is what the fields show then.
        const TEditFieldTexts texts = EditFieldTexts(DeriveFocusContext(edit.Focus));
        const std::string &shown = row.Field == TField::Selector ? texts.Selector
            : row.Field == TField::Property                    ? texts.Property
                                                               : texts.Value;
        EXPECT_EQ(shown, row.Text);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, EditFieldsTable, ::testing::ValuesIn(kFieldRows),
                         [](const auto &info) { return std::string(info.param.Name); });

// No style encloses the folder, so the host adds a sheet to it, and the sheet that was there must
// keep its loaded status.
TEST(EditFields, WithoutAStyleANewSheetTakesRuleAndDeclaration)
{
    TSheetFixture f("a{b:c}");
    TEditFields fields(f.Tree, f.Host);
    const TFieldEdit edit = fields.SetProperty(f.Folder, "color", ".card");
    ASSERT_TRUE(edit.Focus);
    ASSERT_EQ(f.Host.NewSheets, 1);
    TCSSNode *sheet = f.Folder->LastChild();
    EXPECT_EQ(TSheetFixture::Compact(sheet), ".card{color:;}");
    EXPECT_EQ(edit.Focus, sheet->Child(0)->Child(0));
    EXPECT_EQ(sheet->Data.Status, fsModified);
    EXPECT_EQ(f.Sheet->Data.Status, fsLoaded);
}

// SetValue on a rule leaves a declaration with the value "x" and no name. PutValue on that
// declaration fills in "color" and replaces the value; it gives no new focus because the edited
// item had it already.
TEST(EditFields, PickedValueNamesANamelessDeclaration)
{
    TSheetFixture f("a{b:c}");
    TEditFields fields(f.Tree, f.Host);
    const TFieldEdit made = fields.SetValue(f.At({0}), "x", "");
    ASSERT_TRUE(made.Focus);
    const TFieldEdit put = fields.PutValue(made.Focus, "blue", "color", "");
    EXPECT_FALSE(put.Focus);
    EXPECT_EQ(f.Text(), "a{b:c;color:blue;}");
}

TEST(EditFields, HiddenDeclarationIsNotTakenByAPickedValue)
{
    TSheetFixture f("a{color:red}");
    f.At({0, 0})->SetMark(nmVisible, false);
    TEditFields fields(f.Tree, f.Host);
    const TFieldEdit edit = fields.PutValue(f.At({0}), "blue", "color", "");
    // The new declaration is at row 1, since the hidden one still takes row 0 in the tree although
    // the text leaves it out.
    EXPECT_EQ(edit.Focus, f.At({0, 1}));
    EXPECT_EQ(f.Text(), "a{color:blue;}");
}

TEST(EditFields, TextsFollowTheContextOnly)
{
    TSheetFixture f("a{color:red}");
    // Compared again at the end, to show that deriving the texts adds no node to the tree.
    const std::size_t before = f.Tree.NodeCount();
    EXPECT_EQ(EditFieldTexts(DeriveFocusContext(f.At({0, 0}))), (TEditFieldTexts{"a", "color", "red"}));
    EXPECT_EQ(EditFieldTexts(DeriveFocusContext(f.At({0}))), (TEditFieldTexts{"a", "", ""}));
    EXPECT_EQ(EditFieldTexts(DeriveFocusContext(f.Folder)), TEditFieldTexts{});
    EXPECT_EQ(f.Tree.NodeCount(), before);
}

} // namespace
} // namespace vemora
