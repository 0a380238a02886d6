// The project tree's Qt model over a large sheet: making it and walking every index, as a
// view does when it lays out a fully expanded tree.

#ifdef VEMORA_BENCH_GUI

#include <benchmark/benchmark.h>

#include <vector>

#include "core/text/cssreader.h"
#include "core/values/shorthandsplitter.h"
#include "gui/model/csstreemodel.h"

using namespace vemora;

namespace {

// 1 000 000 items: 100 000 rules of 9 declarations.
void FillTree(TProjectTree &tree)
{
    std::string css;
    for (int i = 0; i < 100000; ++i) {
        css += ".rule-" + std::to_string(i) + " {";
        for (int j = 0; j < 9; ++j)
            css += "prop-" + std::to_string(j) + ": value;";
        css += "}\n";
    }
    TCSSData data;
    data.Kind = nkCSSFile;
    data.Name = "big.css";
    TCSSNode *file = tree.AddChild(nullptr, data);
    TShorthandSplitter shorthands;
    TCSSReader(tree, &shorthands).ReadFile(file, css);
}

// The tree is filled once, outside the timing; each iteration makes, walks and destroys a model of
// its own.
void BM_ModelWalk(benchmark::State &state)
{
    TProjectTree tree;
    FillTree(tree);
    std::size_t visited = 0;
    for (auto _ : state) {
        TCSSTreeModel model(tree);
        // Starts again for each walk, so the counter shows the indexes of one walk, not their sum
        // over the iterations.
        visited = 0;
        // The invalid index stands for the root above the top rows. An explicit stack replaces
        // recursion; the order of the visits does not matter.
        std::vector<QModelIndex> stack{QModelIndex()};
        while (!stack.empty()) {
            // Must be a copy, as pop_back destroys the element.
            const QModelIndex parent = stack.back();
            stack.pop_back();
            const int rows = model.rowCount(parent);
            for (int row = 0; row < rows; ++row) {
                const QModelIndex index = model.index(row, 0, parent);
                // A view asks for parents too, so the lookup is part of the cost; its result is
                // otherwise unused.
                benchmark::DoNotOptimize(model.parent(index));
                ++visited;
                if (model.hasChildren(index))
                    stack.push_back(index);
            }
        }
    }
    state.counters["items"] = static_cast<double>(visited);
    // Each walk visits the same number, as the tree stays unchanged: 10 walks of 1 000 000 indexes
    // count as 10 000 000 items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * visited));
}

BENCHMARK(BM_ModelWalk)->Unit(benchmark::kMillisecond);

} // namespace

#endif
