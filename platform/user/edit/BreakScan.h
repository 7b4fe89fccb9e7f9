// Finding line-break units (CR, LF) in runs of code units, eight at a time: text is mostly long
// stretches without one, and every insertion scans what it inserts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace device {

inline bool IsBreakUnit(char16_t unit) { return unit == u'\r' || unit == u'\n'; }

// Whether any of eight units is a CR or an LF; the compiler's vectors keep it portable.
inline bool HoldsBreakUnit(const char16_t* eight) {
    using Lanes = std::uint16_t __attribute__((vector_size(16)));
    using Halves = std::uint64_t __attribute__((vector_size(16)));
    Lanes lanes;
    std::memcpy(&lanes, eight, sizeof lanes);
    const Halves found = reinterpret_cast<Halves>((lanes == u'\n') | (lanes == u'\r'));
    return (found[0] | found[1]) != 0;
}

// The first index in [from, to) holding a CR or an LF; to when there is none.
inline std::size_t NextBreakUnit(const char16_t* units, std::size_t from, std::size_t to) {
    std::size_t i = from;
    while (i + 8 <= to && !HoldsBreakUnit(units + i)) i += 8;
    for (; i < to; ++i) {
        if (IsBreakUnit(units[i])) return i;
    }
    return to;
}

inline std::size_t CountBreakUnits(const char16_t* units, std::size_t count) {
    std::size_t breaks = 0;
    for (std::size_t i = NextBreakUnit(units, 0, count); i < count; i = NextBreakUnit(units, i + 1, count)) ++breaks;
    return breaks;
}

}  // namespace device
