// Reading style sheets into items and writing them back, on the corpus and on a 20 MB sheet
// made by concatenating it. Counters: bytes per second of CSS text, and the memory the
// items of one file take per input byte.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <malloc.h>
#include <memory>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/text/cssreader.h"
#include "core/text/csswriter.h"
#include "core/values/shorthandsplitter.h"
#include "corpussheets.h"

using namespace vemora;

namespace {

struct TSample
{
    // The file name without its last extension, so bootstrap-5.3.9.css gives "bootstrap-5.3.9"; it
    // ends the names of the sample's benchmarks.
    std::string Name;
    std::string Text;
};

// Built on the first call and kept until the program ends. The registered benchmarks hold pointers
// to its elements, so the vector must not change afterwards.
const std::vector<TSample> &Samples()
{
    static const std::vector<TSample> samples = [] {
        std::vector<TSample> out;
        for (const auto &path : CorpusSheetPaths())
            out.push_back({path.stem().string(), LoadTextFile(path.string()).Text});
        if (!TwentyMegabyteSheet().empty())
            out.push_back({"corpus-20MB", TwentyMegabyteSheet()});
        return out;
    }();
    return samples;
}

// The returned item belongs to tree and is valid only as long as the tree is.
TCSSNode *ReadInto(TProjectTree &tree, std::string_view text)
{
    TCSSData data;
    data.Kind = nkCSSFile;
    data.Name = "bench.css";
    TCSSNode *file = tree.AddChild(nullptr, std::move(data));
    TShorthandSplitter shorthands;
    TCSSReader reader(tree, &shorthands);
    reader.ReadFile(file, text);
    return file;
}

// Bytes in blocks malloc has handed out and not got back. Blocks it maps separately are counted in
// another field, hblkhd.
std::size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_Read(benchmark::State &state, const TSample *sample)
{
    std::size_t memory = 0;
    for (auto _ : state) {
        auto tree = std::make_unique<TProjectTree>();
        // Taken once the empty tree exists, so the difference is what reading adds; the reader and
        // the splitter are gone again by the second count.
        const std::size_t before = HeapInUse();
        ReadInto(*tree, sample->Text);
        memory = HeapInUse() - before;
        // Freeing the items is kept out of the reading time; the tree is on the heap so that it
        // can be dropped here, while the clock stands.
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample->Text.size()));
    state.counters["items_bytes_per_input_byte"] =
        static_cast<double>(memory) / static_cast<double>(sample->Text.size());
}

void BM_Write(benchmark::State &state, const TSample *sample)
{
    TProjectTree tree;
    const TCSSNode *file = ReadInto(tree, sample->Text);
    const TWriterOptions options;
    std::size_t written = 0;
    for (auto _ : state) {
        const std::string text = StyleSheetText(file, options);
        written = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // The rate counts the CSS read in, not the text written, so it compares directly with the
    // reading rate.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample->Text.size()));
    state.counters["output_bytes"] = static_cast<double>(written);
}

void BM_RoundTrip(benchmark::State &state, const TSample *sample)
{
    const TWriterOptions options;
    for (auto _ : state) {
        // Unlike in BM_Read, the tree's destruction falls inside the timed part.
        TProjectTree tree;
        const std::string text = StyleSheetText(ReadInto(tree, sample->Text), options);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample->Text.size()));
}

// Runs before main, so the benchmarks are registered by the time it looks for them. The corpus is
// therefore loaded even when a filter picks other benchmarks; without a corpus nothing is
// registered.
const bool kRegistered = [] {
    for (const TSample &sample : Samples()) {
        benchmark::RegisterBenchmark(("CSSRead/" + sample.Name).c_str(), BM_Read, &sample)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("CSSWrite/" + sample.Name).c_str(), BM_Write, &sample)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("CSSRoundTrip/" + sample.Name).c_str(), BM_RoundTrip, &sample)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
