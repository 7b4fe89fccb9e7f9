// The window host converts every clipboard transfer's line ends: a 1 MiB paste against a plain copy of
// the same text (the anchor), both linear in the text's size.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/host/sdl/LineEnds.h"

namespace {

std::u16string Lines(const std::u16string& end) {
    std::u16string text;
    while (text.size() < (1u << 20)) text += u"<p>A line of markup, with \u00E9 and more text</p>" + end;
    return text;
}

void BM_CopyText(benchmark::State& state) {
    const std::u16string text = Lines(u"\n");
    for (auto _ : state) {
        std::u16string copy = text;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * sizeof(char16_t)));
}

void BM_PasteToDeviceLineEnds(benchmark::State& state) {
    const std::u16string text = Lines(u"\n");
    for (auto _ : state) benchmark::DoNotOptimize(device::ToDeviceLineEnds(text).data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * sizeof(char16_t)));
}

void BM_CopyToDesktopLineEnds(benchmark::State& state) {
    const std::u16string text = Lines(u"\r\n");
    for (auto _ : state) benchmark::DoNotOptimize(device::ToDesktopLineEnds(text).data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * sizeof(char16_t)));
}

BENCHMARK(BM_CopyText);
BENCHMARK(BM_PasteToDeviceLineEnds);
BENCHMARK(BM_CopyToDesktopLineEnds);

}  // namespace
