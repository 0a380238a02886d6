// Scanning markup tag by tag: a 1 MB document of 20 000 tags with long text between them,
// once only stepping and naming the tags, once also asking every tag for an attribute.
// Counter: bytes per second of markup.

#include <benchmark/benchmark.h>

#include <string>

#include "core/text/xmlparser.h"

using namespace vemora;

namespace {

const std::string &Document()
{
    static const std::string text = [] {
        std::string out = "<!DOCTYPE html>\n<html><body>\n";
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

void ScanTags(benchmark::State &state)
{
    const std::string &text = Document();
    for (auto _ : state) {
        TXMLParser parser(text);
        std::size_t names = 0;
        while (parser.NextTag())
            names += parser.TagName().size();
        benchmark::DoNotOptimize(names);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ScanTags);

void ScanTagsWithAttributes(benchmark::State &state)
{
    const std::string &text = Document();
    for (auto _ : state) {
        TXMLParser parser(text);
        std::size_t found = 0;
        while (parser.NextTag())
            found += parser.Attribute("id").size() + parser.RawTextAfter().size();
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ScanTagsWithAttributes);

} // namespace
