// The 20 MB sheet from a cold start, as a user meets it. ColdFormatProcess runs
// "vemora-css format" as a fresh process per iteration: wall time, and its peak memory per
// input byte as /usr/bin/time reports it. With VEMORA_BENCH_LIGHTNINGCSS naming the
// lightningcss command-line tool, ColdLightningCSSProcess runs it on the same file the same
// way, for comparison. ColdReadWrite and ColdOpen run in this process on fresh memory: all
// the memory of the iteration before is handed back to the system first, so every page is
// touched for the first time again. ColdStreamFormat formats it as "format" does, read a
// piece at a time; ColdFormatProcessHuge, ColdFormatInPlaceProcessHuge and
// ColdSetInPlaceProcessHuge run "format", "format --in-place" and "set --in-place" on the
// sheet ten times over (200 MB). With the GUI built,
// ColdOpenInEditor adds the tree view and the code page showing the file.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/files/projectfiles.h"
#include "core/files/safewrite.h"
#include "core/text/cssreader.h"
#include "core/text/csswriter.h"
#include "core/text/sheetstream.h"
#include "core/values/shorthandsplitter.h"

#ifdef VEMORA_BENCH_GUI
#include <QStackedWidget>

#include "gui/code/codepage.h"
#include "gui/model/csstree.h"
#include "gui/model/csstreemodel.h"
#include "gui/themes/iconlist.h"
#endif
#include "benchapp.h"
#include "corpussheets.h"

extern char **environ;

using namespace vemora;

namespace {

namespace fs = std::filesystem;


const std::string &BigSheetPath()
{
    static const TTwentyMegabyteFile sheet("vemora-bench-");
    return sheet.Path;
}

std::string OutputPath() { return (fs::path(BigSheetPath()).parent_path() / "out.css").string(); }

// Hands the freed memory of the process back to the system.
void ForgetMemory() { malloc_trim(0); }

// Runs a program to its end; its peak resident memory in bytes (0 when unknown), or -1 when
// it failed. The peak comes from /usr/bin/time run in between: the kernel's figure for a
// child of this process would count this process's own memory, which the child starts from.
long RunProcess(const std::vector<std::string> &command)
{
    const std::string peakFile = (fs::path(BigSheetPath()).parent_path() / "peak.txt").string();
    const bool timed = ::access("/usr/bin/time", X_OK) == 0;
    std::vector<std::string> args;
    if (timed)
        args = {"/usr/bin/time", "-f", "%M", "-o", peakFile};
    args.insert(args.end(), command.begin(), command.end());
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    if (!timed)
        return 0;
    const std::string kilobytes = LoadTextFile(peakFile).Text;
    return std::atol(kilobytes.c_str()) * 1024L;
}

void RunProcessBenchmark(benchmark::State &state, const std::vector<std::string> &args,
                         const std::string &input = BigSheetPath())
{
    long peak = 0;
    for (auto _ : state) {
        const long used = RunProcess(args);
        if (used < 0) {
            state.SkipWithError("the process failed");
            return;
        }
        peak = std::max(peak, used);
    }
    const auto size = static_cast<double>(fs::file_size(input));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * static_cast<std::int64_t>(size)));
    if (peak > 0)
        state.counters["peak_bytes_per_input_byte"] = static_cast<double>(peak) / size;
}

