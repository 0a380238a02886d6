/*
 * Gives a disk test its own folder, removed with its contents when the object goes; Path ends in a
 * separator, so names can be appended directly.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace vemora {

// A fresh folder of its own for each test that touches the disk.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = ::testing::TempDir() + "vemora-files-XXXXXX";
        // mkdtemp fills in the X's in place, so pattern holds the real path afterwards. On failure
        // the path stays empty and the destructor removes nothing.
        m_path = ::mkdtemp(pattern.data()) ? pattern + "/" : std::string();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    const std::string &Path() const { return m_path; }
    std::string Write(const std::string &name, const std::string &text = "x") const
    {
        std::ofstream(m_path + name, std::ios::binary) << text;
        return m_path + name;
    }

private:
    std::string m_path;
};

} // namespace vemora
