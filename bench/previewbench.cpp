// A value edit reaching the preview page: the declaration's value changes in the tree, the
// preview hears of it, builds its style text, the page's script has put it in and the page
// has applied it (a computed style read back). Selector
// is the selector preview of one rule; Document is the Preview page with all of
// bootstrap.css on the style template. The core texts alone are measured too. FirstPage is
// the engine's start and the first page with its style: run it alone
// (--benchmark_filter=FirstPage) for the cold figure of a fresh process.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/base/textutils.h"
#include "core/preview/previewtexts.h"
#include "core/text/cssreader.h"

#ifdef VEMORA_BENCH_GUI
#include <QElapsedTimer>
#include <QTabWidget>

#include "benchapp.h"
#include "core/base/paths.h"
#include "core/files/projectfiles.h"
#include "core/values/shorthandsplitter.h"
#include "gui/app/actions.h"
#include "gui/preview/previewpage.h"
#include "gui/preview/selectorpreviewpanel.h"
#include "gui/preview/subbrowser.h"
#include "gui/preview/webenginebrowser.h"
#include "gui/themes/iconlist.h"
#endif

using namespace vemora;

namespace {

std::string Bootstrap()
{
    return LoadTextFile((std::filesystem::path(VEMORA_CORPUS) / "bootstrap-5.3.9.css").string()).Text;
}

struct TSheet
{
    TProjectTree Tree;
    TCSSNode *File = nullptr;

    explicit TSheet(const std::string &css)
    {
        TCSSData data;
        data.Kind = nkCSSFile;
        data.Name = (std::filesystem::path(VEMORA_CORPUS) / "bench.css").string();
        File = Tree.AddChild(nullptr, std::move(data));
        TShorthandSplitter shorthands;
        TCSSReader(Tree, &shorthands).ReadFile(File, css);
    }
    // The first declaration whose name is given, anywhere in the sheet.
    TCSSNode *Find(std::string_view name)
    {
        TCSSNode *found = nullptr;
        TProjectTree::Walk(File, [&](TCSSNode *node) {
            if (!found && node->Data.Kind == nkProperty && node->Parent()->Parent() == File && node->Data.Name.View() == name)
                found = node;
            return !found;
        });
        return found;
    }
};

void BM_PreviewProjectStyleText(benchmark::State &state)
{
    const std::string css = Bootstrap();
    if (css.empty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    TSheet sheet(css);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = ProjectStyleText(sheet.File);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["style bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PreviewProjectStyleText)->Unit(benchmark::kMillisecond);

#ifdef VEMORA_BENCH_GUI

// Waits for the page to have taken the style; false after ten seconds.
bool WaitForStyle(TSubBrowser *browser, int &seen)
{
    QElapsedTimer clock;
    clock.start();
    const int wanted = seen + 1;
    QObject context;
    QObject::connect(browser, &TSubBrowser::StyleSet, &context, [&] { ++seen; });
    while (seen < wanted && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return seen >= wanted;
}

// Asks the page for a computed style, which makes it apply the new style first; false
// after ten seconds.
bool WaitForRestyle(TSubBrowser *browser)
{
    auto *web = qobject_cast<TWebEngineSubBrowser *>(browser);
    if (!web)
        return false;
    bool done = false;
    web->Evaluate(QStringLiteral("getComputedStyle(document.body).color"), [&](const QVariant &) { done = true; });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done;
}

const char *const kColors[] = {"rgb(10, 20, 30)", "rgb(30, 20, 10)"};

void BM_PreviewValueEditSelector(benchmark::State &state)
{
    BenchApp();
    SetDataFolder(VEMORA_DATA_FOLDER);
    TSheet sheet("p.note { color: red; margin: 0; font-weight: bold }");
    TIconList icons;
    TActionList actions;
    TSelectorPreviewPanel panel(sheet.Tree, icons, actions, QStringLiteral(VEMORA_DATA_FOLDER));
    panel.resize(800, 200);
    panel.SetRule(sheet.File->Child(0));
    panel.SwitchPreview(true);
    TSubBrowser *browser = panel.ActiveBrowser();
    int seen = 0;
    if (!WaitForStyle(browser, seen)) {
        state.SkipWithError("the page never took its style");
        return;
    }
    TCSSNode *color = sheet.Find("color");
    int turn = 0;
    for (auto _ : state) {
        color->Data.Value = kColors[++turn % 2];
        sheet.Tree.NotifyDataChanged(color);
        if (!WaitForStyle(browser, seen) || !WaitForRestyle(browser)) {
            state.SkipWithError("an edit never reached the page");
            return;
        }
    }
}
BENCHMARK(BM_PreviewValueEditSelector)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PreviewValueEditDocument(benchmark::State &state)
{
    BenchApp();
    const std::string css = Bootstrap();
    if (css.empty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    TSheet sheet(css);
    IProjectHost host;
    TProjectFiles files(sheet.Tree, host);
    TIconList icons;
    TActionList actions;
    TPreviewPage page(sheet.Tree, files, icons, actions, QStringLiteral(VEMORA_DATA_FOLDER));
    page.resize(1000, 700);
    page.SetContext(nullptr, sheet.File);
    page.SetShown(true);
    TSubBrowser *browser = page.ActiveBrowser();
    int seen = 0;
    if (!WaitForStyle(browser, seen)) {
        state.SkipWithError("the page never took its style");
        return;
    }
    TCSSNode *color = sheet.Find("color");
    int turn = 0;
    for (auto _ : state) {
        color->Data.Value = kColors[++turn % 2];
        sheet.Tree.NotifyDataChanged(color);
        if (!WaitForStyle(browser, seen) || !WaitForRestyle(browser)) {
            state.SkipWithError("an edit never reached the page");
            return;
        }
    }
    state.counters["style bytes"] = static_cast<double>(page.LastStyle().size());
}
BENCHMARK(BM_PreviewValueEditDocument)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PreviewFirstPage(benchmark::State &state)
{
    BenchApp();
    for (auto _ : state) {
        TSheet sheet("h1 { color: navy }");
        IProjectHost host;
        TProjectFiles files(sheet.Tree, host);
        TIconList icons;
        TActionList actions;
        TPreviewPage page(sheet.Tree, files, icons, actions, QStringLiteral(VEMORA_DATA_FOLDER));
        page.SetContext(nullptr, sheet.File);
        page.SetShown(true);
        int seen = 0;
        if (!WaitForStyle(page.ActiveBrowser(), seen)) {
            state.SkipWithError("the page never took its style");
            return;
        }
    }
}
BENCHMARK(BM_PreviewFirstPage)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

#endif

} // namespace
