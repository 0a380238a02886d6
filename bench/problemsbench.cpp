// What checking costs the window: a value typed into a declaration of bootstrap.css (the
// edit and the check of the rule it belongs to, which the problem list runs at once), and
// the whole-project check of that sheet and of the 20 MB sheet, run in the slices the
// window runs while idle.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "corpussheets.h"
#include "core/editing/editfields.h"
#include "core/editing/problemlist.h"
#include "core/text/cssreader.h"
#include "core/values/csschecker.h"
#include "core/values/shorthandsplitter.h"

#include "benchhosts.h"

using namespace vemora;

namespace {

struct TCheckedProject
{
    std::shared_ptr<const TGrammarData> Grammar;
    std::unique_ptr<TCSSChecker> Checker;
    TNoQuestions Questions;
    TProjectTree Tree;
    TEditFields Fields{Tree, Questions};
    std::unique_ptr<TProblemList> List;
    TCSSNode *Sheet = nullptr;

    bool Open(const std::string &css, std::string &error)
    {
        Grammar = LoadGrammarData(VEMORA_DATA_FOLDER, error);
        if (!Grammar || css.empty())
            return false;
        Checker = std::make_unique<TCSSChecker>(Grammar);
        TCSSData data;
        data.Kind = nkCSSFile;
        data.Name = "bench.css";
        Sheet = Tree.AddChild(nullptr, std::move(data));
        TShorthandSplitter shorthands;
        TCSSReader(Tree, &shorthands).ReadFile(Sheet, css);
        List = std::make_unique<TProblemList>(Tree, [this](const TCSSNode &item, bool below, std::vector<TProblem> &out) {
            if (below)
                Checker->CheckTree(item, out);
            else
                Checker->CheckItem(item, out);
        });
        return true;
    }
    void CheckAll()
    {
        List->CheckProject();
        while (List->CheckFor(std::chrono::milliseconds(12))) { }
    }
};

const std::string &Bootstrap()
{
    static const std::string css =
        LoadTextFile((std::filesystem::path(VEMORA_CORPUS) / "bootstrap-5.3.9.css").string()).Text;
    return css;
}

void BM_ProblemsKeystroke(benchmark::State &state)
{
    TCheckedProject project;
    std::string error;
    if (!project.Open(Bootstrap(), error)) {
        state.SkipWithError(error.empty() ? "corpus missing" : error.c_str());
        return;
    }
    project.CheckAll();
    // A declaration in the middle of the sheet; its value alternates between a valid and
    // an invalid one, so every keystroke changes its problems.
    const TCSSNode *rule = project.Sheet->Child(project.Sheet->ChildCount() / 2);
    while (rule && rule->ChildCount() == 0)
        rule = rule->NextSibling();
    TCSSNode *declaration = rule ? rule->FirstChild() : nullptr;
    if (!declaration) {
        state.SkipWithError("no declaration");
        return;
    }
    int n = 0;
    for (auto _ : state)
        project.Fields.SetValue(declaration, (n++ % 2) ? "1px" : "1px 2px 3px 4px 5px red", "");
    state.counters["problems"] = static_cast<double>(project.List->Count());
}
BENCHMARK(BM_ProblemsKeystroke)->Unit(benchmark::kMicrosecond);

void BM_ProblemsWholeProject(benchmark::State &state)
{
    const std::string &css = state.range(0) == 0 ? Bootstrap() : TwentyMegabyteSheet();
    TCheckedProject project;
    std::string error;
    if (!project.Open(css, error)) {
        state.SkipWithError(error.empty() ? "corpus missing" : error.c_str());
        return;
    }
    for (auto _ : state)
        project.CheckAll();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * css.size()));
    state.counters["problems"] = static_cast<double>(project.List->Count());
}
BENCHMARK(BM_ProblemsWholeProject)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
