// The measured advances of the units below 256, kept so that a block of units is summed with one
// load a unit and no branch, or, where every unit of the block lies in the longest range of units
// of one width (the letters of a fixed-pitch font), with a few vector instructions: walking to the
// end of a giant line then costs little more than reading it. A unit without an advance here (not
// measured yet, too wide, or a tab, which is placed rather than measured) makes its block refuse,
// and the caller takes that block unit by unit.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace device {

class AdvanceSums {
public:
    static constexpr std::size_t BlockUnits = 16;

    // advances: of the units below 256, negative where not measured yet.
    explicit AdvanceSums(const std::array<int, 256>& advances) {
        for (std::size_t unit = 0; unit < advances.size(); ++unit) Enter(static_cast<char16_t>(unit), advances[unit]);
        FindUniformRange();
    }

    void Note(char16_t unit, int advance) {
        Enter(unit, advance);
        FindUniformRange();
    }

    // Adds the widths of the BlockUnits units at block to x; false, x untouched, when one of them is
    // 256 or above or has no advance here.
    bool AddBlock(const char16_t* block, int& x) const {
        if (InUniformRange(block)) {
            x += static_cast<int>(BlockUnits * uniformWidth);
            return true;
        }
        std::uint64_t high = 0;
        for (std::size_t k = 0; k < BlockUnits; k += 4) {
            std::uint64_t word;
            std::memcpy(&word, block + k, sizeof word);
            high |= word;
        }
        if ((high & HighBytes) != 0) return false;
        std::uint32_t sum = 0;
        for (std::size_t k = 0; k < BlockUnits; ++k) sum += entries[block[k] & 0xFF];
        if (sum >= Unsummed) return false;
        x += static_cast<int>(sum);
        return true;
    }

private:
    void Enter(char16_t unit, int advance) {
        const bool summed = unit != u'\t' && advance >= 0 && static_cast<std::uint32_t>(advance) <= MaxAdvance;
        entries[unit & 0xFF] = summed ? static_cast<std::uint32_t>(advance) : Unsummed;
    }

    void FindUniformRange() {
        uniform = false;
        std::size_t longest = 0;
        for (std::size_t first = 0; first < entries.size();) {
            std::size_t last = first;
            while (last + 1 < entries.size() && entries[last + 1] == entries[first]) ++last;
            if (entries[first] != Unsummed && last - first + 1 > longest) {
                longest = last - first + 1;
                uniform = true;
                uniformFirst = static_cast<char16_t>(first);
                uniformSpan = static_cast<char16_t>(last - first);
                uniformWidth = entries[first];
            }
            first = last + 1;
        }
    }

    bool InUniformRange(const char16_t* block) const {
#if defined(__SSE2__)
        if (!uniform) return false;
        // In the range: the distance above its first unit, wrapping below it, is within its span.
        const __m128i first = _mm_set1_epi16(static_cast<short>(uniformFirst));
        const __m128i span = _mm_set1_epi16(static_cast<short>(uniformSpan));
        __m128i beyond = _mm_setzero_si128();
        for (std::size_t k = 0; k < BlockUnits; k += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + k));
            beyond = _mm_or_si128(beyond, _mm_subs_epu16(_mm_sub_epi16(units, first), span));
        }
        return _mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) == 0xFFFF;
#else
        (void)block;
        return false;  // the table alone sums every block
#endif
    }

    static constexpr std::uint32_t MaxAdvance = 0xFFFF;
    // Above any block of summed advances, so one such entry shows in the block's sum.
    static constexpr std::uint32_t Unsummed = 1u << 20;
    static_assert(BlockUnits * MaxAdvance < Unsummed && Unsummed <= UINT32_MAX / BlockUnits);
    // The high byte of each of four units read as one word, in this machine's order.
    static constexpr std::uint64_t HighBytes =
        std::bit_cast<std::uint64_t>(std::array<char16_t, 4>{0xFF00, 0xFF00, 0xFF00, 0xFF00});

    std::array<std::uint32_t, 256> entries{};
    bool uniform = false;  // some unit has an advance: the range below is the longest of one width
    char16_t uniformFirst = 0;
    char16_t uniformSpan = 0;
    std::uint32_t uniformWidth = 0;
};

}  // namespace device
