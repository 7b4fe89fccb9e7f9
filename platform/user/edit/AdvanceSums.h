// The measured advances of the units below 256, kept so that a block of units is summed with one
// load a unit and no branch: walking to the end of a giant line then costs little more than
// reading it. A unit without an advance here (not measured yet, too wide, or a tab, which is placed
// rather than measured) makes its block refuse, and the caller takes that block unit by unit.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace device {

class AdvanceSums {
public:
    static constexpr std::size_t BlockUnits = 16;

    // advances: of the units below 256, negative where not measured yet.
    explicit AdvanceSums(const std::array<int, 256>& advances) {
        for (std::size_t unit = 0; unit < advances.size(); ++unit) Note(static_cast<char16_t>(unit), advances[unit]);
    }

    void Note(char16_t unit, int advance) {
        const bool summed = unit != u'\t' && advance >= 0 && static_cast<std::uint32_t>(advance) <= MaxAdvance;
        entries[unit & 0xFF] = summed ? static_cast<std::uint32_t>(advance) : Unsummed;
    }

    // Adds the widths of the BlockUnits units at block to x; false, x untouched, when one of them is
    // 256 or above or has no advance here.
    bool AddBlock(const char16_t* block, int& x) const {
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
    static constexpr std::uint32_t MaxAdvance = 0xFFFF;
    // Above any block of summed advances, so one such entry shows in the block's sum.
    static constexpr std::uint32_t Unsummed = 1u << 20;
    static_assert(BlockUnits * MaxAdvance < Unsummed && Unsummed <= UINT32_MAX / BlockUnits);
    // The high byte of each of four units read as one word, in this machine's order.
    static constexpr std::uint64_t HighBytes =
        std::bit_cast<std::uint64_t>(std::array<char16_t, 4>{0xFF00, 0xFF00, 0xFF00, 0xFF00});

    std::array<std::uint32_t, 256> entries{};
};

}  // namespace device
