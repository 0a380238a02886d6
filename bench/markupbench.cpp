// Reading and writing a markup document of about 1 MB with 20 000 tags: the head's linked
// sheet and style element into the tree, every element of the body harvested into the
// document's theme (10 000 ids, 97 classes); writing rebuilds the head block and copies
// the rest. Counter: bytes per second of markup.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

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

// The two shapes that once took quadratic time: one style element of 40 000 CDATA sections
// (an SVG document) and 100 000 style elements in one page. Read and written back whole;
// counters: bytes per second, and the growth of the process's peak resident memory per
// byte of the document (kept small by linear structures: under 10).
const std::string &ManySections()
{
    static const std::string text = [] {
        std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\"><style>";
        for (int i = 0; i < 40000; ++i)
            out += "<![CDATA[.s" + std::to_string(i) + " > g { fill: red }]]>\n";
        return out + "</style></svg>\n";
    }();
    return text;
}

const std::string &ManyStyleElements()
{
    static const std::string text = [] {
        std::string out = "<!DOCTYPE html>\n<html><head><title>Styles</title></head><body>\n";
        for (int i = 0; i < 100000; ++i)
            out += "<style>.c" + std::to_string(i) + " { color: red }</style>\n";
        return out + "</body></html>\n";
    }();
    return text;
}

long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The growth of the peak is only the document's own when the case runs alone
// (--benchmark_filter).
TCSSNode *NewDocument(TProjectTree &tree, std::uint8_t kind)
{
    TCSSData data;
    data.Kind = kind;
    data.Name = kind == nkSVGFile ? "/site/a.svg" : "/site/a.html";
    return tree.AddChild(nullptr, std::move(data));
}

void CountBytesAndPeak(benchmark::State &state, const std::string &text, long peakBefore)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["PeakBytesPerByte"] = double(PeakResidentKiB() - peakBefore) * 1024.0 / double(text.size());
}

void ReadAndWrite(benchmark::State &state, const std::string &text, std::uint8_t kind)
{
    const long peakBefore = PeakResidentKiB();
    for (auto _ : state) {
        TProjectTree tree;
        TCSSNode *document = NewDocument(tree, kind);
        const TMarkupHooks hooks;
        const TWriterOptions options;
        std::string out;
        if (kind == nkSVGFile) {
            ReadXMLDocument(tree, document, text, hooks);
            out = XMLDocumentText(document, text, options);
        } else {
            ReadHTMLDocument(tree, document, text, hooks);
            out = HTMLDocumentText(document, options);
        }
        if (out != text)
            state.SkipWithError("the document did not come back as it was");
        benchmark::DoNotOptimize(out.data());
    }
    CountBytesAndPeak(state, text, peakBefore);
}

void ReadWriteManySections(benchmark::State &state) { ReadAndWrite(state, ManySections(), nkSVGFile); }
BENCHMARK(ReadWriteManySections)->Unit(benchmark::kMillisecond);

void ReadWriteManyStyleElements(benchmark::State &state) { ReadAndWrite(state, ManyStyleElements(), nkHTMLFile); }
BENCHMARK(ReadWriteManyStyleElements)->Unit(benchmark::kMillisecond);

// The same two documents formatted as "format" does, cold: read and written one style
// element at a time, the text handed out in pieces and dropped.
void FormatCold(benchmark::State &state, const std::string &text, std::uint8_t kind)
{
    const long peakBefore = PeakResidentKiB();
    TWriterOptions options;
    options.Format = true;
    for (auto _ : state) {
        TProjectTree tree;
        std::size_t written = 0;
        std::vector<std::string> problems;
        FormatDocumentStream(tree, NewDocument(tree, kind), text, TMarkupHooks(), options,
                             [&written](std::string_view piece) {
                                 written += piece.size();
                                 return std::string();
                             },
                             problems);
        benchmark::DoNotOptimize(written);
    }
    CountBytesAndPeak(state, text, peakBefore);
}

void FormatManySections(benchmark::State &state) { FormatCold(state, ManySections(), nkSVGFile); }
BENCHMARK(FormatManySections)->Unit(benchmark::kMillisecond);

void FormatManyStyleElements(benchmark::State &state) { FormatCold(state, ManyStyleElements(), nkHTMLFile); }
BENCHMARK(FormatManyStyleElements)->Unit(benchmark::kMillisecond);

} // namespace