void BM_ColdFormatProcess(benchmark::State &state)
{
    if (BigSheetPath().empty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    RunProcessBenchmark(state, {VEMORA_CLI, "format", BigSheetPath(), "-o", OutputPath()});
}
BENCHMARK(BM_ColdFormatProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ColdLightningCSSProcess(benchmark::State &state)
{
    const char *tool = std::getenv("VEMORA_BENCH_LIGHTNINGCSS");
    if (!tool || !*tool || BigSheetPath().empty()) {
        state.SkipWithError("set VEMORA_BENCH_LIGHTNINGCSS to the lightningcss command-line tool");
        return;
    }
    RunProcessBenchmark(state, {tool, "--error-recovery", BigSheetPath(), "-o", OutputPath()});
}
BENCHMARK(BM_ColdLightningCSSProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The 20 MB sheet ten times over, beside it, made when a benchmark first asks for it.
const std::string &HugeSheetPath()
{
    static const std::string path = [] {
        const std::string &big = TwentyMegabyteSheet();
        if (big.empty() || BigSheetPath().empty())
            return std::string();
        const std::string target = (fs::path(BigSheetPath()).parent_path() / "huge.css").string();
        const std::string error = WriteFileWithoutBackup(target, [&big](const TPut &put) {
            for (int i = 0; i < 10; ++i)
                if (std::string failure = put(big); !failure.empty())
                    return failure;
            return std::string();
        });
        return error.empty() ? target : std::string();
    }();
    return path;
}

// "format" of the 200 MB sheet as a fresh process: read a piece at a time, its memory does
// not grow with the sheet.
void RunOnHugeSheet(benchmark::State &state, std::vector<std::string> args)
{
    if (HugeSheetPath().empty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    args.insert(args.begin() + 2, HugeSheetPath());
    RunProcessBenchmark(state, args, HugeSheetPath());
}

void BM_ColdFormatProcessHuge(benchmark::State &state)
{
    RunOnHugeSheet(state, {VEMORA_CLI, "format", "-o", OutputPath()});
}
BENCHMARK(BM_ColdFormatProcessHuge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// "format --in-place" of the 200 MB sheet: read a piece at a time into its .temp, the old
// text kept as .bak.
void BM_ColdFormatInPlaceProcessHuge(benchmark::State &state)
{
    RunOnHugeSheet(state, {VEMORA_CLI, "format", "--in-place"});
}
BENCHMARK(BM_ColdFormatInPlaceProcessHuge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// "set --in-place" of one declaration in the 200 MB sheet: the pieces without a change go
// out as they were read.
void BM_ColdSetInPlaceProcessHuge(benchmark::State &state)
{
    RunOnHugeSheet(state, {VEMORA_CLI, "set", ".btn", "color", "red", "--in-place"});
}
BENCHMARK(BM_ColdSetInPlaceProcessHuge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The 20 MB sheet formatted as "format" does, read a piece at a time from the disk, in this
// process on fresh memory.
void BM_ColdStreamFormat(benchmark::State &state)
{
    if (BigSheetPath().empty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    TWriterOptions options;
    options.Format = true;
    for (auto _ : state) {
        std::FILE *in = std::fopen(BigSheetPath().c_str(), "rb");
        if (!in) {
            state.SkipWithError("cannot open the sheet");
            return;
        }
        TShorthandSplitter shorthands;
        const TReadMore read = [in](std::string &buffer, bool &end) {
            const std::size_t old = buffer.size();
            buffer.resize(old + (1u << 18));
            const std::size_t n = std::fread(buffer.data() + old, 1, 1u << 18, in);
            buffer.resize(old + n);
            end = n == 0;
            return std::string();
        };
        const std::string error = WriteFileWithoutBackup(
            OutputPath(), [&](const TPut &put) { return FormatSheetStream(read, options, &shorthands, put); });
        std::fclose(in);
        benchmark::DoNotOptimize(error.data());
        state.PauseTiming();
        ForgetMemory();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * static_cast<std::int64_t>(fs::file_size(BigSheetPath()))));
}
BENCHMARK(BM_ColdStreamFormat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Read the file whole, read it into items, write it out in the layout, as the editor's
// Format does.
void BM_ColdReadWrite(benchmark::State &state)
{
    if (BigSheetPath().empty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    TWriterOptions options;
    options.Format = true;
    for (auto _ : state) {
        auto tree = std::make_unique<TProjectTree>();
        TFileText input = LoadTextFile(BigSheetPath());
        TCSSData data;
        data.Kind = nkCSSFile;
        data.Name = "big.css";
        TCSSNode *file = tree->AddChild(nullptr, std::move(data));
        TShorthandSplitter shorthands;
        TCSSReader(*tree, &shorthands).ReadSource(file, TSourceRef::Make(std::move(input.Text)));
        const std::string error = WriteFileWithoutBackup(
            OutputPath(), [&](const TPut &put) { return WriteStyleSheet(file, options, put); });
        benchmark::DoNotOptimize(error.data());
        state.PauseTiming();
        tree.reset();
        ForgetMemory();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * static_cast<std::int64_t>(fs::file_size(BigSheetPath()))));
}
BENCHMARK(BM_ColdReadWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Opening the file as the editor's "Open..." does: a file item in a project, its content read.
void BM_ColdOpen(benchmark::State &state)
{
    if (BigSheetPath().empty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    std::size_t items = 0;
    for (auto _ : state) {
        auto host = std::make_unique<IProjectHost>();
        auto tree = std::make_unique<TProjectTree>();
        auto files = std::make_unique<TProjectFiles>(*tree, *host);
        TCSSNode *item = files->AddFileItem(BigSheetPath(), nullptr).Item;
        const std::string error = item ? files->LoadFileContent(item) : "no item";
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.PauseTiming();
        items = tree->NodeCount();
        files.reset();
        tree.reset();
        ForgetMemory();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * static_cast<std::int64_t>(fs::file_size(BigSheetPath()))));
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ColdOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

#ifdef VEMORA_BENCH_GUI

// Opening the file in the editor: its items read, the project tree's view showing the file,
// and the code page showing its text, on Qt's offscreen platform.
void BM_ColdOpenInEditor(benchmark::State &state)
{
    BenchApp();
    if (BigSheetPath().empty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    double read = 0, tree_view = 0, code_page = 0;
    for (auto _ : state) {
        auto host = std::make_unique<IProjectHost>();
        auto tree = std::make_unique<TProjectTree>();
        auto files = std::make_unique<TProjectFiles>(*tree, *host);
        auto icons = std::make_unique<TIconList>();
        auto model = std::make_unique<TCSSTreeModel>(*tree);
        auto view = std::make_unique<TCSSTree>(*model, *icons);
        view->resize(400, 800);
        auto pages = std::make_unique<QStackedWidget>();
        auto *page = new TCodePage(*tree, *files, *view);
        pages->addWidget(page);
        pages->setCurrentWidget(page);
        pages->resize(800, 800);
        const auto t0 = std::chrono::steady_clock::now();
        TCSSNode *item = files->AddFileItem(BigSheetPath(), nullptr).Item;
        const std::string error = item ? files->LoadFileContent(item) : "no item";
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        const auto t1 = std::chrono::steady_clock::now();
        view->FocusNode(item);
        view->ExpandNode(item);
        view->doItemsLayout();
        const auto t2 = std::chrono::steady_clock::now();
        page->Refresh();
        const auto t3 = std::chrono::steady_clock::now();
        state.PauseTiming();
        read += std::chrono::duration<double, std::milli>(t1 - t0).count();
        tree_view += std::chrono::duration<double, std::milli>(t2 - t1).count();
        code_page += std::chrono::duration<double, std::milli>(t3 - t2).count();
        pages.reset();
        view.reset();
        model.reset();
        files.reset();
        tree.reset();
        ForgetMemory();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * static_cast<std::int64_t>(fs::file_size(BigSheetPath()))));
    // Milliseconds an iteration in each step.
    state.counters["read_ms"] = read / static_cast<double>(state.iterations());
    state.counters["tree_view_ms"] = tree_view / static_cast<double>(state.iterations());
    state.counters["code_page_ms"] = code_page / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ColdOpenInEditor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#endif

} // namespace
