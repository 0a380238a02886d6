#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/base/textutils.h"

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

} // namespace vemora
