#include "platform/user/edit/EditMeasure.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

#include "platform/api/gdi.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/edit/AdvanceSums.h"

namespace device {

namespace {

// Long lines whose marks are kept: the caret's, and those on screen.
constexpr std::size_t MarkedLines = 8;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// Template units become pixels through the font's horizontal base unit (four units a base unit).
int TemplateToPixels(const EditState& state, int units) {
    return std::max(1, static_cast<int>(static_cast<long long>(units) * std::max(state.baseUnitX, 1) / 4));
}

MeasureCache& Cache(const EditState& state) {
    MeasureCache& cache = state.measures;
    if (cache.dpi != Options().dpi) {
        cache.advances.fill(-1);
        cache.lines.clear();
        cache.dpi = Options().dpi;
    }
    return cache;
}

bool MeasureRun(HDC dc, const char16_t* units, std::size_t count, int& width) {
    SIZE size{};
    if (!dc || !GetTextExtentPoint32W(dc, units, static_cast<int>(count), &size)) return false;
    width = size.cx;
    return true;
}

// What measuring needs, made when first needed: the caller's context or one of its own (a failed
// one stays failed), and the cached advances as blocks are summed from them.
class Measurer {
public:
    Measurer(const EditState& state, HDC given) : state(state), given(given) {}
    HDC Dc() {
        if (given) return given;
        if (!own) own.emplace(state);
        return own->Get();
    }
    const AdvanceSums& Sums() {
        if (!sums) sums.emplace(Cache(state).advances);
        return *sums;
    }
    // A unit below 256 was just measured.
    void Note(char16_t unit, int advance) {
        if (sums) sums->Note(unit, advance);
    }
    // Counts the units a walk passed. Far along a long one, the units not measured yet that lie
    // between two of one width are measured too, so that the range of one width of a fixed-pitch
    // font spans its punctuation and digits before the text brings them.
    void Walked(std::size_t units) {
        walked += units;
        if (walked < FillGapsAfter || gapsFilled) return;
        gapsFilled = true;
        FillGaps();
    }

private:
    static constexpr std::size_t FillGapsAfter = std::size_t{1} << 18;

    void FillGaps() {
        std::array<int, 256>& advances = Cache(state).advances;
        std::size_t before = advances.size();  // the last measured unit, if any
        for (std::size_t unit = 0; unit < advances.size(); ++unit) {
            if (unit == u'\t') {
                before = advances.size();
                continue;
            }
            if (advances[unit] < 0) continue;
            if (before < advances.size() && unit > before + 1 && advances[before] == advances[unit]) {
                for (std::size_t gap = before + 1; gap < unit; ++gap) {
                    const char16_t gapUnit = static_cast<char16_t>(gap);
                    if (!MeasureRun(Dc(), &gapUnit, 1, advances[gap])) return;
                    Note(gapUnit, advances[gap]);
                }
            }
            before = unit;
        }
    }

