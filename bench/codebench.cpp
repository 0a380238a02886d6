// One keystroke in the code view of a focused style sheet. CodeReRead is the whole sheet
// read again from the editor's text (what an edit that reaches too far costs); CodeReReadEdit
// reads again only the items the keystroke touched (two keystrokes an iteration: a blank
// typed and taken away). With the GUI built, CodeKeystroke is a
// key on the real page: the editor inserts a character, the page reads back what it
// touched, and the tree view is laid out again, on Qt's offscreen platform.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/code/codestyler.h"
#include "core/code/codeview.h"
#include "core/files/projectfiles.h"
#include "core/text/cssreader.h"
#include "core/text/csswriter.h"
#include "core/values/shorthandsplitter.h"

#ifdef VEMORA_BENCH_GUI
#include <QApplication>
#include <QStackedWidget>

#include "gui/code/codeeditor.h"
#include "gui/code/codepage.h"
#include "gui/model/csstree.h"
#include "gui/model/csstreemodel.h"
#include "gui/themes/iconlist.h"
#endif
#include "benchapp.h"
#include "corpussheets.h"

using namespace vemora;

namespace {

std::string Corpus(const char *name)
{
    return LoadTextFile((std::filesystem::path(VEMORA_CORPUS) / name).string()).Text;
}

// bootstrap.css, a sheet of a little over 1 MB made of the corpus' larger sheets, and one
// of 20 MB made of every sheet of the corpus over and over.
const std::string &Sheet(int which)
{
    static const std::string bootstrap = Corpus("bootstrap-5.3.9.css");
    static const std::string big = [] {
        std::string text = Corpus("bulma-1.0.4.css") + Corpus("bootstrap-5.3.9.css");
        return text;
    }();
    if (which < 2)
        return which == 0 ? bootstrap : big;
    return TwentyMegabyteSheet();
}

struct TProject
{
    IProjectHost Host;
    TProjectTree Tree;
    TProjectFiles Files{Tree, Host};
    TCSSNode *Sheet = nullptr;
    std::string Text;

