// Loading the knowledge themes at start-up: the selector and property indexes and every
// theme they list, with the value sets the entries link.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/themes/themespace.h"

using namespace vemora;

namespace {

void BM_LoadStartupThemes(benchmark::State &state)
{
    const std::filesystem::path data = std::filesystem::path(VEMORA_DATA_FOLDER);
    if (!std::filesystem::exists(data / "Themes")) {
        state.SkipWithError("no data folder");
        return;
    }
    SetDataFolder(data.string());
    std::size_t items = 0;
    for (auto _ : state) {
        items = 0;
        for (const TThemeSpace space : {TThemeSpace::tsSelectors, TThemeSpace::tsProperties}) {
            TThemeTree tree;
            (void)LoadThemeIndex(tree, space);
            tree.BeginUpdate();
            for (TThemeNode *root : tree.Root()->Children())
                (void)ReadThemeFile(tree, root, space);
            tree.EndUpdate();
            items += tree.NodeCount();
        }
    }
    state.counters["items"] = static_cast<double>(items);
}

BENCHMARK(BM_LoadStartupThemes)->Unit(benchmark::kMillisecond);

} // namespace
