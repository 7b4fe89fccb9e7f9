// Finding line-break units (CR, LF) in runs of code units, eight at a time where the processor has
// vectors: text is mostly long stretches without one, and every insertion scans what it inserts.
// Likewise the end of a terminated string, which every replacement message measures, and whether
// units need two bytes of storage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace device {

inline bool IsBreakUnit(char16_t unit) { return unit == u'\r' || unit == u'\n'; }

// The first index in [from, to) holding a CR or an LF; to when there is none. One unit at a time.
inline std::size_t NextBreakUnitEach(const char16_t* units, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        if (IsBreakUnit(units[i])) return i;
    }
    return to;
}

#if defined(__SSE2__)
// Two bits for each of eight units that is a CR or an LF.
inline unsigned BreakBits(const char16_t* eight) {
    const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(eight));
    const __m128i found = _mm_or_si128(_mm_cmpeq_epi16(lanes, _mm_set1_epi16(u'\r')),
                                       _mm_cmpeq_epi16(lanes, _mm_set1_epi16(u'\n')));
    return static_cast<unsigned>(_mm_movemask_epi8(found));
}

// The first index in [from, to) holding a CR or an LF; to when there is none.
inline std::size_t NextBreakUnit(const char16_t* units, std::size_t from, std::size_t to) {
    if (from >= to || to - from < 8) return NextBreakUnitEach(units, from, to);
    std::size_t i = from;
    for (; i + 8 <= to; i += 8) {
        if (const unsigned bits = BreakBits(units + i)) return i + static_cast<unsigned>(__builtin_ctz(bits)) / 2;
    }
    if (i == to) return to;
    // The last eight units, less those already looked at.
    const std::size_t last = to - 8;
    const unsigned bits = BreakBits(units + last) & (~0u << (2 * (i - last)));
    return bits ? last + static_cast<unsigned>(__builtin_ctz(bits)) / 2 : to;
}
#else
inline std::size_t NextBreakUnit(const char16_t* units, std::size_t from, std::size_t to) {
    return NextBreakUnitEach(units, from, to);
}
#endif

inline std::size_t CountBreakUnits(const char16_t* units, std::size_t count) {
    std::size_t breaks = 0;
    for (std::size_t i = NextBreakUnit(units, 0, count); i < count; i = NextBreakUnit(units, i + 1, count)) ++breaks;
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