    const EditState& state;
    HDC given;
    std::optional<MeasuringDc> own;
    std::optional<AdvanceSums> sums;
    std::size_t walked = 0;
    bool gapsFilled = false;
};

// A position between the halves of a pair measures as the boundary before the pair.
std::size_t Settle(const EditState& state, std::size_t pos) {
    if (pos > 0 && pos < state.text.Length() && IsHighSurrogate(state.text.CharAt(pos - 1)) &&
        IsLowSurrogate(state.text.CharAt(pos))) {
        return pos - 1;
    }
    return pos;
}

// Adds the widths of [from, to) to x the way a layout of the line does; false when the font could
// not be asked. Neither end may split a pair.
bool Advance(const EditState& state, Measurer& measurer, std::size_t from, std::size_t to, int& x) {
    std::array<int, 256>& advances = Cache(state).advances;
    std::u16string wide;
    std::size_t pos = from;
    // The text is read in pieces: its chunks may hold a unit a byte.
    constexpr std::size_t RunUnits = 1024;
    char16_t run[RunUnits];
    while (pos < to) {
        const std::size_t count = state.text.Copy(pos, std::min(RunUnits, to - pos), run);
        std::size_t next = pos + count;
        measurer.Walked(count);
        std::size_t i = 0;
        while (i < count) {
            // Whole blocks while every unit has its advance; the unit or block after is taken one
            // unit at a time.
            if (count - i >= AdvanceSums::BlockUnits) {
                const AdvanceSums& sums = measurer.Sums();
                while (count - i >= AdvanceSums::BlockUnits && sums.AddBlock(run + i, x)) i += AdvanceSums::BlockUnits;
            }
            const std::size_t stop = std::min(count, i + AdvanceSums::BlockUnits);
            while (i < stop) {
                const char16_t unit = run[i];
                if (unit == u'\t') {
                    x = NextTabStop(state, x);
                    ++i;
                } else if (unit < advances.size()) {
                    int& advance = advances[unit];
                    if (advance < 0) {
                        if (!MeasureRun(measurer.Dc(), &unit, 1, advance)) return false;
                        measurer.Note(unit, advance);
                    }
                    x += advance;
                    ++i;
                } else {
                    // Wider units go to the font as runs; a pair cut by the end of the run in
                    // memory is completed from the text.
                    std::size_t end = i;
                    while (end < count && run[end] >= advances.size()) ++end;
                    wide.assign(run + i, end - i);
                    if (end == count && next < to && IsHighSurrogate(wide.back()) &&
                        IsLowSurrogate(state.text.CharAt(next))) {
                        wide.push_back(state.text.CharAt(next++));
                    }
                    int width = 0;
                    if (!MeasureRun(measurer.Dc(), wide.data(), wide.size(), width)) return false;
                    x += width;
                    i = end;
                }
            }
        }
        pos = next;
    }
    return true;
}

LineMarks& MarksOf(const EditState& state, std::size_t lineStart) {
    MeasureCache& cache = Cache(state);
    ++cache.uses;
    for (LineMarks& marks : cache.lines) {
        if (marks.lineStart == lineStart) {
            marks.lastUse = cache.uses;
            return marks;
        }
    }
    if (cache.lines.size() < MarkedLines) cache.lines.emplace_back();
    LineMarks& marks = *std::min_element(cache.lines.begin(), cache.lines.end(),
                                         [](const LineMarks& a, const LineMarks& b) { return a.lastUse < b.lastUse; });
    marks.lineStart = lineStart;
    marks.xs.assign(1, 0);
    marks.lastUse = cache.uses;
    return marks;
}

std::size_t MarkPosition(const EditState& state, std::size_t lineStart, std::size_t mark) {
    return Settle(state, lineStart + mark * MarkStride);
}

// Measures the marks of a line up to the first that lies past pos and past x (or to the line's
// end); false when the font could not be asked.
bool MeasureMarks(const EditState& state, Measurer& measurer, LineMarks& marks, std::size_t lineEnd, std::size_t pos, int x) {
    const std::size_t last = (lineEnd - marks.lineStart) / MarkStride;
    const std::size_t wanted = std::min(last, (pos - marks.lineStart) / MarkStride);
    while (marks.xs.size() <= last && (marks.xs.size() <= wanted || marks.xs.back() <= x)) {
        const std::size_t next = marks.xs.size();
        int at = marks.xs.back();
        if (!Advance(state, measurer, MarkPosition(state, marks.lineStart, next - 1),
                     MarkPosition(state, marks.lineStart, next), at)) {
            return false;
        }
        marks.xs.push_back(at);
    }
    return true;
}

// The last mark at or before pos: its position and x.
void MarkAtOrBefore(const EditState& state, const LineMarks& marks, std::size_t pos, std::size_t& markPos, int& markX) {
    const std::size_t mark = std::min((pos - marks.lineStart) / MarkStride, marks.xs.size() - 1);
    markPos = MarkPosition(state, marks.lineStart, mark);
    markX = marks.xs[mark];
}

// The last mark at or left of x (the line's start when x lies before every later mark); returns its index.
std::size_t MarkLeftOf(const EditState& state, const LineMarks& marks, int x, std::size_t& markPos, int& markX) {
    const auto after = std::upper_bound(marks.xs.begin() + 1, marks.xs.end(), x);
    const auto mark = static_cast<std::size_t>(after - marks.xs.begin()) - 1;
    markPos = MarkPosition(state, marks.lineStart, mark);
    markX = marks.xs[mark];
    return mark;
}

// Lays out [from, to) starting at document x: the units and the x of every boundary.
void LayoutRange(const EditState& state, Measurer& measurer, std::size_t from, std::size_t to, int x, std::u16string& units,
                 std::vector<int>& xs) {
    units.resize(to - from);
    state.text.Copy(from, units.size(), units.data());
    xs.assign(units.size() + 1, x);
    std::size_t i = 0;
    while (i < units.size()) {
        if (units[i] == u'\t') {
            x = NextTabStop(state, x);
            xs[++i] = x;
            continue;
        }
        std::size_t end = i;
        while (end < units.size() && units[end] != u'\t') ++end;
        const int count = static_cast<int>(std::min<std::size_t>(end - i, INT_MAX));
        SIZE size{};
        int* run = xs.data() + i + 1;
        HDC context = measurer.Dc();
        if (context && GetTextExtentExPointW(context, units.data() + i, count, INT_MAX, nullptr, run, &size)) {
            for (int k = 0; k < count; ++k) run[k] += x;
        } else {
            for (int k = 0; k < count; ++k) run[k] = x + (k + 1) * state.averageWidth;
        }
        x = xs[i + static_cast<std::size_t>(count)];
        i += static_cast<std::size_t>(count);
    }
}

std::size_t NearestBoundary(const std::vector<int>& xs, int x) {
    const auto after = std::lower_bound(xs.begin(), xs.end(), x);
    if (after == xs.begin()) return 0;
    if (after == xs.end()) return xs.size() - 1;
    const auto before = after - 1;
    return static_cast<std::size_t>((x - *before <= *after - x ? before : after) - xs.begin());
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

int PositionX(const EditState& state, std::size_t pos) {
    pos = std::min(pos, state.text.Length());
    const std::size_t line = state.text.LineFromPosition(pos);
    const std::size_t lineStart = state.text.LineStart(line);
    const std::size_t lineEnd = state.text.LineEnd(line);
    const std::size_t end = Settle(state, std::min(pos, lineEnd));
    Measurer measurer(state, nullptr);
    std::size_t from = lineStart;
    int x = 0;
    if (end - lineStart >= MarkStride) {
        LineMarks& marks = MarksOf(state, lineStart);
        if (!MeasureMarks(state, measurer, marks, lineEnd, end, INT_MIN)) return static_cast<int>(end - lineStart) * state.averageWidth;
        MarkAtOrBefore(state, marks, end, from, x);
    }
    if (!Advance(state, measurer, from, end, x)) return static_cast<int>(end - lineStart) * state.averageWidth;
    return x;
}

int CaretX(const EditState& state, std::size_t pos) { return PositionX(state, pos); }

std::size_t PositionAtX(const EditState& state, std::size_t line, int x) {
    const std::size_t lineStart = state.text.LineStart(line);
    const std::size_t lineEnd = state.text.LineEnd(line);
    Measurer measurer(state, nullptr);
    std::size_t from = lineStart;
    std::size_t to = lineEnd;
    int fromX = 0;
    if (lineEnd - lineStart >= MarkStride && x > 0) {
        LineMarks& marks = MarksOf(state, lineStart);
        if (MeasureMarks(state, measurer, marks, lineEnd, lineStart, x)) {
            // The boundary nearest x lies before the mark after the one left of it.
            const std::size_t mark = MarkLeftOf(state, marks, x, from, fromX);
            if (mark + 1 < marks.xs.size()) to = MarkPosition(state, lineStart, mark + 1);
        }
    }
    std::u16string units;
    std::vector<int> xs;
    LayoutRange(state, measurer, from, to, fromX, units, xs);
    return from + NearestBoundary(xs, x);
}

void LayoutVisible(const EditState& state, HDC dc, std::size_t line, int left, int right, LineSlice& slice) {
    const std::size_t lineStart = state.text.LineStart(line);
    const std::size_t lineEnd = state.text.LineEnd(line);
    Measurer measurer(state, dc);
    std::size_t from = lineStart;
    std::size_t to = lineEnd;
    int fromX = 0;
    // A line of a couple of strides is laid out whole: its width is then known for the scroll bar.
    if (lineEnd - lineStart > 2 * MarkStride) {
        LineMarks& marks = MarksOf(state, lineStart);
        if (MeasureMarks(state, measurer, marks, lineEnd, lineStart, right)) {
            MarkLeftOf(state, marks, left, from, fromX);
            const auto past = std::upper_bound(marks.xs.begin(), marks.xs.end(), right);
            if (past != marks.xs.end()) {
                to = MarkPosition(state, lineStart, static_cast<std::size_t>(past - marks.xs.begin()));
            }
        }
    }
    slice.start = from;
    slice.reachesEnd = to == lineEnd;
    LayoutRange(state, measurer, from, to, fromX, slice.units, slice.xs);
}

void LayoutLine(const EditState& state, std::size_t line, std::u16string& units, std::vector<int>& xs) {
    Measurer measurer(state, nullptr);
    LayoutRange(state, measurer, state.text.LineStart(line), state.text.LineEnd(line), 0, units, xs);
}

void ForgetMeasures(EditState& state) {
    state.measures.advances.fill(-1);
    state.measures.lines.clear();
}

void MoveMarks(EditState& state, const TextChange& change) {
    std::vector<LineMarks>& lines = state.measures.lines;
    for (auto marks = lines.begin(); marks != lines.end();) {
        if (change.position + change.removed < marks->lineStart) {
            // Wholly before the line and its break: the line moves as it is.
            marks->lineStart = marks->lineStart + change.inserted - change.removed;
        } else if (change.position < marks->lineStart) {
            marks = lines.erase(marks);
            continue;
        } else {
            // A mark stays good while the units before it and the two around it are untouched.
            const std::size_t kept = change.position == marks->lineStart
                                         ? 1
                                         : (change.position - marks->lineStart - 1) / MarkStride + 1;
            if (marks->xs.size() > kept) marks->xs.resize(kept);
        }
        ++marks;
    }
}

}  // namespace device
