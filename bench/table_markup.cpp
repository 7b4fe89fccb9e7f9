// Building the markup of the largest table the spin controls offer (50 rows of 20 columns).
#include <benchmark/benchmark.h>

#include "html/TableDialog.h"

static void BM_TableMarkup50x20(benchmark::State& state) {
    for (auto _ : state) {
        // A new string each pass starts with no buffer, so the timing includes allocating, growing
        // and finally freeing it, as well as formatting.
        WideString markup;
        TableDialog::BuildMarkup(markup, 1, 2, 3, 50, 20);
        benchmark::DoNotOptimize(markup.Buffer());
    }
}
BENCHMARK(BM_TableMarkup50x20)->Unit(benchmark::kMicrosecond);

static void BM_TableMarkupLargestTyped(benchmark::State& state) {
    for (auto _ : state) {
        WideString markup;
        // The row and column limits come from the dialog, so this case follows any change to them.
        TableDialog::BuildMarkup(markup, 1, 2, 3, TableDialog::MaxRows, TableDialog::MaxColumns);
        benchmark::DoNotOptimize(markup.Buffer());
    }
}
BENCHMARK(BM_TableMarkupLargestTyped)->Unit(benchmark::kMillisecond);
