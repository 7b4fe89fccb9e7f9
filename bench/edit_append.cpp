// Loading a document the way the file reader does it: 64-unit chunks appended at the caret, not undoable.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/user/edit/TextModel.h"

namespace {

std::u16string MarkupChunk() {
    // The row and its tail come to 57 units, so seven x fill the chunk to 64; each chunk adds one
    // line break.
    std::u16string chunk = u"<tr><td class=\"cell\">some text</td><td>more</td></tr>\r\n\t\t";
    while (chunk.size() < 64) chunk += u'x';
    return chunk.substr(0, 64);
}

void AppendChunks(benchmark::State& state) {
    const std::size_t total = static_cast<std::size_t>(state.range(0));
    const std::u16string chunk = MarkupChunk();
    double ratio = 0;
    for (auto _ : state) {
        // A new model for each pass, so that memory from one load doesn't count in the next.
        device::TextModel model;
        for (std::size_t done = 0; done < total; done += chunk.size()) {
            model.Insert(model.Length(), chunk.data(), chunk.size(), device::Undoable::No);
        }
        // Using the line count keeps the work from being optimised away.
        benchmark::DoNotOptimize(model.LineCount());
        // Text takes two bytes a unit: for 1048576 units, 2 MiB of text may cost at most 5 MiB.
        ratio = static_cast<double>(model.MemoryBytes()) / static_cast<double>(2 * model.Length());
        if (ratio > 2.5) state.SkipWithError("memory above 2.5 times the text");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(total));
    state.counters["memory/text"] = ratio;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(AppendChunks)->RangeMultiplier(10)->Range(1 << 20, 100 << 20)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
