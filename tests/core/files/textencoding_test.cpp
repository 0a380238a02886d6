/*
 * Checks the conversion between a file's bytes and the UTF-8 text the program works with. Bytes go
 * through DecodeText, which gives a text, the encoding it found and an error; that encoding is
 * then handed to EncodeText, which has to rebuild the same bytes. The encoding comes from a byte
 * order mark or, for a style sheet, from its "@charset" rule, and other bytes pass through
 * untouched. Refusals are compared as whole messages, byte positions included, so rewording one
 * breaks these tests. The last test runs the same decoding on files on disk.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/files/textencoding.h"
#include "filestesting.h"

namespace vemora {
namespace {

using namespace std::string_literals;

using testing::kEncodedText;

// The fixtures hold one and the same text in different encodings, so a single expected string
// serves them all. Comparing the re-encoded bytes with the file also proves that the mark is
// written back, since the decoded text does not contain it.
TEST(TextEncoding, MarkedFilesDecodeAndEncodeBackByteForByte)
{
    for (const testing::TEncodedFixture &fixture : testing::kEncodedFixtures) {
        SCOPED_TRACE(fixture.File);
        const std::string bytes = testing::TestData(fixture.File);
        const TLoadedText decoded = DecodeText(bytes, fixture.File);
        ASSERT_EQ(decoded.Error, "");
        EXPECT_EQ(decoded.Encoding, fixture.Encoding);
        EXPECT_EQ(decoded.Text, kEncodedText);
        // EncodeText converts its argument in place and returns only the error, empty on success,
        // so it is given a copy.
        std::string encoded = decoded.Text;
        ASSERT_EQ(EncodeText(encoded, fixture.Encoding, fixture.File), "");
        EXPECT_EQ(encoded, bytes);
    }
}

// Without a UTF-16 or UTF-32 mark nothing is decoded: single-byte text, UTF-8 with or
// without its mark, binary bytes.
TEST(TextEncoding, OtherBytesStayAsTheyAre)
{
    // The s suffix keeps the bytes after a NUL, which a plain literal would lose on its way into a
    // std::string. The UTF-8 mark is a literal of its own because the "a" after it would be read
    // as one more hex digit of \xBF. The last two entries come close to a UTF-16 mark without
    // being one: FF 00 FE, and FE alone.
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
    // Positions count from the start of the file, mark included. In the first row FF FE is 0 and
    // 1, "a" with its NUL is 2 and 3, and the single "b" at 4 is half a unit. The UTF-32 LE mark
    // FF FE 00 00 begins with the UTF-16 LE one, so the longer mark must win; the four bytes after
    // it in that row make 0x110000, one past the last code point.
    const Row rows[] = {
        {"\xFF\xFE" "a\0b"s, "marked as UTF-16 LE text, but byte 4 is not (the file ends inside a character)"},
        {"\xFE\xFF\0a\xD8\x3D"s, "marked as UTF-16 BE text, but byte 4 is not (a lone surrogate)"},
        {"\xFE\xFF\xD8\x3D\0a"s, "marked as UTF-16 BE text, but byte 2 is not (a lone surrogate)"},
        {"\xFF\xFE\x00\xDC"s, "marked as UTF-16 LE text, but byte 2 is not (a lone surrogate)"},
        {"\xFF\xFE\x00\xDC\x00\xDC"s, "marked as UTF-16 LE text, but byte 2 is not (a lone surrogate)"},
        {"\xFE\xFF\xDB\xFF\xDB\xFF"s, "marked as UTF-16 BE text, but byte 2 is not (a lone surrogate)"},
        {"\xFF\xFE\0\0\0\0\x11\0"s, "marked as UTF-32 LE text, but byte 4 is not (beyond U+10FFFF)"},
        {"\0\0\xFE\xFF\0\0\xD8\0"s, "marked as UTF-32 BE text, but byte 4 is not (a lone surrogate)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.error);
        const TLoadedText decoded = DecodeText(row.bytes, "x.css");
        EXPECT_EQ(decoded.Error, "Cannot read \"x.css\": it is " + std::string(row.error));
        // Nothing of a refused file is handed out, not even the sound "a" before the break in the
        // first row.
        EXPECT_EQ(decoded.Text, "");
    }
    // Bytes that are not UTF-8 (typed into a single-byte file's items and pasted here)
    // cannot be written as UTF-16; the text is left as it was.
    for (const std::string &bad : {"a\xE9"s, "\xC0\xAF"s, "\xED\xA0\x80"s, "\xED\xBF\xBF"s, "\xF4\x90\x80\x80"s,
                                   "\xE2\x82"s}) {
        std::string text = bad;
        // The position is where the bad sequence starts, not where it breaks: E2 82 lacks its
        // third byte, yet byte 0 is named. The other sequences are an overlong form (C0 AF), the
        // surrogates D800 and DFFF, and 0x110000 (F4 90 80 80). Only the entry starting with "a"
        // has a sound character first, hence 1.
        EXPECT_EQ(EncodeText(text, TTextEncoding::teUTF16LE, "x.css"),
                  "Cannot save \"x.css\" as UTF-16 LE: byte " + std::to_string(bad[0] == 'a' ? 1 : 0)
                      + " of its text is not UTF-8");
        EXPECT_EQ(text, bad);
    }
}

// The code points where UTF-16 changes form (one unit, then a surrogate pair) and the last
// one, both ways.
TEST(TextEncoding, CodePointsAtTheEdgesOfUTF16)
{
    struct Row { const char *name; std::string utf8; std::string utf16le; };
    // A pair carries the code point less 0x10000, ten bits in each half. U+10000 leaves 0 and
    // gives D800 DC00; U+10FFFF leaves 0xFFFFF and gives DBFF DFFF. The low byte of each unit
    // comes first here.
    const Row rows[] = {
        {"U+FFFF", "\xEF\xBF\xBF"s, "\xFF\xFF"s},
        {"U+10000", "\xF0\x90\x80\x80"s, "\x00\xD8\x00\xDC"s},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF"s, "\xFF\xDB\xFF\xDF"s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::string encoded = row.utf8;
        ASSERT_EQ(EncodeText(encoded, TTextEncoding::teUTF16LE, "x.css"), "");
        EXPECT_EQ(encoded, "\xFF\xFE"s + row.utf16le);
        const TLoadedText decoded = DecodeText("\xFF\xFE"s + row.utf16le, "x.css");
        EXPECT_EQ(decoded.Error, "");
        EXPECT_EQ(decoded.Text, row.utf8);
    }
}

// Text that lost its UTF-16 or UTF-32 mark would be read as a sheet of NUL bytes: it is
// refused, saying what it looks like. A NUL here and there is no such text.
TEST(TextEncoding, UnmarkedWideTextIsRefused)
{
    struct Row { std::string bytes; const char *looksLike; };
    // A null looksLike means the bytes must load unchanged. One such row has a NUL in every fourth
    // place only, which fits neither width; the other could be a single UTF-16 LE "a", but two
    // bytes are too little to refuse a file for.
    const Row rows[] = {
        {"a\0{\0c\0o\0l\0o\0r\0:\0r\0e\0d\0}\0"s, "UTF-16 LE"},
        {"\0a\0{\0c\0o\0l\0o\0r\0:\0r\0e\0d\0}"s, "UTF-16 BE"},
        {"a\0\0\0{\0\0\0}\0\0\0"s, "UTF-32 LE"},
        {"\0\0\0a\0\0\0{\0\0\0}"s, "UTF-32 BE"},
        {"a{}\0b{}\0c{}\0"s, nullptr},
        {"a\0"s, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.looksLike ? row.looksLike : "not wide");
        // Unlike the "@charset" rule, this check does not depend on the kind of file the name
        // suggests.
        for (const char *name : {"x.css", "x.html"}) {
            const TLoadedText decoded = DecodeText(row.bytes, name);
            if (!row.looksLike) {
                EXPECT_EQ(decoded.Error, "");
                EXPECT_EQ(decoded.Text, row.bytes);
                continue;
            }
            EXPECT_EQ(decoded.Error, "Cannot read \"" + std::string(name) + "\": it looks like "
                                         + std::string(row.looksLike)
                                         + " text without a byte order mark (a NUL byte in every other place); save "
                                           "it as UTF-8, or with its byte order mark, and open it again");
            EXPECT_EQ(decoded.Text, "");
        }
    }
}

// A sheet's "@charset" names its single-byte encoding as a browser reads the label; markup
// documents and unknown or multi-byte labels keep their bytes.
TEST(TextEncoding, CharsetNamesTheSingleByteEncoding)
{
    struct Row { const char *bytes; TTextEncoding encoding; };
    // Labels match in either case, but the rule around them does not: "@CHARSET", single quotes, a
    // leading blank or a missing semicolon each make it no charset rule. As in browsers, the
    // labels for Latin-1 and ASCII mean windows-1252.
    const Row rows[] = {
        {"@charset \"iso-8859-1\";a{}", TTextEncoding::teWindows1252},
        {"@charset \"Latin1\";", TTextEncoding::teWindows1252},
        {"@charset \"us-ascii\";", TTextEncoding::teWindows1252},
        {"@charset \"windows-1252\";", TTextEncoding::teWindows1252},
        {"@charset \"ISO-8859-15\";", TTextEncoding::teISO885915},
        {"@charset \"utf-8\";", TTextEncoding::teBytes},
        {"@charset \"shift_jis\";", TTextEncoding::teBytes},
        {"@charset 'iso-8859-1';", TTextEncoding::teBytes},  // only the exact form counts
        {"@CHARSET \"iso-8859-1\";", TTextEncoding::teBytes},
        {" @charset \"iso-8859-1\";", TTextEncoding::teBytes},
        {"@charset \"iso-8859-1\"", TTextEncoding::teBytes},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(CharsetEncoding(row.bytes), row.encoding);
        EXPECT_EQ(DecodeText(row.bytes, "x.css").Encoding, row.encoding);
        // The same bytes under a markup name stay undecoded, so the name passed to DecodeText
        // takes part in the choice and is not just for messages.
        EXPECT_EQ(DecodeText(row.bytes, "x.html").Encoding, TTextEncoding::teBytes);
    }
}

// Every byte of a single-byte sheet comes back as it was; a character typed in that the
// encoding cannot hold becomes a CSS escape that means the same character.
TEST(TextEncoding, SingleByteSheetsRoundTripAndEscapeTheRest)
{
    for (const TTextEncoding encoding : {TTextEncoding::teWindows1252, TTextEncoding::teISO885915}) {
        SCOPED_TRACE(std::string(EncodingName(encoding)));
        std::string bytes = encoding == TTextEncoding::teWindows1252 ? "@charset \"iso-8859-1\";"
                                                                     : "@charset \"iso-8859-15\";";
        // The counter is an int because a char could not reach 256 to end the loop. The bytes
        // follow the finished rule, so the label stays readable, and they include a lone NUL,
        // which must not pass for wide text, as well as bytes to which windows-1252 assigns no
        // character.
        for (int byte = 0; byte < 256; ++byte)
            bytes += static_cast<char>(byte);
        const TLoadedText decoded = DecodeText(bytes, "x.css");
        ASSERT_EQ(decoded.Error, "");
        ASSERT_EQ(decoded.Encoding, encoding);
        std::string encoded = decoded.Text;
        ASSERT_EQ(EncodeText(encoded, encoding, "x.css"), "");
        EXPECT_EQ(encoded, bytes);
    }
    // A round trip alone would also succeed with a wrong table used both ways, so this pins the
    // characters: 80 becomes the euro sign, E2 82 AC in UTF-8, and E9 becomes C3 A9.
    EXPECT_NE(DecodeText("@charset \"latin1\";\x80\xE9", "x.css").Text.find("\xE2\x82\xAC\xC3\xA9"), std::string::npos);

    struct Row { TTextEncoding encoding; std::string text; std::string bytes; };
    const TTextEncoding latin1 = TTextEncoding::teWindows1252;
    const TTextEncoding latin9 = TTextEncoding::teISO885915;
    // An escape is a backslash and the code point in hex: E2 98 BA is U+263A, so \263a. CSS reads
    // on through hex digits and swallows one blank after them, so a blank is added before "a" or a
    // blank, but not before "z" or a quote. A backslash that already escapes the character is
    // reused, since a second one would turn the pair into a literal backslash.
    const Row rows[] = {
        {latin1, "content:'\xC3\xA9'", "content:'\xE9'"},
        {latin1, "content:'\xE2\x82\xAC'", "content:'\x80'"},
        {latin9, "content:'\xE2\x82\xAC'", "content:'\xA4'"},
        {latin9, "content:'\xC2\xA4'", "content:'\\a4'"},
        {latin1, "content:'\xE2\x98\xBA'", "content:'\\263a'"},
        {latin1, "content:'\xE2\x98\xBA" "a'", "content:'\\263a a'"},     // a hex digit goes on
        {latin1, "content:'\xE2\x98\xBA b'", "content:'\\263a  b'"},    // a blank would be eaten
        {latin1, "content:'\xE2\x98\xBAz'", "content:'\\263az'"},
        {latin1, "x\xF0\x9F\x98\x80", "x\\1f600"},
        {latin1, "content:'\\\xE2\x98\xBA'", "content:'\\263a'"},      // already escaped
        {latin1, "content:'\\\\\xE2\x98\xBA'", "content:'\\\\\\263a'"}, // after an escaped backslash
        {latin1, "content:'\xC2\x80'", "content:'\\80'"},                  // the byte is the euro sign's
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        std::string text = row.text;
        ASSERT_EQ(EncodeText(text, row.encoding, "x.css"), "");
        EXPECT_EQ(text, row.bytes);
    }
    // A broken sequence has no code point to write as an escape, so here too the save is refused.
    std::string bad = "a\xE9";
    EXPECT_EQ(EncodeText(bad, latin1, "x.css"), "Cannot save \"x.css\" as windows-1252: byte 1 of its text is not UTF-8");
}

TEST(TextEncoding, ProjectFilesAreRegularFiles)
{
    testing::TTempFolder folder;
    // Nobody writes to this pipe, so an ordinary blocking open for reading would hang the test
    // instead of returning the error.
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
