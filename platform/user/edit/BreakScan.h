// Finding line-break units (CR, LF) in runs of code units, four at a time: text is mostly long
// stretches without one, and every insertion scans what it inserts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace device {

inline bool IsBreakUnit(char16_t unit) { return unit == u'\r' || unit == u'\n'; }

// Whether any of the four units packed in word is a CR or an LF.
inline bool HoldsBreakUnit(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0001000100010001;
    constexpr std::uint64_t kHighs = 0x8000800080008000;
    const std::uint64_t lf = word ^ (kOnes * u'\n');
    const std::uint64_t cr = word ^ (kOnes * u'\r');
    // Nonzero exactly when some 16-bit lane of lf or cr is zero.
    return ((((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs) != 0;
}

// The first index in [from, to) holding a CR or an LF; to when there is none.
inline std::size_t NextBreakUnit(const char16_t* units, std::size_t from, std::size_t to) {
    std::size_t i = from;
    for (; i + 4 <= to; i += 4) {
        std::uint64_t word;
        std::memcpy(&word, units + i, sizeof word);
        if (HoldsBreakUnit(word)) break;
    }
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
