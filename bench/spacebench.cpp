// The check marks of the selector and property spaces follow the focus through a sheet:
// every move to another rule of bootstrap.css refreshes both with all shipped themes
// loaded. "Moving" steps through the rules, in and out of @media blocks (the document
// themes are there already); "FirstVisit" is the first refresh of the sheet in a fresh
// space, which builds its document theme.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/text/cssreader.h"
#include "core/themes/propertyspace.h"
#include "core/themes/selectorspace.h"
#include "core/themes/themespace.h"
#include "core/values/shorthandsplitter.h"

using namespace vemora;

namespace {

class TBenchHost : public ISpaceHost
{
public:
    TCSSNode *Focused = nullptr;
    TCSSNode *FocusedItem() override { return Focused; }
    void FocusItem(TCSSNode *item) override { Focused = item; }
    TCSSNode *EnsureCurrentStyle() override { return Context().Style; }
};

struct TWorld
{
    TProjectTree Project;
    TThemeTree Selectors;
    TThemeTree Properties;
    TCSSNode *Sheet = nullptr;
    std::vector<TCSSNode *> Rules;
    std::string Error;

    TWorld()
    {
        const std::filesystem::path data(VEMORA_DATA_FOLDER);
        const std::filesystem::path sheet = std::filesystem::path(VEMORA_CORPUS) / "bootstrap-5.3.9.css";
        if (!std::filesystem::exists(data / "Themes") || !std::filesystem::exists(sheet)) {
            Error = "no data folder or no bootstrap.css in the corpus";
            return;
        }
        SetDataFolder(data.string());
        LoadThemes(Selectors, TThemeSpace::tsSelectors);
        LoadThemes(Properties, TThemeSpace::tsProperties);
        TCSSData file;
        file.Kind = nkCSSFile;
        file.Name = "bootstrap.css";
        Sheet = Project.AddChild(nullptr, std::move(file));
        TShorthandSplitter shorthands;
        TCSSReader(Project, &shorthands).ReadFile(Sheet, LoadTextFile(sheet.string()).Text);
        // Every rule with declarations in document order, those of @media blocks too, so
        // that moving through them also changes the current style now and then.
        TProjectTree::Walk(Sheet, [this](TCSSNode *node) {
            if (node->Data.Kind == nkSelector && node->ChildCount() > 0)
                Rules.push_back(node);
            return node->Data.Kind == nkMedia;
        });
    }

    static void LoadThemes(TThemeTree &tree, TThemeSpace space)
    {
        (void)LoadThemeIndex(tree, space);
        tree.BeginUpdate();
        for (TThemeNode *root : tree.Root()->Children())
            (void)ReadThemeFile(tree, root, space);
        tree.EndUpdate();
    }
};

TWorld &World()
{
    static TWorld world;
    return world;
}

// The refresh of each space under one name, for the templates below.
void Refresh(TPropertySpace &space) { space.RefreshPropertySpace(); }
void Refresh(TSelectorSpace &space) { space.RefreshSelectorSpace(); }

template <typename TSpace>
void Moving(benchmark::State &state, TThemeTree TWorld::*themes)
{
    TWorld &world = World();
    if (!world.Error.empty()) {
        state.SkipWithError(world.Error.c_str());
        return;
    }
    TBenchHost host;
    TSpace space(world.*themes, world.Project, host);
    host.Focused = world.Sheet;
    Refresh(space);
    std::size_t at = 0;
    for (auto _ : state) {
        host.Focused = world.Rules[at++ % world.Rules.size()]->FirstChild();
        Refresh(space);
    }
    state.counters["items"] = static_cast<double>((world.*themes).NodeCount());
}

void BM_RefreshPropertySpaceMoving(benchmark::State &state) { Moving<TPropertySpace>(state, &TWorld::Properties); }
void BM_RefreshSelectorSpaceMoving(benchmark::State &state) { Moving<TSelectorSpace>(state, &TWorld::Selectors); }

// A fresh copy of the themes per run, so that the document theme is built from nothing.
template <typename TSpace>
void FirstVisit(benchmark::State &state, TThemeSpace kind)
{
    TWorld &world = World();
    if (!world.Error.empty()) {
        state.SkipWithError(world.Error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto themes = std::make_unique<TThemeTree>();
        TWorld::LoadThemes(*themes, kind);
        TBenchHost host;
        host.Focused = world.Rules.front();
        TSpace space(*themes, world.Project, host);
        state.ResumeTiming();
        Refresh(space);
        state.PauseTiming();
        themes.reset();
        state.ResumeTiming();
    }
}

void BM_RefreshPropertySpaceFirstVisit(benchmark::State &state)
{
    FirstVisit<TPropertySpace>(state, TThemeSpace::tsProperties);
}
void BM_RefreshSelectorSpaceFirstVisit(benchmark::State &state)
{
    FirstVisit<TSelectorSpace>(state, TThemeSpace::tsSelectors);
}

BENCHMARK(BM_RefreshPropertySpaceMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshSelectorSpaceMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshPropertySpaceFirstVisit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshSelectorSpaceFirstVisit)->Unit(benchmark::kMicrosecond);

} // namespace
