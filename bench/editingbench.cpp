// What undo costs a command: the step around a value typed into the edit bar (the sheet's
// text before it, kept from the step before when nothing else changed, and its text after
// it), the first step of a file (its text is written twice), and an undo with its redo,
// each reading the whole sheet back. Sheets: bootstrap.css and a sheet of a little over
// 1 MB made of the corpus' larger sheets.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/editing/editfields.h"
#include "core/editing/undohistory.h"
#include "core/files/projectfiles.h"
#include "core/text/cssreader.h"
#include "core/values/shorthandsplitter.h"

#include "benchhosts.h"

using namespace vemora;

namespace {

std::string Corpus(const char *name)
{
    return LoadTextFile((std::filesystem::path(VEMORA_CORPUS) / name).string()).Text;
}

const std::string &Sheet(int which)
{
    static const std::string bootstrap = Corpus("bootstrap-5.3.9.css");
    static const std::string big = Corpus("bulma-1.0.4.css") + Corpus("bootstrap-5.3.9.css");
    return which == 0 ? bootstrap : big;
}


struct TProject
{
    IProjectHost Host;
    TNoQuestions Questions;
    TProjectTree Tree;
    TProjectFiles Files{Tree, Host};
    TEditFields Fields{Tree, Questions};
    TCSSNode *Sheet = nullptr;
    TCSSNode *Focused = nullptr;

    explicit TProject(const std::string &css)
    {
        TCSSData data;
        data.Kind = nkCSSFile;
        data.Name = "bench.css";
        Sheet = Tree.AddChild(nullptr, std::move(data));
        TShorthandSplitter shorthands;
        TCSSReader(Tree, &shorthands).ReadFile(Sheet, css);
        Tree.Watch(&Focused);
        // A declaration in the middle of the sheet.
        const TCSSNode *rule = Sheet->Child(Sheet->ChildCount() / 2);
        while (rule && rule->ChildCount() == 0)
            rule = rule->NextSibling();
        Focused = rule ? rule->FirstChild() : nullptr;
    }
    ~TProject() { Tree.Unwatch(&Focused); }
};

void BM_UndoStepOfAValue(benchmark::State &state)
{
    const std::string &css = Sheet(static_cast<int>(state.range(0)));
    if (css.empty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    TProject project(css);
    TUndoHistory history(project.Tree, project.Files, [&project] { return project.Focused; });
    int n = 0;
    for (auto _ : state) {
        history.Begin();
        project.Fields.SetValue(project.Focused, std::to_string(n++) + "px", "");
        history.End();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * css.size()));
}
BENCHMARK(BM_UndoStepOfAValue)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first step of a file that has no history yet.
void BM_UndoFirstStep(benchmark::State &state)
{
    const std::string &css = Sheet(static_cast<int>(state.range(0)));
    if (css.empty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    TProject project(css);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto history = std::make_unique<TUndoHistory>(project.Tree, project.Files, [&project] { return project.Focused; });
        state.ResumeTiming();
        history->Begin();
        project.Fields.SetValue(project.Focused, std::to_string(n++) + "px", "");
        history->End();
        state.PauseTiming();
        history.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoFirstStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_UndoAndRedo(benchmark::State &state)
{
    const std::string &css = Sheet(static_cast<int>(state.range(0)));
    if (css.empty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    TProject project(css);
    TUndoHistory history(project.Tree, project.Files, [&project] { return project.Focused; });
    history.Begin();
    project.Fields.SetValue(project.Focused, "1px", "");
    history.End();
    for (auto _ : state) {
        project.Focused = history.Undo().Focus;
        project.Focused = history.Redo().Focus;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * css.size()));
}
BENCHMARK(BM_UndoAndRedo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
