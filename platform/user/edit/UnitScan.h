// Finding line-break units (CR, LF) in runs of code units, eight at a time where the processor has
// vectors: text is mostly long stretches without one, and every insertion scans what it inserts.
// Likewise the end of a terminated string, which every replacement message measures, and whether
// units need two bytes of storage.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace device {

// The breaks among up to BreakBlockUnits units: bit i stands for unit i, a CR or an LF. Which of the
// two is read from the unit itself: most blocks have none or one, so telling them apart per block
// would cost more than it saves.
constexpr std::size_t BreakBlockUnits = 64;

// As a mask, the breaks give every line start of a block without a branch per unit.
inline std::uint64_t FindBreakUnits(const char16_t* units, std::size_t count) {
    std::uint64_t mask = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (count >= 8) {
        const __m128i cr = _mm_set1_epi16(u'\r');
        const __m128i lf = _mm_set1_epi16(u'\n');
        const auto breaksAt = [&](std::size_t at) {
            const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at));
            return _mm_or_si128(_mm_cmpeq_epi16(lanes, cr), _mm_cmpeq_epi16(lanes, lf));
        };
        // Sixteen units a step, a byte each: packing saturates every comparison result to 0 or -1.
        const auto bitsOf = [&](std::size_t low, std::size_t high) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(breaksAt(low), breaksAt(high)))));
        };
        for (; i + 16 <= count; i += 16) mask |= bitsOf(i, i + 8) << i;
        // The last units again, overlapping: a unit seen twice sets the same bit twice.
        if (i < count && count >= 16) {
            mask |= bitsOf(count - 16, count - 8) << (count - 16);
        } else if (i < count) {
            const std::uint64_t bits = bitsOf(0, count - 8);
            mask |= (bits & 0xFF) | (bits >> 8) << (count - 8);
        }
        return mask;
    }
#endif
    for (; i < count; ++i) mask |= std::uint64_t{units[i] == u'\r' || units[i] == u'\n'} << i;
    return mask;
}

inline std::size_t CountBreakUnits(const char16_t* units, std::size_t count) {
    std::size_t breaks = 0;
    for (std::size_t at = 0; at < count; at += BreakBlockUnits) {
        breaks += static_cast<std::size_t>(std::popcount(FindBreakUnits(units + at, std::min(BreakBlockUnits, count - at))));
    }
    return breaks;
}

// Whether any of the units lies above Latin-1 (0xFF), so that they do not fit one byte each.
inline bool HasWideUnit(const char16_t* units, std::size_t count) {
    std::size_t i = 0;
    unsigned high = 0;
#if defined(__SSE2__)
    // Sixteen units a step: a load's text arrives in pieces of about sixty.
    __m128i lanes = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        const auto* sixteen = reinterpret_cast<const __m128i*>(units + i);
        lanes = _mm_or_si128(lanes, _mm_or_si128(_mm_loadu_si128(sixteen), _mm_loadu_si128(sixteen + 1)));
    }
    if (i + 8 <= count) {
        lanes = _mm_or_si128(lanes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i)));
        i += 8;
    }
    high = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_srli_epi16(lanes, 8), _mm_setzero_si128()))) ^ 0xFFFFu;
#endif
    for (; i < count; ++i) high |= units[i] >> 8;
    return high != 0;
}

// The number of units before the first zero. Reads whole aligned blocks of 16 bytes: such a block never
// crosses a page, so the units after the terminator that it also reads are always readable; the
// address checker is told so.
#if defined(__SSE2__)
__attribute__((no_sanitize_address)) inline std::size_t TerminatedLength(const char16_t* text) {
    const auto address = reinterpret_cast<std::uintptr_t>(text);
    const auto* block = reinterpret_cast<const __m128i*>(address & ~std::uintptr_t{15});
    const __m128i zero = _mm_setzero_si128();
    // Lanes of the first block before the text are masked off.
    auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(block), zero)));
    found &= ~0u << (address & 15);
    while (found == 0) {
        ++block;
        found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(block), zero)));
    }
    const auto end = reinterpret_cast<std::uintptr_t>(block) + static_cast<unsigned>(__builtin_ctz(found));
    return (end - address) / sizeof(char16_t);
}
#else
inline std::size_t TerminatedLength(const char16_t* text) { return std::char_traits<char16_t>::length(text); }
#endif

}  // namespace device
