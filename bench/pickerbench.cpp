// The value pickers: reading colours from every declaration of the corpus (the reader's
// shorthand arrangement and the tree's swatches ask for each value), building the colour
// page's tree, grouping a large font list, and listing a large folder.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/pickers/colornodes.h"
#include "core/pickers/filenodes.h"
#include "core/pickers/fontgroups.h"
#include "core/text/cssreader.h"
#include "core/values/csscolors.h"
#include "core/values/shorthandsplitter.h"

using namespace vemora;

namespace {

// Every declaration value of the corpus style sheets, as the reader keeps them.
const std::vector<std::string> &CorpusValues()
{
    static const std::vector<std::string> values = [] {
        std::vector<std::string> out;
        if (!std::filesystem::is_directory(VEMORA_CORPUS))
            return out;
        for (const auto &entry : std::filesystem::directory_iterator(VEMORA_CORPUS)) {
            if (entry.path().extension() != ".css")
                continue;
            TProjectTree tree;
            TCSSData sheet;
            sheet.Kind = nkCSSFile;
            TCSSNode *file = tree.AddChild(nullptr, sheet);
            TShorthandSplitter shorthands;
            TCSSReader(tree, &shorthands).ReadFile(file, LoadTextFile(entry.path().string()).Text);
            TProjectTree::Walk(file, [&](TCSSNode *node) {
                if (node->Data.Kind == nkProperty)
                    out.emplace_back(node->Data.Value.View());
                return true;
            });
        }
        return out;
    }();
    return values;
}

void ReadColoursOfTheCorpus(benchmark::State &state)
{
    const std::vector<std::string> &values = CorpusValues();
    if (values.empty()) {
        state.SkipWithError("the corpus is missing");
        return;
    }
    std::size_t colours = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        colours = 0;
        for (const std::string &value : values) {
            colours += ReadCSSColor(value, false).Kind != TColorKind::ckNone;
            bytes += value.size();
        }
        benchmark::DoNotOptimize(colours);
    }
    state.counters["values"] = static_cast<double>(values.size());
    state.counters["colours"] = static_cast<double>(colours);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(ReadColoursOfTheCorpus)->Unit(benchmark::kMicrosecond);

// Once per run: the page builds its tree on its first showing, in a fresh process.
void BuildColorTreeCold(benchmark::State &state)
{
    for (auto _ : state) {
        TColorTree tree;
        BuildColorTree(tree, nullptr);
        benchmark::DoNotOptimize(tree.NodeCount());
    }
}
BENCHMARK(BuildColorTreeCold)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildColorTreeCold)->Name("BuildColorTreeWarm")->Unit(benchmark::kMicrosecond);

// A desktop with many fonts: families in families ("Noto Sans", "Noto Sans Arabic", ...).
void BuildFontTreeOfManyFaces(benchmark::State &state)
{
    std::vector<TFontFace> faces;
    for (int family = 0; family < state.range(0) / 20; ++family)
        for (int face = 0; face < 20; ++face) {
            TFontFace f;
            f.Name = "Family" + std::to_string(family) + (face ? " Style " + std::to_string(face) : "");
            f.Family = static_cast<TFamilyClass>(family % 6);
            f.Type = ftTrueType;
            f.Charsets.set(0);
            faces.push_back(std::move(f));
        }
    for (auto _ : state) {
        TFontTree tree;
        BuildFontTree(tree, faces);
        TFontFilter filter;
        filter.DefaultOnly = true;
        FilterFontTree(tree, filter);
        benchmark::DoNotOptimize(tree.NodeCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BuildFontTreeOfManyFaces)->Arg(2000)->Unit(benchmark::kMillisecond);

// A folder of 10 000 files listed and sorted by name, as an expansion does.
void ListLargeFolder(benchmark::State &state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vemora-bench-listing";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 10000; ++i)
        std::ofstream(folder / ("file-" + std::to_string(i) + ".png")) << 'x';
    TFileSort sort;
    sort.Column = 0;
    for (auto _ : state) {
        TFileTree tree;
        TFileData top;
        top.Name = folder.string();
        top.Kind = feTop;
        TFileNode *node = tree.AddChild(nullptr, top);
        TFolderListing listing = ListFolder(folder.string());
        tree.BeginUpdate();
        for (TFileData &entry : listing.Entries)
            tree.AddChild(node, std::move(entry));
        tree.EndUpdate();
        SortFileChildren(tree, node, sort);
        benchmark::DoNotOptimize(node->ChildCount());
    }
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(ListLargeFolder)->Unit(benchmark::kMillisecond);

} // namespace
