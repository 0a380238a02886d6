// The window as a user starts it: StartUpWindowShown from making the main window to its
// first paint, and on to the end of the start-up work that follows it (knowledge themes,
// icons); OpenTwentyMegabytesInWindow from handing the window the 20 MB sheet (as the
// command line does) to a window that takes keys again with the sheet's items shown.

#ifdef VEMORA_BENCH_GUI

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "benchapp.h"
#include "core/files/safewrite.h"
#include "corpussheets.h"
#include "gui/app/mainform.h"
#include "gui/model/csstree.h"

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

// The 20 MB sheet in a folder of its own, gone when the benchmarks end.
struct TBigFile
{
    std::string Path;
    TBigFile()
    {
        const std::string &big = TwentyMegabyteSheet();
        if (big.empty())
            return;
        const fs::path folder = fs::temp_directory_path() / ("vemora-start-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        if (WriteFileWithoutBackup((folder / "big.css").string(), big).empty())
            Path = (folder / "big.css").string();
    }
    ~TBigFile()
    {
        std::error_code ignored;
        if (!Path.empty())
            fs::remove_all(fs::path(Path).parent_path(), ignored);
    }
};

void BM_OpenTwentyMegabytesInWindow(benchmark::State &state)
{
    static const TBigFile big;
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
