#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/model/cssdata.h"

namespace vemora::testing {

// A folder of its own for one case, with the build's data folder for the templates.
class TTempFolder
{
public:
    TTempFolder()
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "vemora-files-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
        SetDataFolder(VEMORA_DATA_FOLDER);
    }
    ~TTempFolder()
    {
        namespace fs = std::filesystem;
        SetDataFolder({});
        std::error_code ignored;
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_path, ignored);
    }
    TTempFolder(const TTempFolder &) = delete;
    TTempFolder &operator=(const TTempFolder &) = delete;

    // The absolute path of a relative one; a final "/" is kept.
    std::string Path(const std::string &relative = {}) const { return m_path.string() + "/" + relative; }
    void Write(const std::string &relative, std::string_view text) const
    {
        std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
        FILE *file = std::fopen(Path(relative).c_str(), "wb");
        ASSERT_NE(file, nullptr) << relative;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    std::string Read(const std::string &relative) const { return LoadTextFile(Path(relative)).Text; }
    bool Exists(const std::string &relative) const { return std::filesystem::exists(Path(relative)); }

private:
    std::filesystem::path m_path;
};

// A fixture of tests/data, byte for byte; a missing one fails the test.
inline std::string TestData(const std::string &relative)
{
    const TFileText file = LoadTextFile(std::string(VEMORA_TEST_DATA) + "/" + relative);
    EXPECT_TRUE(file.Ok()) << file.Error;
    return file.Text;
}

// Files of tests/data/files made by another encoder (Python's codecs) from kEncodedText.
struct TEncodedFixture
{
    const char *File;
    TTextEncoding Encoding;
};
inline constexpr TEncodedFixture kEncodedFixtures[] = {{"files/utf16le.css", TTextEncoding::teUTF16LE},
                                                       {"files/utf16be.css", TTextEncoding::teUTF16BE},
                                                       {"files/utf32le.css", TTextEncoding::teUTF32LE},
                                                       {"files/utf32be.css", TTextEncoding::teUTF32BE}};
inline constexpr std::string_view kEncodedText =
    "a \r\n{\r\n content: \"\xC3\xA9\xF0\x9F\x98\x80\";\r\n}\r\n\r\n/* \xC3\xBC */\r\n";

} // namespace vemora::testing
