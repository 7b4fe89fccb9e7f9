/*
 * Unpacks and packs the signed 16-bit limits of an up-down range, tests and clamps values against
 * it, and steps a position. The limits may come in either order, so the bounds are sorted with min
 * and max, and the order matters only for the direction of a step.
 */
#include "platform/comctl/UpDownRange.h"

#include <algorithm>

namespace device {

UpDownRange DecodeRange(LPARAM word) {
    const auto bits = static_cast<std::uintptr_t>(word);
    // The 16-bit casts restore the sign: a word of 0xFFFF becomes -1, not 65535.
    return UpDownRange{static_cast<std::int16_t>(HIWORD(bits)), static_cast<std::int16_t>(LOWORD(bits))};
}

LRESULT EncodeRange(const UpDownRange& range) {
    return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(range.upper), static_cast<WORD>(range.lower)));
}

bool InRange(const UpDownRange& range, int value) {
    return value >= std::min(range.lower, range.upper) && value <= std::max(range.lower, range.upper);
}

int ClampToRange(const UpDownRange& range, int value) {
    return std::clamp(value, std::min(range.lower, range.upper), std::max(range.lower, range.upper));
}

int StepPosition(const UpDownRange& range, int position, int arrows, Wrap wrap) {
    const int direction = range.upper >= range.lower ? 1 : -1;
    const int low = std::min(range.lower, range.upper);
    const int high = std::max(range.lower, range.upper);
    // Clamping first makes an outside position step from the nearest end: in 0 to 10, position 50
    // and one arrow down give 9. With lower 10 and upper 0, one arrow up from 5 gives 4.
    const int next = ClampToRange(range, position) + arrows * direction;
    // A wrap lands on the other end however far the step overshoots: in 0 to 10, 9 plus five
    // arrows gives 0, not 3.
    if (next > high) return wrap == Wrap::Yes ? low : high;
    if (next < low) return wrap == Wrap::Yes ? high : low;
    return next;
}

}  // namespace device
