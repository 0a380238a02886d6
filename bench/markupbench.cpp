// Reading and writing a markup document of about 1 MB with 20 000 tags: the head's linked
// sheet and style element into the tree, every element of the body harvested into the
// document's theme (10 000 ids, 97 classes); writing rebuilds the head block and copies
// the rest. Counter: bytes per second of markup.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/files/projectfiles.h"
#include "core/text/markupdocument.h"
#include "core/themes/documenttheme.h"

using namespace vemora;

namespace {

const std::string &Document()
{
    static const std::string text = [] {
        std::string out = "<!DOCTYPE html>\n<html><head>\n<title>Bench</title>\n"
                          "<link rel=\"stylesheet\" type=\"text/css\" href=\"site.css\">\n"
                          "<style>\nbody { margin: 0; color: #333 }\n.c1 { color: red }\n</style>\n"
                          "</head><body>\n";
        const std::string filler(30, 'x');
        for (int i = 0; out.size() < 1000 * 1000; ++i) {
            out += "<p class=\"c" + std::to_string(i % 97) + "\" id='p" + std::to_string(i) + "'>";
            out += filler + " &amp; " + filler;
            out += "</p>\n";
        }
        return out + "</body></html>\n";
    }();
    return text;
}

// A fresh project and selector space for each read, so that every read harvests anew.
struct TProject
{
    TProjectTree Tree;
    TThemeTree Themes;
    IProjectHost Host;
    TDocumentThemes DocumentThemes{Themes, [this](const TCSSNode *item) { return Host.ItemIcon(item); },
                                   [this](std::string_view name) { return Host.SelectorIcon(name); }};
    TProjectFiles Files{Tree, Host, &DocumentThemes};
    TCSSNode *Document = nullptr;

    TProject()
    {
        TCSSData data;
        data.Kind = nkHTMLFile;
        data.Name = "/site/index.html";
        Document = Tree.AddChild(nullptr, std::move(data));
    }
};

void ReadMarkupDocument(benchmark::State &state)
{
    const std::string &text = Document();
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<TProject>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(project->Files.ReadDocumentText(project->Document, text, false));
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadMarkupDocument)->Unit(benchmark::kMillisecond);

void WriteMarkupDocument(benchmark::State &state)
{
    const std::string &text = Document();
    TProject project;
    project.Files.ReadDocumentText(project.Document, text, false);
    const TWriterOptions options;
    for (auto _ : state) {
        std::string out = HTMLDocumentText(project.Document, options);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(WriteMarkupDocument)->Unit(benchmark::kMillisecond);

} // namespace
