// The window as a user starts it: StartUpWindowShown from making the main window to its
// first paint, and on to the end of the start-up work that follows it (knowledge themes,
// icons); StartUpColdProcess the same for the editor started as a fresh process, libraries,
// application and all, with the processor time it used by then (its start-up probe says
// it); OpenTwentyMegabytesInWindow from handing the window the 20 MB sheet (as the
// command line does) to a window that takes keys again with the sheet's items shown.

#ifdef VEMORA_BENCH_GUI

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "benchapp.h"
#include "corpussheets.h"
#include "gui/app/mainform.h"
#include "gui/model/csstree.h"

extern char **environ;

using namespace vemora;

namespace {

namespace fs = std::filesystem;

bool HaveData() { return fs::exists(fs::path(VEMORA_DATA_FOLDER) / "Themes"); }

// Shows the window and runs its events until it has painted once; then until its start-up
// work is done. Returns the milliseconds of both.
std::pair<double, double> ShowWindow(TMainForm &window)
{
    bool started = false;
    QObject::connect(&window, &TMainForm::Started, &window, [&started] { started = true; });
    const auto t0 = std::chrono::steady_clock::now();
    window.show();
    QApplication::processEvents(); // the expose and the first paint
    const auto t1 = std::chrono::steady_clock::now();
    while (!started)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    const auto t2 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::milli>(t1 - t0).count(),
            std::chrono::duration<double, std::milli>(t2 - t0).count()};
}

void BM_StartUpWindowShown(benchmark::State &state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder");
        return;
    }
    BenchApp();
    double shown = 0, started = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto window = std::make_unique<TMainForm>(QStringLiteral(VEMORA_DATA_FOLDER), QDir::tempPath());
        const double made = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const auto [paint, done] = ShowWindow(*window);
        shown += made + paint;
        started += made + done;
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["shown_ms"] = shown / static_cast<double>(state.iterations());
    state.counters["started_ms"] = started / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartUpWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One start of the editor on the offscreen platform with a fresh configuration (no question
// about the default editor): the wall milliseconds until its window is painted and until
// its start-up work is done, and the processor milliseconds it reported at both. False
// when it could not be run or said nothing.
struct TColdStart
{
    double Painted = 0, Started = 0, PaintedCpu = 0, StartedCpu = 0;
};

bool StartEditorOnce(const fs::path &config, TColdStart &result)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env = {"VEMORA_START_PROBE=1", "QT_QPA_PLATFORM=offscreen",
                                    "XDG_CONFIG_HOME=" + config.string(), "HOME=" + config.string()};
    for (char **entry = environ; *entry; ++entry)
        if (const std::string_view text(*entry); !text.starts_with("QT_QPA_PLATFORM=") &&
                                                 !text.starts_with("XDG_CONFIG_HOME=") && !text.starts_with("HOME="))
            env.emplace_back(text);
    std::vector<char *> envp;
    for (std::string &entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    char program[] = VEMORA_EDITOR;
    char *argv[] = {program, nullptr};
    const auto t0 = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(channel[1]);
    if (spawned != 0) {
        ::close(channel[0]);
        return false;
    }
    FILE *out = ::fdopen(channel[0], "r");
    char word[32];
    double cpu = 0;
    int said = 0;
    while (out && std::fscanf(out, "%31s %lf", word, &cpu) == 2) {
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (std::string_view(word) == "painted") {
            result.Painted = wall;
            result.PaintedCpu = cpu;
        } else if (std::string_view(word) == "started") {
            result.Started = wall;
            result.StartedCpu = cpu;
        }
        ++said;
    }
    if (out)
        std::fclose(out);
    int status = 0;
    ::waitpid(child, &status, 0);
    return said == 2 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_StartUpColdProcess(benchmark::State &state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder");
        return;
    }
    const fs::path config = fs::temp_directory_path() / ("vemora-cold-start-" + std::to_string(::getpid()));
    fs::create_directories(config);
    if (FILE *file = std::fopen((config / "Vemora.conf").c_str(), "w")) {
        std::fputs("[General]\nPrompt%20default=1\n", file);
        std::fclose(file);
    }
    TColdStart sum;
    for (auto _ : state) {
        TColdStart once;
        if (!StartEditorOnce(config, once)) {
            state.SkipWithError("the editor did not start and report");
            break;
        }
        sum.Painted += once.Painted;
        sum.Started += once.Started;
        sum.PaintedCpu += once.PaintedCpu;
        sum.StartedCpu += once.StartedCpu;
    }
    std::error_code ignored;
    fs::remove_all(config, ignored);
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["painted_ms"] = sum.Painted / runs;
    state.counters["started_ms"] = sum.Started / runs;
    state.counters["painted_cpu_ms"] = sum.PaintedCpu / runs;
    state.counters["started_cpu_ms"] = sum.StartedCpu / runs;
}
BENCHMARK(BM_StartUpColdProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);


void BM_OpenTwentyMegabytesInWindow(benchmark::State &state)
{
    static const TTwentyMegabyteFile big("vemora-start-");
    if (big.Path.empty() || !HaveData()) {
        state.SkipWithError("corpus or data folder missing");
        return;
    }
    BenchApp();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TMainForm>(QStringLiteral(VEMORA_DATA_FOLDER), QDir::tempPath());
        window->resize(1400, 900);
        ShowWindow(*window);
        state.ResumeTiming();
        window->OpenPaths({QString::fromStdString(big.Path)});
        TCSSNode *file = window->CSSTree()->FocusedNode();
        while (file && !file->ContentLoaded())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (file)
            window->CSSTree()->ExpandNode(file);
        QApplication::processEvents(); // painted, and taking keys again
        state.PauseTiming();
        window->AskSaveChanges = [](const QString &) { return 1; };
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenTwentyMegabytesInWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

#endif
