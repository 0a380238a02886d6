/*
 * Checks the binary stream that holds the options and the choice, loading and saving of the
 * options file. Expected bytes are put together by hand from the helpers below, not by the writer,
 * so a mistake shared by writer and reader still shows. ReadOptionsStream changes a TOptions in
 * place and returns an error text, empty on success; a refused stream must leave the object as it
 * was. The file tests build on this with real folders: LoadOptions picks a file and reports its
 * path, which SaveOptions can then be given.
 */
#include "core/settings/optionsstream.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

namespace vemora {
namespace {

namespace fs = std::filesystem;

// Stream pieces built by hand, so the expectations read like the file format itself.
std::string Short(std::string_view text)
{
    // One length byte and the text, with no end mark, so it serves for up to 255 bytes; a longer
    // name needs the 0x0C form used in the LongName row.
    return static_cast<char>(text.size()) + std::string(text);
}
std::string Ident(std::string_view name)
{
    // 0x07 announces an identifier, the form used for named colours and enumeration values.
    return "\x07" + Short(name);
}
std::string Str(std::string_view text)
{
    // 0x06 announces a string with a one-byte length. The reader tells it from an identifier: a
    // colour given as a string is refused.
    return "\x06" + Short(text);
}
// The list holds unsigned char because values such as 0xF3 would not fit a signed char without
// narrowing.
std::string Bytes(std::initializer_list<unsigned char> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}
std::string Entry(std::string_view path, std::string_view value)
{
    // The value brings its own type byte, so a property is its dotted path and whatever follows.
    return Short(path) + std::string(value);
}
std::string Stream(std::string_view properties)
{
    // The class name is followed by an empty object name. Of the two closing zeros the first is an
    // empty property name that ends the list, and the second says that no child objects follow.
    return "TPF0" + Short("TOptions") + Short("") + std::string(properties) + std::string(2, '\0');
}

// Pitch is missing because it is written only when it is not the default. 0xF3 is -13 as a signed
// byte, and 0x0B with a zero is an empty set.
std::string FontEntries(std::string_view font, std::string_view name)
{
    const std::string path = "Fonts." + std::string(font) + ".";
    return Entry(path + "Charset", Ident("DEFAULT_CHARSET"))
        + Entry(path + "Color", Ident("clWindowText"))
        + Entry(path + "Height", Bytes({ 0x02, 0xF3 })) + Entry(path + "Name", Str(name))
        + Entry(path + "Style", Bytes({ 0x0B, 0x00 }));
}

std::string ReadBinary(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void WriteBinary(const fs::path &path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of the statement, so a read that follows sees
    // all the bytes.
    std::ofstream(path, std::ios::binary) << bytes;
}

const std::string kFixture = std::string(VEMORA_TEST_DATA) + "/settings/defaults.options";

// A set of values far from the defaults, to see which ones a read touched.
TOptions ChangedOptions()
{
    TOptions options = DefaultOptions("Some Face");
    options.Colors.SelectorColor = ColorFromRGB(1, 2, 3);
    options.Fonts.CodeFont.Style = FontStyleBit(TFontStyle::fsItalic);
    options.Trees.Indent = 7;
    options.Trees.LineShow = false;
    return options;
}

TEST(WriteOptionsStream, DefaultsFileIsTheDescribedBytes)
{
    // The order of the entries is fixed, as whole streams are compared. A colour without a name is
    // a 0x04 integer, low byte first and red lowest: 00 80 C0 00 is red 0, green 128, blue 192.
    // Booleans are a type byte alone, 0x09 for true.
    const std::string expected = Stream(Entry("Colors.TextColor", Ident("clWindowText"))
        + Entry("Colors.BackgroundColor", Ident("clWindow"))
        + Entry("Colors.SelectorColor", Ident("clBlue"))
        + Entry("Colors.PropertyColor", Bytes({ 0x04, 0x00, 0x80, 0xC0, 0x00 }))
        + Entry("Colors.CommentColor", Ident("clGreen"))
        + Entry("Colors.HintColor", Ident("clWindow"))
        + Entry("Colors.FocusedSelectionColor", Bytes({ 0x04, 0xE0, 0xE0, 0xE0, 0x00 }))
        + Entry("Colors.UnfocusedBorderColor", Ident("clBlue"))
        + FontEntries("DefaultFont", "Sans Serif") + FontEntries("CodeFont", "Courier")
        + Entry("Trees.ButtonStyle", Ident("bsRectangle"))
        + Entry("Trees.CheckImageKind", Ident("ckLightTick"))
        + Entry("Trees.NodeHeight", Bytes({ 0x02, 18 }))
        + Entry("Trees.Indent", Bytes({ 0x02, 18 })) + Entry("Trees.LineStyle", Ident("lsDotted"))
        + Entry("Trees.LineShow", Bytes({ 0x09 })));
    const std::string written = WriteOptionsStream(DefaultOptions());
    EXPECT_EQ(written, expected);

    // With the variable set the stored file is rewritten before it is read, so the comparison with
    // it then holds by itself and the hand-built bytes are what still checks the writer.
    if (std::getenv("VEMORA_UPDATE_GOLDEN"))
        WriteBinary(kFixture, written);
    const std::string fixture = ReadBinary(kFixture);
    ASSERT_FALSE(fixture.empty()) << kFixture;
    EXPECT_EQ(written, fixture);

    TOptions read = ChangedOptions();
    EXPECT_EQ(ReadOptionsStream(fixture, read), "");
    EXPECT_EQ(read, DefaultOptions());
    EXPECT_EQ(TOptions(), DefaultOptions());
}

TEST(WriteOptionsStream, WritesSmallestFormAndReadsItBack)
{
    struct Row
    {
        const char *name;
        void (*change)(TOptions &);
        std::string expected; // the entry, or an entry and the path after it
    };
    // A name wins over a number, so 0x80 is written as clMaroon. Otherwise the smallest signed
    // form that holds the value is used, low byte first: 200 is past 127 and takes two bytes, -200
    // is 38 FF, and a length of 300 is 2C 01 00 00. 3000000000 is 0xB2D05E00 and is written as
    // those 32 bits, which a signed reading would take for a negative number.
    const Row rows[] = {
        { "ColorAsInt8", [](TOptions &o) { o.Colors.SelectorColor = 0x7F; },
            Entry("Colors.SelectorColor", Bytes({ 0x02, 0x7F })) },
        { "ColorName", [](TOptions &o) { o.Colors.SelectorColor = 0x80; },
            Entry("Colors.SelectorColor", Ident("clMaroon")) },
        { "ColorAsInt16", [](TOptions &o) { o.Colors.SelectorColor = 0x1234; },
            Entry("Colors.SelectorColor", Bytes({ 0x03, 0x34, 0x12 })) },
        { "UnnamedSystemColor",
            [](TOptions &o) { o.Colors.SelectorColor = SystemColorReference(0x30); },
            Entry("Colors.SelectorColor", Bytes({ 0x04, 0x30, 0x00, 0x00, 0xFF })) },
        { "TransparentIsNone", [](TOptions &o) { o.Colors.HintColor = kTransparentColor; },
            Entry("Colors.HintColor", Ident("clNone")) },
        { "InheritIsDefault", [](TOptions &o) { o.Colors.HintColor = kInheritColor; },
            Entry("Colors.HintColor", Ident("clDefault")) },
        { "NamedCharset", [](TOptions &o) { o.Fonts.CodeFont.Charset = 77; },
            Entry("Fonts.CodeFont.Charset", Ident("MAC_CHARSET")) },
        { "UnnamedCharset", [](TOptions &o) { o.Fonts.CodeFont.Charset = 200; },
            Entry("Fonts.CodeFont.Charset", Bytes({ 0x03, 200, 0x00 })) },
        { "FontColor", [](TOptions &o) { o.Fonts.DefaultFont.Color = ColorFromRGB(255, 0, 0); },
            Entry("Fonts.DefaultFont.Color", Ident("clRed")) },
        { "LargeHeight", [](TOptions &o) { o.Fonts.DefaultFont.Height = -200; },
            Entry("Fonts.DefaultFont.Height", Bytes({ 0x03, 0x38, 0xFF })) },
        { "LongName", [](TOptions &o) { o.Fonts.DefaultFont.Name = std::string(300, 'x'); },
            Entry("Fonts.DefaultFont.Name",
                Bytes({ 0x0C, 0x2C, 0x01, 0x00, 0x00 }) + std::string(300, 'x')) },
        { "PitchOnlyWhenNotDefault",
            [](TOptions &o) { o.Fonts.CodeFont.Pitch = TFontPitch::fpFixed; },
            Entry("Fonts.CodeFont.Name", Str("Courier"))
                + Entry("Fonts.CodeFont.Pitch", Ident("fpFixed")) + Short("Fonts.CodeFont.Style") },
        { "StyleSet",
            [](TOptions &o) {
                // The set is written bold first whichever bit was put in first, and an empty name
                // ends it.
                o.Fonts.CodeFont.Style =
                    FontStyleBit(TFontStyle::fsStrikeOut) | FontStyleBit(TFontStyle::fsBold);
            },
            Entry("Fonts.CodeFont.Style", "\x0B" + Short("fsBold") + Short("fsStrikeOut") + '\0') },
        { "Enumeration",
            [](TOptions &o) { o.Trees.CheckImageKind = TCheckImageKind::ckSystemFlat; },
            Entry("Trees.CheckImageKind", Ident("ckSystemFlat")) },
        { "UnsignedPast2To31", [](TOptions &o) { o.Trees.NodeHeight = 3000000000u; },
            Entry("Trees.NodeHeight", Bytes({ 0x04, 0x00, 0x5E, 0xD0, 0xB2 })) },
        { "IndentAsInt16", [](TOptions &o) { o.Trees.Indent = 200; },
            Entry("Trees.Indent", Bytes({ 0x03, 200, 0 })) },
        { "False", [](TOptions &o) { o.Trees.LineShow = false; },
            Entry("Trees.LineShow", Bytes({ 0x08 })) },
        { "ProblemRuleOff",
            [](TOptions &o) { o.Problems.push_back({ "hack", false, TSeverity::svInfo }); },
            Entry("Problems.hack.Enabled", Bytes({ 0x08 }))
                + Entry("Problems.hack.Severity", Ident("svInfo")) },
        { "ProblemRulesInTheirOrder",
            [](TOptions &o) {
                // Problem rules keep the order of the list, so what is read back can compare
                // equal.
                o.Problems.push_back({ "unknown-property", true, TSeverity::svWarning });
                o.Problems.push_back({ "overridden", true, TSeverity::svError });
            },
            Entry("Problems.unknown-property.Severity", Ident("svWarning"))
                + Entry("Problems.overridden.Enabled", Bytes({ 0x09 })) },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TOptions options;
        row.change(options);
        const std::string written = WriteOptionsStream(options);
        EXPECT_NE(written.find(row.expected), std::string::npos);
        TOptions read;
        EXPECT_EQ(ReadOptionsStream(written, read), "");
        EXPECT_EQ(read, options);
    }
    EXPECT_EQ(WriteOptionsStream(TOptions()).find("Pitch"), std::string::npos);
}

TEST(ReadOptionsStream, TakesEveryValueFormAndKeepsMissingProperties)
{
    struct Row
    {
        const char *name;
        std::string properties;
        void (*expect)(TOptions &);
    };
    // 0xFF is a signed byte, -1, and fills the unsigned NodeHeight to 0xFFFFFFFF. Property names
    // and identifiers are matched without case. A problem rule is made by the first entry that
    // names it, on and at svError until an entry says otherwise.
    const Row rows[] = {
        { "Nothing", "", [](TOptions &) {} },
        { "ColorAsInt8", Entry("Colors.SelectorColor", Bytes({ 0x02, 5 })),
            [](TOptions &o) { o.Colors.SelectorColor = 5; } },
        { "NamesWithoutCase", Entry("colors.SELECTORCOLOR", Ident("CLRED")),
            [](TOptions &o) { o.Colors.SelectorColor = 0xFF; } },
        { "NegativeUnsigned", Entry("Trees.NodeHeight", Bytes({ 0x02, 0xFF })),
            [](TOptions &o) { o.Trees.NodeHeight = 0xFFFFFFFF; } },
        { "LongStringName", Entry("Fonts.CodeFont.Name", Bytes({ 0x0C, 4, 0, 0, 0 }) + "Mono"),
            [](TOptions &o) { o.Fonts.CodeFont.Name = "Mono"; } },
        { "CharsetAsInteger", Entry("Fonts.DefaultFont.Charset", Bytes({ 0x03, 204, 0 })),
            [](TOptions &o) { o.Fonts.DefaultFont.Charset = 204; } },
        { "EmptyStyle", Entry("Fonts.CodeFont.Style", Bytes({ 0x0B, 0 })),
            [](TOptions &o) { o.Fonts.CodeFont.Style = 0; } },
        { "LastEntryWins",
            Entry("Trees.LineShow", Bytes({ 0x09 })) + Entry("Trees.LineShow", Bytes({ 0x08 }))
                + Entry("Trees.LineShow", Bytes({ 0x09 })),
            [](TOptions &o) { o.Trees.LineShow = true; } },
        { "ProblemRuleFieldsApart",
            Entry("PROBLEMS.hack.severity", Ident("SVERROR")) + Entry("Problems.x-1.Enabled", Bytes({ 0x08 })),
            [](TOptions &o) {
                o.Problems.push_back({ "hack", true, TSeverity::svError });
                o.Problems.push_back({ "x-1", false, TSeverity::svError });
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Both start alike, so a property the stream does not mention has to stay as it is and not
        // fall back to its default.
        TOptions read = ChangedOptions();
        TOptions expected = ChangedOptions();
        row.expect(expected);
        EXPECT_EQ(ReadOptionsStream(Stream(row.properties), read), "");
        EXPECT_EQ(read, expected);
    }
    // What follows the object is never looked at.
    TOptions read = ChangedOptions();
    EXPECT_EQ(ReadOptionsStream(Stream("") + "junk", read), "");
}

TEST(ReadOptionsStream, RejectsCorruptStreamsAndChangesNothing)
{
    // This entry is good and stands before the bad one in UnknownProperty, so a reader that stored
    // values as it went would leave 30 behind.
    const std::string nodeHeight = Entry("Trees.NodeHeight", Bytes({ 0x02, 30 }));
    struct Row
    {
        const char *name;
        std::string bytes;
        const char *error;
    };
    // CharsetPast255 holds 00 01, low byte first, which is 256 and one more than a charset can be.
    // LongStringPastEnd claims 0xFFFFFFFF bytes with little behind it, so the length has to be
    // checked against what is left before it is used. ChildObject turns the last zero into 1.
    const Row rows[] = {
        { "Empty", "", "no TPF0 signature" },
        { "BadSignature", "TPF1" + Stream("").substr(4), "no TPF0 signature" },
        { "UnknownClass", "TPF0" + Short("TForm1") + Short("") + std::string(2, '\0'),
            "unknown class 'TForm1'" },
        { "UnknownProperty", Stream(nodeHeight + Entry("Colors.LinkColor", Ident("clRed"))),
            "unknown property 'Colors.LinkColor'" },
        { "FontWithoutField", Stream(Entry("Fonts.CodeFont", Str("Courier"))), "unknown property" },
        { "UnknownFontField", Stream(Entry("Fonts.CodeFont.Size", Bytes({ 0x02, 10 }))),
            "unknown property" },
        { "ColorAsString", Stream(Entry("Colors.TextColor", Str("clRed"))), "wrong value type" },
        { "UnknownColorName", Stream(Entry("Colors.TextColor", Ident("clPink"))),
            "invalid value 'clPink'" },
        { "CharsetPast255", Stream(Entry("Fonts.CodeFont.Charset", Bytes({ 0x03, 0x00, 0x01 }))),
            "invalid value '256'" },
        { "HeightAsString", Stream(Entry("Fonts.CodeFont.Height", Str("10"))), "wrong value type" },
        { "NameAsIdentifier", Stream(Entry("Fonts.CodeFont.Name", Ident("Courier"))),
            "wrong value type" },
        { "UnknownPitch", Stream(Entry("Fonts.CodeFont.Pitch", Ident("fpWide"))), "invalid value" },
        { "UnknownStyle", Stream(Entry("Fonts.CodeFont.Style", "\x0B" + Short("fsBlink") + '\0')),
            "invalid value 'fsBlink'" },
        { "StyleAsIdentifier", Stream(Entry("Fonts.CodeFont.Style", Ident("fsBold"))),
            "wrong value type" },
        { "IntegerAsIdentifier", Stream(Entry("Trees.Indent", Ident("clRed"))),
            "wrong value type" },
        { "UnknownEnumeration", Stream(Entry("Trees.ButtonStyle", Ident("bsCircle"))),
            "invalid value" },
        { "BooleanAsInteger", Stream(Entry("Trees.LineShow", Bytes({ 0x02, 1 }))),
            "wrong value type" },
        { "ExtendedType",
            Stream(Entry("Trees.Indent", Bytes({ 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }))),
            "unsupported value type 5" },
        { "LongStringPastEnd",
            Stream(Entry("Fonts.CodeFont.Name", Bytes({ 0x0C, 0xFF, 0xFF, 0xFF, 0xFF }))),
            "truncated data" },
        { "ProblemRuleWithoutField", Stream(Entry("Problems.hack", Bytes({ 0x08 }))),
            "unknown property" },
        { "ProblemRuleNamedBadly", Stream(Entry("Problems.Hack!.Enabled", Bytes({ 0x08 }))),
            "unknown property" },
        { "ProblemSeverityUnknown", Stream(Entry("Problems.hack.Severity", Ident("svFatal"))),
            "invalid value 'svFatal'" },
        { "ProblemEnabledAsInteger", Stream(Entry("Problems.hack.Enabled", Bytes({ 0x02, 1 }))),
            "wrong value type" },
        { "ChildObject", Stream("").substr(0, Stream("").size() - 1) + "\x01",
            "unexpected child object" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TOptions options = ChangedOptions();
        EXPECT_NE(ReadOptionsStream(row.bytes, options).find(row.error), std::string::npos)
            << ReadOptionsStream(row.bytes, options);
        EXPECT_EQ(options, ChangedOptions());
    }
}

TEST(ReadOptionsStream, EveryCutFailsAndNoDamageCrashes)
{
    const std::string whole = WriteOptionsStream(ChangedOptions());
    // Even a stream that lacks just its last zero has to fail, although all its properties are
    // complete by then.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        TOptions options;
        EXPECT_NE(ReadOptionsStream(whole.substr(0, length), options), "");
        EXPECT_EQ(options, TOptions());
    }
    // Each byte replaced in turn: any result will do, as long as it is one.
    for (std::size_t at = 0; at < whole.size(); ++at)
        for (unsigned char replacement : { 0x00, 0x04, 0x0C, 0x7F, 0xFF }) {
            // Zero ends lists and names, 0x04 and 0x0C announce values whose bytes or length
            // follow, and 0x7F and 0xFF make long lengths, so the reader is led past the data in
            // different ways.
            std::string damaged = whole;
            damaged[at] = static_cast<char>(replacement);
            TOptions options;
            ReadOptionsStream(damaged, options);
        }
}

// Real folders under the temporary folder: a program folder and a profile folder that
// does not exist yet, as on a first start.
class OptionsFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Test name and process id keep tests that run at the same time out of each other's
        // folders.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_root =
            fs::temp_directory_path() / ("vemora-options-" + test + "-" + std::to_string(getpid()));
        // Clears what an earlier run with the same process id may have left, since the tests count
        // on starting without any options file.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "program");
        // The order matters: program folder first, then profile folder. The paths below repeat the
        // file name that LoadOptions adds to them.
        m_places = { (m_root / "program").string(), (m_root / "config" / "vemora").string() };
        m_programFile = (m_root / "program" / "Vemora.options").string();
        m_profileFile = (m_root / "config" / "vemora" / "Vemora.options").string();
    }
    void TearDown() override
    {
        std::error_code error;
        // In tests without a program file there is nothing to change, and the error code keeps
        // that from throwing.
        fs::permissions(m_programFile, fs::perms::owner_all, error);
        fs::remove_all(m_root, error);
    }

    fs::path m_root;
    TOptionsPlaces m_places;
    std::string m_programFile;
    std::string m_profileFile;
};

TEST_F(OptionsFiles, NoFileGivesDefaultsAndSaveCreatesTheProfileFile)
{
    TOptions options = ChangedOptions();
    // The path is reported even though no file is there: it is where the next save goes.
    const TOptionsLoad load = LoadOptions(options, m_places, DefaultOptions());
    EXPECT_EQ(load.Source, TOptionsSource::osDefaults);
    EXPECT_EQ(load.Path, m_profileFile);
    EXPECT_EQ(options, DefaultOptions());

    options.Trees.Indent = 30;
    EXPECT_EQ(SaveOptions(options, load.Path), "");
    TOptions again;
    EXPECT_EQ(LoadOptions(again, m_places, DefaultOptions()).Source, TOptionsSource::osFile);
    EXPECT_EQ(again, options);
}

TEST_F(OptionsFiles, WritableProgramFileIsUsedReadOnlyOneIsNot)
{
    TOptions stored;
    stored.Trees.NodeHeight = 25;
    ASSERT_EQ(SaveOptions(stored, m_programFile), "");

    TOptions options;
    TOptionsLoad load = LoadOptions(options, m_places, DefaultOptions());
    EXPECT_EQ(load.Path, m_programFile);
    EXPECT_EQ(load.Source, TOptionsSource::osFile);
    EXPECT_EQ(options.Trees.NodeHeight, 25u);

    // Read-only like a file with its write attribute off: not read, not touched, and the
    // first save goes to the profile folder.
    fs::permissions(
        m_programFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(IsReadOnlyFile(m_programFile));
    // The options come in with the 25 read before, so finding the defaults below shows that they
    // were put in place again.
    load = LoadOptions(options, m_places, DefaultOptions());
    EXPECT_EQ(load.Path, m_profileFile);
    EXPECT_EQ(load.Source, TOptionsSource::osDefaults);
    EXPECT_EQ(options, DefaultOptions());
    EXPECT_TRUE(OptionsFileExists(m_programFile));

    // Once the profile file exists it wins over any program file.
    fs::permissions(m_programFile, fs::perms::owner_all);
    ASSERT_EQ(SaveOptions(DefaultOptions(), m_profileFile), "");
    // The program file is still there and writable again, so the order of precedence alone
    // decides.
    EXPECT_EQ(ChooseOptionsFile(m_places), m_profileFile);
}

TEST_F(OptionsFiles, ReloadKeepsValuesTheFileLeavesOut)
{
    WriteBinary(m_profileFile, Stream(Entry("Trees.NodeHeight", Bytes({ 0x02, 40 }))));
    TOptions options = ChangedOptions();
    EXPECT_EQ(LoadOptions(options, m_places, DefaultOptions()).Source, TOptionsSource::osFile);
    // With a file that reads well, the missing values stay as passed in; the defaults given to
    // LoadOptions are for the cases without a usable file.
    TOptions expected = ChangedOptions();
    expected.Trees.NodeHeight = 40;
    EXPECT_EQ(options, expected);
}

TEST_F(OptionsFiles, UnreadableFileIsDeletedAndReplacedByDefaults)
{
    const std::string good = WriteOptionsStream(ChangedOptions());
    struct Row
    {
        const char *name;
        std::string bytes;
    };
    // Bytes after the object are ignored by the stream reader, so in TooBig the size limit alone
    // can refuse the file. An empty file counts as unreadable, not as missing. The length of 10 in
    // Binary keeps its zero bytes, where a plain C string would end.
    const Row rows[] = {
        { "BadSignature", "XXXX" + good.substr(4) },
        { "Truncated", good.substr(0, good.size() / 2) },
        { "Empty", "" },
        { "TooBig", good + std::string(kMaxOptionsFileSize, '\0') },
        { "Binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10) },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        WriteBinary(m_profileFile, row.bytes);
        TOptions options = ChangedOptions();
        const TOptionsLoad load = LoadOptions(options, m_places, DefaultOptions());
        EXPECT_EQ(load.Source, TOptionsSource::osReplaced);
        EXPECT_NE(load.Error, "");
        EXPECT_TRUE(load.Deleted);
        EXPECT_FALSE(fs::exists(m_profileFile));
        // Unlike a file with missing entries, a damaged one keeps none of the values passed in.
        EXPECT_EQ(options, DefaultOptions());
    }
}

TEST_F(OptionsFiles, SaveReportsAFileThatCannotBeWritten)
{
    // A folder where the file should be cannot be replaced by it.
    fs::create_directories(m_profileFile);
    const std::string error = SaveOptions(TOptions(), m_profileFile);
    EXPECT_NE(error.find(m_profileFile), std::string::npos) << error;
    // The path does exist, but as a folder, which does not count as an options file.
    EXPECT_FALSE(OptionsFileExists(m_profileFile));
}

} // namespace
} // namespace vemora