    explicit TProject(const std::string &css)
    {
        TCSSData data;
        data.Kind = nkCSSFile;
        data.Name = "bench.css";
        Sheet = Tree.AddChild(nullptr, std::move(data));
        TShorthandSplitter shorthands;
        TCSSReader(Tree, &shorthands).ReadFile(Sheet, css);
        Text = StyleSheetText(Sheet, Files.WriterOptions());
    }
};

void BM_CodeReRead(benchmark::State &state)
{
    const std::string &css = Sheet(static_cast<int>(state.range(0)));
    if (css.empty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    TProject project(css);
    std::size_t middle = project.Text.size() / 2;
    for (auto _ : state) {
        project.Text.insert(middle, 1, ' '); // a blank typed between two tokens changes nothing
        ReReadItem(project.Tree, project.Files, project.Sheet, project.Text);
        project.Text.erase(middle, 1);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * project.Text.size()));
    state.counters["items"] = static_cast<double>(project.Tree.NodeCount());
}
BENCHMARK(BM_CodeReRead)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_CodeReReadEdit(benchmark::State &state)
{
    const std::string &css = Sheet(static_cast<int>(state.range(0)));
    if (css.empty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    TProject project(css);
    const std::size_t middle = project.Text.find(';', project.Text.size() / 2) + 1;
    bool partial = true;
    TShorthandSplitter shorthands;
    for (auto _ : state) {
        project.Text.insert(middle, 1, ' ');
        partial = ReReadEdit(project.Tree, project.Sheet, project.Text, middle, middle, middle + 1, &shorthands)
            && partial;
        project.Text.erase(middle, 1);
        partial = ReReadEdit(project.Tree, project.Sheet, project.Text, middle, middle + 1, middle, &shorthands)
            && partial;
    }
    if (!partial)
        state.SkipWithError("the edit was not read in part");
    state.counters["items"] = static_cast<double>(project.Tree.NodeCount());
}
BENCHMARK(BM_CodeReReadEdit)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_CodeStyleText(benchmark::State &state)
{
    const std::string &css = Sheet(1);
    std::vector<std::uint8_t> styles(css.size());
    const TCodeStyler styler;
    for (auto _ : state) {
        styler.StyleText(css, styles.data());
        benchmark::DoNotOptimize(styles.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * css.size()));
}
BENCHMARK(BM_CodeStyleText)->Unit(benchmark::kMillisecond);

#ifdef VEMORA_BENCH_GUI

QApplication &App() { return BenchApp(); }

// A sheet shown in the code page beside its expanded tree view, as in the window.
struct TShownSheet
{
    TProject Project;
    TIconList Icons;
    TCSSTreeModel Model{Project.Tree};
    TCSSTree View{Model, Icons};
    QStackedWidget Pages;
    TCodePage *Page;

    explicit TShownSheet(const std::string &css)
        : Project(css), Page(new TCodePage(Project.Tree, Project.Files, View))
    {
        View.resize(400, 800);
        Pages.addWidget(Page);
        Pages.setCurrentWidget(Page);
        Pages.resize(800, 800);
        View.FocusNode(Project.Sheet);
        View.ExpandNode(Project.Sheet);
        Page->Refresh();
    }
};

void BM_CodeKeystroke(benchmark::State &state)
{
    App();
    TShownSheet shown(Sheet(static_cast<int>(state.range(0))));
    TProject &project = shown.Project;
    TCSSTree &view = shown.View;
    TCodePage *page = shown.Page;
    TCodeEditor *editor = page->Editor();
    const unsigned long middle = static_cast<unsigned long>(editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) / 2);
    double tInsert = 0, tFlush = 0, tLayout = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, middle, " ");
        auto t1 = std::chrono::steady_clock::now();
        editor->FlushEdit();
        auto t2 = std::chrono::steady_clock::now();
        view.doItemsLayout();
        auto t3 = std::chrono::steady_clock::now();
        tInsert += std::chrono::duration<double, std::milli>(t1 - t0).count();
        tFlush += std::chrono::duration<double, std::milli>(t2 - t1).count();
        tLayout += std::chrono::duration<double, std::milli>(t3 - t2).count();
        state.PauseTiming();
        editor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, middle, 1L);
        editor->FlushEdit();
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(project.Tree.NodeCount());
    state.counters["insert"] = tInsert / state.iterations();
    state.counters["flush"] = tFlush / state.iterations();
    state.counters["layout"] = tLayout / state.iterations();
}
BENCHMARK(BM_CodeKeystroke)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// "/*" typed near the top of a sheet and taken away again: the comment runs far past what a
// keystroke reads again, so the re-read must cover the rest of the text. What is timed is
// what blocks the window: each key up to the return to the event loop ("type", "delete",
// ms per iteration), and the longest turn of the event loop while the rest is read.
void BM_CodeOpenComment(benchmark::State &state)
{
    App();
    const std::string &css = Sheet(static_cast<int>(state.range(0)));
    if (css.empty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    TShownSheet shown(css);
    TProject &project = shown.Project;
    TCSSTree &view = shown.View;
    TCodePage *page = shown.Page;
    TCodeEditor *editor = page->Editor();
    // After the first rule: the comment swallows every item after it.
    const auto at = static_cast<unsigned long>(std::min(project.Text.find('}') + 1, project.Text.size()));
    double tType = 0, tDelete = 0, longest = 0;
    auto since = [](std::chrono::steady_clock::time_point t0) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    // A key, then the turns of the event loop that read the rest until the items hold it:
    // the key's own time is counted, and the longest turn after it.
    auto key = [&](auto &&change) {
        const auto t0 = std::chrono::steady_clock::now();
        change();
        editor->FlushEdit();
        view.doItemsLayout();
        const double own = since(t0);
        while (page->ReReadPending()) {
            const auto turn = std::chrono::steady_clock::now();
            QCoreApplication::processEvents();
            if (!page->ReReadPending())
                view.doItemsLayout(); // the items changed once, at the end
            longest = std::max(longest, since(turn));
        }
        return own;
    };
    for (auto _ : state) {
        tType += key([&] { editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, at, "/"); });
        tType += key([&] { editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, at + 1, "*"); });
        tDelete += key([&] { editor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, at + 1, 1L); });
        tDelete += key([&] { editor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, at, 1L); });
    }
    state.counters["longest_turn"] = longest;
    state.counters["type"] = tType / static_cast<double>(state.iterations());
    state.counters["delete"] = tDelete / static_cast<double>(state.iterations());
    if (editor->TextView() != project.Text)
        state.SkipWithError("the text did not come back");
}
BENCHMARK(BM_CodeOpenComment)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

#endif

} // namespace
