// The style-sheet checker on bootstrap.css and on the 20 MB sheet. Warm: the grammar is
// compiled and the sheet read once, each iteration checks every item again. Process: a
// fresh "vemora-css lint" per iteration, as a user or CI meets it (grammar load, read,
// check, print), with its peak memory per input byte as /usr/bin/time reports it.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/files/safewrite.h"
#include "core/model/projecttree.h"
#include "core/text/cssreader.h"
#include "core/values/csschecker.h"
#include "corpussheets.h"

extern char **environ;

using namespace vemora;

namespace {

namespace fs = std::filesystem;

const std::shared_ptr<const TGrammarData> &Grammar()
{
    static const std::shared_ptr<const TGrammarData> grammar = [] {
        std::string error;
        return LoadGrammarData(VEMORA_DATA_FOLDER, error);
    }();
    return grammar;
}

std::string BootstrapPath() { return std::string(VEMORA_CORPUS) + "/bootstrap-5.3.9.css"; }

// A sheet read into a tree of its own, every declaration as written (as lint reads it).
struct TReadSheet
{
    TProjectTree Tree;
    TCSSNode *File = nullptr;
    explicit TReadSheet(std::string text)
    {
        TCSSData data;
        data.Kind = nkCSSFile;
        File = Tree.AddChild(nullptr, std::move(data));
        TCSSReader reader(Tree);
        reader.ReadSource(File, TSourceRef::Make(std::move(text)));
    }
};

void CheckWarm(benchmark::State &state, const TReadSheet &sheet, std::size_t bytes)
{
    if (!Grammar() || bytes == 0) {
        state.SkipWithError("grammar data or corpus missing");
        return;
    }
    const TCSSChecker checker(Grammar());
    std::vector<TProblem> problems;
    for (auto _ : state) {
        problems.clear();
        checker.CheckTree(*sheet.File, problems);
        benchmark::DoNotOptimize(problems.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["problems"] = static_cast<double>(problems.size());
}

void BM_LintBootstrapWarm(benchmark::State &state)
{
    static const std::string text = LoadTextFile(BootstrapPath()).Text;
    static const TReadSheet sheet(text);
    CheckWarm(state, sheet, text.size());
}
BENCHMARK(BM_LintBootstrapWarm)->Unit(benchmark::kMillisecond);

void BM_LintTwentyMegabytesWarm(benchmark::State &state)
{
    static const TReadSheet sheet(TwentyMegabyteSheet());
    CheckWarm(state, sheet, TwentyMegabyteSheet().size());
}
BENCHMARK(BM_LintTwentyMegabytesWarm)->Unit(benchmark::kMillisecond)->Iterations(3);

// One declaration after another, as typing checks the item it changes.
void BM_LintOneDeclaration(benchmark::State &state)
{
    static const std::string text = LoadTextFile(BootstrapPath()).Text;
    static const TReadSheet sheet(text);
    std::vector<const TCSSNode *> declarations;
    TProjectTree::Walk(sheet.File, [&](TCSSNode *node) {
        if (node->Data.Kind == nkProperty)
            declarations.push_back(node);
        return true;
    });
    if (!Grammar() || declarations.empty()) {
        state.SkipWithError("grammar data or corpus missing");
        return;
    }
    const TCSSChecker checker(Grammar());
    std::vector<TProblem> problems;
    std::size_t next = 0;
    for (auto _ : state) {
        problems.clear();
        checker.CheckItem(*declarations[next], problems);
        next = (next + 1) % declarations.size();
    }
}
BENCHMARK(BM_LintOneDeclaration)->Unit(benchmark::kMicrosecond);

void BM_LintGrammarLoad(benchmark::State &state)
{
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(LoadGrammarData(VEMORA_DATA_FOLDER, error));
    }
}
BENCHMARK(BM_LintGrammarLoad)->Unit(benchmark::kMillisecond);


// Runs "vemora-css lint FILE" (its output to /dev/null) under /usr/bin/time; the peak
// resident bytes, or -1 when it failed (lint's status 1, problems found, is a success here).
long RunLint(const std::string &file, const std::string &peakFile)
{
    std::vector<std::string> args = {"/usr/bin/time", "-f", "%M", "-o", peakFile, VEMORA_CLI, "lint", file};
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    // time writes "Command exited with non-zero status 1" before the figure when lint found problems.
    std::string report = LoadTextFile(peakFile).Text;
    while (!report.empty() && report.back() == '\n')
        report.pop_back();
    return std::atol(report.c_str() + (report.rfind('\n') == std::string::npos ? 0 : report.rfind('\n') + 1)) * 1024L;
}

void LintProcess(benchmark::State &state, const std::string &file)
{
    if (file.empty() || ::access("/usr/bin/time", X_OK) != 0) {
        state.SkipWithError("corpus or /usr/bin/time missing");
        return;
    }
    const std::string peakFile = (fs::temp_directory_path() / ("vemora-lintbench-peak-" + std::to_string(::getpid()))).string();
    long peak = 0;
    for (auto _ : state) {
        const long used = RunLint(file, peakFile);
        if (used < 0) {
            state.SkipWithError("vemora-css lint failed");
            break;
        }
        peak = std::max(peak, used);
    }
    std::error_code ignored;
    fs::remove(peakFile, ignored);
    const auto size = static_cast<double>(fs::file_size(file));
    state.SetBytesProcessed(static_cast<std::int64_t>(static_cast<double>(state.iterations()) * size));
    state.counters["peak_bytes_per_input_byte"] = static_cast<double>(peak) / size;
}

void BM_LintBootstrapProcess(benchmark::State &state) { LintProcess(state, BootstrapPath()); }
BENCHMARK(BM_LintBootstrapProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_LintTwentyMegabytesProcess(benchmark::State &state)
{
    static const TTwentyMegabyteFile big("vemora-lintbench-");
    LintProcess(state, big.Path);
}
BENCHMARK(BM_LintTwentyMegabytesProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
