// Drawing a screenful of editor text: a 480x640 screen at 192 dpi, line after line of the default
// 9-point fixed-pitch font, opaque, as the edit control paints it; also with characters the font lacks.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/api/gdi.h"
#include "platform/api/user.h"
#include "platform/kernel/DeviceOptions.h"

namespace {

struct VgaScreen {
    VgaScreen() {
        device::Options().screenWidth = 480;
        device::Options().screenHeight = 640;
        device::Options().dpi = 192;
    }
};

void DrawScreenOfText(benchmark::State& state, int columns, const std::u16string& word = u"Quilt") {
    static VgaScreen screen;
    LOGFONTW record{};
    record.lfHeight = -24;
    record.lfWeight = FW_NORMAL;
    record.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    const HFONT font = CreateFontIndirectW(&record);
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // Lines longer than the screen: what lies past the right edge must cost nothing.
    std::u16string line;
    for (int i = 0; static_cast<int>(line.size()) < columns; ++i) line += u"<p class=\"note\">" + word + u" " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"</p> ";
    line.resize(static_cast<std::size_t>(columns));
    const int lines = 640 / metrics.tmHeight + 1;
    const RECT all{0, 0, 480, 640};
    for (auto _ : state) {
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        for (int n = 0; n < lines; ++n)
            ExtTextOutW(dc, 4, n * metrics.tmHeight, ETO_OPAQUE, nullptr, line.c_str(), static_cast<UINT>(line.size()),
                        nullptr);
        benchmark::ClobberMemory();
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
}

void BM_ScreenOfText(benchmark::State& state) { DrawScreenOfText(state, 30); }
void BM_ScreenOfLongLines(benchmark::State& state) { DrawScreenOfText(state, 4000); }
// Characters the face lacks, drawn from the faces fontconfig names for them (CJK, a symbol).
void BM_ScreenOfFallbackText(benchmark::State& state) { DrawScreenOfText(state, 30, u"\u4E2D\u6587\u26C4"); }

BENCHMARK(BM_ScreenOfText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenOfLongLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenOfFallbackText)->Unit(benchmark::kMicrosecond);

}  // namespace
