// An edit reaching the live document preview: a value of bootstrap.css, the sheet a page
// links, changes in the tree (nothing saved); the live page hears of it, the sheet's text
// is written from the tree, served from memory to a copy of its link, and the page has
// applied it (its computed style read back shows the new value). The figure is from the
// edit to the page; the aim is 50 ms at most.

#include <benchmark/benchmark.h>

#ifdef VEMORA_BENCH_GUI
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include "benchapp.h"
#include "core/base/paths.h"
#include "core/files/projectfiles.h"
#include "gui/preview/livedocument.h"
#include "gui/preview/webenginebrowser.h"

using namespace vemora;

namespace {

// Runs script on the page until it gives expected; false after ten seconds.
bool WaitForPage(TWebEngineSubBrowser &browser, const QString &script, const QString &expected)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        bool done = false;
        QString seen;
        browser.Evaluate(script, [&](const QVariant &value) {
            seen = value.toString();
            done = true;
        });
        while (!done && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (seen == expected)
            return true;
    }
    return false;
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void BM_PreviewLiveDocumentEdit(benchmark::State &state)
{
    BenchApp();
    const std::string css
        = LoadTextFile((std::filesystem::path(VEMORA_CORPUS) / "bootstrap-5.3.9.css").string()).Text;
    QTemporaryDir folder;
    if (css.empty() || !folder.isValid()
        || !Write(folder.filePath(QStringLiteral("bootstrap.css")), QByteArray::fromStdString(css))
        || !Write(folder.filePath(QStringLiteral("index.html")),
                  "<!doctype html><html><head><link rel=\"stylesheet\" href=\"bootstrap.css\"></head>"
                  "<body><p>Live</p></body></html>\n")) {
        state.SkipWithError("corpus missing or no temporary folder");
        return;
    }
    TProjectTree tree;
    IProjectHost host;
    TProjectFiles files(tree, host);
    TCSSNode *document = files.AddFileItem(folder.filePath(QStringLiteral("index.html")).toStdString(), nullptr).Item;
    if (!document || !files.LoadFileContent(document).empty() || document->ChildCount() == 0
        || !files.LoadFileContent(document->Child(0)).empty()) {
        state.SkipWithError("the page could not be read");
        return;
    }
    TCSSNode *color = nullptr;
    for (TCSSNode *rule : document->Child(0)->Children())
        if (!color && rule->Data.Kind == nkSelector && rule->Data.Name.View() == "body")
            for (TCSSNode *item : rule->Children())
                if (item->Data.Kind == nkProperty && item->Data.Name.View() == "color")
                    color = item;
    TWebEngineSubBrowser browser;
    browser.resize(1000, 700);
    TLiveDocument live(tree, files, browser);
    live.Show(document);
    const QString computed = QStringLiteral("getComputedStyle(document.body).color");
    if (!color || !WaitForPage(browser, computed, QStringLiteral("rgb(33, 37, 41)"))) {
        state.SkipWithError("the page never showed its sheet");
        return;
    }
    // The live page takes stock of what it shows right after the load.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const char *const colors[] = {"rgb(10, 20, 30)", "rgb(30, 20, 10)"};
    int turn = 0;
    for (auto _ : state) {
        const char *value = colors[++turn % 2];
        color->Data.Value = value;
        tree.MarkModified(color);
        tree.NotifyDataChanged(color);
        if (!WaitForPage(browser, computed, QString::fromLatin1(value))) {
            state.SkipWithError("an edit never reached the page");
            return;
        }
    }
    state.counters["sheet bytes"] = static_cast<double>(css.size());
}
BENCHMARK(BM_PreviewLiveDocumentEdit)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

#endif
