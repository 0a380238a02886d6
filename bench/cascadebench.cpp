// The cascade of an element picked in a page styled by bootstrap.css: from the click in the
// page to the Cascade page painted, the cascade sent over the page's web channel (the target
// is 100 ms), the first pick of a page and later ones. And "Find Unused Rules" over 20
// documents that link bootstrap.css: the time of a run divided by its documents.

#include <benchmark/benchmark.h>

#ifdef VEMORA_BENCH_GUI
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>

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
    for (int i = 0; i < 6; ++i)
        body += "<div class=\"col-md-4\"><div class=\"card\"><div class=\"card-body\"><h5 class=\"card-title\">Card</h5>"
                "<p class=\"card-text\">Text of the card.</p><a href=\"#\" class=\"btn btn-primary\">Go</a></div></div></div>";
    body += "</div><form><div class=\"mb-3\"><label class=\"form-label\">Email</label>"
            "<input type=\"email\" class=\"form-control\"></div><button class=\"btn btn-outline-secondary\">Send</button></form>"
            "<table class=\"table table-striped\"><tr><th>A</th><th>B</th></tr><tr><td>1</td><td>2</td></tr></table></main>";
    return "<!DOCTYPE html><html><head><title>Bench</title><link rel=\"stylesheet\" href=\"bootstrap.css\"></head><body>"
        + body + "</body></html>\n";
}

// Waits for a condition while the engine works; false when it never came.
bool WaitFor(const std::function<bool()> &done, int milliseconds = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done();
}

QVariant Evaluate(TWebEngineSubBrowser *browser, const QString &script)
{
    QVariant result;
    bool done = false;
    browser->Evaluate(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    WaitFor([&] { return done; }, 10000);
    return result;
}

// A browser showing a page of cards styled by bootstrap.css, the inspector's bridge on its
// page and a Cascade page on screen; Pick clicks an element in the page and waits until the
// Cascade page shows its cascade, painted.
class TPickBench
{
public:
    bool Open()
    {
        const QByteArray css = CorpusFile("bootstrap-5.3.9.css");
        QFile sheet(m_dir.filePath(QStringLiteral("bootstrap.css")));
        QFile page(m_dir.filePath(QStringLiteral("page.html")));
        if (css.isEmpty() || !sheet.open(QIODevice::WriteOnly) || !page.open(QIODevice::WriteOnly))
            return false;
        sheet.write(css);
        page.write(SamplePage(1));
        sheet.close();
        page.close();
        m_bridge.Attach(m_browser.Page());
        m_browser.resize(1000, 700);
        m_browser.show();
        m_page.resize(600, 700);
        m_page.show();
        QObject::connect(&m_bridge, &TInspectBridge::Picked, &m_page, [this](const QString &json) {
            QString element;
            std::vector<TCascadeRule> cascade = CascadeRulesFromJson(json, &element);
            m_rules = cascade.size();
            m_page.Show(element, std::move(cascade));
            m_page.repaint();
            m_shown = true;
        });
        QObject::connect(&m_browser, &TSubBrowser::Loaded, &m_browser, [this] { m_loaded = true; });
        return Load();
    }
    // Loads the page afresh, the inspector installed and on.
    bool Load()
    {
        m_loaded = false;
        m_browser.Open(m_dir.filePath(QStringLiteral("page.html")));
        return WaitFor([this] { return m_loaded; })
            && Evaluate(&m_browser, InspectInstallScript() + QStringLiteral(";window.__vemoraInspect.setOn(true); true"))
                   .isValid();
    }
    bool Pick(const QString &selector)
    {
        m_shown = false;
        m_browser.Evaluate(QStringLiteral("document.querySelector('%1').click()").arg(selector), [](const QVariant &) {});
        return WaitFor([this] { return m_shown; }, 10000);
    }
    std::size_t Rules() const { return m_rules; }

private:
    QTemporaryDir m_dir;
    TWebEngineSubBrowser m_browser;
    TCascadePage m_page;
    TInspectBridge m_bridge;
    bool m_loaded = false;
    bool m_shown = false;
    std::size_t m_rules = 0;
};

const QString kPicked[] = {QStringLiteral(".card .btn-primary"), QStringLiteral(".navbar-nav .nav-link.active"),
                           QStringLiteral("input.form-control"), QStringLiteral("tr:last-child td")};

// The first pick in a page just loaded: the sheets are indexed on the way.
void BM_CascadePickToPageCold(benchmark::State &state)
{
    BenchApp();
    TPickBench bench;
    if (!bench.Open()) {
        state.SkipWithError("corpus missing or the page never came");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!bench.Load()) {
            state.SkipWithError("the page never came");
            return;
        }
        state.ResumeTiming();
        if (!bench.Pick(kPicked[0])) {
            state.SkipWithError("the pick never came");
            return;
        }
    }
    state.counters["rules"] = static_cast<double>(bench.Rules());
}
BENCHMARK(BM_CascadePickToPageCold)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Later picks in the same page, of one element after another.
void BM_CascadePickToPageWarm(benchmark::State &state)
{
    BenchApp();
    TPickBench bench;
    if (!bench.Open() || !bench.Pick(kPicked[0])) {
        state.SkipWithError("corpus missing, or the page or its first pick never came");
        return;
    }
    std::size_t turn = 0;
    for (auto _ : state)
        if (!bench.Pick(kPicked[++turn % std::size(kPicked)])) {
            state.SkipWithError("the pick never came");
            return;
        }
    state.counters["rules"] = static_cast<double>(bench.Rules());
}
BENCHMARK(BM_CascadePickToPageWarm)->UseRealTime()->Unit(benchmark::kMillisecond);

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
    TUnusedRulesFinder finder(tree, view, actions, nullptr, nullptr);
    std::size_t unused = 0;
    for (auto _ : state) {
        bool done = false;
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
        unused = 0;
        for (const TUnusedInFile &file : finder.Unused())
            unused += file.Rules.size();
        if (finder.ResultDialog())
            finder.ResultDialog()->hide();
    }
    state.counters["documents"] = kDocuments;
    state.counters["unused rules"] = static_cast<double>(unused);
    state.counters["per document"] = benchmark::Counter(kDocuments, benchmark::Counter::kIsIterationInvariantRate
                                                                        | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindUnusedRulesPerDocument)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

#endif
