#include <gtest/gtest.h>

#include <string>

#include "core/files/textencoding.h"
#include "filestesting.h"

namespace vemora {
namespace {

using namespace std::string_literals;

using testing::kEncodedText;

TEST(TextEncoding, MarkedFilesDecodeAndEncodeBackByteForByte)
{
    for (const testing::TEncodedFixture &fixture : testing::kEncodedFixtures) {
        SCOPED_TRACE(fixture.File);
        const std::string bytes = testing::TestData(fixture.File);
        const TLoadedText decoded = DecodeText(bytes, fixture.File);
        ASSERT_EQ(decoded.Error, "");
        EXPECT_EQ(decoded.Encoding, fixture.Encoding);
        EXPECT_EQ(decoded.Text, kEncodedText);
        std::string encoded = decoded.Text;
        ASSERT_EQ(EncodeText(encoded, fixture.Encoding, fixture.File), "");
        EXPECT_EQ(encoded, bytes);
    }
}

// Without a UTF-16 or UTF-32 mark nothing is decoded: single-byte text, UTF-8 with or
// without its mark, binary bytes.
TEST(TextEncoding, OtherBytesStayAsTheyAre)
{
    for (const std::string &bytes : {""s, "a{content:'\xE9'}"s, "\xEF\xBB\xBF" "a{}"s, "\xFF\x00\xFE"s, "\xFE"s}) {
        const TLoadedText decoded = DecodeText(bytes, "x.css");
        EXPECT_EQ(decoded.Error, "");
        EXPECT_EQ(decoded.Encoding, TTextEncoding::teBytes);
        EXPECT_EQ(decoded.Text, bytes);
        std::string same = bytes;
        EXPECT_EQ(EncodeText(same, TTextEncoding::teBytes, "x.css"), "");
        EXPECT_EQ(same, bytes);
    }
}

TEST(TextEncoding, BrokenTextIsRefusedWhereItBreaks)
{
    struct Row { std::string bytes; const char *error; };
    const Row rows[] = {
        {"\xFF\xFE" "a\0b"s, "marked as UTF-16 LE text, but byte 4 is not (the file ends inside a character)"},
        {"\xFE\xFF\0a\xD8\x3D"s, "marked as UTF-16 BE text, but byte 4 is not (a lone surrogate)"},
        {"\xFE\xFF\xD8\x3D\0a"s, "marked as UTF-16 BE text, but byte 2 is not (a lone surrogate)"},
        {"\xFF\xFE\x00\xDC"s, "marked as UTF-16 LE text, but byte 2 is not (a lone surrogate)"},
        {"\xFF\xFE\0\0\0\0\x11\0"s, "marked as UTF-32 LE text, but byte 4 is not (beyond U+10FFFF)"},
        {"\0\0\xFE\xFF\0\0\xD8\0"s, "marked as UTF-32 BE text, but byte 4 is not (a lone surrogate)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.error);
        const TLoadedText decoded = DecodeText(row.bytes, "x.css");
        EXPECT_EQ(decoded.Error, "Cannot read \"x.css\": it is " + std::string(row.error));
        EXPECT_EQ(decoded.Text, "");
    }
    // Bytes that are not UTF-8 (typed into a single-byte file's items and pasted here)
    // cannot be written as UTF-16; the text is left as it was.
    for (const std::string &bad : {"a\xE9"s, "\xC0\xAF"s, "\xED\xA0\x80"s, "\xF4\x90\x80\x80"s, "\xE2\x82"s}) {
        std::string text = bad;
        EXPECT_EQ(EncodeText(text, TTextEncoding::teUTF16LE, "x.css"),
                  "Cannot save \"x.css\" as UTF-16 LE: byte " + std::to_string(bad[0] == 'a' ? 1 : 0)
                      + " of its text is not UTF-8");
        EXPECT_EQ(text, bad);
    }
}

TEST(TextEncoding, ProjectFilesAreRegularFiles)
{
    testing::TTempFolder folder;
    ASSERT_EQ(::mkfifo(folder.Path("pipe.css").c_str(), 0644), 0);
    EXPECT_EQ(LoadProjectFile(folder.Path("pipe.css")).Error,
              "Cannot read \"" + folder.Path("pipe.css") + "\": it is not a regular file (a named pipe, device or socket)");
    EXPECT_NE(LoadProjectFile(folder.Path("missing.css")).Error.find("No such file"), std::string::npos);
    folder.Write("a.css", testing::TestData("files/utf16be.css"));
    const TLoadedText loaded = LoadProjectFile(folder.Path("a.css"));
    EXPECT_EQ(loaded.Encoding, TTextEncoding::teUTF16BE);
    EXPECT_EQ(loaded.Text, kEncodedText);
}

} // namespace
} // namespace vemora
