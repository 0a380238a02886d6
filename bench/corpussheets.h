#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/files/safewrite.h"

namespace vemora {

// The corpus' style sheets, in name order.
inline std::vector<std::filesystem::path> CorpusSheetPaths()
{
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(VEMORA_CORPUS))
        for (const auto &entry : std::filesystem::directory_iterator(VEMORA_CORPUS))
            if (entry.path().extension() == ".css")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The corpus' style sheets one after the other (each ended by a line end), over and over
// until there are 20 MB; empty without the corpus.
inline const std::string &TwentyMegabyteSheet()
{
    static const std::string sheet = [] {
        std::string all;
        for (const auto &path : CorpusSheetPaths())
            all += LoadTextFile(path.string()).Text + '\n';
        std::string big;
        while (all.size() > 1 && big.size() < 20u * 1000 * 1000)
            big += all;
        return big;
    }();
    return sheet;
}

// The 20 MB sheet as big.css in a folder of its own (its name begins with prefix), which
// goes when the benchmarks end; Path is empty without the corpus or when it cannot be written.
struct TTwentyMegabyteFile
{
    std::string Path;
    explicit TTwentyMegabyteFile(std::string_view prefix)
    {
        const std::string &big = TwentyMegabyteSheet();
        if (big.empty())
            return;
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / (std::string(prefix) + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::string target = (folder / "big.css").string();
        if (WriteFileWithoutBackup(target, big).empty())
            Path = target;
    }
    ~TTwentyMegabyteFile()
    {
        std::error_code ignored;
        if (!Path.empty())
            std::filesystem::remove_all(std::filesystem::path(Path).parent_path(), ignored);
    }
    TTwentyMegabyteFile(const TTwentyMegabyteFile &) = delete;
    TTwentyMegabyteFile &operator=(const TTwentyMegabyteFile &) = delete;
};

} // namespace vemora
