// The cascade of an element picked in a page styled by bootstrap.css: the engine's matching
// and computed values asked through the inspector's script, put in cascade order and shown
// on the Cascade page (the target is 100 ms from the pick). And "Find Unused Rules" over 20
// documents that link bootstrap.css: the time of a run divided by its documents.

#include <benchmark/benchmark.h>

#ifdef VEMORA_BENCH_GUI
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include "benchapp.h"
#include "core/base/paths.h"
#include "core/files/projectfiles.h"
#include "core/text/cssreader.h"
#include "gui/app/actions.h"
#include "gui/model/csstree.h"
#include "gui/model/csstreemodel.h"
#include "gui/preview/cascadepage.h"
#include "gui/preview/inspectscript.h"
#include "gui/preview/inspectwiring.h"
#include "gui/preview/unusedrulesfinder.h"
#include "gui/preview/webenginebrowser.h"
#include "gui/themes/iconlist.h"

using namespace vemora;

namespace {

// Returns an empty array both when the file can't be opened and when it holds nothing. The two
// benchmarks read either as a missing corpus and skip with an error, so no run is timed against an
// unstyled page.
QByteArray CorpusFile(const char *name)
{
    QFile file(QString::fromUtf8((std::filesystem::path(VEMORA_CORPUS) / name).string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A page of the elements bootstrap styles most: a navigation bar, cards, a form, a table.
QByteArray SamplePage(int number)
{
    QByteArray body;
    body += "<nav class=\"navbar navbar-expand-lg bg-body-tertiary\"><div class=\"container-fluid\">"
            "<a class=\"navbar-brand\" href=\"#\">Page " + QByteArray::number(number) + "</a>"
            "<ul class=\"navbar-nav\"><li class=\"nav-item\"><a class=\"nav-link active\" href=\"#\">Home</a></li>"
            "<li class=\"nav-item dropdown\"><a class=\"nav-link dropdown-toggle\" href=\"#\">More</a></li></ul></div></nav>";
    body += "<main class=\"container\"><div class=\"row\">";
    // Six equal cards mean six matches for ".card .btn-primary"; querySelector in the pick below
    // takes the first in document order.
    for (int i = 0; i < 6; ++i)
        body += "<div class=\"col-md-4\"><div class=\"card\"><div class=\"card-body\"><h5 class=\"card-title\">Card</h5>"
                "<p class=\"card-text\">Text of the card.</p><a href=\"#\" class=\"btn btn-primary\">Go</a></div></div></div>";
    body += "</div><form><div class=\"mb-3\"><label class=\"form-label\">Email</label>"
            "<input type=\"email\" class=\"form-control\"></div><button class=\"btn btn-outline-secondary\">Send</button></form>"
            "<table class=\"table table-striped\"><tr><th>A</th><th>B</th></tr><tr><td>1</td><td>2</td></tr></table></main>";
    // The link is relative, so the sheet has to be saved as bootstrap.css in the same folder as
    // the page.
    return "<!DOCTYPE html><html><head><title>Bench</title><link rel=\"stylesheet\" href=\"bootstrap.css\"></head><body>"
        + body + "</body></html>\n";
}

// Makes the browser's asynchronous answer synchronous: the callback stores the value and sets the
// flag while this loop keeps the event loop turning, without which no answer could be delivered.
// After 10 seconds without one the result is an invalid QVariant, which becomes an empty string in
// toString().
QVariant Evaluate(TWebEngineSubBrowser *browser, const QString &script)
{
    QVariant result;
    bool done = false;
    browser->Evaluate(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return result;
}

void BM_CascadePickToPage(benchmark::State &state)
{
    BenchApp();
    QTemporaryDir dir;
    const QByteArray css = CorpusFile("bootstrap-5.3.9.css");
    if (css.isEmpty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    {
        // The inner scope closes both files at its end, so their buffered text is on disk before
        // the browser opens the page.
        QFile sheet(dir.filePath(QStringLiteral("bootstrap.css")));
        sheet.open(QIODevice::WriteOnly);
        sheet.write(css);
        QFile page(dir.filePath(QStringLiteral("page.html")));
        page.open(QIODevice::WriteOnly);
        page.write(SamplePage(1));
    }
    TWebEngineSubBrowser browser;
    browser.resize(1000, 700);
    bool loaded = false;
    // Connected before Open, so the signal can't be missed however early it comes.
    QObject::connect(&browser, &TSubBrowser::Loaded, &browser, [&] { loaded = true; });
    browser.Open(dir.filePath(QStringLiteral("page.html")));
    QElapsedTimer clock;
    clock.start();
    while (!loaded && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // The script is installed once, outside the timing, and only after loading, since it lives in
    // the window of the loaded document. When the page did not load, the short circuit leaves the
    // script unasked.
    if (!loaded || Evaluate(&browser, InspectInstallScript()) != QVariant(true)) {
        state.SkipWithError("the page never came");
        return;
    }
    TCascadePage page;
    const QString pick = QStringLiteral("window.__vemoraInspect.cascade(document.querySelector('.card .btn-primary'))");
    std::size_t rules = 0;
    for (auto _ : state) {
        // The timed part begins here: the round trip to the page, then the parsing of its JSON and
        // the filling of the cascade page.
        const QString json = Evaluate(&browser, pick).toString();
        QString element;
        std::vector<TCascadeRule> cascade = CascadeRulesFromJson(json, &element);
        // Counted before the move below gives the vector away.
        rules = cascade.size();
        page.Show(element, std::move(cascade));
    }
    state.counters["rules"] = static_cast<double>(rules);
}
// Real time, because the page's share of the work runs in the browser engine's own process and
// would be missing from this process's CPU time.
BENCHMARK(BM_CascadePickToPage)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FindUnusedRulesPerDocument(benchmark::State &state)
{
    BenchApp();
    SetDataFolder(VEMORA_DATA_FOLDER);
    QTemporaryDir dir;
    const QByteArray css = CorpusFile("bootstrap-5.3.9.css");
    if (css.isEmpty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    constexpr int kDocuments = 20;
    TProjectTree tree;
    TCSSData folderData;
    folderData.Kind = nkDirectory;
    folderData.Name = dir.path().toStdString() + "/";
    TCSSNode *folder = tree.AddChild(nullptr, std::move(folderData));
    {
        QFile sheet(dir.filePath(QStringLiteral("bootstrap.css")));
        sheet.open(QIODevice::WriteOnly);
        sheet.write(css);
        TCSSData data;
        data.Kind = nkCSSFile;
        data.Name = "bootstrap.css";
        // The sheet is needed twice: on disk, and as rules under its node in the tree. The
        // documents added below get a node with a name and a file on disk, but no content is read
        // into the tree here.
        TCSSReader(tree).ReadFile(tree.AddChild(folder, std::move(data)), css.toStdString());
    }
    for (int i = 0; i < kDocuments; ++i) {
        const QString name = QStringLiteral("page%1.html").arg(i);
        QFile page(dir.filePath(name));
        page.open(QIODevice::WriteOnly);
        page.write(SamplePage(i));
        TCSSData data;
        data.Kind = nkHTMLFile;
        data.Name = name.toStdString();
        tree.AddChild(folder, std::move(data));
    }
    TCSSTreeModel model(tree);
    TIconList icons;
    TCSSTree view(model, icons);
    TActionList actions;
    // Built after the tree, view and actions it is given, and so destroyed before them.
    TUnusedRulesFinder finder(tree, view, actions, nullptr, nullptr);
    std::size_t unused = 0;
    for (auto _ : state) {
        bool done = false;
        // Ends the connection with the iteration. The lambda refers to this iteration's flag, and
        // the finder outlives it; without the context, the next Finished would also call the old
        // lambda and write to a dead variable. Declared after the flag, it is destroyed first.
        QObject context;
        QObject::connect(&finder, &TUnusedRulesFinder::Finished, &context, [&] { done = true; });
        if (!finder.Run()) {
            state.SkipWithError("nothing to look for");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // Reset for each run, so the counter shows the last run's total and not a sum over the
        // iterations.
        unused = 0;
        for (const TUnusedInFile &file : finder.Unused())
            unused += file.Rules.size();
        if (finder.ResultDialog())
            finder.ResultDialog()->hide();
    }
    state.counters["documents"] = kDocuments;
    state.counters["unused rules"] = static_cast<double>(unused);
    // The rate is documents times iterations over the elapsed time, and the inversion makes it
    // seconds per document: two runs taking 4 s together give 20 * 2 / 4 = 10 documents a second,
    // shown as 0.1 s.
    state.counters["per document"] = benchmark::Counter(kDocuments, benchmark::Counter::kIsIterationInvariantRate
                                                                        | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindUnusedRulesPerDocument)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

#endif
