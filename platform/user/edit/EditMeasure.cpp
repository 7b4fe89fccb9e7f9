#include "platform/user/edit/EditMeasure.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/api/gdi.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/edit/EditPainter.h"

namespace device {

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// Template units become pixels through the font's horizontal base unit (four units a base unit).
int TemplateToPixels(const EditState& state, int units) {
    return std::max(1, static_cast<int>(static_cast<long long>(units) * std::max(state.baseUnitX, 1) / 4));
}

// The context is made only when a width is not kept yet; a failed one is remembered as failed.
class LazyDc {
public:
    explicit LazyDc(const EditState& state) : state(state) {}
    HDC Get() {
        if (!dc) dc.emplace(state);
        return dc->Get();
    }

private:
    const EditState& state;
    std::optional<MeasuringDc> dc;
};

// The width of [from, to) of the text, none of it a tab, as one run measured by the font.
bool MeasureRun(const EditState& state, LazyDc& dc, std::size_t from, std::size_t to, int& width) {
    if (!dc.Get()) return false;
    const std::u16string units = state.text.Text(from, to - from);
    SIZE size{};
    if (!GetTextExtentPoint32W(dc.Get(), units.data(), static_cast<int>(units.size()), &size)) return false;
    width = size.cx;
    return true;
}

// Adds the widths of [from, to) to x the way a layout of the line does; false when the font could
// not be asked.
bool Advance(EditState& state, LazyDc& dc, std::size_t from, std::size_t to, int& x) {
    MeasureCache& cache = state.measures;
    std::size_t i = from;
    // Units already measured, straight from the text's memory; anything else goes the long way below.
    if (const char16_t* units = from < to ? state.text.UnitsAt(from, to - from) : nullptr) {
        for (; i < to; ++i) {
            const char16_t unit = units[i - from];
            if (unit >= cache.advances.size() || unit == u'\t' || cache.advances[unit] < 0) break;
            x += cache.advances[unit];
        }
    }
    while (i < to) {
        const char16_t unit = state.text.CharAt(i);
        if (unit == u'\t') {
            x = NextTabStop(state, x);
            ++i;
            continue;
        }
        if (unit < cache.advances.size()) {
            int& advance = cache.advances[unit];
            if (advance < 0 && !MeasureRun(state, dc, i, i + 1, advance)) return false;
            x += advance;
            ++i;
            continue;
        }
        // Wider units (and surrogate pairs) go to the font as a run, up to the next tab.
        std::size_t end = i;
        while (end < to && state.text.CharAt(end) != u'\t') ++end;
        int width = 0;
        if (!MeasureRun(state, dc, i, end, width)) return false;
        x += width;
        i = end;
    }
    return true;
}

}  // namespace

HGDIOBJ FontObject(const EditState& state) {
    return state.font ? static_cast<HGDIOBJ>(state.font) : GetStockObject(SYSTEM_FONT);
}

MeasuringDc::MeasuringDc(const EditState& state) : window(state.window), dc(GetDC(state.window)) {
    if (dc) oldFont = SelectObject(dc, FontObject(state));
}

MeasuringDc::~MeasuringDc() {
    if (!dc) return;
    if (oldFont) SelectObject(dc, oldFont);
    ReleaseDC(window, dc);
}

int NextTabStop(const EditState& state, int x) {
    constexpr int DefaultStop = 32;
    if (state.tabStops.size() > 1) {
        int last = 0;
        for (int stop : state.tabStops) {
            const int pixels = TemplateToPixels(state, stop);
            if (pixels > x) return pixels;
            last = pixels;
        }
        // Past the last stop: on at the spacing of the last two.
        const int step = std::max(1, last - TemplateToPixels(state, state.tabStops[state.tabStops.size() - 2]));
        return last + ((x - last) / step + 1) * step;
    }
    const int step = TemplateToPixels(state, state.tabStops.empty() ? DefaultStop : state.tabStops[0]);
    return (x / step + 1) * step;
}

int CaretX(EditState& state, std::size_t pos) {
    MeasureCache& cache = state.measures;
    if (cache.dpi != Options().dpi) {
        ForgetMeasures(state);
        cache.dpi = Options().dpi;
    }
    pos = std::min(pos, state.text.Length());
    const std::size_t line = state.text.LineFromPosition(pos);
    const std::size_t lineStart = state.text.LineStart(line);
    const std::size_t end = std::min(pos, state.text.LineEnd(line));
    // Between the halves of a pair the layout answers the x before the pair; no x is kept there.
    if (end > lineStart && end < state.text.Length() && IsHighSurrogate(state.text.CharAt(end - 1)) &&
        IsLowSurrogate(state.text.CharAt(end))) {
        cache.xKept = false;
        return PositionX(state, pos);
    }
    std::size_t from = lineStart;
    int x = 0;
    // After a lone high surrogate the kept x may have been overtaken: a low one inserted there since
    // makes a pair, measured as one.
    if (cache.xKept && cache.xLineStart == lineStart && cache.xPosition <= end &&
        (cache.xPosition == lineStart || !IsHighSurrogate(state.text.CharAt(cache.xPosition - 1)))) {
        from = cache.xPosition;
        x = cache.x;
    }
    LazyDc dc(state);
    if (!Advance(state, dc, from, end, x)) {
        cache.xKept = false;
        return PositionX(state, pos);
    }
    cache.xKept = true;
    cache.xLineStart = lineStart;
    cache.xPosition = end;
    cache.x = x;
    return x;
}

void ForgetMeasures(EditState& state) {
    state.measures.advances.fill(-1);
    state.measures.xKept = false;
}

void NoteTextChange(EditState& state, std::size_t position) {
    if (position < state.measures.xPosition) state.measures.xKept = false;
}

}  // namespace device
